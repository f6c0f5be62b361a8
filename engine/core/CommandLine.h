#pragma once
// The development flags of the executable. Game configuration lives in
// assets and preferences, not here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessarin {

struct CommandLineOptions {
    bool help = false;
    bool headless = false;
    std::int64_t frames = -1;  // -1: until quit
    float fixedStep = 0.0f;    // 0: real clock
    std::optional<std::uint64_t> seed;
    std::string prefsDirectory;  // empty: the default folder
    int width = 0;               // --size WxH; 0: the default window size
    int height = 0;
    std::string screenshot;  // --screenshot FILE.png: the last frame drawn
    bool testHook = false;   // --test-hook: the browser's page shows the test hook
    // The automatic player and what it is asked to do.
    bool autoplay = false;
    double failShare = 0.0;  // share of levels it fails on purpose
    int levels = 0;          // levels before it quits; 0: plays on
    int levelsPerGame = 0;   // levels before it leaves a game for the next setup; 0: to game over
};

// Throws std::invalid_argument with a message for the user on a bad flag or value.
CommandLineOptions ParseCommandLine(const std::vector<std::string>& arguments);
std::string CommandLineUsage(const std::string& program);

}  // namespace tessarin
