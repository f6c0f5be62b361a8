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

class Text;

class MatchPointsUI : public Component {
public:
    // Authored: the labels it flies, on its canvas; with all in the air the oldest is taken again.
    std::vector<Ref<Text>> _labels;
    // How far a label rises, in canvas units, starting this far above the tile; and for how long.
    float _rise = 90.0f;
    float _lift = 40.0f;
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

    std::vector<Flight> _flights;  // one per label
    std::size_t _next = 0;
};

}  // namespace tessarin
