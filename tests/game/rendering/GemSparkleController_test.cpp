// The sparkle task driven by the real frame loop with a fixed step: the
// opening burst, then one or two systems lit at a time in shuffled order.
#include <gtest/gtest.h>

#include <deque>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/rendering/GemSparkleController.h"
#include "support/EngineTest.h"

namespace tessarin {
namespace {

// Seeded draws, except that Value() answers from a script when one is left:
// the dual-sparkle draw of each step.
class ScriptedValues : public RandomSource {
public:
    explicit ScriptedValues(std::uint64_t seed) : RandomSource(seed) {}
    std::deque<float> values;
    float Value() override {
        if (values.empty()) return RandomSource::Value();
        const float v = values.front();
        values.pop_front();
        return v;
    }
    // Waits keep their own seeded draws, apart from the script.
    float Range(float a, float b) override { return a == b ? a : a + (b - a) * RandomSource::Value(); }
    using RandomSource::Range;
};

class GemSparkleControllerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::Register("Sparkles", [] {});
        SceneManager::LoadSceneNow("Sparkles");
        controller = GameObject::Create("Board")->AddComponent<GemSparkleController>();
    }

    void AddSystems(int count) {
        for (int i = 0; i < count; ++i) {
            auto system = GameObject::Create("Gem " + std::to_string(i))->AddComponent<ParticleSystem>();
            system->Emission.RateOverTime = 0.0f;
            controller->SparkleSystems().push_back(system);
        }
    }

    // Index in SparkleSystems of each system, in the order the controller shuffled them.

    std::vector<float> Rates() const {
        std::vector<float> rates;
        for (auto& system : controller->SparkleSystems())
            rates.push_back(system == nullptr ? -1.0f : system->Emission.RateOverTime);
        return rates;
    }

    // Runs `seconds` of frames and records each change of the set of lit
    // systems (rate 1.8) as the list of their indices in SparkleSystems.
    std::vector<std::vector<int>> LitSteps(float seconds) {
        std::vector<std::vector<int>> steps;
        std::vector<int> last;
        for (int frame = 0; frame < static_cast<int>(seconds / kStep); ++frame) {
            FrameLoop::RunFrame();
            std::vector<int> lit;
            const auto rates = Rates();
            for (int i = 0; i < static_cast<int>(rates.size()); ++i) {
                if (rates[static_cast<std::size_t>(i)] == GemSparkleController::kLitRate)
                    lit.push_back(i);
                else
                    EXPECT_EQ(rates[static_cast<std::size_t>(i)] <= 0.0f, true)
                        << "only lit or off after the burst";
            }
            if (lit != last && !lit.empty()) steps.push_back(lit);
            last = lit;
        }
        return steps;
    }

    // Positions in the shuffled order of the systems lit in each step.
    std::vector<std::vector<int>> InShuffledOrder(const std::vector<std::vector<int>>& steps,
                                                  const std::vector<int>& order) {
        std::vector<std::vector<int>> result;
        for (const auto& step : steps) {
            std::vector<int> positions;
            positions.reserve(step.size());
            for (int index : step)
                positions.push_back(
                    static_cast<int>(std::find(order.begin(), order.end(), index) - order.begin()));
            std::sort(positions.begin(), positions.end());
            result.push_back(positions);
        }
        return result;
    }

    // The shuffled order, recovered from a source with the same seed.
    std::vector<int> OrderFor(std::uint64_t seed, int count) {
        RandomSource same(seed);
        Random::ScopedSource scope(same);
        std::vector<int> indices(static_cast<std::size_t>(count));
        std::iota(indices.begin(), indices.end(), 0);
        return IEnumerableExtensionsOrder(indices);
    }
    static std::vector<int> IEnumerableExtensionsOrder(const std::vector<int>& indices);

    Ref<GemSparkleController> controller;
};

}  // namespace
}  // namespace tessarin

#include "game/patterns/IEnumerableExtensions.h"

