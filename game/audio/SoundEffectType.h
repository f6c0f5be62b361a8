#pragma once

namespace tessarin {

// The eleven short sounds of the game; each has one entry in the sound collection.
enum class SoundEffectType {
    SplashScreen = 0,
    MenuScreen = 1,
    LevelStart = 2,
    ButtonClick = 3,
    TileFlip = 4,
    TileRotate = 5,
    TileMatchSuccess = 6,
    TileMatchFail = 7,
    TileDrop = 8,
    LevelCompleted = 9,
    GameOver = 10,
};

}  // namespace tessarin
