#pragma once
#include "game/gameplay/IGameRule.h"

namespace tessarin {

// Mirrors some player tiles, silently.
class FlipTilesRule : public IGameRule {
public:
    Task CoRoutine() override { return FinishedRuleTask(); }
    void StartExecution() override;
};

}  // namespace tessarin
