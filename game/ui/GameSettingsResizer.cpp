#include "game/ui/GameSettingsResizer.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace tessarin {

void GameSettingsResizer::OnCreate() {
    _transform = GetComponent<RectTransform>();
    _layout = GetComponent<GridLayoutGroup>();
}

void GameSettingsResizer::Update() {
    _layout->CellSize.x = (_transform->Size().x - _layout->Spacing.x) * 0.5f;
}

}  // namespace tessarin
