#pragma once
// How a player tile's graphics catch up with the tile. The pattern, the match
// and the tile's place change at once (the rules, the planner and the next
// input read them); only the "Graphics" model follows, in a short eased
// motion on the real clock, so it also runs while game time is stopped. A new
// motion starts from what is shown and aims at the tile's state, so a tap
// during a turn turns again from the model's state and nothing ever queues.
// A flip rises straight toward the eye, so on screen the tile turns over
// where it lies, and it shrinks as much as it must to keep within its slot
// along the row (a column on an upright screen), never covering a neighbour.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Tween.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace tessarin {

class Tile;

class TileMotion : public Component {
public:
    static constexpr float kTurnSeconds = 0.16f;
    static constexpr float kFlipSeconds = 0.2f;
    static constexpr float kGlideSeconds = 0.18f;
    static constexpr float kShakeSeconds = 0.12f;
    static constexpr float kGlowSeconds = 0.45f;
    static constexpr const char* kGlowName = "Match Glow";

    // Where the tile was put and how it got there: onto its game tile, back
    // to its slot from nowhere, or back from a game tile that refused it.
    enum class Glide { Match, Return, Refused };

    // Turns the graphics about a world axis (as Transform::Rotate does), shown easing there.
    void Turn(const glm::vec3& axis, float degrees);
    // The tile now rests in its new place; its graphics glide there from `from`, a world position of the
    // tile.
    void GlideFrom(const glm::vec3& from, Glide kind);
    // A hand took the tile: the graphics go with it at once.
    void StopGlide();
    // Every motion at its end now: nothing is left half-turned or astray.
    void Settle();

    // Where the tile was shown on the last frame drawn (its own position before its first).
    glm::vec3 ShownPosition() const;
    bool Moving() const { return _turn.Active() || _glide.Active() || _glow.Active(); }

protected:
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The tile's current graphics, taken up (at rest) when they are new; nullptr without any.
    Transform* Graphics();
    void Apply(Transform& graphics);
    // A rise of the graphics by `rise` (world units), made along the line toward the camera.
    glm::vec3 TowardEye(float rise) const;
    // The share of their size the graphics keep, turned to `rotation`, so that they stay within their slot
    // along the row on screen.
    float FitInSlot(const glm::quat& rotation) const;
    glm::vec3 GlideOffset(float progress) const;
    void ShowGlow(float progress);

    Ref<GameObject> _graphics;
    glm::vec3 _restPosition{0.0f};  // the graphics' local position at rest
    glm::vec3 _restScale{1.0f};     // and their local scale
    Tween _turn;
    glm::quat _turnFrom{1, 0, 0, 0};
    glm::quat _turnTo{1, 0, 0, 0};  // the model's rotation, local
    Tween _glide;
    Glide _glideKind = Glide::Return;
    glm::vec3 _glideFrom{0.0f};
    glm::vec3 _offset{0.0f};  // the glide's world offset last applied
    bool _shownKnown = false;
    glm::vec3 _shown{0.0f};
    Tween _glow;
    Ref<GameObject> _glowLight;
};

}  // namespace tessarin
