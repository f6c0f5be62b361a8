#include "engine/render/Window.h"

#include <algorithm>
#include <map>

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Keys.h"
#include "engine/platform/Platform.h"
#include "engine/render/GL.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"

namespace tessarin {
namespace {

struct WindowState {
    std::uint64_t inputListener = 0;
    FrameLoop::HookId renderHook = 0;
    std::map<std::uint64_t, Window::EventListener> listeners;
    std::uint64_t nextListener = 0;
    bool drawing = true;
    int samples = 0;
    // Frames drawn by the time of the last swap: equal now, the back buffer was shown already.
    std::uint64_t drawnAtSwap = 0;
    bool swapped = false;
    // The fence after the last frame shown: the next present waits on it.
    GLsync presented = nullptr;
};

WindowState& W() {
    static WindowState state;
    return state;
}

void JoinFrameLoop() {
    auto& w = W();
    FrameLoop::RemoveHook(w.renderHook);
    Window::RemoveEventListener(w.inputListener);
    // The input stage reads events through the window, which keeps its own
    // keys (fullscreen) and hands every event to the input system.
    Input::SetEventPump([] { Window::PumpEvents(); });
    w.inputListener = Window::AddEventListener([](const PlatformEvent& event) { Input::HandleEvent(event); });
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

}  // namespace

glm::ivec2 Window::DefaultSize() {
    return platform::DefaultWindowSize();
}

void Window::Open(const WindowOptions& options) {
    W().samples = std::max(0, options.samples);
    if (platform::WindowOpen()) {
        if (options.width > 0 && options.height > 0) SetSize(options.width, options.height);
        JoinFrameLoop();
        return;
    }
    platform::OpenWindow(options);
    GraphicsDevice::ContextCreated();
    Application::ApplySleepTimeout();
    Log::Info("graphics: " + GraphicsDevice::Description());
    JoinFrameLoop();
}

void Window::Close() {
    auto& w = W();
    FrameLoop::RemoveHook(w.renderHook);
    Window::RemoveEventListener(w.inputListener);
    Input::SetEventPump(nullptr);
    w.renderHook = 0;
    w.inputListener = 0;
    if (!platform::WindowOpen()) return;
    if (w.presented) glDeleteSync(w.presented);
    w.presented = nullptr;
    GraphicsDevice::ContextDestroyed();
    platform::CloseWindow();
    w.swapped = false;
}

bool Window::IsOpen() {
    return platform::WindowOpen();
}
int Window::Samples() {
    return W().samples;
}

int Window::Width() {
    if (!platform::WindowOpen()) return DefaultSize().x;
    return platform::DrawableSize().x;
}

int Window::Height() {
    if (!platform::WindowOpen()) return DefaultSize().y;
    return platform::DrawableSize().y;
}

bool Window::IsFullscreen() {
    return platform::IsFullscreen();
}

void Window::SetFullscreen(bool fullscreen) {
    if (!platform::WindowOpen() || fullscreen == IsFullscreen()) return;
    platform::SetFullscreen(fullscreen);
}

void Window::ToggleFullscreen() {
    SetFullscreen(!IsFullscreen());
}

void Window::SetSize(int width, int height) {
    if (!platform::WindowOpen() || width <= 0 || height <= 0) return;
    platform::SetWindowSize(width, height);
}

void Window::PumpEvents() {
    auto& w = W();
    if (!platform::WindowOpen()) return;
    platform::PollEvents([&w](const PlatformEvent& event) {
        using Type = PlatformEvent::Type;
        switch (event.type) {
            case Type::Quit:
                Application::Quit();
                break;
            case Type::KeyDown:
                if (!event.repeat &&
                    (event.key == Keys::F11 ||
                     ((event.key == Keys::Return || event.key == Keys::KeypadEnter) && event.alt)))
                    ToggleFullscreen();
                break;
            // The shown picture was lost or is shown anew: draw it again.
            case Type::Shown:
            case Type::Resized:
                Renderer::Invalidate();
                break;
            case Type::Moved:
                platform::DisplayChanged();  // maybe onto another display
                break;
            default:
                break;
        }
        // Copy: a listener may add or remove listeners.
        const auto listeners = w.listeners;
        for (const auto& [id, listener] : listeners) listener(event);
    });
}

void Window::SetDrawing(bool drawing) {
    W().drawing = drawing;
}
bool Window::IsDrawing() {
    return W().drawing;
}

void Window::Present() {
    auto& w = W();
    if (!platform::WindowOpen()) return;
    platform::SwapBuffers();
    w.swapped = true;
    w.drawnAtSwap = Renderer::FramesDrawn();
#ifndef __EMSCRIPTEN__
    // At most one frame drawn ahead of the one being shown. Where the swap
    // does not wait (a software rasterizer, an offscreen window) the loop
    // would otherwise run dozens of frames ahead, each holding its binned
    // scene in memory (hundreds of megabytes), and a read-back would wait
    // seconds for them.
    if (w.presented) {
        glClientWaitSync(w.presented, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        glDeleteSync(w.presented);
    }
    w.presented = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
#endif
}

bool Window::BackBufferShown() {
    const auto& w = W();
    return platform::WindowOpen() && w.swapped && w.drawnAtSwap == Renderer::FramesDrawn();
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
