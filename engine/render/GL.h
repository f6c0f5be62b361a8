#pragma once
// OpenGL for engine .cpp files only; public headers keep GL names out so that
// game code never needs the loader.
//
// The desktop loads GL 3.3 core through libepoxy (which also serves an ES
// context); the web build links Emscripten's WebGL 2 (OpenGL ES 3.0) directly.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// Desktop-only values, named so that shared code compiles; it passes them only
// when GraphicsDevice::IsES() is false, which it never is in a browser.
#define GL_CLAMP_TO_BORDER 0x812D
#define GL_TEXTURE_BORDER_COLOR 0x1004
#define GL_TEXTURE_SWIZZLE_RGBA 0x8E46
#else
#include <epoxy/gl.h>
#endif

#include <cstddef>

namespace tessarin {
// GL takes offsets into the bound buffer as pointers.
inline const void* BufferOffset(std::size_t bytes) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return reinterpret_cast<const void*>(bytes);
}
}  // namespace tessarin
