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
