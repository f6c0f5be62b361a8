/*
 * Runs a colour blink on press through a task that advances _timer from 0 to 1, and hides the
 * area's renderers while its tile is matched, if Initialize asked for that.
 */
#include "game/gameboard/HotspotVisualizer.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/gameboard/Tile.h"

namespace tessarin {

void HotspotVisualizer::Initialize(std::shared_ptr<Material> material, std::optional<Gradient> gradient,
                                   float speed, bool disableOnMatch) {
    _material = std::move(material);
    _gradient = std::move(gradient);
    _speed = speed;
    _disableOnMatch = disableOnMatch;
}

void HotspotVisualizer::Start() {
    _tile = Owner().GetComponentInParent<Tile>();
}

void HotspotVisualizer::LateUpdate() {
    if (!_disableOnMatch || !_tile) return;
    const bool drawn = !_tile->IsMatched;
    // Only a change of state goes further, so the child renderers are not searched on every frame.
    if (drawn == _drawn) return;
    _drawn = drawn;
    for (auto& renderer : Owner().GetComponentsInChildren<MeshRenderer>()) renderer->SetEnabled(drawn);
}

void HotspotVisualizer::OnPointerDown(PointerEventData&) {
    if (!_tile || (_tile->IsMatched && _disableOnMatch)) return;
    // The task reads this shared timer, so a press during a blink starts the gradient again from
    // its beginning.
    _timer = 0.0f;
    StartTask(ChangeColor(), "ChangeColor");
}

Task HotspotVisualizer::ChangeColor() {
    while (_timer < 1.0f) {
        _timer += Time::DeltaTime() * _speed;
        if (!_material) throw NullReferenceError("the hotspot has no material");
        if (!_gradient) throw NullReferenceError("the hotspot has no gradient");
        // The last step may overshoot 1; the clamp makes the blink end exactly on the gradient's
        // last colour.
        _material->SetColor(_gradient->Evaluate(std::clamp(_timer, 0.0f, 1.0f)));
        co_await NextFrame{};
    }
    _timer = 1.0f;
}

}  // namespace tessarin
