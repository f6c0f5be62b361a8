/*
 * Fades a marker by writing its tile's z, through the curve, into the alpha of a material copy
 * made at start.
 */
#include "game/gameboard/BoardHole.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace tessarin {

void BoardHole::Start() {
    // Without the clone, every renderer sharing this material would fade too.
    _material = _renderer->SharedMaterial()->Clone();
    _renderer->SetSharedMaterial(_material);
}

void BoardHole::Update() {
    if (!TileTransform || !_material) return;
    Color color = _material->GetColor();
    color.a = AlphaByTileZPosition.Evaluate(TileTransform->GetTransform().Position().z);
    _material->SetColor(color);
}

}  // namespace tessarin
