#pragma once
#include "game/gameplay/IGameRule.h"

namespace tessarin {

// Turns closed cells that touch a hole into holes on some player tiles.
class CreateExtraEmptySquaresAtStart : public IGameRule {
public:
    Task CoRoutine() override { return FinishedRuleTask(); }
    void StartExecution() override;
};

}  // namespace tessarin
