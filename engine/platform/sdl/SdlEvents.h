#pragma once
// SDL's events in the engine's terms, both ways, and the game controllers
// that SDL opens as they appear.
#include <SDL2/SDL_events.h>

#include <optional>

#include "engine/platform/PlatformEvent.h"

namespace tessarin::platform::sdl {

// Nothing for events the engine does not read (and for a controller's
// arrival, which opens it here).
std::optional<PlatformEvent> Translate(const SDL_Event& event);
SDL_Event ToSdl(const PlatformEvent& event);
void CloseControllers();

}  // namespace tessarin::platform::sdl
