/*
 * Runs coroutines on a component and steps frames by hand to see when each one resumes and when it
 * must not. Starting a task runs its body up to the first wait, and Frames then carries it on. The
 * bodies report through local flags and step lists held by reference, so those locals must outlive
 * the last frame that can resume the task. Stopping a task, or deactivating or destroying its
 * owner, has to leave those flags untouched.
 */
#include "engine/core/Task.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "support/EngineTest.h"

namespace tessarin {
namespace {

// The using-declaration makes StartTask callable from the test bodies.
class Runner : public Component {
public:
    using Component::StartTask;
};

class TaskTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        runner = GameObject::Create("runner")->AddComponent<Runner>();
    }
    Ref<Runner> runner;
};

Task WaitGame(float seconds, bool& done) {
    // The seconds are copied into the coroutine's frame but done stays a reference, so the
    // caller's flag must live as long as the task.
    co_await WaitSeconds{seconds};
    done = true;
}

Task WaitReal(float seconds, bool& done) {
    co_await WaitRealSeconds{seconds};
    done = true;
}

TEST_F(TaskTest, BodyRunsUpToItsFirstWaitInsideStartTask) {
    std::vector<int> steps;
    // The closure is a named local because the coroutine reaches its captures through it. A
    // temporary lambda would be gone by the time the second step runs.
    auto body = [&]() -> Task {
        steps.push_back(1);
        co_await NextFrame{};
        steps.push_back(2);
    };
    runner->StartTask(body());
    EXPECT_EQ(steps, std::vector<int>{1});
    Frames(1);
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
}

TEST_F(TaskTest, GameTimeWaitStandsStillAtTimeScaleZeroRealWaitDoesNot) {
    bool gameDone = false, realDone = false;
    runner->StartTask(WaitGame(0.75f, gameDone));
    runner->StartTask(WaitReal(0.75f, realDone));
    Time::SetTimeScale(0.0f);
    Frames(60);  // one real second
    EXPECT_FALSE(gameDone);
    EXPECT_TRUE(realDone);
    Time::SetTimeScale(1.0f);
    // At 60 frames a second 44 frames give 0.733 s, just short of 0.75, and two more give 0.767.
    Frames(44);  // 0.733 s of game time
    EXPECT_FALSE(gameDone);
    Frames(2);
    EXPECT_TRUE(gameDone);
}

TEST_F(TaskTest, StoppedTaskAndTaskOfDestroyedOwnerNeverResume) {
    bool first = false, second = false;
    const TaskId id = runner->StartTask(WaitGame(0.1f, first));
    EXPECT_TRUE(TaskScheduler::IsRunning(id));
    runner->StopTask(id);
    EXPECT_FALSE(TaskScheduler::IsRunning(id));

    auto other = GameObject::Create("other")->AddComponent<Runner>();
    other->StartTask(WaitGame(0.1f, second));
    Destroy(other->Owner());
    // Half a second, five times the wait, so a task still alive would have set its flag.
    Frames(30);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(TaskScheduler::Count(), 0u);
}

TEST_F(TaskTest, DeactivatingTheOwnerStopsItsTasks) {
    bool done = false;
    runner->StartTask(WaitGame(0.1f, done));
    runner->Owner().SetActive(false);
    // Activating the owner again must not bring the stopped task back.
    runner->Owner().SetActive(true);
    Frames(30);
    EXPECT_FALSE(done);
}

TEST_F(TaskTest, ChildTaskRunsAndItsFailureReachesTheParent) {
    std::vector<std::string> steps;
    auto child = [&](bool fail) -> Task {
        steps.push_back("child");
        co_await NextFrame{};
        if (fail) throw std::runtime_error("child broke");
        steps.push_back("child done");
    };
    auto parent = [&](bool fail) -> Task {
        co_await child(fail);
        steps.push_back("parent done");
    };
    runner->StartTask(parent(false), "parent");
    Frames(2);
    EXPECT_EQ(steps, (std::vector<std::string>{"child", "child done", "parent done"}));

    steps.clear();
    // The exception leaves the child at its co_await in the parent, so "parent done" is skipped
    // too. The log must then hold both the error and the name given to the started task.
    runner->StartTask(parent(true), "failing parent");
    Frames(2);
    EXPECT_EQ(steps, std::vector<std::string>{"child"});
    EXPECT_TRUE(LogHas("runtime_error: child broke"));
    EXPECT_TRUE(LogHas("failing parent"));
}

// A child that ends without waiting and one that ends frames later both hand
// back to their parent, at any depth (the web build does this without symmetric transfer).
TEST_F(TaskTest, ChildrenEndingAtOnceOrLaterHandBackToTheirParentsInOrder) {
    using Steps = std::vector<std::string>;
    Steps steps;
    auto leaf = [&](std::string name, bool wait) -> Task {
        steps.push_back(name);
        if (wait) co_await NextFrame{};
        steps.push_back(name + " done");
    };
    auto middle = [&]() -> Task {
        co_await leaf("quick", false);
        co_await leaf("slow", true);
        steps.push_back("middle done");
    };
    auto root = [&]() -> Task {
        co_await middle();
        steps.push_back("root waits");
        co_await NextFrame{};
        co_await leaf("last", false);
        steps.push_back("root done");
    };
    const TaskId id = runner->StartTask(root(), "root");
    // quick ends without waiting, so middle goes straight on to slow inside StartTask.
    EXPECT_EQ(steps, (Steps{"quick", "quick done", "slow"}));
    Frames(1);
    EXPECT_EQ(steps, (Steps{"quick", "quick done", "slow", "slow done", "middle done", "root waits"}));
    EXPECT_TRUE(TaskScheduler::IsRunning(id));
    Frames(1);
    EXPECT_EQ(steps.back(), "root done");
    // Six steps stood after the first frame; the second adds "last", "last done" and "root done".
    EXPECT_EQ(steps.size(), 9u);
    EXPECT_FALSE(TaskScheduler::IsRunning(id));
}

TEST_F(TaskTest, TaskThatStopsItselfWhileRunningEndsCleanly) {
    int resumed = 0;
    auto body = [&]() -> Task {
        for (;;) {
            co_await NextFrame{};
            ++resumed;
            // The body is still running when it is stopped, so it goes on to the next co_await and
            // is left there. Freeing its frame at once would pull the loop's state from under it.
            runner->StopAllTasks();
        }
    };
    runner->StartTask(body());
    Frames(5);
    EXPECT_EQ(resumed, 1);
}

TEST_F(TaskTest, TaskThatDestroysItsOwnerNowEndsCleanly) {
    int resumed = 0;
    auto body = [&]() -> Task {
        co_await NextFrame{};
        ++resumed;
        // The owner goes while its own task is on the stack. The body may still reach its next
        // wait, but the second increment must not happen.
        DestroyImmediate(runner->Owner());
        co_await NextFrame{};
        ++resumed;
    };
    runner->StartTask(body());
    Frames(5);
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(runner == nullptr);
}

}  // namespace
}  // namespace tessarin
