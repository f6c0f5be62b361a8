// A loaded library with a thread-local block of its own, as the GL driver's
// compiler has: the loader allocates such a block with malloc on first use.
extern "C" __attribute__((visibility("default"))) char* tessarin_thread_local_probe() {
    static thread_local char block[24];
    return block;
}
