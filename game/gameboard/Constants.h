#pragma once
#include <glm/vec3.hpp>

namespace tessarin {

struct Constants {
    struct Tiles {
        // A matched player tile rests this far straight above its game tile.
        static constexpr glm::vec3 MatchedTileOffset{0.0f, 0.08f, 0.0f};
    };
};

}  // namespace tessarin
