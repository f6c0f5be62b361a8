// Preloaded into a program by startup_bench: the first buffer swap that
// returns ends the process with kPresented, so the time to its exit is the time
// from exec to the first presented frame, without any shutdown.
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

namespace {
constexpr int kPresented = 77;
}

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static const auto real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (real) real(window);
    _exit(kPresented);
}
