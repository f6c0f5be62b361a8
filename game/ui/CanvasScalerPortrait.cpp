#include "game/ui/CanvasScalerPortrait.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Screen.h"

namespace tessarin {

void CanvasScalerPortrait::OnEnable() {
    _scaler = GetComponent<CanvasScaler>();
    Update();
}

void CanvasScalerPortrait::Update() {
    const bool upright = Screen::Height() > Screen::Width();
    _scaler->ReferenceResolution = upright ? _portraitReference : _landscapeReference;
}

}  // namespace tessarin
