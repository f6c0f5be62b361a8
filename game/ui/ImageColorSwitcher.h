#pragma once
// Colours its image by a switch: the rule indicators of the in-game display.
// A label, when given, follows the switch too (a rule that is off reads dimmed).
#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace tessarin {

class Text;
class UIImage;

class ImageColorSwitcher : public Component {
public:
    bool Switched = false;
    // Authored.
    Color _colorOff{0.5f, 0.5f, 0.5f, 1.0f};
    Color _colorOn{1.0f, 1.0f, 1.0f, 1.0f};
    Ref<Text> _label;
    Color _labelColorOff{0.5f, 0.5f, 0.5f, 1.0f};
    Color _labelColorOn{1.0f, 1.0f, 1.0f, 1.0f};

protected:
    void OnCreate() override;
    void Update() override;

private:
    Ref<UIImage> _image;
};

}  // namespace tessarin
