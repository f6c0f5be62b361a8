#pragma once
// The running application: quitting, its version, the screen's sleep time-out, the UTC clock.

#include <chrono>
#include <cstdint>
#include <string>

namespace tessarin {

class Application {
public:
    // Ends the frame loop after the current frame.
    static void Quit();
    static bool IsQuitting();
    static void ResetQuit();

    static std::string Version();

    // Screen sleep: NeverSleep keeps the screen on, SystemSetting follows the desktop.
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
    static int SleepTimeout();
    static void SetSleepTimeout(int timeout);
    // Applies the stored time-out once a video subsystem exists.
    static void ApplySleepTimeout();

    static std::chrono::system_clock::time_point UtcNow();
    // 100-nanosecond ticks since 0001-01-01 UTC.
    static std::int64_t UtcNowTicks();
};

}  // namespace tessarin
