#pragma once
// The frame loop. Each frame runs, in order:
//   time advance, scene loads, trigger contacts, input events and pointer callbacks, Input hooks, Start and
//   Update, due frame tasks, LateUpdate, Render hooks, end-of-frame tasks, destruction queued with Destroy,
//   AfterFrame hooks.
// Subsystems join through stage hooks: the interface's event system at Input, the window's drawing
// and present at Render; the development tools read the finished frame at AfterFrame, and the
// events they push are read at the next frame's input. ARCHITECTURE.md describes each stage.

#include <cstdint>
#include <functional>

namespace tessarin {

enum class FrameStage { Input, Render, AfterFrame };

// Wall-clock seconds that the parts of one frame took, for the debug overlay.
struct FrameTimings {
    double input = 0.0;       // time advance, scene loads, contacts, input events, Input hooks
    double update = 0.0;      // Start and Update, due frame tasks, LateUpdate
    double render = 0.0;      // Render hooks: the cameras, the interface, the swap
    double endOfFrame = 0.0;  // end-of-frame tasks, queued destruction, AfterFrame hooks
    double Total() const { return input + update + render + endOfFrame; }
};

class FrameLoop {
public:
    using HookId = std::uint64_t;
    // A persistent hook (a subsystem's) stays through Reset; others (a test's) go.
    static HookId AddHook(FrameStage stage, std::function<void()> hook, bool persistent = false);
    static void RemoveHook(HookId id);

    // A fixed step (seconds per frame) makes runs repeatable; 0 uses the real clock.
    static void SetFixedStep(float seconds);
    static float FixedStep();

    static void RunFrame();
    // The parts of the last whole frame (zero before the first has ended).
    static const FrameTimings& LastFrameTimings();
    // Runs until Application::Quit, or for `frames` frames when frames >= 0.
    // On the real clock no frame starts sooner than the frame interval after
    // the last; with a fixed step the frames run back to back (tests, the
    // automatic player and benchmarks want them as fast as they come).
    // Then calls `finished`. On the desktop this returns when the frames are
    // done; in the browser, which calls each frame back on its animation
    // frame, it returns at once and `finished` runs after the last frame.
    static void Run(std::int64_t frames = -1, std::function<void()> finished = nullptr);

    // The shortest time between frames of Run on the real clock, in seconds;
    // 0 for none. The window sets it from the display's refresh rate.
    static void SetFrameInterval(double seconds);
    static double FrameInterval();

    // Unloads every scene, drops tasks and non-persistent hooks, resets time (test isolation, shutdown).
    static void Reset();

    // The longest frame the game sees; a stall (debugger, load) is not a leap in game time.
    static constexpr float kMaxDeltaTime = 0.25f;
};

}  // namespace tessarin
