#pragma once
// Frame tasks: C++20 coroutines resumed by the frame loop.
//
//   Task Blink() {
//       Flash();                      // runs inside the StartTask call
//       co_await WaitSeconds{0.5f};   // game time: stands still at time scale 0
//       co_await NextFrame{};
//       co_await EndOfFrame{};
//   }
//
// A task may also co_await another Task; the child runs at once and the parent
// goes on when the child ends (a child's failure propagates to the parent).

#include <cstdint>
#include <exception>

#include "engine/core/Coroutine.h"

namespace tessarin {

class Component;

class Task {
public:
    struct promise_type;
    using Handle = coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        FinalSuspendResult await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        coroutine_handle<> continuation;
        std::exception_ptr failure;
        // Without symmetric transfer: inside the parent's co_await, which goes on by itself.
        bool runningInline = false;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { failure = std::current_exception(); }
    };

    Task() = default;
    Task(Task&& other) noexcept : _handle(other._handle) { other._handle = {}; }
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    // Awaiting a task from another task runs it as a child.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    ChildSuspendResult await_suspend(coroutine_handle<> parent) noexcept;
    void await_resume() const;

    // Hands the coroutine over to the scheduler.
    Handle Release() {
        Handle handle = _handle;
        _handle = {};
        return handle;
    }

private:
    explicit Task(Handle handle) : _handle(handle) {}
    Handle _handle;
};

// Identifies a started task, for StopTask.
using TaskId = std::uint64_t;

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame };

// Awaitables. Each suspends the running task until the frame loop resumes it.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};

// The scheduler behind Component::StartTask; the frame loop drives it.
class TaskScheduler {
public:
    // Runs the task up to its first wait; returns its id (0 when it already ended).
    static TaskId Start(Task task, Component* owner, const char* label);
    static void Stop(TaskId id);
    static void StopAllOf(const Component* owner);
    static bool IsRunning(TaskId id);
    // Resumes the tasks whose waits are over (game and real seconds, next frame).
    static void ResumeDue();
    static void ResumeEndOfFrame();
    static std::size_t Count();
    // Drops every task (engine shutdown, test isolation).
    static void Clear();
};

}  // namespace tessarin
