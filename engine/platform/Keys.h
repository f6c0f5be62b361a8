#pragma once
// Key codes as the engine and the game read them. The numbers are SDL's
// (printable keys are their lower-case character, the rest 0x40000000 plus
// the key's scancode); the browser backend maps DOM keys onto the same ones.
#include <cstdint>

namespace tessarin::Keys {

constexpr std::int32_t Backspace = 8;
constexpr std::int32_t Tab = 9;
constexpr std::int32_t Return = 13;
constexpr std::int32_t Escape = 27;
constexpr std::int32_t Space = 32;
constexpr std::int32_t Delete = 127;
constexpr std::int32_t F1 = 0x4000003A;  // F1 to F12 follow one another
constexpr std::int32_t F3 = 0x4000003C;
constexpr std::int32_t F11 = 0x40000044;
constexpr std::int32_t F12 = 0x40000045;
constexpr std::int32_t Insert = 0x40000049;
constexpr std::int32_t Home = 0x4000004A;
constexpr std::int32_t PageUp = 0x4000004B;
constexpr std::int32_t End = 0x4000004D;
constexpr std::int32_t PageDown = 0x4000004E;
constexpr std::int32_t Right = 0x4000004F;
constexpr std::int32_t Left = 0x40000050;
constexpr std::int32_t Down = 0x40000051;
constexpr std::int32_t Up = 0x40000052;
constexpr std::int32_t KeypadEnter = 0x40000058;
constexpr std::int32_t LeftControl = 0x400000E0;
constexpr std::int32_t LeftShift = 0x400000E1;
constexpr std::int32_t LeftAlt = 0x400000E2;
constexpr std::int32_t LeftCommand = 0x400000E3;
constexpr std::int32_t RightControl = 0x400000E4;
constexpr std::int32_t RightShift = 0x400000E5;
constexpr std::int32_t RightAlt = 0x400000E6;
constexpr std::int32_t RightCommand = 0x400000E7;

}  // namespace tessarin::Keys
