#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "game/gameplay/IGameRule.h"

namespace tessarin {

// Moves the player tiles to each other's places, never leaving all where they
// were, and mirrors any that would sit unchanged under an equal game tile.
class ShuffleTilesAtStart : public IGameRule {
public:
    Task CoRoutine() override { return FinishedRuleTask(); }
    void StartExecution() override;
    static void CheckAndFlipOneOnOneMatch(const std::vector<glm::vec3>& playerTilePositions);
};

}  // namespace tessarin
