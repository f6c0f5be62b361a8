#pragma once
// A directional light: shines along its object's +z, everywhere. The first
// enabled one with shadows casts them through a filtered shadow map.

#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace tessarin {

enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    Light() = default;
    Light(const Light& other) = default;
    ~Light() override;

    Color LightColor{1.0f};
    float Intensity = 1.0f;
    LightShadows Shadows = LightShadows::Soft;
    float ShadowStrength = 1.0f;  // 0: no darkening, 1: only ambient light in the shade
    float ShadowBias = 0.0015f;   // in depth of the shadow map's range
    // Texels across the shadow map. The shaders' filter is a tent four texels
    // wide, so this also sets how soft shadow edges are; a finer map with a
    // wider filter gives the same edges for about twice the work a fragment.
    int ShadowResolution = 1152;

    // The direction the light travels, in world space.
    glm::vec3 Direction() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Scene-wide lighting: a sky and a ground colour for light from all around.
struct RenderSettings {
    static inline Color AmbientSky{0.42f, 0.45f, 0.52f, 1.0f};
    static inline Color AmbientGround{0.22f, 0.20f, 0.19f, 1.0f};
};

}  // namespace tessarin
