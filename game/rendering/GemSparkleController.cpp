#include "game/rendering/GemSparkleController.h"

#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/patterns/IEnumerableExtensions.h"

namespace tessarin {

void GemSparkleController::Initialize() {
    // Each level appends its gems' systems; those of earlier levels died with
    // their tiles and would only grow the list and take empty turns.
    std::erase_if(_sparkleSystems, [](const Ref<ParticleSystem>& system) { return system == nullptr; });
    _randomizedSparkleSystems = IEnumerableExtensions::Randomize(_sparkleSystems);
    StopAllTasks();
    StartTask(SparkleTask(), "GemSparkleController.SparkleTask");
}

void GemSparkleController::SetRate(int index, float rate) {
    // A gem destroyed while the task runs (the next level is being built) is skipped.
    if (auto& system = _randomizedSparkleSystems[static_cast<std::size_t>(index)]; system != nullptr)
        system->Emission.RateOverTime = rate;
}

Task GemSparkleController::SparkleTask() {
    if (_randomizedSparkleSystems.empty()) co_return;
    const int count = static_cast<int>(_randomizedSparkleSystems.size());

    for (int i = 0; i < count; ++i) SetRate(i, kBurstRate);
    co_await WaitSeconds{kBurstSeconds};
    for (int i = 0; i < count; ++i) SetRate(i, 0.0f);

    int nextSystem = 0;
    while (!Owner().IsBeingDestroyed()) {
        co_await WaitSeconds{Random::Range(0.9f, 1.5f)};
        const bool doDualSparkle = Random::Value() < kDualChance && nextSystem < count - 3;
        const int second = (nextSystem + 1) % count;
        SetRate(nextSystem, kLitRate);
        if (doDualSparkle) SetRate(second, kLitRate);
        co_await WaitSeconds{Random::Range(1.0f, 1.5f)};
        SetRate(nextSystem, 0.0f);
        if (doDualSparkle) SetRate(second, 0.0f);
        nextSystem = (nextSystem + 1) % count;
        if (doDualSparkle) nextSystem = (nextSystem + 1) % count;
    }
}

}  // namespace tessarin
