/*
 * Arranges children by overwriting their anchors, pivot, size and position, and computes the
 * height the rows take. Both paths skip inactive children and those without a RectTransform, so
 * the height matches the cells that get filled.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace tessarin {

int GridLayoutGroup::ActiveChildren() const {
    int count = 0;
    const Transform& self = GetTransform();
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        const GameObject& child = self.GetChild(i).Owner();
        if (child.ActiveSelf() && child.GetComponent<RectTransform>()) ++count;
    }
    return count;
}

void GridLayoutGroup::ApplyLayout() const {
    const int columns = std::max(1, ConstraintCount);
    const Transform& self = GetTransform();
    int index = 0;
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        GameObject& child = self.GetChild(i).Owner();
        auto rect = child.GetComponent<RectTransform>();
        if (!child.ActiveSelf() || !rect) continue;
        const int column = index % columns, row = index / columns;
        // Advances only for placed children, so a skipped one leaves no gap in the grid.
        ++index;
        rect->AnchorMin = rect->AnchorMax = {0.0f, 1.0f};
        rect->Pivot = {0.5f, 0.5f};
        rect->SizeDelta = CellSize;
        // Offsets run from the parent's upper-left corner to the cell's centre, and y is negative
        // because it points up.
        rect->AnchoredPosition = {
            Padding.Left + static_cast<float>(column) * (CellSize.x + Spacing.x) + CellSize.x * 0.5f,
            -(Padding.Top + static_cast<float>(row) * (CellSize.y + Spacing.y) + CellSize.y * 0.5f)};
    }
}

float GridLayoutGroup::PreferredHeight() const {
    const int columns = std::max(1, ConstraintCount);
    // Rounds up: 5 children in 2 columns give (5 + 1) / 2 = 3 rows.
    const int rows = (ActiveChildren() + columns - 1) / columns;
    return Padding.Top + Padding.Bottom + static_cast<float>(rows) * CellSize.y +
           static_cast<float>(std::max(0, rows - 1)) * Spacing.y;
}

}  // namespace tessarin
