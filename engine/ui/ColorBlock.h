#pragma once
// The colours a selectable's target graphic takes in each state, and how fast it changes between them.

#include "engine/core/Color.h"

namespace tessarin {

struct ColorBlock {
    Color NormalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color HighlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color PressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color SelectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float ColorMultiplier = 1.0f;
    // Seconds of real time (the interface fades while the game is paused).
    float FadeDuration = 0.1f;

    friend bool operator==(const ColorBlock&, const ColorBlock&) = default;
};

}  // namespace tessarin
