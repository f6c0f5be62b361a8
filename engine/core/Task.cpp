/*
 * Runs coroutines as frame tasks, each described by one TaskState. Start resumes a task up to its
 * first wait; the wait records in the current state which coroutine to resume and when, and
 * ResumeDue or ResumeEndOfFrame later picks the states whose wait is over. A child awaited by a
 * task shares its state: leaf moves to the child while root stays the outermost coroutine.
 * Stopping only marks a state, and Sweep destroys its frames once it is no longer running.
 */
#include "engine/core/Task.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace tessarin {
namespace {

struct TaskState {
    TaskId id = 0;
    // Owned by this state once Task::Release has given it up; DestroyFrames ends it.
    Task::Handle root;
    coroutine_handle<> leaf;  // the innermost coroutine, resumed next
    Component* owner = nullptr;
    std::string label;
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    std::int64_t issuedFrame = 0;
    // True while the coroutine is on the call stack, when destroying its frame would be undefined
    // behavior.
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

struct Scheduler {
    std::vector<std::unique_ptr<TaskState>> tasks;
    TaskId nextId = 0;
    TaskState* current = nullptr;  // the task being resumed
};

Scheduler& S() {
    static auto* scheduler = new Scheduler();  // process-long: components stop their tasks as they die
    return *scheduler;
}

TaskState& Current() {
    // Awaiting outside a started task is a programming error; say so clearly.
    if (!S().current) throw std::logic_error("a frame task wait was awaited outside a started task");
    return *S().current;
}

void SetWait(coroutine_handle<> handle, WaitKind kind, double until) {
    TaskState& state = Current();
    // The handle may belong to a child far below root. Resuming it directly is enough, because its
    // parents are still suspended at their co_await.
    state.leaf = handle;
    state.wait = kind;
    state.until = until;
    state.issuedFrame = Time::FrameCount();
}

std::string Context(const TaskState& state) {
    std::string where = "frame task " + state.label;
    // StopAllOf clears the owner, so a task that fails after that is logged by its label alone.
    if (state.owner && state.owner->Cell()->object) where += " on '" + state.owner->Owner().Name() + "'";
    return where;
}

void Resume(TaskState& state) {
    // A running task may start another, so the outer task is put back afterwards instead of
    // clearing the pointer.
    TaskState* previous = S().current;
    S().current = &state;
    state.running = true;
    state.wait = WaitKind::None;
    state.leaf.resume();
    state.running = false;
    S().current = previous;
    if (!state.finished) return;
    // A child's failure is rethrown in its parent, so only what no coroutine in the chain caught
    // arrives at the root promise. It is logged here and goes no further, leaving the other tasks
    // to run.
    if (auto failure = state.root.promise().failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            Log::Exception(e, Context(state));
        } catch (...) {
            Log::UnknownException(Context(state));
        }
    }
}

void DestroyFrames(TaskState& state) {
    // A child awaited as a temporary or a local lives in its parent's frame, so destroying the
    // root destroys it too.
    if (state.root) state.root.destroy();
    state.root = {};
    state.leaf = {};
}

// Removes ended and stopped tasks; never touches one that is running.
void Sweep() {
    auto& tasks = S().tasks;
    std::erase_if(tasks, [](const std::unique_ptr<TaskState>& state) {
        if (state->running) return false;
        if (state->finished || state->stopRequested) {
            DestroyFrames(*state);
            return true;
        }
        return false;
    });
}

bool IsDue(const TaskState& state, std::int64_t frame) {
    // A wait never ends in the frame that issued it: WaitSeconds{0} awaited in frame 7 goes on in
    // frame 8 at the earliest.
    if (state.finished || state.stopRequested || state.issuedFrame >= frame) return false;
    switch (state.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameSeconds:
            return Time::GameTime() >= state.until;
        case WaitKind::RealSeconds:
            return Time::UnscaledTime() >= state.until;
        // EndOfFrame waits land here too; ResumeEndOfFrame handles them.
        default:
            return false;
    }
}

template <typename Pick>
void ResumeWhere(Pick pick) {
    // Collect first: tasks started or re-armed during this pass wait their turn.
    std::vector<TaskId> due;
    for (const auto& state : S().tasks)
        if (pick(*state)) due.push_back(state->id);
    for (TaskId id : due) {
        // Looked up again by id, since a task resumed earlier in this pass may have removed others
        // through Clear.
        for (const auto& state : S().tasks) {
            if (state->id != id) continue;
            if (!state->stopRequested && !state->finished) Resume(*state);
            // Resume may have grown the vector and invalidated this loop's iterator, so the loop
            // must be left at once.
            break;
        }
    }
    Sweep();
}

}  // namespace

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        // Ownership moves: the other task is left empty so that the frame is destroyed only once.
        _handle = other._handle;
        other._handle = {};
    }
    return *this;
}

Task::~Task() {
    if (_handle) _handle.destroy();
}

