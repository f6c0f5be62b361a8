#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Object.h"

namespace tessarin {

class GameObject;

// One loop found in a pattern.
struct CyclesData {
    CyclesData(glm::ivec2 position, std::int32_t value, glm::ivec2 size,
               std::span<const glm::ivec2> cycleNodes, Ref<GameObject> mesh = nullptr)
        : CycleNodes(cycleNodes.begin(), cycleNodes.end()),
          Position(position),
          Value(value),
          Size(size),
          Mesh(std::move(mesh)) {}

    // The ring in walk order, its first cell repeated at the end.
    std::vector<glm::ivec2> CycleNodes;
    // The block's cell with the smallest column and row, where the ring starts.
    glm::ivec2 Position;
    // Ordinal of the loop within its search, from 1.
    std::int32_t Value;
    // One of the CycleSize values.
    glm::ivec2 Size;
    // The scene object that draws the loop, once one is built.
    Ref<GameObject> Mesh;
};

}  // namespace tessarin
