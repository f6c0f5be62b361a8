#pragma once
// The few SDL key codes the game answers, spelled out so the game library
// needs no SDL headers (SDLK_ESCAPE, SDLK_LCTRL, SDLK_LGUI).
#include <cstdint>

namespace tessarin::KeyCodes {

constexpr std::int32_t Escape = 27;
constexpr std::int32_t LeftControl = 0x400000E0;
constexpr std::int32_t LeftCommand = 0x400000E3;

}  // namespace tessarin::KeyCodes
