/*
 * Sets the grid's column count and cell size afresh on each update, so it follows changes in width
 * and a turned screen.
 */
#include "game/ui/GameSettingsResizer.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UprightPlacement.h"

namespace tessarin {

void GameSettingsResizer::OnCreate() {
    _transform = GetComponent<RectTransform>();
    _layout = GetComponent<GridLayoutGroup>();
    // Taken before the first Update, which overwrites CellSize.y and would lose the authored
    // height.
    if (_layout) _landscapeCellHeight = _layout->CellSize.y;
}

void GameSettingsResizer::Update() {
    const bool upright = _oneColumnUpright && UprightPlacement::ScreenIsUpright();
    _layout->ConstraintCount = upright ? 1 : 2;
    // A width of 620 with spacing 20 gives two cells of 300.
    _layout->CellSize.x = upright ? _transform->Size().x : (_transform->Size().x - _layout->Spacing.x) * 0.5f;
    _layout->CellSize.y = upright ? _uprightCellHeight : _landscapeCellHeight;
}

}  // namespace tessarin
