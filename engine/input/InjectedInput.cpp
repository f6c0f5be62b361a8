#include "engine/input/InjectedInput.h"

#include <SDL.h>

#include <algorithm>

#include "engine/input/Input.h"

namespace tessarin {
namespace {

// One finger on one device: the player has a single hand.
constexpr SDL_TouchID kTouchDevice = 1;
constexpr SDL_FingerID kFinger = 1;

void Post(SDL_Event& event) {
    if (SDL_PushEvent(&event) < 0) Input::HandleEvent(event);  // no SDL queue (no window): straight in
}

void Pointer(PointerKind kind, Uint32 mouseType, Uint32 fingerType, glm::vec2 at) {
    const glm::ivec2 screen = Input::ScreenSize();
    const float width = static_cast<float>(std::max(1, screen.x)),
                height = static_cast<float>(std::max(1, screen.y));
    SDL_Event e{};
    if (kind == PointerKind::Finger) {
        e.type = fingerType;
        e.tfinger.touchId = kTouchDevice;
        e.tfinger.fingerId = kFinger;
        e.tfinger.x = std::clamp(at.x / width, 0.0f, 1.0f);
        e.tfinger.y = std::clamp(1.0f - at.y / height, 0.0f, 1.0f);
        e.tfinger.pressure = fingerType == SDL_FINGERUP ? 0.0f : 1.0f;
    } else if (mouseType == SDL_MOUSEMOTION) {
        e.type = mouseType;
        e.motion.x = static_cast<int>(at.x);
        e.motion.y = static_cast<int>(height - at.y);
    } else {
        e.type = mouseType;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = mouseType == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(at.x);
        e.button.y = static_cast<int>(height - at.y);
    }
    Post(e);
}

void Key(Uint32 type, std::int32_t key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    Post(e);
}

}  // namespace

void InjectedInput::PointerMove(PointerKind kind, glm::vec2 at) {
    Pointer(kind, SDL_MOUSEMOTION, SDL_FINGERMOTION, at);
}
void InjectedInput::PointerDown(PointerKind kind, glm::vec2 at) {
    Pointer(kind, SDL_MOUSEBUTTONDOWN, SDL_FINGERDOWN, at);
}
void InjectedInput::PointerUp(PointerKind kind, glm::vec2 at) {
    Pointer(kind, SDL_MOUSEBUTTONUP, SDL_FINGERUP, at);
}
void InjectedInput::KeyDown(std::int32_t key) {
    Key(SDL_KEYDOWN, key);
}
void InjectedInput::KeyUp(std::int32_t key) {
    Key(SDL_KEYUP, key);
}

}  // namespace tessarin
