#pragma once
// The level-completed screen: shows one celebration effect, never the same
// twice in a row, and after two seconds of real time starts the next level.
#include <limits>
#include <vector>

#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace tessarin {

class GameObject;

class LevelCompletedUI : public Component {
public:
    // Authored: the celebration effects, at least two.
    std::vector<Ref<GameObject>> _vfx;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Task NextLevel();
    int ChooseEffect() const;
    float _timer = std::numeric_limits<float>::infinity();
    int _lastVfxIdx = 0;
};

}  // namespace tessarin
