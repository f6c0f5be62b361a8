# The browser build (emcmake cmake; make web): the same engine and game, with
# the targets the desktop's packages give made from what Emscripten carries
# (WebGL 2, OpenAL, the browser's events) and Debian's header-only libraries.

# Debian's headers live among the host's own in /usr/include, which must not
# reach Emscripten's compiler: each library's folder gets a link of its own.
set(TESSARIN_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${TESSARIN_HOST_INCLUDE})
foreach(_dir nlohmann glm stb)
  if(NOT EXISTS /usr/include/${_dir})
    message(FATAL_ERROR "/usr/include/${_dir} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK /usr/include/${_dir} ${TESSARIN_HOST_INCLUDE}/${_dir} SYMBOLIC)
endforeach()
file(MAKE_DIRECTORY ${TESSARIN_HOST_INCLUDE}/tinyobj)
file(CREATE_LINK /usr/include/tiny_obj_loader.h ${TESSARIN_HOST_INCLUDE}/tinyobj/tiny_obj_loader.h SYMBOLIC)

add_library(tessarin_web_headers INTERFACE)
target_include_directories(tessarin_web_headers SYSTEM INTERFACE ${TESSARIN_HOST_INCLUDE})
add_library(nlohmann_json::nlohmann_json ALIAS tessarin_web_headers)
add_library(glm::glm ALIAS tessarin_web_headers)
set(STB_INCLUDE_DIR ${TESSARIN_HOST_INCLUDE}/stb)
set(TINYOBJ_INCLUDE_DIR ${TESSARIN_HOST_INCLUDE}/tinyobj)
# No threads on this build: the page's one thread runs everything.
add_library(Threads::Threads INTERFACE IMPORTED)

# What SDL2 and libepoxy give the desktop, the browser's own interface gives here.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
set_target_properties(PkgConfig::OPENAL PROPERTIES INTERFACE_LINK_LIBRARIES openal)

# Exceptions carry every failure of the engine (asset errors, null references):
# they must be caught as on the desktop, not abort.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# No -mtail-call: frame tasks hand over to their parents by plain calls here
# (engine/core/Coroutine.h), so browsers without wasm tail calls run the page.

# The decoders of outside bytes are header-only here (stb); nothing to link.
add_library(PkgConfig::VORBISFILE INTERFACE IMPORTED)
add_library(PkgConfig::LIBPNG INTERFACE IMPORTED)
add_library(PkgConfig::FREETYPE INTERFACE IMPORTED)
# tinyobjloader's Debian library is the host's; its header carries the code,
# compiled once by engine/platform/web/TinyObjLoader.cpp.
set(TINYOBJ_LIBRARY "")
