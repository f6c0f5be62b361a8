#pragma once
// On a phone a fingertip is wider than a player tile's corner or edge, and
// five tiles stacked in a column leave no room to make those areas larger. So
// a press on the bare table near a tile goes to the tile's nearest corner or
// edge, up to half the tile's side away from it on screen: a finger landing
// just outside the frame still turns or mirrors it. Between two tiles the
// nearer takes it. What a plain ray hits decides first (every area of a tile,
// a matched tile, the interface before both), and nothing reaches over a game
// tile, so the tiles' colliders, the drag and the drop are unchanged.
#include <glm/vec2.hpp>
#include <optional>

#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"

namespace tessarin {

class Camera;
class GameBoardController;
class Hotspot;

class TapReach : public Component {
public:
    // How far a tile's corners and edges reach, in its side on screen.
    static constexpr float kReach = 0.5f;

    // The scene's answer to a press at a screen point (pixels from the bottom left).
    std::optional<RaycastHit> Raycast(glm::vec2 screenPoint) const;
    // The free tile's corner or edge nearest the point and within reach, if any; ignores what a ray hits.
    Hotspot* Nearest(const Camera& camera, glm::vec2 screenPoint) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<GameBoardController> _board;
};

}  // namespace tessarin
