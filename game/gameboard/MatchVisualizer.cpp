/*
 * Copies the tile's match flag to the renderer on each update, so matching code never has to
 * notify it.
 */
#include "game/gameboard/MatchVisualizer.h"

#include "engine/render/MeshRenderer.h"
#include "game/gameboard/Tile.h"

namespace tessarin {

void MatchVisualizer::Start() {
    _tile = Owner().GetComponentInParent<Tile>();
    _meshRenderer = GetComponent<MeshRenderer>();
}

void MatchVisualizer::Update() {
    _meshRenderer->SetEnabled(_tile->IsMatched);
}

}  // namespace tessarin
