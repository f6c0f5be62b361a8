#include "engine/render/Light.h"

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace tessarin {

// Only a live component can be registered; templates never are (and may outlive the renderer at exit).
Light::~Light() {
    if (IsActiveAndEnabled()) Renderer::Unregister(this);
}

glm::vec3 Light::Direction() const {
    return GetTransform().Forward();
}

void Light::OnEnable() {
    Renderer::Register(this);
}
void Light::OnDisable() {
    Renderer::Unregister(this);
}

}  // namespace tessarin
