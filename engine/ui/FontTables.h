#pragma once
// Pair kerning from an OpenType font's GPOS table, which neither FreeType
// (desktop) nor stb_truetype (web build) applies for the caller. Every read
// stays within the table's bytes, whatever they hold.

#include <cstdint>
#include <vector>

namespace tessarin {

// The sum of the pair adjustments of every pair positioning lookup, in font
// units; within one lookup the first subtable with the pair decides.
long GposPairKerning(const std::vector<std::uint8_t>& gpos, long leftGlyph, long rightGlyph);

}  // namespace tessarin
