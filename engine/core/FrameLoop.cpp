/*
 * Drives the game one frame at a time and paces those frames against the real clock. Hooks, clock
 * and pacing data sit in one shared state without locking, so the functions here belong on a
 * single thread. Run asks the platform to call a step repeatedly; each step checks for the end,
 * waits until the frame is due and calls RunFrame, which advances time and then runs the
 * subsystems and stage hooks in a fixed order. Reset returns the loop to a fresh start but keeps
 * its settings and persistent hooks.
 */
#include "engine/core/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEventSystem.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace tessarin {
namespace {

struct Hook {
    FrameLoop::HookId id;
    FrameStage stage;
    std::function<void()> run;
    bool persistent;
};

struct LoopState {
    std::vector<Hook> hooks;
    FrameLoop::HookId nextId = 0;
    float fixedStep = 0.0f;
    bool clockStarted = false;
    std::chrono::steady_clock::time_point last;
    double frameInterval = 0.0;
    std::chrono::steady_clock::time_point nextFrame;
    FrameTimings timings;
};

// Created on first use, so a hook can be added even during static initialisation of another source
// file.
LoopState& L() {
    static LoopState state;
    return state;
}

const char* StageName(FrameStage stage) {
    switch (stage) {
        case FrameStage::Input:
            return "input";
        case FrameStage::Render:
            return "render";
        case FrameStage::AfterFrame:
            return "after-frame";
    }
    return "?";
}

void RunHooks(FrameStage stage) {
    // Copy: a hook may add or remove hooks.
    std::vector<Hook> hooks;
    // A hook removed during the pass still runs from the copy, and an added one waits for the
    // stage's next pass. The callables are copied too, so a hook that must remember something
    // between frames has to reach it by pointer or reference, not by a by-value capture.
    for (const auto& hook : L().hooks)
        if (hook.stage == stage) hooks.push_back(hook);
    for (const auto& hook : hooks) {
        // Guarded one by one, so a hook that throws is logged and the rest of the stage still
        // runs.
        try {
            hook.run();
        } catch (const std::exception& failure) {
            Log::Exception(failure, std::string(StageName(stage)) + " stage");
        } catch (...) {
            Log::UnknownException(std::string(StageName(stage)) + " stage");
        }
    }
}

float NextDelta() {
    auto& state = L();
    const auto now = std::chrono::steady_clock::now();
    if (state.fixedStep > 0.0f) {
        // Kept current so that a later switch to the real clock doesn't count the whole fixed-step
        // period as one delta.
        state.last = now;
        return state.fixedStep;
    }
    // The first real-clock frame has no earlier one to measure from, so it advances time by 0.
    if (!state.clockStarted) {
        state.clockStarted = true;
        state.last = now;
        return 0.0f;
    }
    const float delta = std::chrono::duration<float>(now - state.last).count();
    state.last = now;
    // A three-second stall reaches the game as 0.25 s.
    return std::min(delta, FrameLoop::kMaxDeltaTime);
}

}  // namespace

FrameLoop::HookId FrameLoop::AddHook(FrameStage stage, std::function<void()> hook, bool persistent) {
    // Ids start at 1 and are not reused, even across Reset, so a stale id can't remove someone
    // else's hook.
    const HookId id = ++L().nextId;
    L().hooks.push_back({id, stage, std::move(hook), persistent});
    return id;
}

void FrameLoop::RemoveHook(HookId id) {
    std::erase_if(L().hooks, [id](const Hook& hook) { return hook.id == id; });
}

void FrameLoop::SetFixedStep(float seconds) {
    // A negative step becomes 0, which selects the real clock.
    L().fixedStep = std::max(0.0f, seconds);
}
float FrameLoop::FixedStep() {
    return L().fixedStep;
}

void FrameLoop::RunFrame() {
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double>(to - from).count();
    };
    const auto start = Clock::now();
    Time::Advance(NextDelta());
    SceneManager::ProcessLoads();
    Physics::ReportTriggerContacts();
    Input::Update();
    PointerEventSystem::Process();
    RunHooks(FrameStage::Input);
    const auto inputDone = Clock::now();
    ComponentRegistry::RunStartAndUpdate();
    TaskScheduler::ResumeDue();
    ComponentRegistry::RunLateUpdate();
    const auto updateDone = Clock::now();
    RunHooks(FrameStage::Render);
    const auto renderDone = Clock::now();
    TaskScheduler::ResumeEndOfFrame();
    // Comes after rendering and the end-of-frame tasks, so both still find objects queued for
    // destruction in this frame, while AfterFrame hooks run once they have been flushed.
    SceneGraph::FlushDestroyQueue();
    RunHooks(FrameStage::AfterFrame);
    // Stored last: code that asks during a frame gets the previous frame's figures. Neighbouring
    // parts share their boundary times, so the four add up to the whole frame.
    L().timings = {seconds(start, inputDone), seconds(inputDone, updateDone), seconds(updateDone, renderDone),
                   seconds(renderDone, Clock::now())};
}

void FrameLoop::SetFrameInterval(double seconds) {
    L().frameInterval = std::max(0.0, seconds);
}
double FrameLoop::FrameInterval() {
    return L().frameInterval;
}

namespace {

// Sleeps until the next frame is due. A frame that ran late starts the count
// again from now instead of hurrying the ones after it.
void WaitForNextFrame() {
    auto& state = L();
    if (state.fixedStep > 0.0f || state.frameInterval <= 0.0) return;
    const auto now = std::chrono::steady_clock::now();
    const auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(state.frameInterval));
    // Counts from the planned time, not from the actual wake-up, so late wake-ups don't add up.
    // With a 16 ms interval, a frame due at 100 that wakes at 101 is followed by one due at 116,
    // not 117.
    state.nextFrame += interval;
    // The second test drops a schedule that lies more than one interval ahead, so no wait exceeds
    // one interval.
    if (state.nextFrame <= now || state.nextFrame > now + interval) {
        state.nextFrame = now;
        return;
    }
    std::this_thread::sleep_until(state.nextFrame);
}

}  // namespace
const FrameTimings& FrameLoop::LastFrameTimings() {
    return L().timings;
}

void FrameLoop::Run(std::int64_t frames, std::function<void()> finished) {
    L().nextFrame = std::chrono::steady_clock::now();
    // The frame count lives inside the callback because in the browser it has to outlast this
    // call.
    platform::RunMainLoop(
        [frames, done = std::int64_t{0}]() mutable {
            // Tested before the frame, so frames = 0 runs none, and a Quit made during a frame
            // lets that frame finish.
            if (Application::IsQuitting() || (frames >= 0 && done >= frames)) return false;
            if (done > 0) WaitForNextFrame();
            RunFrame();
            ++done;
            return true;
        },
        std::move(finished));
}

void FrameLoop::Reset() {
    // Scenes go first, while tasks, input and hooks are still in place for whatever their teardown
    // touches.
    SceneManager::UnloadAll();
    TaskScheduler::Clear();
    Input::Reset();
    PointerEventSystem::Reset();
    std::erase_if(L().hooks, [](const Hook& hook) { return !hook.persistent; });
    // The next real-clock frame then starts at a delta of 0 instead of counting the time spent
    // between runs.
    L().clockStarted = false;
    Time::Reset();
    // Last, so a Quit requested during the teardown above doesn't end the next run before its
    // first frame.
    Application::ResetQuit();
}

}  // namespace tessarin
