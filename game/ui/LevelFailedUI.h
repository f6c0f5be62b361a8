#pragma once
// The level-failed screen: an exclamation that fades out, then, two seconds
// of real time after a short wait, the next level.
#include <limits>

#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace tessarin {

class CanvasGroup;

class LevelFailedUI : public Component {
public:
    // Authored.
    Ref<CanvasGroup> m_exclamationGroup;

protected:
    void OnEnable() override;

private:
    Task NextLevel();
    float m_timer = std::numeric_limits<float>::infinity();
};

}  // namespace tessarin
