#pragma once
// Blinks an area's colour along a gradient when the area is pressed.

#include <limits>
#include <memory>
#include <optional>

#include "engine/core/Curve.h"
#include "engine/core/Task.h"
#include "engine/input/PointerEvents.h"
#include "engine/scene/Component.h"

namespace tessarin {

class Material;
class Tile;

class HotspotVisualizer : public Component, public IPointerDownHandler {
public:
    void Initialize(std::shared_ptr<Material> material, std::optional<Gradient> gradient, float speed,
                    bool disableOnMatch);
    void OnPointerDown(PointerEventData& eventData) override;

    float Timer() const { return _timer; }
    const std::shared_ptr<Material>& VisualMaterial() const { return _material; }

protected:
    void Start() override;
    // A matched tile's corners and edges take no taps: their marks go while it lies matched.
    void LateUpdate() override;

private:
    Task ChangeColor();

    std::shared_ptr<Material> _material;
    std::optional<Gradient> _gradient;
    float _speed = 1.0f;
    bool _disableOnMatch = true;
    float _timer = std::numeric_limits<float>::infinity();
    Ref<Tile> _tile;
    bool _drawn = true;
};

}  // namespace tessarin
