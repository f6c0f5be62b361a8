/*
 * Turns SDL's event queue into the engine's plain events and back. PollEvents drains the queue
 * through Translate and hands the sink what comes out; PushEvent goes the other way through ToSdl,
 * so a made-up event later comes back through Translate like a real one. The two directions share
 * no table, so a new event kind that must survive the round trip needs a case in both. Translate
 * also has a side effect: it opens and closes controllers in the map behind Controllers(), which
 * CloseControllers empties at shutdown.
 */
#include "engine/platform/sdl/SdlEvents.h"

#include <SDL2/SDL.h>

#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"

namespace tessarin::platform {
namespace {

using Type = PlatformEvent::Type;

// Open controllers by joystick instance id; they stay open through Input::Reset.
std::map<SDL_JoystickID, SDL_GameController*>& Controllers() {
    // Built on the first call and shared by the functions here. Each entry is an open SDL handle
    // that has to be closed before it leaves the map.
    static std::map<SDL_JoystickID, SDL_GameController*> controllers;
    return controllers;
}

// Buttons without a PadButton, such as the guide button or the stick clicks, give nothing, and
// Translate then drops the event.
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

// Takes a device index, as SDL's added event carries, and files the opened handle under the
// instance id. An index can shift as devices come and go; the id stays with the device while it is
// connected and is what the removed event names.
void ControllerAdded(int deviceIndex) {
    // Joysticks that SDL has no controller mapping for are passed over too.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 || !SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL counts opens of the same controller, so a second open for a repeated arrival would
    // outlast the single close in ControllerRemoved.
    if (Controllers().count(id) != 0) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning(std::string("cannot open game controller ") + std::to_string(deviceIndex) + ": " +
                     SDL_GetError());
        return;
    }
    Controllers()[id] = controller;
    // SDL may have no name for a pad and return null, which must not reach the string.
    const char* name = SDL_GameControllerName(controller);
    Log::Info(std::string("game controller connected: ") + (name ? name : "unnamed"));
}

// Tells whether the id was one opened here, so that a joystick that was never opened does not
// produce a PadRemoved.
bool ControllerRemoved(SDL_JoystickID id) {
    const auto it = Controllers().find(id);
    if (it == Controllers().end()) return false;
    SDL_GameControllerClose(it->second);
    Controllers().erase(it);
    return true;
}

// SDL numbers left, middle and right 1, 2 and 3, while the engine has right before middle: SDL's 3
// becomes 1 and its 2 stays 2. The side buttons give -1, and Translate drops them.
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

// Fields other than the type keep their defaults, so each case in Translate fills in only what its
// kind of event carries.
PlatformEvent Of(Type type) {
    PlatformEvent e;
    e.type = type;
    return e;
}

}  // namespace

namespace sdl {

std::optional<PlatformEvent> Translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return Of(Type::Quit);
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;  // touches arrive as touches
            PlatformEvent e = Of(Type::MouseMove);
            e.x = static_cast<float>(event.motion.x);
            e.y = static_cast<float>(event.motion.y);
            // SDL gives window id 0 when no window is tied to the event. ToSdl leaves it 0, so a
            // pushed position comes back with inWindow false and is read in the fallback size's
            // pixels.
            e.inWindow = event.motion.windowID != 0;
            return e;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            const int index = ButtonIndex(event.button.button);
            if (index < 0) return std::nullopt;
            PlatformEvent e = Of(event.type == SDL_MOUSEBUTTONDOWN ? Type::MouseDown : Type::MouseUp);
            e.button = index;
            e.x = static_cast<float>(event.button.x);
            e.y = static_cast<float>(event.button.y);
            e.inWindow = event.button.windowID != 0;
            return e;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            PlatformEvent e = Of(event.type == SDL_FINGERDOWN     ? Type::FingerDown
                                 : event.type == SDL_FINGERMOTION ? Type::FingerMove
                                                                  : Type::FingerUp);
            e.finger = event.tfinger.fingerId;
            e.x = event.tfinger.x;
            e.y = event.tfinger.y;
            e.inWindow = event.tfinger.windowID != 0;
            return e;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            PlatformEvent e = Of(event.type == SDL_KEYDOWN ? Type::KeyDown : Type::KeyUp);
            // No table is needed, since the Keys codes are SDL's own: F1 is 0x4000003A in both.
            e.key = event.key.keysym.sym;
            e.repeat = event.key.repeat != 0;
            e.alt = (event.key.keysym.mod & KMOD_ALT) != 0;
            return e;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto button = PadButtonOf(event.cbutton.button);
            if (!button) return std::nullopt;
            PlatformEvent e = Of(event.type == SDL_CONTROLLERBUTTONDOWN ? Type::PadDown : Type::PadUp);
            e.pad = *button;
            return e;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here which is a device index; in the removed event below it is an instance id.
            ControllerAdded(event.cdevice.which);
            return std::nullopt;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (!ControllerRemoved(event.cdevice.which)) return std::nullopt;
            return Of(Type::PadRemoved);
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    return Of(Type::FocusLost);
                case SDL_WINDOWEVENT_MINIMIZED:
                    return Of(Type::Minimized);
                case SDL_WINDOWEVENT_HIDDEN:
                    return Of(Type::Hidden);
                case SDL_WINDOWEVENT_LEAVE:
                    return Of(Type::PointerLeft);
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    return Of(Type::Shown);
                // SDL sends this for every size change, also one made by the program.
                // SDL_WINDOWEVENT_RESIZED follows it only for outside changes, so reading both
                // would report those twice.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    return Of(Type::Resized);
                case SDL_WINDOWEVENT_MOVED:
                    return Of(Type::Moved);
                default:
                    return std::nullopt;
            }
        default:
            return std::nullopt;
    }
}