#ifdef TESSARIN_NO_SYMMETRIC_TRANSFER
void Task::FinalAwaiter::await_suspend(Handle finished) noexcept {
    const auto& promise = finished.promise();
    if (auto parent = promise.continuation) {
        // The parent goes on past its co_await, and may destroy this frame
        // there: nothing here is touched after the call.
        if (!promise.runningInline) parent.resume();
        return;
    }
    // No continuation means this is the root, so the whole task has ended. Resume reads the flag
    // once control is back.
    if (S().current) S().current->finished = true;
}

bool Task::await_suspend(coroutine_handle<> parent) noexcept {
    auto& promise = _handle.promise();
    promise.continuation = parent;
    promise.runningInline = true;
    _handle.resume();  // up to the child's first wait, or its end
    promise.runningInline = false;
    return !_handle.done();  // a child that ended lets the parent go on at once
}
#else
coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle finished) noexcept {
    // Returning the parent's handle resumes it without nesting another call on the stack.
    if (auto parent = finished.promise().continuation) return parent;
    if (S().current) S().current->finished = true;
    // Hands control back to Resume.
    return noop_coroutine();
}

coroutine_handle<> Task::await_suspend(coroutine_handle<> parent) noexcept {
    _handle.promise().continuation = parent;
    return _handle;
}
#endif

void Task::await_resume() const {
    // Runs as the parent goes on, so a child's failure surfaces at the parent's co_await, where it
    // can be caught.
    if (_handle && _handle.promise().failure) std::rethrow_exception(_handle.promise().failure);
}

void WaitSeconds::await_suspend(coroutine_handle<> handle) const {
    // The deadline is fixed now: at game time 12.0, waiting 0.5 gives 12.5. A later change of time
    // scale alters how soon the clock gets there, not the deadline.
    SetWait(handle, WaitKind::GameSeconds, Time::GameTime() + seconds);
}
void WaitRealSeconds::await_suspend(coroutine_handle<> handle) const {
    SetWait(handle, WaitKind::RealSeconds, Time::UnscaledTime() + seconds);
}
void NextFrame::await_suspend(coroutine_handle<> handle) const {
    SetWait(handle, WaitKind::NextFrame, 0.0);
}
void EndOfFrame::await_suspend(coroutine_handle<> handle) const {
    SetWait(handle, WaitKind::EndOfFrame, 0.0);
}

TaskId TaskScheduler::Start(Task task, Component* owner, const char* label) {
    Task::Handle root = task.Release();
    // Ids start at 1, so 0 can stand for "no task".
    if (!root) return 0;
    auto state = std::make_unique<TaskState>();
    state->id = ++S().nextId;
    state->root = root;
    state->leaf = root;
    state->owner = owner;
    state->label = label ? label : "";
    // The state itself is on the heap, so this reference holds even if the task starts others and
    // the vector grows.
    TaskState& ref = *state;
    S().tasks.push_back(std::move(state));
    Resume(ref);
    const TaskId id = ref.id;
    // Read before Sweep, which may free the state.
    const bool alive = !ref.finished && !ref.stopRequested;
    // Inside another task, the sweep is left to whoever resumed that task.
    if (!S().current) Sweep();
    return alive ? id : 0;
}

// A task that stops itself is not interrupted; it runs on to its next wait or its end, and is then
// removed.
void TaskScheduler::Stop(TaskId id) {
    for (const auto& state : S().tasks)
        if (state->id == id) state->stopRequested = true;
    if (!S().current) Sweep();
}

void TaskScheduler::StopAllOf(const Component* owner) {
    for (const auto& state : S().tasks)
        if (state->owner == owner) {
            state->stopRequested = true;
            state->owner = nullptr;  // the owner may be going away
        }
    if (!S().current) Sweep();
}

bool TaskScheduler::IsRunning(TaskId id) {
    for (const auto& state : S().tasks)
        if (state->id == id) return !state->finished && !state->stopRequested;
    return false;
}

void TaskScheduler::ResumeDue() {
    const std::int64_t frame = Time::FrameCount();
    ResumeWhere([frame](const TaskState& state) { return IsDue(state, frame); });
}

void TaskScheduler::ResumeEndOfFrame() {
    ResumeWhere([](const TaskState& state) {
        // There is no frame check, so a wait issued earlier in the same frame counts. One issued
        // during this pass is left for the next.
        return state.wait == WaitKind::EndOfFrame && !state.finished && !state.stopRequested;
    });
}

std::size_t TaskScheduler::Count() {
    std::size_t count = 0;
    for (const auto& state : S().tasks)
        if (!state->finished && !state->stopRequested) ++count;
    return count;
}

void TaskScheduler::Clear() {
    for (const auto& state : S().tasks) state->stopRequested = true;
    // Sweeps even when called from inside a task; running tasks stay, marked, until a later sweep.
    Sweep();
}

}  // namespace tessarin
