#include "game/gameboard/TileMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/gameboard/Constants.h"
#include "game/gameboard/Tile.h"

namespace tessarin {
namespace {

// Half a tile's side in its own units: how far an edge dips while the tile stands on it.
constexpr float kHalfSide = 0.55f;
// Half the frame's thickness in the graphics' own units.
constexpr float kHalfThickness = 0.07f;
// How far past its resting picture, along the row, a tile turning over may reach: less than half the
// gap to its neighbour (the slots are 1.25 sides apart), so it never covers it.
constexpr float kSlotMargin = 0.05f;
// The refused tile's shake, in world units to either side: a small "no".
constexpr float kShakeWidth = 0.06f;
constexpr float kShakeSwings = 2.0f;
// How far a matched tile sinks past its rest and comes back: a settle, not a bounce.
constexpr float kSettle = 1.0f;
// The glow: warm light spilling from under the game tile, a soft rounded square
// wider than the tile, growing as it fades. Sizes are in tile sides.
const Color kGlowColor{1.0f, 0.86f, 0.5f, 1.0f};
constexpr float kGlowAlpha = 0.85f;
constexpr float kGlowFrom = 1.25f;
constexpr float kGlowTo = 1.6f;
constexpr float kTileSide = 1.1f;

std::shared_ptr<Mesh> GlowMesh() {
    static const std::shared_ptr<Mesh> mesh = [] {
        auto quad = std::make_shared<Mesh>("Match Glow");
        quad->SetVertices({{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}});
        quad->SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        quad->SetTriangles({0, 1, 2, 0, 2, 3});
        quad->RecalculateNormals();
        return quad;
    }();
    return mesh;
}

Ref<GameObject> MakeGlow() {
    auto glow = GameObject::Create(TileMotion::kGlowName);
    glow->AddComponent<MeshFilter>()->SharedMesh = GlowMesh();
    auto material = std::make_shared<Material>(Shader::Find("Hotspot"));
    material->SetColor(kGlowColor);
    material->SetFloat("_Corner", 0.3f);
    material->SetFloat("_Softness", 0.2f);
    material->Queue = RenderQueue::Transparent;
    material->Blend = BlendMode::Additive;
    material->ZWrite = false;
    material->Cull = CullMode::Off;
    auto renderer = glow->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(material);
    renderer->ShadowCasting = ShadowCastingMode::Off;
    glow->SetActive(false);
    return glow;
}

}  // namespace

Transform* TileMotion::Graphics() {
    const auto tile = GetComponent<Tile>();
    GameObject* graphics = tile ? tile->GraphicsTransform().Get() : nullptr;
    if (graphics != _graphics.Get()) {
        // New graphics (a rebuild) are built at rest: whatever moved the old ones is over.
        _turn.Stop();
        _glide.Stop();
        _offset = glm::vec3(0.0f);
        _graphics = graphics;
        if (graphics) {
            _restPosition = graphics->GetTransform().LocalPosition();
            _restScale = graphics->GetTransform().LocalScale();
        }
    }
    return graphics ? &graphics->GetTransform() : nullptr;
}

void TileMotion::Turn(const glm::vec3& axis, float degrees) {
    Transform* graphics = Graphics();
    if (!graphics) return;
    // The target moves from the model's rotation (where a running turn is headed), the picture from where it
    // is.
    const glm::quat shown = graphics->LocalRotation();
    graphics->SetLocalRotation(_turn.Active() ? _turnTo : shown);
    graphics->Rotate(axis, degrees, Space::World);
    _turnTo = graphics->LocalRotation();
    graphics->SetLocalRotation(shown);
    _turnFrom = shown;
    const bool inPlane = std::abs(glm::normalize(axis).y) > 0.99f;
    _turn.Start(inPlane ? kTurnSeconds : kFlipSeconds);
}

void TileMotion::GlideFrom(const glm::vec3& from, Glide kind) {
    if (!Graphics()) return;
    _glideFrom = from;
    _glideKind = kind;
    _glide.Start(kind == Glide::Refused ? kGlideSeconds + kShakeSeconds : kGlideSeconds);
    // A glow left from an earlier match on another game tile would point at the wrong place.
    _glow.Stop();
    if (_glowLight) _glowLight->SetActive(false);
}

void TileMotion::StopGlide() {
    if (!_glide.Active()) return;
    _glide.Stop();
    _offset = glm::vec3(0.0f);
    if (Transform* graphics = Graphics()) Apply(*graphics);
}

void TileMotion::Settle() {
    Transform* graphics = Graphics();
    if (graphics && _turn.Active()) graphics->SetLocalRotation(_turnTo);
    _turn.Stop();
    _glide.Stop();
    _offset = glm::vec3(0.0f);
    if (graphics) Apply(*graphics);
    _glow.Stop();
    if (_glowLight) _glowLight->SetActive(false);
}

glm::vec3 TileMotion::ShownPosition() const {
    return _shownKnown ? _shown : GetTransform().Position();
}

glm::vec3 TileMotion::GlideOffset(float progress) const {
    const glm::vec3 rest = GetTransform().Position();
    if (_glideKind == Glide::Match) {
        // Across the board eased out; down onto the game tile a little past its rest and back.
        const float across = Ease::OutCubic(progress), down = Ease::OutBack(progress, kSettle);
        const glm::vec3 at{_glideFrom.x + (rest.x - _glideFrom.x) * across,
                           _glideFrom.y + (rest.y - _glideFrom.y) * down,
                           _glideFrom.z + (rest.z - _glideFrom.z) * across};
        return at - rest;
    }
    const float share = _glideKind == Glide::Refused ? kGlideSeconds / (kGlideSeconds + kShakeSeconds) : 1.0f;
    if (progress < share) return Mix(_glideFrom, rest, Ease::OutCubic(progress / share)) - rest;
    // Home: a shake that fades out.
    const float s = (progress - share) / (1.0f - share);
    return {kShakeWidth * std::sin(s * kShakeSwings * 6.2831853f) * (1.0f - s), 0.0f, 0.0f};
}

void TileMotion::Apply(Transform& graphics) {
    const Transform& tile = GetTransform();
    glm::vec3 lift(0.0f);
    float fit = 1.0f;
    if (_turn.Active()) {
        // Flipping over, the tile rises as far as its edge would dip under the board, straight toward the
        // eye: on screen it turns over where it lies instead of climbing onto the tile beyond it.
        const glm::vec3 up = graphics.LocalRotation() * glm::vec3(0.0f, 1.0f, 0.0f);
        const float rise = kHalfSide * std::sqrt(std::max(0.0f, 1.0f - up.y * up.y)) * tile.LossyScale().y;
        lift = TowardEye(rise);
        // Only a flip: a turn in the board's plane keeps the tile's footprint.
        if (rise > 0.0f) fit = FitInSlot(graphics.LocalRotation());
    }
    graphics.SetLocalScale(_restScale * fit);
    if (_offset == glm::vec3(0.0f) && lift == glm::vec3(0.0f))
        graphics.SetLocalPosition(_restPosition);
    else
        graphics.SetPosition(tile.TransformPoint(_restPosition) + _offset + lift);
}

glm::vec3 TileMotion::TowardEye(float rise) const {
    const glm::vec3 straightUp(0.0f, rise, 0.0f);
    const Ref<Camera> camera = Camera::Main();
    if (!camera || rise <= 0.0f) return straightUp;
    const glm::vec3 at = GetTransform().TransformPoint(_restPosition);
    const glm::vec3 toEye = -camera->ScreenPointToRay(glm::vec2(camera->WorldToScreenPoint(at))).Direction;
    // A camera looking along the table has no "toward the eye" that also rises.
    if (toEye.y < 0.2f) return straightUp;
    return toEye * (rise / toEye.y);
}

float TileMotion::FitInSlot(const glm::quat& rotation) const {
    const Ref<Camera> camera = Camera::Main();
    if (!camera) return 1.0f;
    const Transform& tile = GetTransform();
    const glm::vec3 centre = tile.TransformPoint(_restPosition);
    const glm::vec2 middle(camera->WorldToScreenPoint(centre));
    // The row on screen: where the neighbours lie.
    glm::vec2 row = glm::vec2(camera->WorldToScreenPoint(centre + glm::vec3(1.0f, 0.0f, 0.0f))) - middle;
    if (glm::length(row) < 1e-3f) return 1.0f;
    row = glm::normalize(row);
    // The frame's box along the row, resting flat and turned as now, both about the same middle on screen
    // (the lift runs toward the eye).
    const glm::vec3 scale = tile.LossyScale() * _restScale;
    float restLow = 0.0f, restHigh = 0.0f, low = 0.0f, high = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local((corner & 1) ? kHalfSide : -kHalfSide,
                              (corner & 2) ? kHalfThickness : -kHalfThickness,
                              (corner & 4) ? kHalfSide : -kHalfSide);
        const auto along = [&](const glm::quat& turned) {
            const glm::vec3 world = centre + tile.Rotation() * (turned * (scale * local));
            return glm::dot(glm::vec2(camera->WorldToScreenPoint(world)) - middle, row);
        };
        const float flat = along(glm::quat(1, 0, 0, 0)), now = along(rotation);
        restLow = std::min(restLow, flat);
        restHigh = std::max(restHigh, flat);
        low = std::min(low, now);
        high = std::max(high, now);
    }
    const float margin = kSlotMargin * (restHigh - restLow);
    float fit = 1.0f;
    if (high > 0.0f) fit = std::min(fit, (restHigh + margin) / high);
    if (low < 0.0f) fit = std::min(fit, (restLow - margin) / low);
    return std::clamp(fit, 0.1f, 1.0f);
}

