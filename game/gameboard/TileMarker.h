#pragma once
// Flat shapes laid over the board to point at tiles without a pointer: a
// square ring around a tile (the keyboard's selection, the hint's pair) and a
// filled patch over one of a player tile's areas (the hint's next tap). They
// are drawn over the tiles, so a tile's height never hides them.
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/GameObject.h"

namespace tessarin {

class Hotspot;
class Tile;

class TileMarker {
public:
    // A hidden marker of that colour; its material is its own.
    static Ref<GameObject> Ring(const std::string& name, const Color& color);
    static Ref<GameObject> Patch(const std::string& name, const Color& color);

    // Shows `ring` around the tile at `at` (its place, or where it hovers), as large as the tile is.
    static void Around(GameObject& ring, const Tile& tile, glm::vec3 at, float alpha);
    // Shows `patch` over the area's collider.
    static void Over(GameObject& patch, const Hotspot& area, float alpha);
    static void Hide(GameObject& marker) { marker.SetActive(false); }
};

}  // namespace tessarin
