#pragma once
// The "+N" that rises from a matched tile and fades: what the match added to
// the level score. It runs on the real clock, so it finishes whatever the game
// clock does; a new level clears what is still in the air.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Tween.h"
#include "engine/scene/Component.h"

namespace tessarin {

class CanvasGroup;

class MatchPointsUI : public Component {
public:
    // Authored: the badges it flies, each a fade group on its canvas with a text label inside; with
    // all of them in the air the oldest is taken again. They never take the pointer.
    std::vector<Ref<CanvasGroup>> _badges;
    // How far a badge rises, in canvas units, from this far above the tile; and for how long.
    float _rise = 90.0f;
    float _lift = 50.0f;
    float _seconds = 0.8f;

    // Shows "+points" over the world position; nothing for no change.
    void Show(const glm::vec3& world, int points);
    void Clear();

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Flight {
        Tween tween;
        glm::vec2 from{0.0f};
    };
    void Place(std::size_t index, float progress);

    std::vector<Flight> _flights;  // one per badge
    std::size_t _next = 0;
};

}  // namespace tessarin
