#pragma once
// Colours a button's text while the button is the selected widget.

#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace tessarin {

class Text;

class ButtonTransitionTextColor : public Component {
public:
    // Authored.
    Ref<Text> _label;
    Color _selectedColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color _normalColor{1.0f, 1.0f, 1.0f, 1.0f};

protected:
    void Update() override;
};

}  // namespace tessarin
