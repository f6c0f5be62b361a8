#pragma once
// The help screen: its play button reloads the menu scene.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace tessarin {

class Button;

class HelpScreenUI : public Component {
public:
    // Authored.
    Ref<Button> _playButton;

protected:
    void OnCreate() override;
};

}  // namespace tessarin