// Starts from a zeroed event, so the mouse id is 0 and not SDL_TOUCH_MOUSEID, and Translate lets
// pushed mouse events through.
SDL_Event ToSdl(const PlatformEvent& from) {
    SDL_Event e{};
    switch (from.type) {
        case Type::MouseMove:
            e.type = SDL_MOUSEMOTION;
            // SDL's mouse positions are whole numbers, so the fraction is cut off: 10.7 comes back
            // as 10.
            e.motion.x = static_cast<int>(from.x);
            e.motion.y = static_cast<int>(from.y);
            break;
        case Type::MouseDown:
        case Type::MouseUp: {
            const bool down = from.type == Type::MouseDown;
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            // The inverse of ButtonIndex; a number other than 1 or 2 counts as left.
            e.button.button = from.button == 1   ? SDL_BUTTON_RIGHT
                              : from.button == 2 ? SDL_BUTTON_MIDDLE
                                                 : SDL_BUTTON_LEFT;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<int>(from.x);
            e.button.y = static_cast<int>(from.y);
            break;
        }
        case Type::FingerDown:
        case Type::FingerMove:
        case Type::FingerUp:
            e.type = from.type == Type::FingerDown   ? SDL_FINGERDOWN
                     : from.type == Type::FingerMove ? SDL_FINGERMOTION
                                                     : SDL_FINGERUP;
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = from.finger;
            e.tfinger.x = from.x;
            e.tfinger.y = from.y;
            e.tfinger.pressure = from.type == Type::FingerUp ? 0.0f : 1.0f;
            break;
        case Type::KeyDown:
        case Type::KeyUp:
            e.type = from.type == Type::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = from.type == Type::KeyDown ? SDL_PRESSED : SDL_RELEASED;
            e.key.repeat = from.repeat ? 1 : 0;
            e.key.keysym.sym = from.key;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(from.key);
            // One Alt bit is enough, because Translate tests KMOD_ALT, which covers both sides.
            e.key.keysym.mod = from.alt ? KMOD_LALT : KMOD_NONE;
            break;
        case Type::Quit:
            e.type = SDL_QUIT;
            break;
        default:
            // What only a window or a controller makes is not made up.
            e.type = SDL_FIRSTEVENT;
            break;
    }
    return e;
}

// Has to run while the game controller subsystem is still up, as CloseWindow does. Clearing the
// map afterwards drops the closed handles, so a later removal event cannot close one again.
void CloseControllers() {
    for (const auto& [id, controller] : Controllers()) SDL_GameControllerClose(controller);
    Controllers().clear();
}

}  // namespace sdl

void PollEvents(const std::function<void(const PlatformEvent&)>& sink) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event event;
    // An event that translates to nothing is skipped without ending the loop, so it does not hold
    // back those behind it.
    while (SDL_PollEvent(&event))
        if (const auto translated = sdl::Translate(event)) sink(*translated);
}

bool PushEvent(const PlatformEvent& event) {
    SDL_Event e = sdl::ToSdl(event);
    // SDL_FIRSTEVENT is ToSdl's mark for an event it does not make, such as Resized or PadDown.
    if (e.type == SDL_FIRSTEVENT) return false;
    // SDL copies the event, so the local may go. A result of 0 means an event filter dropped it;
    // only a negative one is reported as false.
    return SDL_PushEvent(&e) >= 0;
}

}  // namespace tessarin::platform

namespace tessarin {

// For callers that hold a raw SDL event: it takes the same translation as PollEvents, opening and
// closing controllers included, then goes to the PlatformEvent overload.
void Input::HandleEvent(const SDL_Event& event) {
    if (const auto translated = platform::sdl::Translate(event)) HandleEvent(*translated);
}

}  // namespace tessarin
