#pragma once

namespace tessarin {

// State of the level being played.
enum class GameState { Init = 0, InProgress = 1, Win = 2, Lose = 3 };

}  // namespace tessarin
