// Preloaded into a program by startup_bench: the first buffer swap that
// returns ends the process with kPresented. The moment it returned is written
// (CLOCK_MONOTONIC nanoseconds) to the file TESSARIN_FIRST_FRAME_CLOCK names,
// so that the time from exec to the first presented frame leaves out the
// process's teardown, which grows with what it has mapped.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kPresented = 77;
}

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static const auto real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (real) real(window);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char* file = std::getenv("TESSARIN_FIRST_FRAME_CLOCK"); file && *file) {
        const int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            dprintf(fd, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            close(fd);
        }
    }
    _exit(kPresented);
}
