#pragma once
// The coroutine library types under one name. libc++ 14 (the web build's
// toolchain) still ships them as the Coroutines TS in <experimental/coroutine>;
// clang 14 accepts C++20 coroutines against either.

#if __has_include(<coroutine>)
#include <coroutine>
namespace tessarin {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
}  // namespace tessarin
#else
#include <experimental/coroutine>
namespace tessarin {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
}  // namespace tessarin
#endif

// Symmetric transfer (await_suspend returning the coroutine to run next) is a
// guaranteed tail call, which WebAssembly can make only with its tail-call
// feature; the web build does not count on browsers having it. There a child
// task resumes its parent by a plain call instead.
#if defined(__wasm__) && !defined(__wasm_tail_call__)
#define TESSARIN_NO_SYMMETRIC_TRANSFER 1
#endif

namespace tessarin {
#ifdef TESSARIN_NO_SYMMETRIC_TRANSFER
using ChildSuspendResult = bool;  // false: the child ended, the parent goes on
using FinalSuspendResult = void;
#else
using ChildSuspendResult = coroutine_handle<>;  // the coroutine to run next
using FinalSuspendResult = coroutine_handle<>;
#endif
}  // namespace tessarin
