// The sanitizer build's run-time defaults, linked into each of its programs so
// that every way of starting one (ctest, a test run by hand, the soak, a
// child the end-to-end tests start) gets them; ASAN_OPTIONS still overrides.
//
// intercept_tls_get_addr=0: GCC 12's LeakSanitizer guesses the bounds of a
// loaded library's thread-local block, and for one that malloc placed 16 bytes
// into a page it reads AddressSanitizer's chunk header as an old glibc header.
// Its tracer then scans from a small number and dies with "Tracer caught
// signal 11" at exit. The GL driver's compiler (libLLVM) has such a block on
// every thread that compiles a shader, so about one process in 256 died. Those
// blocks only ever hold the libraries' own pointers: leaving them unscanned
// cannot hide a leak of ours.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
