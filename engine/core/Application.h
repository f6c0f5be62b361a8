#pragma once
// The running application: quitting, its version, the screen's sleep time-out, the UTC clock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace tessarin {

class Application {
public:
    // Ends the frame loop after the current frame.
    static void Quit();
    static bool IsQuitting();
    static void ResetQuit();

    static std::string Version();

    // Asks for a run without a visible window or audible sound; before the window opens.
    static void SetHeadless();
    // Calls `ready` once the stored settings can be read: at once on the
    // desktop, after the browser has loaded them on the web.
    static void WhenStorageReady(std::function<void()> ready);

    // A failure that ends the run: on standard error, and in the browser also
    // on the page's console and in window.tessarinError.
    static void ReportFatal(const std::string& message);
    // The browser's page shows the test hook's text as window.tessarinHook;
    // the desktop has no page (its hook writes a file).
    static void PublishTestHook(const std::string& text);
    static bool InBrowser();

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
