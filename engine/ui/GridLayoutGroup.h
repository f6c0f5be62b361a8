#pragma once
// Lays out its active children in a grid of equal cells, a fixed number of
// columns wide (two by default), left to right and top to bottom from its
// upper-left corner.

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace tessarin {

struct RectOffset {
    float Left = 0.0f;
    float Right = 0.0f;
    float Top = 0.0f;
    float Bottom = 0.0f;
};

class GridLayoutGroup : public Component {
public:
    glm::vec2 CellSize{100.0f, 100.0f};
    glm::vec2 Spacing{0.0f, 0.0f};
    RectOffset Padding;
    int ConstraintCount = 2;

    // Places the children now; the interface does this before it draws or hit-tests.
    void ApplyLayout() const;
    // The height the rows need, padding included.
    float PreferredHeight() const;

private:
    int ActiveChildren() const;
};

}  // namespace tessarin
