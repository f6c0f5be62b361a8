/*
 * Keeps the process-wide quit flag and screen time-out in two file-local variables and passes what
 * concerns the host to the platform layer. Quitting is only a request: FrameLoop::Run polls the
 * flag before each frame, and FrameLoop::Reset clears it so that another run can start.
 */
#include "engine/core/Application.h"

#include "engine/core/Version.h"
#include "engine/platform/Platform.h"

namespace tessarin {
namespace {
bool s_quitting = false;
int s_sleepTimeout = Application::SystemSetting;
// Seconds from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr std::int64_t kUnixEpochSeconds = 62135596800LL;
}  // namespace

void Application::Quit() {
    s_quitting = true;
}
bool Application::IsQuitting() {
    return s_quitting;
}
void Application::ResetQuit() {
    s_quitting = false;
}

std::string Application::Version() {
    return kVersionString;
}

void Application::SetHeadless() {
    platform::SetHeadless();
}

void Application::WhenStorageReady(std::function<void()> ready) {
    platform::WhenStorageReady(std::move(ready));
}

void Application::ReportFatal(const std::string& message) {
    platform::ReportFatal(message);
}

void Application::PublishTestHook(const std::string& text) {
    platform::PublishTestHook(text);
}

bool Application::InBrowser() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}

int Application::SleepTimeout() {
    return s_sleepTimeout;
}

void Application::SetSleepTimeout(int timeout) {
    s_sleepTimeout = timeout;
    ApplySleepTimeout();
}

void Application::ApplySleepTimeout() {
    // SystemSetting and any other value all release the screen; only NeverSleep holds it on.
    platform::KeepScreenOn(s_sleepTimeout == NeverSleep);
}

std::chrono::system_clock::time_point Application::UtcNow() {
    return std::chrono::system_clock::now();
}

std::int64_t Application::UtcNowTicks() {
    const auto since =
        std::chrono::duration_cast<std::chrono::nanoseconds>(UtcNow().time_since_epoch()).count();
    // Nanoseconds become ticks by dividing by 100. The Unix epoch itself gives 621355968000000000,
    // and one second later adds 10,000,000.
    return kUnixEpochSeconds * 10'000'000LL + since / 100;
}

}  // namespace tessarin
