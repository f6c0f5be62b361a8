/*
 * Turns simulated pointer and key actions into platform events. Each public call fills one event
 * through Pointer or Key, and Post offers it to the platform queue, handing it straight to Input
 * if the queue refuses it.
 */
#include "engine/input/InjectedInput.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"

namespace tessarin {
namespace {

// One finger: the player has a single hand.
constexpr std::int64_t kFinger = 1;

void Post(const PlatformEvent& event) {
    if (!platform::PushEvent(event)) Input::HandleEvent(event);  // no platform queue (no window): straight in
}

void Pointer(PointerKind kind, PlatformEvent::Type mouseType, PlatformEvent::Type fingerType, glm::vec2 at) {
    const glm::ivec2 screen = Input::ScreenSize();
    // At least 1, so a screen size of 0 cannot cause a division by zero below.
    const float width = static_cast<float>(std::max(1, screen.x)),
                height = static_cast<float>(std::max(1, screen.y));
    PlatformEvent e;
    if (kind == PointerKind::Finger) {
        e.type = fingerType;
        e.finger = kFinger;
        // Fingers use fractions of the screen with y flipped: on an 800 by 600 screen, (200, 150)
        // becomes (0.25, 0.75). Points outside are clamped to the edge.
        e.x = std::clamp(at.x / width, 0.0f, 1.0f);
        e.y = std::clamp(1.0f - at.y / height, 0.0f, 1.0f);
    } else {
        // Whole pixels, as a mouse reports them.
        e.type = mouseType;
        e.button = 0;
        e.x = static_cast<float>(static_cast<int>(at.x));
        // Also flipped, but in pixels, not clamped, and cut toward zero after the subtraction: y =
        // 150.5 at height 600 gives 449.
        e.y = static_cast<float>(static_cast<int>(height - at.y));
    }
    Post(e);
}

void Key(PlatformEvent::Type type, std::int32_t key) {
    PlatformEvent e;
    e.type = type;
    e.key = key;
    Post(e);
}

}  // namespace

void InjectedInput::PointerMove(PointerKind kind, glm::vec2 at) {
    Pointer(kind, PlatformEvent::Type::MouseMove, PlatformEvent::Type::FingerMove, at);
}
void InjectedInput::PointerDown(PointerKind kind, glm::vec2 at) {
    Pointer(kind, PlatformEvent::Type::MouseDown, PlatformEvent::Type::FingerDown, at);
}
void InjectedInput::PointerUp(PointerKind kind, glm::vec2 at) {
    Pointer(kind, PlatformEvent::Type::MouseUp, PlatformEvent::Type::FingerUp, at);
}
void InjectedInput::KeyDown(std::int32_t key) {
    Key(PlatformEvent::Type::KeyDown, key);
}
void InjectedInput::KeyUp(std::int32_t key) {
    Key(PlatformEvent::Type::KeyUp, key);
}

}  // namespace tessarin
