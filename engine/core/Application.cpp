#include "engine/core/Application.h"

#include <SDL.h>

#include "engine/core/Version.h"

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

int Application::SleepTimeout() {
    return s_sleepTimeout;
}

void Application::SetSleepTimeout(int timeout) {
    s_sleepTimeout = timeout;
    ApplySleepTimeout();
}

void Application::ApplySleepTimeout() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (s_sleepTimeout == NeverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

std::chrono::system_clock::time_point Application::UtcNow() {
    return std::chrono::system_clock::now();
}

std::int64_t Application::UtcNowTicks() {
    const auto since =
        std::chrono::duration_cast<std::chrono::nanoseconds>(UtcNow().time_since_epoch()).count();
    return kUnixEpochSeconds * 10'000'000LL + since / 100;
}

}  // namespace tessarin
