#pragma once
// Makes the gems glitter: every gem's sparkle system opens with a two-second
// burst together, then they light one at a time (now and then two at once)
// in a shuffled order for as long as the board exists. Lives on the board's
// object; Initialize runs once a level's gems exist (the level-started event).

#include <vector>

#include "engine/scene/Component.h"

namespace tessarin {

class ParticleSystem;

class GemSparkleController : public Component {
public:
    // Every sparkle system the gem builder added, in order of addition.
    std::vector<Ref<ParticleSystem>>& SparkleSystems() { return _sparkleSystems; }
    const std::vector<Ref<ParticleSystem>>& SparkleSystems() const { return _sparkleSystems; }

    // Drops the systems whose gems are gone, shuffles the rest and restarts
    // the sparkle task from the opening burst.
    void Initialize();

    static constexpr float kBurstRate = 2.15f;
    static constexpr float kBurstSeconds = 2.0f;
    static constexpr float kLitRate = 1.8f;
    static constexpr float kDualChance = 0.1f;

private:
    friend class GemSparkleControllerTestAccess;

    Task SparkleTask();
    // Sets the rate of the system at `index` of the shuffled list, if it still exists.
    void SetRate(int index, float rate);

    std::vector<Ref<ParticleSystem>> _sparkleSystems;
    std::vector<Ref<ParticleSystem>> _randomizedSparkleSystems;
};

}  // namespace tessarin
