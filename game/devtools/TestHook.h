#pragma once
// For tests that play the real executable from outside (TESSARIN_TEST_HOOK=FILE):
// every frame the file is rewritten with where the usable buttons and the
// tiles are on screen, in window pixels from the top left, as a player sees them.
// Line by line: "frame N", "screen W H", "state S", "progress LEVEL SCORE STRIKES",
// "button NAME X Y", "toggle NAME X Y on|off"; for each free player tile I
// "tile I X Y [onto X Y]" (the game tile it fits as it lies), "pattern I N CELLS"
// (N x N holes row by row, 1 a hole), "area I X Y NAME" for each turning or
// mirroring corner and edge, and "tap I COUNT X Y NAME", the first of COUNT taps
// it needs when it fits no free game tile as it lies; "sound SAMPLES NAME" for each
// audio source playing, at its position in sample frames.
// In the browser (--test-hook) the page holds the same text as window.tessarinHook.
#include <string>

namespace tessarin {

class TestHook {
public:
    static void Install(const std::string& file);
    static void InstallForPage();
    // The picture of this frame as text (what Install writes).
    static std::string Describe();
};

}  // namespace tessarin
