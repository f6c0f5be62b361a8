#pragma once
// A widget placed one way on a landscape screen and another on an upright one
// (taller than wide), where the canvas is narrower and the widgets larger.
// Applied when the widget is enabled and whenever the screen changes shape.
#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace tessarin {

class RectTransform;

class UprightPlacement : public Component {
public:
    // The rectangle's own fields (see RectTransform).
    struct Placement {
        glm::vec2 anchorMin{0.5f};
        glm::vec2 anchorMax{0.5f};
        glm::vec2 pivot{0.5f};
        glm::vec2 position{0.0f};
        glm::vec2 sizeDelta{100.0f};

        static Placement Of(const RectTransform& rect);
        // Fixed size at a point of the parent, as RectTransform::Place.
        static Placement At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
        void ApplyTo(RectTransform& rect) const;
    };
    // Authored.
    Placement _landscape;
    Placement _upright;

    static bool ScreenIsUpright();
    // Places the widget for the screen's shape now (after the placements changed).
    void Reapply();

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Apply(bool upright);

    Ref<RectTransform> _rect;
    int _applied = -1;  // -1 none yet, else 0 landscape, 1 upright
};

}  // namespace tessarin
