#pragma once
// The SDL key codes the game answers, spelled out so the game library needs
// no SDL headers (SDLK_*; a test holds them against SDL's own).
#include <cstdint>

namespace tessarin::KeyCodes {

constexpr std::int32_t Escape = 27;
constexpr std::int32_t Tab = 9;
constexpr std::int32_t Return = 13;
constexpr std::int32_t Space = 32;
constexpr std::int32_t KeypadEnter = 0x40000058;
constexpr std::int32_t Right = 0x4000004F;
constexpr std::int32_t Left = 0x40000050;
constexpr std::int32_t Down = 0x40000051;
constexpr std::int32_t Up = 0x40000052;
constexpr std::int32_t LeftShift = 0x400000E1;
constexpr std::int32_t RightShift = 0x400000E5;
constexpr std::int32_t LeftControl = 0x400000E0;
constexpr std::int32_t LeftCommand = 0x400000E3;
constexpr std::int32_t E = 'e';
constexpr std::int32_t H = 'h';
constexpr std::int32_t Q = 'q';
constexpr std::int32_t S = 's';
constexpr std::int32_t X = 'x';
constexpr std::int32_t Z = 'z';
constexpr std::int32_t F3 = 0x4000003C;

}  // namespace tessarin::KeyCodes
