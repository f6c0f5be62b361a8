#pragma once
// What a platform backend reports to the window and the input system: one
// plain event, whichever backend (SDL on the desktop, the browser's own
// events on the web) read it.
#include <cstdint>

namespace tessarin {

// A game controller's buttons, by their place on the pad (SDL's game controller layout).
enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight
};

struct PlatformEvent {
    enum class Type : std::uint8_t {
        None,
        Quit,
        // x, y: window units from the top left; button: 0 left, 1 right, 2 middle.
        MouseMove,
        MouseDown,
        MouseUp,
        // finger: the backend's id of the finger; x, y: fractions of the window from the top left.
        FingerDown,
        FingerMove,
        FingerUp,
        // key: a Keys code; repeat: held down, not pressed anew; alt: an Alt key is held.
        KeyDown,
        KeyUp,
        PadDown,
        PadUp,
        PadRemoved,  // a controller went: whatever it held is let go
        // The window's state.
        FocusLost,
        Minimized,
        Hidden,
        PointerLeft,
        Shown,    // shown, exposed, restored or maximised: its picture must be drawn again
        Resized,  // the drawable size changed
        Moved,    // perhaps onto another display
    };
    Type type = Type::None;
    float x = 0.0f, y = 0.0f;
    // The position is in the units of the open window (scaled to its drawable
    // pixels); otherwise it is taken as pixels of the input's fallback size.
    bool inWindow = false;
    int button = 0;
    std::int64_t finger = 0;
    std::int32_t key = 0;
    bool repeat = false;
    bool alt = false;
    PadButton pad = PadButton::A;
};

}  // namespace tessarin
