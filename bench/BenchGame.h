#pragma once
// The game as the executable opens it, for the benchmarks that time its real
// scenes: preferences in a fresh temporary folder, a 1280 x 720 window without
// vsync (the work is measured, not the display's rate), the game's own
// start-up check, the audio and the two scenes, past the splash to the menu.
// From there, a level of 5 x 5 tiles (Hardest, every rule on), or any level
// a difficulty button starts.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FrameLoop.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/ProgressManager.h"
#include "game/gameplay/UserPreferences.h"
#include "game/scenes/InGameScene.h"
#include "game/scenes/MainMenuScene.h"
#include "game/scenes/StartupCheck.h"
#include "game/scenes/WidgetNames.h"

namespace tessarin::bench {

constexpr float kStep = 1.0f / 60.0f;

inline std::filesystem::path& PrefsFolder() {
    static std::filesystem::path folder;
    return folder;
}

// CPU seconds of the whole process, every thread (the GL driver's included).
// On a shared machine this moves far less with the load than the wall clock.
inline double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline void Frames(int count) {
    for (int i = 0; i < count; ++i) FrameLoop::RunFrame();
}

template <typename Ready>
bool RunUntil(Ready ready, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (ready()) return true;
        FrameLoop::RunFrame();
    }
    return ready();
}

inline bool InProgress() {
    return GameManager::HasInstance() && GameManager::CurrentGameState() == GameState::InProgress;
}

inline bool Click(const char* name) {
    auto object = FindGameObject(name);
    if (!object || !object->ActiveInHierarchy()) return false;
    object->GetComponent<Button>()->OnClick.Invoke();
    return true;
}

// To the menu, after `splashFrames` fixed 60 Hz frames. `name` names the preferences folder.
inline void OpenGame(const std::string& name, bool everyRule, int splashFrames = 180) {
    FrameLoop::SetFixedStep(kStep);
    PrefsFolder() =
        std::filesystem::temp_directory_path() / ("tessarin-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(PrefsFolder());
    Preferences::Open(PrefsFolder());
    // A returning player's game: the first game's guide acts over the board
    // for its first seconds, which is not what a level costs.
    UserPreferences::SetFirstStepsDone(true);
    if (everyRule) {
        UserPreferences::SetFlipRuleEnabled(true);
        UserPreferences::SetRotateRuleEnabled(true);
        UserPreferences::SetExtraHolesRuleEnabled(true);
    }
    WindowOptions window;
    window.width = 1280;
    window.height = 720;
    window.vsync = false;
    Window::Open(window);
    StartupCheck::Run();
    AudioSystem::Initialize();
    MainMenuScene::Register();
    InGameScene::Register();
    SceneManager::LoadSceneNow(MainMenuScene::Name);
    Frames(splashFrames);
    GraphicsDevice::Finish();  // no frames of the way in left for the first one measured to wait on
}

// From the menu: the first level of 5 x 5 tiles on Hardest, its bakes done
// and its rule tasks and sparkles under way. False with `problem` said.
inline bool StartFiveByFive(std::string& problem) {
    if (!Click(widget::kHardestButton)) {
        problem = "no Hardest Button on the menu";
        return false;
    }
    if (!RunUntil(InProgress, 600)) {
        problem = "the first level did not start";
        return false;
    }
    int level = 1;
    while (level < 500 && (ProgressManager::SetCurrentLevel(level), ProgressManager::NodeCount() < 5))
        ++level;
    GameManager::Instance().InitializeGamePlay();
    if (!RunUntil(InProgress, 600) || ProgressManager::NodeCount() != 5) {
        problem = "no level of 5 x 5 tiles started";
        return false;
    }
    Frames(120);
    GraphicsDevice::Finish();
    return true;
}

// The game opened once for the whole program, then its 5 x 5 level; later
// calls find it open, or fail again with the same `problem`.
inline bool OpenFiveByFive(const std::string& name, std::string& problem) {
    static bool open = false, failed = false;
    if (open || failed) {
        if (failed) problem = "the level did not open";
        return open;
    }
    failed = true;
    OpenGame(name, true);
    if (!StartFiveByFive(problem)) return false;
    open = true;
    failed = false;
    return true;
}

// Wall-clock seconds of `step`, as the benchmark's manual time, with the
// process's CPU (every thread, the GL driver's too) as a counter.
template <typename F>
double Timed(benchmark::State& state, F step) {
    double total = 0.0;
    const double cpu = ProcessCpuSeconds();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const auto iterations = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["process_cpu_ms"] = (ProcessCpuSeconds() - cpu) * 1e3 / iterations;
    return total / iterations;
}

// Scenes go before the engine's own statics.
inline void CloseGame() {
    Window::SetDrawing(true);
    FrameLoop::Reset();
    Assets::ClearEveryCache();
    AudioSystem::Shutdown();
    Window::Close();
    Preferences::Close();
    if (!PrefsFolder().empty()) std::filesystem::remove_all(PrefsFolder());
}

}  // namespace tessarin::bench
