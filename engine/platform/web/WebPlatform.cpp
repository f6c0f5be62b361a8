// The browser's platform: the page's canvas with a WebGL 2 context, the
// DOM's pointer, touch, key, focus and resize events through
// emscripten/html5.h, the browser's animation frames for the frame loop and
// IndexedDB (IDBFS mounted at /prefs) for the settings.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Keys.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Window.h"

namespace tessarin::platform {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kStorage = "/prefs";
using Type = PlatformEvent::Type;

struct WebState {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::deque<PlatformEvent> queue;
    glm::dvec2 cssSize{0.0};  // the canvas in CSS pixels
    double pixelRatio = 1.0;
    glm::ivec2 drawable{0};
    bool presented = false;
    std::function<void()> storageReady;
    bool contextLost = false;  // the page says so (web/index.html); the loop stops
};

WebState& S() {
    static WebState state;
    return state;
}

void Push(const PlatformEvent& event) {
    S().queue.push_back(event);
}

// The canvas fills the page (web/index.html); its picture has one pixel per
// device pixel. Called at open and before each frame's events, so a resize, a
// turn of the phone or a zoom (a new pixel ratio) is followed at once.
bool FitCanvas() {
    auto& s = S();
    double width = 0.0, height = 0.0;
    emscripten_get_element_css_size(kCanvas, &width, &height);
    const double ratio = emscripten_get_device_pixel_ratio();
    const glm::ivec2 drawable(std::max(1, static_cast<int>(std::lround(width * ratio))),
                              std::max(1, static_cast<int>(std::lround(height * ratio))));
    s.cssSize = {width, height};
    s.pixelRatio = ratio;
    if (drawable == s.drawable) return false;
    s.drawable = drawable;
    emscripten_set_canvas_element_size(kCanvas, drawable.x, drawable.y);
    return true;
}

// DOM key names onto the engine's key codes; 0 for keys the game never reads.
std::int32_t KeyOf(const EmscriptenKeyboardEvent& e) {
    const std::string key = e.key, code = e.code;
    if (code == "NumpadEnter") return Keys::KeypadEnter;
    if (code == "ShiftLeft") return Keys::LeftShift;
    if (code == "ShiftRight") return Keys::RightShift;
    if (code == "ControlLeft") return Keys::LeftControl;
    if (code == "ControlRight") return Keys::RightControl;
    if (code == "AltLeft") return Keys::LeftAlt;
    if (code == "AltRight") return Keys::RightAlt;
    if (code == "MetaLeft" || code == "OSLeft") return Keys::LeftCommand;
    if (code == "MetaRight" || code == "OSRight") return Keys::RightCommand;
    static const struct {
        const char* name;
        std::int32_t key;
    } named[] = {
        {"Escape", Keys::Escape},       {"Tab", Keys::Tab},        {"Enter", Keys::Return},
        {"Backspace", Keys::Backspace}, {"Delete", Keys::Delete},  {"ArrowUp", Keys::Up},
        {"ArrowDown", Keys::Down},      {"ArrowLeft", Keys::Left}, {"ArrowRight", Keys::Right},
        {"Home", Keys::Home},           {"End", Keys::End},        {"PageUp", Keys::PageUp},
        {"PageDown", Keys::PageDown},   {"Insert", Keys::Insert},  {" ", Keys::Space},
    };
    for (const auto& n : named)
        if (key == n.name) return n.key;
    if (key.size() >= 2 && key[0] == 'F' && std::isdigit(static_cast<unsigned char>(key[1]))) {
        const int number = std::atoi(key.c_str() + 1);
        if (number >= 1 && number <= 12) return Keys::F1 + number - 1;
    }
    // Printable keys are their character, lower case; letters by their place
    // on the keyboard, so that Shift or another layout's letter still finds them.
    if (code.size() == 4 && code.rfind("Key", 0) == 0)
        return std::tolower(static_cast<unsigned char>(code[3]));
    if (key.size() == 1 && static_cast<unsigned char>(key[0]) < 0x80)
        return std::tolower(static_cast<unsigned char>(key[0]));
    return 0;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    const std::int32_t key = KeyOf(*e);
    // F11 is the browser's own fullscreen; the canvas fills the page either way.
    if (key == 0 || key == Keys::F11) return EM_FALSE;
    PlatformEvent event;
    event.type = type == EMSCRIPTEN_EVENT_KEYDOWN ? Type::KeyDown : Type::KeyUp;
    event.key = key;
    event.repeat = e->repeat;
    event.alt = e->altKey;
    Push(event);
    // Keys the page would act on itself (scroll, move the focus) are the game's;
    // the browser keeps its shortcuts.
    const bool pageKey = key == Keys::Tab || key == Keys::Space || key == Keys::Backspace ||
                         key == Keys::Up || key == Keys::Down || key == Keys::Left || key == Keys::Right ||
                         key == Keys::PageUp || key == Keys::PageDown || key == Keys::Home ||
                         key == Keys::End || key == Keys::Return || key == Keys::Escape;
    return pageKey && !e->ctrlKey && !e->metaKey ? EM_TRUE : EM_FALSE;
}

int ButtonOf(unsigned short domButton) {
    switch (domButton) {
        case 0:
            return 0;
        case 1:
            return 2;  // the middle one
        case 2:
            return 1;
        default:
            return -1;
    }
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    PlatformEvent event;
    event.inWindow = true;
    // The canvas sits at the page's top left, so page and canvas points agree.
    event.x = static_cast<float>(e->clientX);
    event.y = static_cast<float>(e->clientY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            event.type = Type::MouseMove;
            break;
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
        case EMSCRIPTEN_EVENT_MOUSEUP:
            event.type = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Type::MouseDown : Type::MouseUp;
            event.button = ButtonOf(e->button);
            if (event.button < 0) return EM_FALSE;
            break;
        case EMSCRIPTEN_EVENT_MOUSELEAVE:
            event.type = Type::PointerLeft;
            break;
        default:
            return EM_FALSE;
    }
    Push(event);
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;  // no text selection under a drag
}

// Every finger as the desktop reads one. Taking the event (true) stops the
// browser's scrolling and zooming, and the mouse events it would make up.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    const auto& s = S();
    const double width = std::max(1.0, s.cssSize.x), height = std::max(1.0, s.cssSize.y);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        PlatformEvent event;
        event.type = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Type::FingerDown
                     : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Type::FingerMove
                                                          : Type::FingerUp;
        event.finger = t.identifier;
        event.inWindow = true;
        event.x = static_cast<float>(t.clientX / width);
        event.y = static_cast<float>(t.clientY / height);
        Push(event);
    }
    return EM_TRUE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    PlatformEvent event;
    event.type = Type::FocusLost;
    Push(event);
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    PlatformEvent event;
    event.type = e->hidden ? Type::Hidden : Type::Shown;
    Push(event);
    // A page put away may never come back: what a slider left unsaved is kept now.
    if (e->hidden) Preferences::Save();
    return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    if (FitCanvas()) {
        PlatformEvent event;
        event.type = Type::Resized;
        Push(event);
    }
    return EM_FALSE;
}

