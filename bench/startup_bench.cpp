// Start-up: exec to the first presented frame of the game (--headless, one
// frame, fresh preferences) against a bare SDL + OpenGL program that only opens
// a window, makes a context and presents one frame. Each run is a new process;
// first_frame_probe.so notes when its first swap returned and ends it there.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kPresented = 77;  // first_frame_probe's exit code

std::int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct StartTimes {
    double toFirstFrame = -1.0;  // seconds from spawn to the first swap's return; negative: never
    double toExit = 0.0;         // and to the exit just after it, teardown included
};

// When the program presented its first frame, with `problem` saying how it
// ended when it did not.
StartTimes TimeToFirstFrame(const std::vector<std::string>& command, std::string& problem) {
    const auto clockFile =
        std::filesystem::temp_directory_path() / ("tessarin-first-frame-" + std::to_string(::getpid()));
    std::filesystem::remove(clockFile);
    std::vector<std::string> env = {std::string("LD_PRELOAD=") + TESSARIN_FIRST_FRAME_PROBE,
                                    "TESSARIN_FIRST_FRAME_CLOCK=" + clockFile.string(),
                                    "SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null"};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("LD_PRELOAD=", 0) != 0 && entry.rfind("SDL_VIDEODRIVER=", 0) != 0 &&
            entry.rfind("ALSOFT_DRIVERS=", 0) != 0 && entry.rfind("TESSARIN_FIRST_FRAME_CLOCK=", 0) != 0)
            env.push_back(entry);
    }
    std::vector<char*> argv, envp;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    StartTimes times;
    const std::int64_t start = MonotonicNanoseconds();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        problem = command[0] + " could not be started: " + std::strerror(failed);
        return times;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    times.toExit = static_cast<double>(MonotonicNanoseconds() - start) * 1e-9;
    std::int64_t presented = 0;
    std::ifstream(clockFile) >> presented;
    std::filesystem::remove(clockFile);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kPresented && presented > start) {
        times.toFirstFrame = static_cast<double>(presented - start) * 1e-9;
        return times;
    }
    problem = command[0] +
              (WIFEXITED(status) ? " exited with " + std::to_string(WEXITSTATUS(status))
                                 : " was killed by signal " + std::to_string(WTERMSIG(status))) +
              " before presenting a frame";
    return times;
}

// One timed start: the first frame is the figure, the exit a counter beside it.
bool TimeStart(benchmark::State& state, const std::vector<std::string>& command) {
    std::string problem;
    const StartTimes times = TimeToFirstFrame(command, problem);
    if (times.toFirstFrame < 0.0) {
        state.SkipWithError(problem.c_str());
        return false;
    }
    state.SetIterationTime(times.toFirstFrame);
    auto& toExit = state.counters["to_exit_ms"];  // the mean over the iterations
    toExit.value += times.toExit * 1e3;
    toExit.flags = benchmark::Counter::kAvgIterations;
    return true;
}

void BM_BareWindowStartup(benchmark::State& state) {
    for (auto _ : state)
        if (!TimeStart(state, {TESSARIN_STARTUP_BASELINE})) break;
}

void BM_GameStartup(benchmark::State& state) {
    const auto prefs =
        std::filesystem::temp_directory_path() / ("tessarin-startup-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(prefs);
    // A first start: no preferences yet, as a new player sees it.
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(prefs);
        state.ResumeTiming();
        if (!TimeStart(state, {TESSARIN_GAME, "--headless", "--frames", "5", "--prefs", prefs.string()}))
            break;
    }
    std::filesystem::remove_all(prefs);
}

// Peak resident memory of a whole run, read from the kernel once the process ends.
double PeakResidentMegabytes(const std::vector<std::string>& command, std::string& problem) {
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        problem = command[0] + " could not be started: " + std::strerror(failed);
        return -1.0;
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        problem = command[0] + " did not end cleanly";
        return -1.0;
    }
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes
}

// The baseline: the bare window program, one frame.
void BM_BarePeakResident(benchmark::State& state) {
    std::string problem;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double megabytes = PeakResidentMegabytes({TESSARIN_STARTUP_BASELINE}, problem);
        if (megabytes < 0.0) return state.SkipWithError(problem.c_str());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["peak_rss_mb"] = megabytes;
    }
}

// The game from its start past the splash to the menu (2 s at a fixed 60 Hz step, then a few
// menu frames), at 1280 x 720: the peak of a start, with the game scene loaded under the menu.
void BM_GameMenuPeakResident(benchmark::State& state) {
    const auto prefs =
        std::filesystem::temp_directory_path() / ("tessarin-menu-rss-bench-" + std::to_string(::getpid()));
    std::string problem;
    for (auto _ : state) {
        std::filesystem::remove_all(prefs);
        const auto start = std::chrono::steady_clock::now();
        const double megabytes =
            PeakResidentMegabytes({TESSARIN_GAME, "--headless", "--size", "1280x720", "--fixed-step",
                                   "0.0166667", "--frames", "140", "--prefs", prefs.string()},
                                  problem);
        if (megabytes < 0.0) return state.SkipWithError(problem.c_str());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["peak_rss_mb"] = megabytes;
    }
    std::filesystem::remove_all(prefs);
}

// The game through the menu and three levels of the automatic player at 1280 x 720.
void BM_GamePeakResident(benchmark::State& state) {
    const auto prefs =
        std::filesystem::temp_directory_path() / ("tessarin-rss-bench-" + std::to_string(::getpid()));
    std::string problem;
    for (auto _ : state) {
        std::filesystem::remove_all(prefs);
        const auto start = std::chrono::steady_clock::now();
        const double megabytes = PeakResidentMegabytes(
            {TESSARIN_GAME, "--headless", "--size", "1280x720", "--fixed-step", "0.05", "--seed", "1",
             "--prefs", prefs.string(), "--autoplay", "--levels", "3", "--levels-per-game", "3"},
            problem);
        if (megabytes < 0.0) return state.SkipWithError(problem.c_str());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["peak_rss_mb"] = megabytes;
    }
    std::filesystem::remove_all(prefs);
}

BENCHMARK(BM_BarePeakResident)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameMenuPeakResident)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GamePeakResident)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWindowStartup)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameStartup)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
