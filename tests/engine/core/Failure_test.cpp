// A failure escaping a handler is logged with its type and message, the
// handler stops there, and the game goes on.
#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "support/EngineTest.h"

namespace tessarin {
namespace {

// Throws on its second update only. One counter rises before the throw and the other after it, so
// four frames give 4 and 3.
class Faulty : public Component {
public:
    int updates = 0;
    int afterThrow = 0;

protected:
    void Update() override {
        ++updates;
        if (updates == 2) throw IndexOutOfRangeError("cell 7 of 4");
        ++afterThrow;
    }
};

class Counter : public Component {
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

using FailureTest = EngineTest;

TEST_F(FailureTest, FailureInUpdateIsLoggedAndTheFrameGoesOn) {
    auto faulty = GameObject::Create("faulty")->AddComponent<Faulty>();
    auto counter = GameObject::Create("counter")->AddComponent<Counter>();
    Frames(4);
    EXPECT_EQ(faulty->updates, 4);
    EXPECT_EQ(faulty->afterThrow, 3) << "the failing call stops at the throw";
    EXPECT_EQ(counter->updates, 4) << "components after the failing one still run";
    ASSERT_EQ(Log::Errors().size(), 1u);
    EXPECT_EQ(Log::Errors()[0],
              "IndexOutOfRangeError: cell 7 of 4 (Update of " + faulty->TypeName() + " on 'faulty')");
}

TEST_F(FailureTest, FailureInAnEngineCalledListenerIsLoggedAndLaterFramesRun) {
    Event<int> clicked;
    int heard = 0;
    // The exception leaves Invoke, passes through the input hook and is caught by the frame loop,
    // so the second listener hears nothing while the frame's updates still run.
    clicked.Add([](int) { throw NullReferenceError(); });
    clicked.Add([&](int) { ++heard; });
    FrameLoop::AddHook(FrameStage::Input, [&] { clicked.Invoke(1); });
    auto counter = GameObject::Create("counter")->AddComponent<Counter>();
    Frames(3);
    EXPECT_EQ(counter->updates, 3);
    EXPECT_EQ(heard, 0) << "a failing listener stops that invocation";
    ASSERT_EQ(Log::Errors().size(), 1u) << "the same failure each frame is written once";
    EXPECT_TRUE(LogHas("NullReferenceError: Object reference not set"));
    // Count() includes the repeats that were not written: three frames, three failures, one line.
    EXPECT_EQ(Log::Count(LogLevel::Error, Log::Errors()[0]), 3u);
}

TEST_F(FailureTest, AFailureEveryFrameIsWrittenOnceThenOnlyWithItsCount) {
    int frame = 0;
    // The two messages alternate between odd and even frames, so repeats must be recognised even
    // when they are not consecutive. In 400 frames each occurs 200 times.
    FrameLoop::AddHook(FrameStage::Input, [&] {
        ++frame;
        if (frame % 2 == 0) throw NullReferenceError("no silhouette shader");
        throw IndexOutOfRangeError("cell 9 of 4");
    });
    Frames(400);
    const std::string even = "NullReferenceError: no silhouette shader (input stage)";
    const std::string odd = "IndexOutOfRangeError: cell 9 of 4 (input stage)";
    // Each message is written at its 1st, 10th and 100th occurrence. For the odd one these are
    // frames 1, 19 and 199, for the even one 2, 20 and 200, which gives this order.
    EXPECT_EQ(Log::Errors(),
              (std::vector<std::string>{odd, even, odd + " (10 times so far)", even + " (10 times so far)",
                                        odd + " (100 times so far)", even + " (100 times so far)"}));
    EXPECT_EQ(Log::Count(LogLevel::Error, even), 200u);
    Log::Clear();
    // This is frame 401, an odd one; its line carries no count because the clear also dropped the
    // tally.
    Frames(1);
    EXPECT_EQ(Log::Errors(), std::vector<std::string>{odd}) << "a cleared log starts counting again";
}

TEST_F(FailureTest, FailureInATaskEndsTheTaskOnly) {
    struct Runner : Component {
        int ticks = 0;
        Task Body() {
            // Start runs in frame 1 and the first wait ends in frame 2, so the throw comes in
            // frame 3. Three more frames leave ticks at 2, which shows that the task is not
            // resumed.
            for (;;) {
                co_await NextFrame{};
                if (++ticks == 2) throw NotImplementedError("grid size 6");
            }
        }
        void Start() override { StartTask(Body(), "Body"); }
    };
    auto runner = GameObject::Create("runner")->AddComponent<Runner>();
    auto counter = GameObject::Create("counter")->AddComponent<Counter>();
    Frames(6);
    EXPECT_EQ(runner->ticks, 2);
    EXPECT_EQ(counter->updates, 6);
    ASSERT_EQ(Log::Errors().size(), 1u);
    EXPECT_TRUE(LogHas("NotImplementedError: grid size 6 (frame task Body on 'runner')"));
}

TEST_F(FailureTest, FailureInOnCreateDoesNotEscapeAddComponent) {
    struct Broken : Component {
        void OnCreate() override { throw std::runtime_error("no board"); }
    };
    auto object = GameObject::Create("broken");
    // The handler runs inside AddComponent, so an exception let through would reach this caller;
    // it must end up in the log instead.
    EXPECT_NO_THROW(object->AddComponent<Broken>());
    EXPECT_TRUE(LogHas("runtime_error: no board (OnCreate of"));
}

}  // namespace
}  // namespace tessarin
