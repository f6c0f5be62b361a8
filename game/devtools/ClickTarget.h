#pragma once
// The one answer the development tools give to "would a click reach this
// widget now": it takes clicks (shown, usable, not faded out) and it, or a part
// of it, is the topmost thing under its centre, so no overlay or other widget
// catches the click first. The automatic player clicks only what this allows
// and the test hook lists only that.
#include <glm/vec2.hpp>
#include <optional>

namespace tessarin {

class Selectable;

// Where to click (window pixels, bottom-left origin) to press `widget`, or
// nothing when a click there would not reach it.
std::optional<glm::vec2> ClickPoint(const Selectable& widget);

}  // namespace tessarin