void TileMotion::LateUpdate() {
    Transform* graphics = Graphics();
    const float step = Time::UnscaledDeltaTime();
    if (graphics && (_turn.Active() || _glide.Active())) {
        if (_turn.Active()) {
            const float progress = _turn.Step(step);
            graphics->SetLocalRotation(progress >= 1.0f ? _turnTo
                                                        : Mix(_turnFrom, _turnTo, Ease::OutCubic(progress)));
        }
        if (_glide.Active()) {
            const float progress = _glide.Step(step);
            _offset = progress >= 1.0f ? glm::vec3(0.0f) : GlideOffset(progress);
            // It glows once it has settled on its game tile.
            if (progress >= 1.0f && _glideKind == Glide::Match) _glow.Start(kGlowSeconds);
        }
        Apply(*graphics);
    }
    _shown = GetTransform().Position() + _offset;
    _shownKnown = true;
    if (_glow.Active()) ShowGlow(_glow.Step(step));
}

void TileMotion::ShowGlow(float progress) {
    if (!_glowLight) _glowLight = MakeGlow();
    if (progress >= 1.0f) {
        _glowLight->SetActive(false);
        return;
    }
    // A quick swell, then a slower fade while it spreads.
    const float alpha =
        progress < 0.2f ? Ease::OutCubic(progress / 0.2f) : 1.0f - Ease::InOutCubic((progress - 0.2f) / 0.8f);
    const auto& material = _glowLight->GetComponent<MeshRenderer>()->SharedMaterial();
    Color color = kGlowColor;
    color.a = kGlowAlpha * alpha;
    material->SetColor(color);
    // Just above the table under the game tile, which hides its middle: only the light around it shows.
    Transform& light = _glowLight->GetTransform();
    const Transform& tile = GetTransform();
    light.SetPosition(tile.Position() - Constants::Tiles::MatchedTileOffset + glm::vec3(0.0f, 0.005f, 0.0f));
    const float side =
        kTileSide * tile.LossyScale().x * (kGlowFrom + (kGlowTo - kGlowFrom) * Ease::OutCubic(progress));
    light.SetLocalScale({side, 1.0f, side});
    _glowLight->SetActive(true);
}

void TileMotion::OnDisable() {
    Settle();
}

void TileMotion::OnDestroy() {
    if (_glowLight) Destroy(*_glowLight);
}

}  // namespace tessarin
