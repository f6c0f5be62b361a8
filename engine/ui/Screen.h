#pragma once
// The size of the picture the interface is drawn on, in pixels.

#include <glm/vec2.hpp>

namespace tessarin {

class Screen {
public:
    static int Width();
    static int Height();
    static glm::vec2 Size();
};

}  // namespace tessarin
