#pragma once
// OpenGL for engine .cpp files only; public headers keep GL names out so that
// game code never needs the loader.

#include <epoxy/gl.h>
