#pragma once
// The skip screen, which asks before a level is given up: game time stands still while it is shown.
#include "engine/scene/Component.h"

namespace tessarin {

class SkipUI : public Component {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tessarin
