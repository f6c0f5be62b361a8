#include "game/ui/CanvasScalerPortrait.h"

#include "game/ui/CanvasScalerAspect.h"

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
    // Also here, so a turned screen is scaled right whichever of the two runs first.
    const float aspect = static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
    _scaler->MatchWidthOrHeight = CanvasScalerAspect::MatchFor(aspect, _scaler->ReferenceResolution);
}

}  // namespace tessarin
