// The leak checker must survive the heap it finds at exit. GCC 12's LeakSanitizer
// takes a thread-local block of a loaded library that starts 16 bytes into a page
// for an old glibc layout and reads AddressSanitizer's own chunk header as that
// block's bounds: its tracer then scans from a small number and dies with
// "Tracer caught signal 11". The GL driver's compiler (libLLVM) has such a block,
// so about one process in 256 hit it, depending only on how the heap had filled.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

enum ChildOutcome { Checked = 0, NoProbe = 3, NotPlaced = 4 };

// Fills the heap's 24-byte class until its next chunk starts 16 bytes into a
// page, then has the loader allocate this thread's block there and checks.
[[noreturn]] void PlaceTheBlockAndCheck() {
    void* library = dlopen(TESSARIN_THREAD_LOCAL_PROBE, RTLD_NOW);
    auto probe =
        library ? reinterpret_cast<char* (*)()>(dlsym(library, "tessarin_thread_local_probe")) : nullptr;
    if (!probe) _exit(NoProbe);
    static void* held[8192];
    auto previous = reinterpret_cast<std::uintptr_t>(held[0] = std::malloc(24));
    for (int i = 1; i < 8192; ++i) {
        const auto next = reinterpret_cast<std::uintptr_t>(held[i] = std::malloc(24));
        const auto step = next - previous;
        previous = next;
        if ((next + step) % 4096 == 16) break;
    }
    if (reinterpret_cast<std::uintptr_t>(probe()) % 4096 != 16) _exit(NotPlaced);
    __lsan_do_recoverable_leak_check();
    _exit(Checked);
}

TEST(LeakCheckTest, ALoadedLibrarysThreadLocalBlockAtAPageStartDoesNotCrashTheChecker) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) PlaceTheBlockAndCheck();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "the leak check died of signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), NoProbe) << "cannot load " << TESSARIN_THREAD_LOCAL_PROBE;
    ASSERT_NE(WEXITSTATUS(status), NotPlaced) << "the heap did not place the block where the fault shows";
    EXPECT_EQ(WEXITSTATUS(status), Checked) << "the leak check failed (its output is above)";
}

}  // namespace
#endif
