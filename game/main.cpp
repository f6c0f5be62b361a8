// Tessarin: start-up.
#include <cstdio>
#include <cstdlib>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Errors.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Window.h"
#include "engine/scene/Scene.h"
#include "game/devtools/AutoPlayer.h"
#include "game/devtools/DebugOverlay.h"
#include "game/devtools/ShowcaseScene.h"
#include "game/devtools/TestHook.h"
#include "game/scenes/InGameScene.h"
#include "game/scenes/MainMenuScene.h"
#include "game/scenes/StartupCheck.h"

using namespace tessarin;

namespace {

// Drops what the asset caches hold while the engine is still whole.
void ReleaseAssets() {
    FrameLoop::Reset();
    Assets::ClearEveryCache();
}

// A start that failed before its first frame leaves the window to the exit:
// llvmpipe loses a multisampled window's buffers when its context is
// destroyed before anything was drawn, and the leak checkers would say so.
int FailedStart(const std::string& program, const std::string& message) {
    Application::ReportFatal(program + ": " + message);
    ReleaseAssets();
    AudioSystem::Shutdown();
    return 1;
}

// What the run ends with; the desktop's main returns it.
int s_exitCode = 0;
// The start-up check found a broken asset after the first frame.
bool s_checkFailed = false;

// After the last frame: the picture asked for, then everything closed in order.
void Finish(const std::string& program, const CommandLineOptions& options) {
    // Quit before the frames ran out, or no frames at all: the picture as it stands.
    if (!options.screenshot.empty() && (options.frames <= 0 || ScreenCapture::IsPending())) {
        ScreenCapture::CaptureScreenshot(options.screenshot);
        Renderer::RenderFrame();
    }
    const std::string failure = ScreenCapture::LastFailure();
    const bool sceneFailed = !SceneManager::BuildFailure().empty();
    const bool autoplayFailed = !AutoPlayer::Failure().empty();
    AutoPlayer::Uninstall();
    ReleaseAssets();
    AudioSystem::Shutdown();
    Window::Close();
    Preferences::Close();  // what a slider left unsaved
    if (!failure.empty()) {
        Application::ReportFatal(program + ": " + failure);
        s_exitCode = 1;
        return;
    }
    s_exitCode = autoplayFailed || sceneFailed || s_checkFailed ? 1 : 0;  // they said why
}

// Everything from the window on, once the stored settings can be read.
int Start(const std::string& program, const CommandLineOptions& options) {
    Preferences::Open(options.prefsDirectory.empty() ? Preferences::DefaultDirectory()
                                                     : std::filesystem::path(options.prefsDirectory));
    // The first screen's files need no window: they are read, and the audio
    // device opened, on a worker while the window and its context open, which
    // is most of a start. Nothing here touches the asset caches until it is
    // joined. The browser has no threads to spare: there it runs when asked for.
    auto firstScreenFiles =
        std::async(Application::InBrowser() ? std::launch::deferred : std::launch::async, [] {
            StartupCheck::FirstScreenFiles();
            AudioSystem::Initialize();
        });
    try {
        WindowOptions window;
        window.width = options.width;
        window.height = options.height;
        window.vsync = !options.headless;
        window.icon = "icons/tessarin-128";
        window.requireDisplay = !options.headless;
        Window::Open(window);
    } catch (const std::runtime_error& failure) {
        Application::ReportFatal(program + ": " + failure.what());
        firstScreenFiles = {};  // waits for the worker; what it found matters no more
        ReleaseAssets();
        AudioSystem::Shutdown();
        return 1;
    }
    // A missing or broken asset stops the start with its name: what the splash
    // shows before any frame, the rest once the first frame is up (below).
    const char* scene = std::getenv("TESSARIN_SCENE");
    const std::string first = scene && *scene ? scene : MainMenuScene::Name;
    const bool restAfterFirstFrame = first == MainMenuScene::Name;
    try {
        firstScreenFiles.get();
        StartupCheck::FirstScreenShaders();
        if (!restAfterFirstFrame) StartupCheck::Rest();
    } catch (const std::exception& failure) {
        return FailedStart(program, failure.what());
    }

    MainMenuScene::Register();
    InGameScene::Register();
    // The development arrangement of the tile visual sets, opened with TESSARIN_SCENE=Showcase.
    ShowcaseScene::Register();
    if (!SceneManager::IsRegistered(first)) {
        Application::ReportFatal(program + ": no scene named \"" + first + "\"");
        ReleaseAssets();
        AudioSystem::Shutdown();
        return 2;
    }
    if (const char* hook = std::getenv("TESSARIN_TEST_HOOK"); hook && *hook) TestHook::Install(hook);
    if (options.testHook) TestHook::InstallForPage();
    DebugOverlay::Install();
    if (options.autoplay) {
        AutoPlayOptions autoplay;
        autoplay.failShare = options.failShare;
        autoplay.levels = options.levels;
        autoplay.levelsPerGame = options.levelsPerGame;
        autoplay.humanPace = options.fixedStep <= 0.0f;
        autoplay.seed = options.seed.value_or(1);
        AutoPlayer::Install(autoplay);
    }
    SceneManager::LoadSceneNow(first);
    if (!SceneManager::BuildFailure().empty()) {  // the log said which
        AutoPlayer::Uninstall();
        ReleaseAssets();
        AudioSystem::Shutdown();
        return 1;
    }
    if (restAfterFirstFrame)
        StartupCheck::RestAfterNextFrame([program](const std::string& failure) {
            Application::ReportFatal(program + ": " + failure);
            s_checkFailed = true;
            Application::Quit();
        });
    const auto finish = [program, options] { Finish(program, options); };
    if (!options.screenshot.empty() && options.frames > 0) {
        FrameLoop::Run(options.frames - 1, [finish, file = options.screenshot] {
            ScreenCapture::CaptureScreenshot(file);
            FrameLoop::Run(1, finish);
        });
    } else {
        FrameLoop::Run(options.frames, finish);
    }
    return s_exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "tessarin";
    CommandLineOptions options;
    try {
        options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& problem) {
        Application::ReportFatal(program + ": " + problem.what());
        std::fprintf(stderr, "%s", CommandLineUsage(program).c_str());
        return 2;
    }
    if (options.help) {
        std::printf("Tessarin %s\n%s", Application::Version().c_str(), CommandLineUsage(program).c_str());
        return 0;
    }
    if (options.testHook && !Application::InBrowser()) {
        std::fprintf(stderr, "%s: --test-hook is the browser's; on the desktop set TESSARIN_TEST_HOOK=FILE\n",
                     program.c_str());
        return 2;
    }
    if ((!options.screenshot.empty() || !options.prefsDirectory.empty()) && Application::InBrowser()) {
        Application::ReportFatal(program + ": --screenshot and --prefs are the desktop's");
        return 2;
    }
    if (options.headless) Application::SetHeadless();
    if (options.seed) Random::Seed(*options.seed);
    FrameLoop::SetFixedStep(options.fixedStep);
    // The desktop runs the whole game in here; the browser returns from main
    // at once and runs it from its callbacks, where a failed start is said on the page.
    Application::WhenStorageReady([program, options] {
        const int code = Start(program, options);
        if (code != 0) s_exitCode = code;
        if (code != 0 && Application::InBrowser())
            Application::ReportFatal(program + ": the game could not start");
    });
    return s_exitCode;
}
