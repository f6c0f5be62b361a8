// Tessarin: start-up.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/CommandLine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Scene.h"

using namespace tessarin;

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "tessarin";
    CommandLineOptions options;
    try {
        options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& problem) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), problem.what(), CommandLineUsage(program).c_str());
        return 2;
    }
    if (options.help) {
        std::printf("Tessarin %s\n%s", Application::Version().c_str(), CommandLineUsage(program).c_str());
        return 0;
    }
    if (options.headless) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
    }
    if (options.seed) Random::Seed(*options.seed);
    FrameLoop::SetFixedStep(options.fixedStep);
    Preferences::Open(options.prefsDirectory.empty() ? Preferences::DefaultDirectory()
                                                     : std::filesystem::path(options.prefsDirectory));

    // The game's scenes arrive with the game itself; until then the loop runs on an empty one.
    SceneManager::Register("Empty", [] {});
    SceneManager::LoadSceneNow("Empty");
    FrameLoop::Run(options.frames);
    FrameLoop::Reset();
    return 0;
}
