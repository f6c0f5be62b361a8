#pragma once
// The root of a screen-space interface: its widgets are laid out in canvas
// units over the whole window and drawn after the 3D scene, canvases with a
// higher SortingOrder on top. A CanvasScaler beside it sets the scale.

#include <glm/vec2.hpp>
#include <vector>

#include "engine/scene/Component.h"

namespace tessarin {

class Canvas : public Component {
public:
    int SortingOrder = 0;

    // Screen pixels per canvas unit (1 without a scaler).
    float ScaleFactor() const;
    // The screen in canvas units.
    glm::vec2 Size() const;

    // Enabled canvases, lowest SortingOrder first (then in the order enabled).
    static std::vector<Canvas*> AllSorted();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tessarin
