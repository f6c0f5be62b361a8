#pragma once
#include "game/gameplay/IGameRule.h"

namespace tessarin {

// Counts the level time down while the level is in progress and fails the level at zero.
class TimerRule : public IGameRule {
public:
    Task CoRoutine() override;
    void StartExecution() override {}
};

}  // namespace tessarin
