/*
 * Compares the Strike flag with the graphic every frame and switches the graphic when they differ,
 * so setting the flag is enough.
 */
#include "game/ui/StrikeBar.h"

#include "engine/scene/GameObject.h"

namespace tessarin {

void StrikeBar::Update() {
    if (_strikeBarGraphics->ActiveSelf() != Strike) _strikeBarGraphics->SetActive(Strike);
}

}  // namespace tessarin
