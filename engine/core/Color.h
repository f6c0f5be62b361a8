#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tessarin {
// Linear RGBA in 0..1.
using Color = glm::vec4;
}  // namespace tessarin
