#pragma once
// An automatic player for soak runs and measurements. It reads the game's
// state to decide (which player tile fits which game tile, which turns and
// mirrors undo the level's rules, where to drop) but acts only through SDL
// pointer and key events pushed onto the window's queue, as a person's hand
// would make them. It walks the menu and the settings to cycle through every
// difficulty and every combination of the three rule preferences.
#include <cstdint>
#include <string>

namespace tessarin {

struct AutoPlayOptions {
    // Share of levels failed on purpose: a few wrong drops, then the skip
    // (untimed difficulties) or waiting out the clock (timed ones).
    double failShare = 0.0;
    // Quit the game after this many levels have ended; 0 plays on.
    int levels = 0;
    // Leave a game for the menu and the next setup after this many of its
    // levels; 0 plays every game to its end.
    int levelsPerGame = 0;
    // Human pace (real seconds between moves); false acts on every frame.
    bool humanPace = true;
    std::uint64_t seed = 1;
};

class AutoPlayer {
public:
    static void Install(const AutoPlayOptions& options);
    // Empty while all goes well; otherwise what went wrong (the run should fail).
    static const std::string& Failure();
    static void Uninstall();
};

}  // namespace tessarin
