// The desktop's window: SDL2 with an OpenGL 3.3 core context through libepoxy.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/TextureLoader.h"
#include "engine/core/Errors.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlEvents.h"
#include "engine/render/GL.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"

namespace tessarin::platform {
namespace {

struct SdlWindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool controllers = false;  // the game controller subsystem was started
    // The icon and the controllers wait for the first frame to be shown: no one sees either sooner.
    bool firstFrameShown = false;
    std::string icon;
    bool vsyncRequested = false;
    // Pacing: the display's refresh, and whether swaps wait for it.
    double refreshPeriod = 1.0 / 60.0;
    bool vsyncHonoured = false;
    int swaps = 0, blockingSwaps = 0;
};

SdlWindowState& W() {
    static SdlWindowState state;
    return state;
}

// Keep the GL driver loaded once its last context is gone: reopening a window
// (tests do) skips loading it again, and its one-time allocations stay
// reachable instead of showing up as leaks of an unloaded library.
int PinDriver(dl_phdr_info* info, std::size_t, void*) {
    if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

// Frames never come faster than the display shows them. Where swaps wait for
// the display that is already so, and the loop's own limit stays a little
// looser than the display so that the two never fight; where they do not
// (software GL ignores the request), the loop waits out the display's period.
void ApplyPacing() {
    auto& w = W();
    if (w.window) {
        SDL_DisplayMode mode;
        const int display = SDL_GetWindowDisplayIndex(w.window);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
            w.refreshPeriod = 1.0 / mode.refresh_rate;
        else
            w.refreshPeriod = 1.0 / 60.0;
    }
    FrameLoop::SetFrameInterval(w.vsyncHonoured ? w.refreshPeriod * 0.9 : w.refreshPeriod);
}

SDL_GLContext CreateContext(SDL_Window* window) {
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return nullptr;
    if (epoxy_gl_version() < 33) {
        SDL_GL_DeleteContext(context);
        SDL_SetError("OpenGL 3.3 is not available (got %d.%d)", epoxy_gl_version() / 10,
                     epoxy_gl_version() % 10);
        return nullptr;
    }
    return context;
}

// A window without its icon still plays: the failure is said once.
void SetIcon(SDL_Window* window, const std::string& resourcePath) {
    try {
        const std::filesystem::path file = Assets::PathOf(resourcePath, ".png");
        const auto picture = TextureLoader::FromPngBytes(Assets::ReadText(file), file.string());
        // Textures keep the bottom row first; SDL wants the top row first.
        const int width = picture->Width(), height = picture->Height();
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        std::vector<std::uint8_t> pixels(picture->Pixels().size());
        for (int y = 0; y < height; ++y)
            std::copy_n(&picture->Pixels()[static_cast<std::size_t>(height - 1 - y) * row], row,
                        &pixels[static_cast<std::size_t>(y) * row]);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            pixels.data(), width, height, 32, static_cast<int>(row), SDL_PIXELFORMAT_RGBA32);
        if (!surface) throw AssetError(file.string() + ": " + SDL_GetError());
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    } catch (const AssetError& failure) {
        Log::Warning(std::string("window icon: ") + failure.what());
    }
}

// What the first frame does not need. Starting the controllers alone (udev,
// the input devices) took about 2 ms of the time to it.
void AfterFirstFrame() {
    auto& w = W();
    w.firstFrameShown = true;
    if (!w.icon.empty()) SetIcon(w.window, w.icon);
    // Controllers are a convenience: without them the game plays on as before.
    w.controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!w.controllers) Log::Warning(std::string("game controllers are not available: ") + SDL_GetError());
}

}  // namespace

void SetHeadless() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
}

glm::ivec2 DefaultWindowSize() {
    const glm::ivec2 preferred(1280, 720);
    // The offscreen driver's display is made up; only a real one limits the size.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0) return preferred;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return preferred;
    if (usable.w >= preferred.x && usable.h >= preferred.y) return preferred;
    const int width = std::min(usable.w, usable.h * 16 / 9);
    return {width, width * 9 / 16};
}