EM_BOOL OnFullscreen(int, const EmscriptenFullscreenChangeEvent*, void*) {
    return OnResize(0, nullptr, nullptr);
}

// The game keeps no copy of what it gave the GPU, so a lost context is not rebuilt: the next frame
// ends the loop as a quit would, and the settings are saved on the way out.
EM_BOOL OnContextLost(int, const void*, void*) {
    S().contextLost = true;
    return EM_FALSE;
}

void Listen() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mouseleave_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
    // A release outside the canvas still ends the press.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouse);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnBlur);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
    emscripten_set_orientationchange_callback(
        nullptr, EM_FALSE,
        [](int, const EmscriptenOrientationChangeEvent*, void*) { return OnResize(0, nullptr, nullptr); });
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE,
                                             OnFullscreen);
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, OnContextLost);
}

// JavaScript below, which clang-format would break.
// clang-format off
// Browsers keep audio suspended until a gesture, and only some events count
// as one (a touch counts when it ends). Every Web Audio context OpenAL made
// is resumed by the first that does; the listeners go once all run.
EM_JS(void, ResumeAudioOnGesture, (), {
    var events = [ "pointerup", "touchend", "mousedown", "keydown", "click" ];
    function contexts() {
        var list = [];
        if (typeof AL != "undefined" && AL.contexts)
            for (var id in AL.contexts)
                if (AL.contexts[id] && AL.contexts[id].audioCtx) list.push(AL.contexts[id].audioCtx);
        return list;
    }
    function resume() {
        var all = contexts();
        var waiting = all.filter(function(c) { return c.state != "running"; });
        // A touch's pointerup and touchend both come before the first resume is done: one each.
        waiting.filter(function(c) { return !c.tessarinResuming; }).forEach(function(c) {
            c.tessarinResuming = true;
            c.resume().then(function() { console.log("sound: on"); }, function() {})
                .then(function() { c.tessarinResuming = false; });
        });
        if (all.length > 0 && waiting.length == 0)
            events.forEach(function(name) { window.removeEventListener(name, resume, true); });
    }
    events.forEach(function(name) { window.addEventListener(name, resume, true); });
    // For a test of the page: each context's state and clock as the browser has them.
    window.tessarinSound = function() {
        return contexts().map(function(c) { return { state: c.state, time: c.currentTime }; });
    };
    // Said once: what is played meanwhile (the splash, the music) starts with the gesture.
    setTimeout(function() {
        if (contexts().some(function(c) { return c.state != "running"; }))
            console.log("sound: waits for the first touch, click or key");
    }, 0);
});

