#pragma once

#include <glm/vec2.hpp>

namespace tessarin {

// Extents of the loop blocks minus one: x counts columns, y rows.
class CycleSize {
public:
    static constexpr glm::ivec2 TwoByTwo{1, 1};
    static constexpr glm::ivec2 ThreeByTwo{2, 1};
    static constexpr glm::ivec2 TwoByThree{1, 2};
};

}  // namespace tessarin
