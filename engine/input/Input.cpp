#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"

namespace tessarin {
namespace {

struct PendingTouch {
    bool pendingEnd = false;
    bool pendingCancel = false;
};

struct InputState {
    glm::vec2 mouse{0.0f};
    bool mousePresent = false;
    std::array<bool, 3> buttons{};
    std::array<bool, 3> buttonsDown{};
    std::array<bool, 3> buttonsUp{};
    std::set<std::int32_t> keys, keysDown, keysUp;
    std::set<PadButton> pad, padDown;
    bool wentToBackground = false;
    std::vector<Touch> touches;
    std::vector<PendingTouch> pending;      // parallel to touches
    std::map<SDL_FingerID, int> fingerIds;  // SDL finger -> our small id
    glm::ivec2 screen{1280, 720};
    std::vector<SDL_Event> queued;  // fed between frames, applied at the next input stage
    std::function<void()> pump;
};

InputState& S() {
    static InputState state;
    return state;
}

// Open controllers by joystick instance id; they stay open through Reset.
std::map<SDL_JoystickID, SDL_GameController*>& Controllers() {
    static std::map<SDL_JoystickID, SDL_GameController*> controllers;
    return controllers;
}

std::optional<PadButton> PadButtonOf(std::uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

// The key a pad button stands in for, or 0.
std::int32_t KeyOf(PadButton button) {
    switch (button) {
        case PadButton::DpadUp:
            return SDLK_UP;
        case PadButton::DpadDown:
            return SDLK_DOWN;
        case PadButton::DpadLeft:
            return SDLK_LEFT;
        case PadButton::DpadRight:
            return SDLK_RIGHT;
        case PadButton::A:
            return SDLK_RETURN;
        case PadButton::B:
        case PadButton::Start:
            return SDLK_ESCAPE;
        default:
            return 0;
    }
}

void KeyDown(std::int32_t key) {
    S().keys.insert(key);
    S().keysDown.insert(key);
}

void KeyUp(std::int32_t key) {
    S().keys.erase(key);
    S().keysUp.insert(key);
}

void ControllerAdded(int deviceIndex) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 || !SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (Controllers().count(id) != 0) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning(std::string("cannot open game controller ") + std::to_string(deviceIndex) + ": " +
                     SDL_GetError());
        return;
    }
    Controllers()[id] = controller;
    const char* name = SDL_GameControllerName(controller);
    Log::Info(std::string("game controller connected: ") + (name ? name : "unnamed"));
}

void ControllerRemoved(SDL_JoystickID id) {
    const auto it = Controllers().find(id);
    if (it == Controllers().end()) return;
    SDL_GameControllerClose(it->second);
    Controllers().erase(it);
    // Whatever it held is let go.
    for (const PadButton button : std::set<PadButton>(S().pad)) {
        S().pad.erase(button);
        if (const std::int32_t key = KeyOf(button)) KeyUp(key);
    }
}

int ButtonIndex(std::uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Window points to drawable pixels (they differ on high-DPI screens), flipping y.
glm::vec2 WindowToPixels(std::uint32_t windowId, float x, float y) {
    if (SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
            const float sx = static_cast<float>(dw) / static_cast<float>(ww);
            const float sy = static_cast<float>(dh) / static_cast<float>(wh);
            return {x * sx, static_cast<float>(dh) - y * sy};
        }
    }
    return {x, static_cast<float>(S().screen.y) - y};
}

glm::vec2 NormalizedToPixels(std::uint32_t windowId, float x, float y) {
    glm::ivec2 size = S().screen;
    if (SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr)
        SDL_GL_GetDrawableSize(window, &size.x, &size.y);
    return {x * static_cast<float>(size.x), (1.0f - y) * static_cast<float>(size.y)};
}

int FindTouch(SDL_FingerID finger) {
    auto it = S().fingerIds.find(finger);
    if (it == S().fingerIds.end()) return -1;
    for (std::size_t i = 0; i < S().touches.size(); ++i)
        if (S().touches[i].fingerId == it->second) return static_cast<int>(i);
    return -1;
}

int LowestFreeFingerId() {
    for (int id = 0;; ++id) {
        const bool used = std::any_of(S().touches.begin(), S().touches.end(),
                                      [id](const Touch& t) { return t.fingerId == id; });
        if (!used) return id;
    }
}

void BeginFrame() {
    auto& s = S();
    s.buttonsDown.fill(false);
    s.buttonsUp.fill(false);
    s.keysDown.clear();
    s.keysUp.clear();
    s.padDown.clear();
    s.wentToBackground = false;
    // Ended and cancelled touches were seen for one frame; now they go.
    for (std::size_t i = s.touches.size(); i-- > 0;) {
        const TouchPhase phase = s.touches[i].phase;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
            std::erase_if(s.fingerIds,
                          [&](const auto& entry) { return entry.second == s.touches[i].fingerId; });
            s.touches.erase(s.touches.begin() + static_cast<std::ptrdiff_t>(i));
            s.pending.erase(s.pending.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (std::size_t i = 0; i < s.touches.size(); ++i) {
        Touch& touch = s.touches[i];
        touch.deltaPosition = glm::vec2(0.0f);
        // A touch that began and ended within one frame ends in the next.
        if (s.pending[i].pendingCancel)
            touch.phase = TouchPhase::Canceled;
        else if (s.pending[i].pendingEnd)
            touch.phase = TouchPhase::Ended;
        else
            touch.phase = TouchPhase::Stationary;
        s.pending[i] = {};
    }
}

void FingerDown(const SDL_TouchFingerEvent& e) {
    auto& s = S();
    if (FindTouch(e.fingerId) >= 0) return;
    Touch touch;
    touch.fingerId = LowestFreeFingerId();
    touch.position = NormalizedToPixels(e.windowID, e.x, e.y);
    touch.phase = TouchPhase::Began;
    s.fingerIds[e.fingerId] = touch.fingerId;
    s.touches.push_back(touch);
    s.pending.push_back({});
}

void FingerMotion(const SDL_TouchFingerEvent& e) {
    const int index = FindTouch(e.fingerId);
    if (index < 0) return;
    Touch& touch = S().touches[static_cast<std::size_t>(index)];
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) return;
    const glm::vec2 position = NormalizedToPixels(e.windowID, e.x, e.y);
    touch.deltaPosition += position - touch.position;
    touch.position = position;
    if (touch.phase != TouchPhase::Began) touch.phase = TouchPhase::Moved;
}

void FingerUp(const SDL_TouchFingerEvent& e) {
    const int index = FindTouch(e.fingerId);
    if (index < 0) return;
    Touch& touch = S().touches[static_cast<std::size_t>(index)];
    const glm::vec2 position = NormalizedToPixels(e.windowID, e.x, e.y);
    touch.deltaPosition += position - touch.position;
    touch.position = position;
    if (touch.phase == TouchPhase::Began)
        S().pending[static_cast<std::size_t>(index)].pendingEnd = true;
    else
        touch.phase = TouchPhase::Ended;
}

}  // namespace

glm::vec2 Input::MousePosition() {
    return S().mouse;
}
bool Input::MousePresent() {
    return S().mousePresent;
}

bool Input::GetMouseButton(int button) {
    return button >= 0 && button < 3 && S().buttons[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < 3 && S().buttonsDown[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < 3 && S().buttonsUp[static_cast<std::size_t>(button)];
}

int Input::TouchCount() {
    return static_cast<int>(S().touches.size());
}

const Touch& Input::GetTouch(int index) {
    if (index < 0 || index >= TouchCount())
        throw IndexOutOfRangeError("touch " + std::to_string(index) + " of " + std::to_string(TouchCount()));
    return S().touches[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::Touches() {
    return S().touches;
}

bool Input::GetKey(std::int32_t key) {
    return S().keys.count(key) != 0;
}
bool Input::GetKeyDown(std::int32_t key) {
    return S().keysDown.count(key) != 0;
}
bool Input::GetKeyUp(std::int32_t key) {
    return S().keysUp.count(key) != 0;
}

bool Input::UseKeyDown(std::int32_t key) {
    return S().keysDown.erase(key) != 0;
}

bool Input::GetPadButton(PadButton button) {
    return S().pad.count(button) != 0;
}
bool Input::GetPadButtonDown(PadButton button) {
    return S().padDown.count(button) != 0;
}

void Input::CloseControllers() {
    for (const auto& [id, controller] : Controllers()) SDL_GameControllerClose(controller);
    Controllers().clear();
}

void Input::SetScreenSize(glm::ivec2 pixels) {
    S().screen = pixels;
}
glm::ivec2 Input::ScreenSize() {
    return S().screen;
}

void Input::Update() {
    BeginFrame();
    // Events that name no window are measured against the window being drawn.
    if (SDL_Window* window = SDL_GL_GetCurrentWindow())
        SDL_GL_GetDrawableSize(window, &S().screen.x, &S().screen.y);
    if (S().pump) {
        S().pump();
    } else if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) S().queued.push_back(event);
    }
    const auto events = std::move(S().queued);
    S().queued.clear();
    for (const SDL_Event& event : events) Apply(event);
}

void Input::HandleEvent(const SDL_Event& event) {
    S().queued.push_back(event);
}

void Input::SetEventPump(std::function<void()> pump) {
    S().pump = std::move(pump);
}

void Input::Apply(const SDL_Event& event) {
    auto& s = S();
    switch (event.type) {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as touches
            s.mouse = WindowToPixels(event.motion.windowID, static_cast<float>(event.motion.x),
                                     static_cast<float>(event.motion.y));
            s.mousePresent = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            const int index = ButtonIndex(event.button.button);
            if (index < 0) break;
            s.mouse = WindowToPixels(event.button.windowID, static_cast<float>(event.button.x),
                                     static_cast<float>(event.button.y));
            s.mousePresent = true;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (s.buttons[static_cast<std::size_t>(index)] == down) break;
            s.buttons[static_cast<std::size_t>(index)] = down;
            (down ? s.buttonsDown : s.buttonsUp)[static_cast<std::size_t>(index)] = true;
            break;
        }
        case SDL_FINGERDOWN:
            FingerDown(event.tfinger);
            break;
        case SDL_FINGERMOTION:
            FingerMotion(event.tfinger);
            break;
        case SDL_FINGERUP:
            FingerUp(event.tfinger);
            break;
        case SDL_KEYDOWN:
            if (event.key.repeat) break;
            KeyDown(event.key.keysym.sym);
            break;
        case SDL_KEYUP:
            KeyUp(event.key.keysym.sym);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto button = PadButtonOf(event.cbutton.button);
            if (!button) break;
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            if ((s.pad.count(*button) != 0) == down) break;
            const std::int32_t key = KeyOf(*button);
            if (down) {
                s.pad.insert(*button);
                s.padDown.insert(*button);
                if (key) KeyDown(key);
            } else {
                s.pad.erase(*button);
                if (key) KeyUp(key);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            ControllerAdded(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            ControllerRemoved(event.cdevice.which);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) CancelAll();
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                event.window.event == SDL_WINDOWEVENT_HIDDEN)
                s.wentToBackground = true;
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
                // A pointer that leaves the window mid-press is released there.
                for (std::size_t b = 0; b < 3; ++b)
                    if (s.buttons[b]) {
                        s.buttons[b] = false;
                        s.buttonsUp[b] = true;
                    }
            }
            break;
        default:
            break;
    }
}

bool Input::WentToBackground() {
    return S().wentToBackground;
}

void Input::CancelAll() {
    auto& s = S();
    for (std::size_t b = 0; b < 3; ++b)
        if (s.buttons[b]) {
            s.buttons[b] = false;
            s.buttonsUp[b] = true;
        }
    for (std::size_t i = 0; i < s.touches.size(); ++i) {
        if (s.touches[i].phase == TouchPhase::Began)
            s.pending[i].pendingCancel = true;
        else if (s.touches[i].phase != TouchPhase::Ended)
            s.touches[i].phase = TouchPhase::Canceled;
    }
    s.keys.clear();
    s.pad.clear();
}

void Input::Reset() {
    const glm::ivec2 screen = S().screen;
    auto pump = std::move(S().pump);
    S() = InputState{};
    S().screen = screen;
    S().pump = std::move(pump);
}

}  // namespace tessarin
