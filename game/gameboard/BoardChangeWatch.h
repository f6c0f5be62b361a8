#pragma once
// Tells whether the board has changed since it was last asked: which tiles
// there are, which are matched and the player tiles' patterns. Guides and
// hints plan again only then, not every frame.
#include <utility>
#include <vector>

#include "game/patterns/Matrix.h"

namespace tessarin {

class BoardChangeWatch {
public:
    bool Changed();

private:
    std::vector<std::pair<const void*, bool>> _tiles;
    std::vector<Matrix> _patterns;
};

}  // namespace tessarin
