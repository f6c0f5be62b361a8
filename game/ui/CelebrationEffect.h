#pragma once
// A celebration on the level-completed screen: a burst of confetti from the
// middle, or a fountain of bubbles from below. Pieces fly in real time, so the
// effect runs while a pause holds the game still; it restarts each time shown.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace tessarin {

class RectTransform;
class UIImage;

class CelebrationEffect : public Component {
public:
    enum class Style { Burst, Fountain };

    // Authored.
    Style _style = Style::Burst;
    int _pieces = 48;
    float _duration = 1.8f;
    std::vector<Color> _colors{{1.0f, 0.78f, 0.25f, 1.0f},
                               {0.35f, 0.85f, 0.95f, 1.0f},
                               {0.95f, 0.42f, 0.55f, 1.0f},
                               {0.55f, 0.9f, 0.45f, 1.0f}};

protected:
    void OnCreate() override;
    void OnEnable() override;
    void Update() override;

private:
    struct Piece {
        Ref<RectTransform> rect;
        Ref<UIImage> image;
        glm::vec2 position{0.0f};
        glm::vec2 velocity{0.0f};
        Color color{1.0f};
    };
    std::vector<Piece> _active;
    float _age = 0.0f;
};

}  // namespace tessarin
