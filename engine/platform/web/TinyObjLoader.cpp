// Debian's tinyobjloader is a host library; the browser build compiles the
// code its header carries, once.
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>
