#pragma once
// Hands out the board of the game scene to code outside it (the development
// tools); the game's own parts reach the board through the game manager.

#include "engine/scene/Component.h"

namespace tessarin {

class GameBoardController;

class InGameClassesProvider : public Component {
public:
    GameBoardController& GameBoard() const { return *_gameBoard; }

protected:
    void OnCreate() override;

private:
    Ref<GameBoardController> _gameBoard;
};

}  // namespace tessarin
