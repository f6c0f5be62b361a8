#pragma once
// Mouse, touch and key state for the current frame, fed from the platform's
// events (SDL's on the desktop, the browser's on the web).
// Positions are in drawable pixels with the origin at the bottom left of the
// window, y up, as the cameras expect.

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/platform/PlatformEvent.h"

#ifndef __EMSCRIPTEN__
union SDL_Event;
#endif

namespace tessarin {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;  // small, stable while the finger is down
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static glm::vec2 MousePosition();
    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool MousePresent();

    static int TouchCount();
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& Touches();

    // Key codes (engine/platform/Keys.h: SDL's numbers). A game controller's d-pad stands in for the
    // arrow keys, its A button for Return and its B and Start buttons for
    // Escape, so every screen that answers the keys answers the pad too.
    static bool GetKey(std::int32_t key);
    static bool GetKeyDown(std::int32_t key);
    static bool GetKeyUp(std::int32_t key);
    // Takes this frame's press of `key`: true once, and GetKeyDown reports it
    // no more this frame (a tile held by the keyboard takes Escape before the pause does).
    static bool UseKeyDown(std::int32_t key);

    // Any game controller; every connected one is opened when it appears.
    static bool GetPadButton(PadButton button);
    static bool GetPadButtonDown(PadButton button);

    // The window lost the focus, was minimised or hidden in this frame's events.
    static bool WentToBackground();

    // Fallback size for events that name no window (set by the window).
    static void SetScreenSize(glm::ivec2 pixels);
    static glm::ivec2 ScreenSize();

    // The frame loop's input stage: pumps the events and updates the state.
    static void Update();
    // Who reads the platform's queue: the window, when one is open (it handles
    // its own keys and feeds every event to HandleEvent); nullptr reads it directly.
    static void SetEventPump(std::function<void()> pump);
    // Queues one event for the next input stage.
    static void HandleEvent(const PlatformEvent& event);
#ifndef __EMSCRIPTEN__
    // An SDL event, as the desktop's window reads it (tests feed events this way).
    static void HandleEvent(const SDL_Event& event);
#endif
    // Cancels every touch and releases every button (focus lost, pointer left).
    static void CancelAll();
    static void Reset();

private:
    static void Apply(const PlatformEvent& event);
};

}  // namespace tessarin
