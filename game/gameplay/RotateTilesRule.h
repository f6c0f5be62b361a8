#pragma once
#include "game/gameplay/IGameRule.h"

namespace tessarin {

// Turns every player tile a random number of quarter turns, silently.
class RotateTilesRule : public IGameRule {
public:
    Task CoRoutine() override { return FinishedRuleTask(); }
    void StartExecution() override;
};

}  // namespace tessarin
