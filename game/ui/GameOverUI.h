#pragma once
// The game-over screen: what the run came to (score, whether it is a new best
// for the difficulty, the level reached, the tiles and gems it banked), and its
// two choices: back to the menu, or a new game at the same difficulty.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace tessarin {

class GameObject;
class Text;

class GameOverUI : public Component {
public:
    // Authored; each optional.
    Ref<Text> _scoreLabel;
    Ref<GameObject> _newBest;
    Ref<Text> _levelValue;
    Ref<Text> _tilesValue;
    Ref<Text> _gemsValue;

    void RequestExit();
    void RequestNewGame();

protected:
    void OnEnable() override;
};

}  // namespace tessarin
