#pragma once
// On an upright screen the interface is laid out on a narrower reference
// (720 units across instead of 1920), so a phone held upright shows buttons
// and text large enough for a finger and an eye; the screens place their
// widgets for that width with UprightPlacement.
#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace tessarin {

class CanvasScaler;

class CanvasScalerPortrait : public Component {
public:
    // Authored.
    glm::vec2 _landscapeReference{1920.0f, 1080.0f};
    glm::vec2 _portraitReference{720.0f, 1280.0f};

protected:
    void OnEnable() override;
    void Update() override;

private:
    Ref<CanvasScaler> _scaler;
};

}  // namespace tessarin