void OpenWindow(const WindowOptions& options) {
    auto& w = W();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) Fail("cannot start the video system");
    if (options.requireDisplay) {
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        const char* driver = SDL_GetCurrentVideoDriver();
        if ((!asked || !*asked) && driver &&
            (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            const char* display = std::getenv("DISPLAY");
            throw std::runtime_error(display && *display
                                         ? "no display: " + std::string(display) + " cannot be opened"
                                         : std::string("no display: DISPLAY is not set"));
        }
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    const glm::ivec2 size = options.width > 0 && options.height > 0
                                ? glm::ivec2(options.width, options.height)
                                : DefaultWindowSize();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Single-sampled: the renderer multisamples the cameras' picture in a target of its own.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    w.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                                size.y, flags);
    if (w.window) {
        w.context = CreateContext(w.window);
        if (!w.context) {
            SDL_DestroyWindow(w.window);
            w.window = nullptr;
        }
    }
    if (!w.window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Fail("cannot open an OpenGL 3.3 window");
    }
    w.icon = options.icon;
    w.firstFrameShown = false;
    dl_iterate_phdr(PinDriver, nullptr);
    w.vsyncRequested = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    w.vsyncHonoured = false;
    w.swaps = w.blockingSwaps = 0;
    ApplyPacing();
}

void CloseWindow() {
    auto& w = W();
    if (!w.window) return;
    if (w.controllers) {
        sdl::CloseControllers();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        w.controllers = false;
    }
    SDL_GL_DeleteContext(w.context);
    SDL_DestroyWindow(w.window);
    w.context = nullptr;
    w.window = nullptr;
    FrameLoop::SetFrameInterval(0.0);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowOpen() {
    return W().window != nullptr;
}

glm::ivec2 DrawableSize() {
    glm::ivec2 size(0);
    if (W().window) SDL_GL_GetDrawableSize(W().window, &size.x, &size.y);
    return size;
}

glm::ivec2 WindowSize() {
    glm::ivec2 size(0);
    if (W().window) SDL_GetWindowSize(W().window, &size.x, &size.y);
    return size;
}

bool IsFullscreen() {
    return W().window && (SDL_GetWindowFlags(W().window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SetFullscreen(bool fullscreen) {
    if (!W().window) return;
    if (SDL_SetWindowFullscreen(W().window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("cannot switch fullscreen: ") + SDL_GetError());
}

void SetWindowSize(int width, int height) {
    if (W().window) SDL_SetWindowSize(W().window, width, height);
}

void DisplayChanged() {
    ApplyPacing();
}

void SwapBuffers() {
    auto& w = W();
    if (!w.window) return;
    const auto start = std::chrono::steady_clock::now();
    SDL_GL_SwapWindow(w.window);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!w.firstFrameShown) AfterFirstFrame();
    if (!w.vsyncRequested) return;
    // A swap that waits for the display takes a good part of its period; one that does not, almost nothing.
    ++w.swaps;
    if (took > 0.25 * w.refreshPeriod) ++w.blockingSwaps;
    if (w.swaps == 32) {
        const bool honoured = w.blockingSwaps > 16;
        w.swaps = w.blockingSwaps = 0;
        if (honoured != w.vsyncHonoured) {
            w.vsyncHonoured = honoured;
            ApplyPacing();
        }
    }
}

void KeepScreenOn(bool on) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

// By value, as the interface takes them: the browser's backend keeps them past the call.
void RunMainLoop(std::function<bool()> frame,       // NOLINT(performance-unnecessary-value-param)
                 std::function<void()> finished) {  // NOLINT(performance-unnecessary-value-param)
    while (frame()) {
    }
    if (finished) finished();
}

std::optional<std::filesystem::path> PreferencesDirectory() {
    return std::nullopt;
}

void WhenStorageReady(std::function<void()> ready) {  // NOLINT(performance-unnecessary-value-param)
    ready();
}

void StorageWritten() {}

// The desktop's test hook writes its file (TESSARIN_TEST_HOOK); there is no page to show it.
void PublishTestHook(const std::string&) {}

void ReportFatal(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
}

}  // namespace tessarin::platform
