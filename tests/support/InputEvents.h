#pragma once
// SDL events as a player's hand makes them, from screen points in pixels
// measured from the bottom left (as the cameras and widgets use them).

#include <SDL.h>

#include <glm/vec2.hpp>

namespace tessarin {

// SDL's mouse y runs down from the top of the window.
inline SDL_Event MouseEvent(Uint32 type, glm::vec2 at, int screenHeight) {
    SDL_Event e{};
    e.type = type;
    const int x = static_cast<int>(at.x), y = screenHeight - static_cast<int>(at.y);
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// Finger positions are fractions of the window, y again from the top.
inline SDL_Event FingerEvent(Uint32 type, SDL_FingerID id, glm::vec2 at, glm::vec2 screen) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = at.x / screen.x;
    e.tfinger.y = 1.0f - at.y / screen.y;
    return e;
}

}  // namespace tessarin