EM_JS(void, MarkReady, (), { window.tessarinReady = true; });

EM_JS(void, MarkEnded, (), {
    if (typeof window.tessarinShowEnded == "function") window.tessarinShowEnded();
});

EM_JS(void, SetHook, (const char* text), { window.tessarinHook = UTF8ToString(text); });

EM_JS(void, ShowFatal, (const char* text), {
    var message = UTF8ToString(text);
    console.error(message);
    if (window.tessarinError == undefined) window.tessarinError = message;
    if (typeof window.tessarinShowError == "function") window.tessarinShowError(window.tessarinError);
});

EM_JS(void, KeepAwake, (bool on), {
    if (!navigator.wakeLock) return;
    if (on && !window.tessarinWakeLock) {
        navigator.wakeLock.request("screen")
            .then(function(lock) { window.tessarinWakeLock = lock; })
            .catch(function(e) { console.warn("the screen may dim: " + e.message); });
    } else if (!on && window.tessarinWakeLock) {
        window.tessarinWakeLock.release();
        window.tessarinWakeLock = null;
    }
});

// Loads the stored folder from IndexedDB, then calls back; without IndexedDB
// (a private window may refuse it) the settings last for the visit only.
EM_JS(void, MountStorage, (const char* folder), {
    var path = UTF8ToString(folder);
    try {
        FS.mkdir(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        console.warn("settings are kept for this visit only: " + e.message);
        _tessarin_storage_loaded();
        return;
    }
    FS.syncfs(true, function(error) {
        if (error) console.warn("settings are kept for this visit only: " + error);
        _tessarin_storage_loaded();
    });
});

// One write to IndexedDB at a time; a change made meanwhile is written after.
EM_JS(void, SyncStorage, (), {
    if (Module.tessarinSyncing) {
        Module.tessarinSyncAgain = true;
        return;
    }
    Module.tessarinSyncing = true;
    function done(error) {
        if (error && !Module.tessarinSyncFailed) {
            Module.tessarinSyncFailed = true;
            console.warn("settings could not be stored in the browser: " + error);
        }
        if (Module.tessarinSyncAgain) {
            Module.tessarinSyncAgain = false;
            FS.syncfs(false, done);
        } else {
            Module.tessarinSyncing = false;
        }
    }
    FS.syncfs(false, done);
});

// clang-format on

struct MainLoop {
    std::function<bool()> frame;
    std::function<void()> finished;
};

void RunOneFrame(void* argument) {
    auto* loop = static_cast<MainLoop*>(argument);
    bool more = false;
    try {
        more = !S().contextLost && loop->frame();
    } catch (const std::exception& failure) {
        ReportFatal(std::string("the frame loop stopped: ") + failure.what());
    }
    if (more) return;
    emscripten_cancel_main_loop();
    const std::unique_ptr<MainLoop> owned(loop);
    if (owned->finished) owned->finished();
    // The game quit (or ran the frames asked for): the page says so instead of a still picture.
    MarkEnded();
}

}  // namespace

void SetHeadless() {
    Log::Info("--headless changes nothing in the browser: the page shows the game");
}

void OpenWindow(const WindowOptions& options) {
    auto& s = S();
    if (options.width > 0 || options.height > 0)
        Log::Info("the canvas fills the page; the size asked for is left to the browser");
    FitCanvas();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;  // the page behind never shows through
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    // Single-sampled, as the desktop's window: the splash and the menu pay for
    // no samples, and the renderer multisamples the 3D (options.samples) in a
    // target of its own, made when a level first draws.
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.failIfMajorPerformanceCaveat = EM_FALSE;
    attributes.enableExtensionsByDefault = EM_TRUE;
    s.context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (s.context <= 0)
        throw std::runtime_error("cannot open a WebGL 2 context on the page's canvas (error " +
                                 std::to_string(static_cast<long>(s.context)) + ")");
    if (emscripten_webgl_make_context_current(s.context) != EMSCRIPTEN_RESULT_SUCCESS) {
        emscripten_webgl_destroy_context(s.context);
        s.context = 0;
        throw std::runtime_error("cannot use the WebGL 2 context of the page's canvas");
    }
    Listen();
    ResumeAudioOnGesture();
}

