#pragma once
// Keeps the shared assets that a scene's components only point into (a
// template whose camera they clone) alive exactly as long as the scene.
#include <memory>
#include <vector>

#include "engine/scene/Component.h"

namespace tessarin {

class SceneResources : public Component {
public:
    std::vector<std::shared_ptr<const void>> Held;
};

}  // namespace tessarin
