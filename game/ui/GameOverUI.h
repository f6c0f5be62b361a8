#pragma once
// The game-over screen's two choices: back to the menu, or a new game at the
// same difficulty.
#include "engine/scene/Component.h"

namespace tessarin {

class GameOverUI : public Component {
public:
    void RequestExit();
    void RequestNewGame();
};

}  // namespace tessarin
