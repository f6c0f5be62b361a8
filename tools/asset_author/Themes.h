#pragma once
// The five colour themes of the tile visual sets, and the gem pictures.

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace author {

struct Theme {
    std::string name;
    glm::vec3 plateLight, plateDark;  // tile texture
    glm::vec3 vein;                   // marbling in the tile texture
    glm::vec3 wall;                   // sides of both tiles
    glm::vec3 node;                   // cell markers
    glm::vec3 chainTop, chainFoot;    // raised chains (2x2; larger grids a little deeper)
    glm::vec3 playerTint;             // the player tile's plates over the tile texture
    glm::vec3 hotspot;                // blink colour
    glm::vec3 shade;                  // baked contact shading
    std::vector<std::string> gems;    // gem pictures drawn from
};

struct GemLook {
    std::string name;
    glm::vec3 light, dark;
};

const std::vector<Theme>& Themes();
const std::vector<GemLook>& Gems();

}  // namespace author
