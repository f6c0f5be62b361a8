#pragma once
// Keeps the screen awake while the game runs.
#include "engine/scene/Component.h"

namespace tessarin {

class ScreenDimmingController : public Component {
protected:
    void OnEnable() override;
};

}  // namespace tessarin
