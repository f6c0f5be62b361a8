#pragma once
// The pause screen: game time stands still while it is shown.
#include "engine/scene/Component.h"

namespace tessarin {

class PauseUI : public Component {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tessarin
