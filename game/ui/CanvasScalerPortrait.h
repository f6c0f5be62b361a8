#pragma once
// On an upright screen the interface is laid out on a narrower reference
// (1440 units across instead of 1920), so a phone held upright shows it a
// third larger: every bar and card still fits that width.
#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace tessarin {

class CanvasScaler;

class CanvasScalerPortrait : public Component {
public:
    // Authored.
    glm::vec2 _landscapeReference{1920.0f, 1080.0f};
    glm::vec2 _portraitReference{1440.0f, 810.0f};

protected:
    void OnEnable() override;
    void Update() override;

private:
    Ref<CanvasScaler> _scaler;
};

}  // namespace tessarin
