#include "engine/render/Window.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/TextureLoader.h"
#include "engine/core/Application.h"
#include "engine/core/Errors.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/GL.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace tessarin {
namespace {

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::uint64_t inputListener = 0;
    FrameLoop::HookId renderHook = 0;
    std::map<std::uint64_t, Window::EventListener> listeners;
    std::uint64_t nextListener = 0;
    bool drawing = true;
    bool controllers = false;  // the game controller subsystem was started with the window
    bool vsyncRequested = false;
    // Pacing: the display's refresh, and whether swaps wait for it.
    double refreshPeriod = 1.0 / 60.0;
    bool vsyncHonoured = false;
    int swaps = 0, blockingSwaps = 0;
    // Frames drawn by the time of the last swap: equal now, the back buffer was shown already.
    std::uint64_t drawnAtSwap = 0;
    bool swapped = false;
};

WindowState& W() {
    static WindowState state;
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

void JoinFrameLoop() {
    auto& w = W();
    FrameLoop::RemoveHook(w.renderHook);
    Window::RemoveEventListener(w.inputListener);
    // The input stage reads events through the window, which keeps its own
    // keys (fullscreen) and hands every event to the input system.
    Input::SetEventPump([] { Window::PumpEvents(); });
    w.inputListener = Window::AddEventListener([](const SDL_Event& event) { Input::HandleEvent(event); });
    // Persistent: the window outlives FrameLoop::Reset between tests.
    w.renderHook = FrameLoop::AddHook(
        FrameStage::Render,
        [] {
            if (!W().drawing) return;
            // An unchanged frame is neither drawn nor shown: the screen keeps the last picture.
            if (Renderer::RenderFrameIfChanged()) Window::Present();
        },
        true);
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

}  // namespace

glm::ivec2 Window::DefaultSize() {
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

void Window::Open(const WindowOptions& options) {
    auto& w = W();
    if (w.window) {
        if (options.width > 0 && options.height > 0) SetSize(options.width, options.height);
        JoinFrameLoop();
        return;
    }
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
    const glm::ivec2 size =
        options.width > 0 && options.height > 0 ? glm::ivec2(options.width, options.height) : DefaultSize();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Multisampling when the driver offers it, else a plain picture.
    for (int samples : {options.samples, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        w.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    size.x, size.y, flags);
        if (w.window) {
            w.context = CreateContext(w.window);
            if (w.context) break;
            SDL_DestroyWindow(w.window);
            w.window = nullptr;
        }
        if (samples == 0) break;
    }
    if (!w.window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Fail("cannot open an OpenGL 3.3 window");
    }
    if (!options.icon.empty()) SetIcon(w.window, options.icon);
    dl_iterate_phdr(PinDriver, nullptr);
    w.vsyncRequested = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    w.vsyncHonoured = false;
    w.swaps = w.blockingSwaps = 0;
    ApplyPacing();
    GraphicsDevice::ContextCreated();
    Application::ApplySleepTimeout();
    Log::Info("graphics: " + GraphicsDevice::Description());
    // Controllers are a convenience: without them the game plays on as before.
    w.controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!w.controllers) Log::Warning(std::string("game controllers are not available: ") + SDL_GetError());
    JoinFrameLoop();
}

void Window::Close() {
    auto& w = W();
    FrameLoop::RemoveHook(w.renderHook);
    Window::RemoveEventListener(w.inputListener);
    Input::SetEventPump(nullptr);
    w.renderHook = 0;
    w.inputListener = 0;
    if (!w.window) return;
    if (w.controllers) {
        Input::CloseControllers();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        w.controllers = false;
    }
    GraphicsDevice::ContextDestroyed();
    SDL_GL_DeleteContext(w.context);
    SDL_DestroyWindow(w.window);
    w.context = nullptr;
    w.window = nullptr;
    w.swapped = false;
    FrameLoop::SetFrameInterval(0.0);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::IsOpen() {
    return W().window != nullptr;
}

int Window::Width() {
    if (!W().window) return DefaultSize().x;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(W().window, &width, &height);
    return width;
}

int Window::Height() {
    if (!W().window) return DefaultSize().y;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(W().window, &width, &height);
    return height;
}

bool Window::IsFullscreen() {
    return W().window && (SDL_GetWindowFlags(W().window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetFullscreen(bool fullscreen) {
    if (!W().window || fullscreen == IsFullscreen()) return;
    if (SDL_SetWindowFullscreen(W().window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("cannot switch fullscreen: ") + SDL_GetError());
}

void Window::ToggleFullscreen() {
    SetFullscreen(!IsFullscreen());
}

void Window::SetSize(int width, int height) {
    if (!W().window || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(W().window, width, height);
}

void Window::PumpEvents() {
    auto& w = W();
    if (!w.window) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) Application::Quit();
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            const bool altEnter =
                (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) &&
                (event.key.keysym.mod & KMOD_ALT) != 0;
            if (event.key.keysym.sym == SDLK_F11 || altEnter) ToggleFullscreen();
        }
        if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                // The shown picture was lost or is shown anew: draw it again.
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    Renderer::Invalidate();
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    ApplyPacing();
                    break;  // maybe onto another display
                default:
                    break;
            }
        }
        // Copy: a listener may add or remove listeners.
        const auto listeners = w.listeners;
        for (const auto& [id, listener] : listeners) listener(event);
    }
}

void Window::SetDrawing(bool drawing) {
    W().drawing = drawing;
}
bool Window::IsDrawing() {
    return W().drawing;
}

void Window::Present() {
    auto& w = W();
    if (!w.window) return;
    const auto start = std::chrono::steady_clock::now();
    SDL_GL_SwapWindow(w.window);
    w.swapped = true;
    w.drawnAtSwap = Renderer::FramesDrawn();
    if (!w.vsyncRequested) return;
    // A swap that waits for the display takes a good part of its period; one that does not, almost nothing.
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

bool Window::BackBufferShown() {
    const auto& w = W();
    return w.window && w.swapped && w.drawnAtSwap == Renderer::FramesDrawn();
}

std::uint64_t Window::AddEventListener(EventListener listener) {
    const std::uint64_t id = ++W().nextListener;
    W().listeners.emplace(id, std::move(listener));
    return id;
}

void Window::RemoveEventListener(std::uint64_t id) {
    W().listeners.erase(id);
}

}  // namespace tessarin