namespace tessarin {
namespace {

std::vector<int> GemSparkleControllerTest::IEnumerableExtensionsOrder(const std::vector<int>& indices) {
    return IEnumerableExtensions::Randomize(indices);
}

TEST_F(GemSparkleControllerTest, BurstThenSingleSystemsInShuffledOrder) {
    AddSystems(5);
    ScriptedValues source(42);
    const auto order = OrderFor(42, 5);
    Random::ScopedSource scope(source);
    source.values = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    controller->Initialize();
    EXPECT_EQ(Rates(), std::vector<float>(5, GemSparkleController::kBurstRate)) << "the burst starts at once";
    Frames(static_cast<int>(1.95f / kStep));
    EXPECT_EQ(Rates(), std::vector<float>(5, GemSparkleController::kBurstRate));
    Frames(static_cast<int>(0.1f / kStep));
    EXPECT_EQ(Rates(), std::vector<float>(5, 0.0f)) << "all off after two seconds";

    // Seven steps take at most 7 x 3 s; each lights one system, in the shuffled order, round and round.
    const auto steps = InShuffledOrder(LitSteps(21.5f), order);
    ASSERT_GE(steps.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(steps[i], std::vector<int>{static_cast<int>(i % 5)}) << "step " << i;
}

TEST_F(GemSparkleControllerTest, DualStepsStartOnlyWellBeforeTheEnd) {
    const struct Case {
        int systems;
        std::vector<float> draws;
        std::vector<std::vector<int>> steps;  // positions lit, in shuffled order
    } cases[] = {
        // Always asking for two: with 5 only positions 0 and 1 may start a dual step.
        {5, std::vector<float>(8, 0.0f), {{0, 1}, {2}, {3}, {4}, {0, 1}, {2}}},
        // A dual step at position 1 lights 1 and 2, and the next step lights 3.
        {5, {0.5f, 0.0f, 0.5f, 0.5f}, {{0}, {1, 2}, {3}, {4}}},
        {3, std::vector<float>(6, 0.0f), {{0}, {1}, {2}, {0}, {1}}},
        {2, std::vector<float>(6, 0.0f), {{0}, {1}, {0}, {1}, {0}}},
        // The draw must be below 0.1.
        {5, std::vector<float>(4, 0.1f), {{0}, {1}, {2}, {3}}},
    };
    std::uint64_t seed = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.systems) + " systems");
        FrameLoop::Reset();
        FrameLoop::SetFixedStep(kStep);
        SetUp();
        AddSystems(c.systems);
        ScriptedValues source(++seed);
        const auto order = OrderFor(seed, c.systems);
        Random::ScopedSource scope(source);
        source.values.assign(c.draws.begin(), c.draws.end());
        controller->Initialize();
        Frames(static_cast<int>(2.05f / kStep));
        const auto steps = InShuffledOrder(LitSteps(3.0f * static_cast<float>(c.steps.size()) + 0.5f), order);
        ASSERT_GE(steps.size(), c.steps.size());
        for (std::size_t i = 0; i < c.steps.size(); ++i) EXPECT_EQ(steps[i], c.steps[i]) << "step " << i;
    }
}

TEST_F(GemSparkleControllerTest, InitializeAgainRestartsFromTheBurst) {
    AddSystems(4);
    RandomSource source(3);
    Random::ScopedSource scope(source);
    controller->Initialize();
    Frames(static_cast<int>(4.0f / kStep));
    controller->Initialize();
    EXPECT_EQ(Rates(), std::vector<float>(4, GemSparkleController::kBurstRate));
    // The earlier task would have switched its lit system off within 1.5 s.
    Frames(static_cast<int>(1.9f / kStep));
    EXPECT_EQ(Rates(), std::vector<float>(4, GemSparkleController::kBurstRate));
    Frames(static_cast<int>(0.2f / kStep));
    EXPECT_EQ(Rates(), std::vector<float>(4, 0.0f));
}

TEST_F(GemSparkleControllerTest, WithoutGemsTheTaskEndsAtOnce) {
    const std::size_t before = TaskScheduler::Count();
    controller->Initialize();
    EXPECT_EQ(TaskScheduler::Count(), before);
}

// Systems of gems destroyed with an earlier level's tiles are dropped by the
// next Initialize, and skipped quietly if they go while the task runs.
TEST_F(GemSparkleControllerTest, SystemsOfDestroyedGemsAreSkipped) {
    AddSystems(3);
    RandomSource source(11);
    Random::ScopedSource scope(source);
    controller->Initialize();
    Frames(static_cast<int>(2.5f / kStep));
    DestroyImmediate(controller->SparkleSystems()[1]->Owner());
    Frames(static_cast<int>(12.0f / kStep));
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();

    AddSystems(2);
    controller->Initialize();
    EXPECT_EQ(controller->SparkleSystems().size(), 4u) << "the dead entry is gone";
    for (auto& system : controller->SparkleSystems())
        EXPECT_EQ(system->Emission.RateOverTime, GemSparkleController::kBurstRate);
    Frames(static_cast<int>(10.0f / kStep));
    EXPECT_TRUE(Log::Errors().empty());
}

TEST_F(GemSparkleControllerTest, TheTaskEndsWithTheBoard) {
    AddSystems(2);
    controller->Initialize();
    Destroy(controller->Owner());
    Frames(2);
    EXPECT_EQ(TaskScheduler::Count(), 0u);
    Frames(static_cast<int>(5.0f / kStep));
    EXPECT_TRUE(Log::Errors().empty());
}

}  // namespace
}  // namespace tessarin