void CloseWindow() {
    auto& s = S();
    if (!s.context) return;
    emscripten_html5_remove_all_event_listeners();
    emscripten_webgl_destroy_context(s.context);
    s.context = 0;
    s.queue.clear();
}

bool WindowOpen() {
    return S().context > 0;
}

glm::ivec2 DrawableSize() {
    return WindowOpen() ? S().drawable : glm::ivec2(0);
}

glm::ivec2 WindowSize() {
    if (!WindowOpen()) return glm::ivec2(0);
    return {static_cast<int>(std::lround(S().cssSize.x)), static_cast<int>(std::lround(S().cssSize.y))};
}

glm::ivec2 DefaultWindowSize() {
    double width = 0.0, height = 0.0;
    emscripten_get_element_css_size(kCanvas, &width, &height);
    const double ratio = emscripten_get_device_pixel_ratio();
    if (width <= 0.0 || height <= 0.0) return {1280, 720};
    return {static_cast<int>(std::lround(width * ratio)), static_cast<int>(std::lround(height * ratio))};
}

bool IsFullscreen() {
    EmscriptenFullscreenChangeEvent status;
    return emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.isFullscreen;
}

void SetFullscreen(bool fullscreen) {
    if (!fullscreen) {
        emscripten_exit_fullscreen();
        return;
    }
    // Browsers allow it only within a gesture: deferred to the next key or click if need be.
    EmscriptenFullscreenStrategy strategy{};
    strategy.scaleMode = EMSCRIPTEN_FULLSCREEN_SCALE_STRETCH;
    strategy.canvasResolutionScaleMode = EMSCRIPTEN_FULLSCREEN_CANVAS_SCALE_HIDEF;
    strategy.filteringMode = EMSCRIPTEN_FULLSCREEN_FILTERING_DEFAULT;
    const EMSCRIPTEN_RESULT result = emscripten_request_fullscreen_strategy(kCanvas, EM_TRUE, &strategy);
    if (result != EMSCRIPTEN_RESULT_SUCCESS && result != EMSCRIPTEN_RESULT_DEFERRED)
        Log::Warning("the browser refused fullscreen (" + std::to_string(result) + ")");
}

void SetWindowSize(int, int) {
    // The page sizes the canvas; it follows the browser's window.
}

void SwapBuffers() {
    // The browser shows what was drawn when the animation frame returns.
    if (!S().presented) {
        S().presented = true;
        MarkReady();
    }
}

void DisplayChanged() {}

void PollEvents(const std::function<void(const PlatformEvent&)>& sink) {
    // A new pixel ratio (zoom, another screen) comes without a resize event.
    OnResize(0, nullptr, nullptr);
    auto& s = S();
    while (!s.queue.empty()) {
        const PlatformEvent event = s.queue.front();
        s.queue.pop_front();
        sink(event);
    }
}

bool PushEvent(const PlatformEvent& event) {
    Push(event);
    return true;
}

void KeepScreenOn(bool on) {
    KeepAwake(on);
}

void RunMainLoop(std::function<bool()> frame, std::function<void()> finished) {
    // Each animation frame runs one frame and returns to the browser.
    auto* loop = new MainLoop{std::move(frame), std::move(finished)};
    emscripten_set_main_loop_arg(RunOneFrame, loop, 0, EM_FALSE);
}

std::optional<std::filesystem::path> PreferencesDirectory() {
    return std::filesystem::path(kStorage);
}

void WhenStorageReady(std::function<void()> ready) {
    S().storageReady = std::move(ready);
    MountStorage(kStorage);
}

void StorageWritten() {
    SyncStorage();
}

void PublishTestHook(const std::string& text) {
    SetHook(text.c_str());
}

void ReportFatal(const std::string& message) {
    ShowFatal(message.c_str());
}

}  // namespace tessarin::platform

extern "C" EMSCRIPTEN_KEEPALIVE void tessarin_storage_loaded() {
    auto ready = std::move(tessarin::platform::S().storageReady);
    if (ready) ready();
}
