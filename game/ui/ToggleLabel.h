#pragma once
// Gives a toggle's text the toggle's normal colour while it can be used and
// its disabled colour while it cannot.

#include "engine/scene/Component.h"

namespace tessarin {

class Text;
class Toggle;

class ToggleLabel : public Component {
protected:
    void OnCreate() override;
    void Update() override;

private:
    Ref<Toggle> _toggle;
    Ref<Text> _label;
};

}  // namespace tessarin
