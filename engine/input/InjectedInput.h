#pragma once
// Events made by a program instead of a hand (the automatic player), put on
// the platform's own event queue so they take exactly the path a person's do.
// Points are pixels from the bottom left, as cameras and widgets give them.
#include <cstdint>
#include <glm/vec2.hpp>

namespace tessarin {

enum class PointerKind { Mouse, Finger };

class InjectedInput {
public:
    static void PointerMove(PointerKind kind, glm::vec2 at);
    static void PointerDown(PointerKind kind, glm::vec2 at);
    static void PointerUp(PointerKind kind, glm::vec2 at);
    // Key codes (engine/platform/Keys.h).
    static void KeyDown(std::int32_t key);
    static void KeyUp(std::int32_t key);
};

}  // namespace tessarin
