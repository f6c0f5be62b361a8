/*
 * Supplies two constant tables, one of colour themes and one of gem colours, written as 0xRRGGBB
 * and converted to floats by one helper. The tables are linked only by text: a theme lists gem
 * names, and each matches the name of an entry in the gem table. Nothing here checks that match,
 * so rename a gem in both places.
 */
#include "Themes.h"

namespace author {
namespace {
// Each byte becomes a channel from 0 to 1, without gamma conversion: 0xf6d7c8 gives 246, 215, 200
// over 255, about 0.96, 0.84, 0.78.
glm::vec3 Hex(unsigned rgb) {
    return glm::vec3((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff) / 255.0f;
}
}  // namespace

const std::vector<Theme>& Themes() {
    // Values fill the Theme fields by position, so reordering its colour fields would still
    // compile but swap colours. Built on the first call, the table lives until the program exits,
    // so returned references stay valid.
    static const std::vector<Theme> themes = {
        {"Coral",
         Hex(0xf6d7c8),
         Hex(0xe9a58f),
         Hex(0xfff1ea),
         Hex(0xb5524a),
         Hex(0xf3c0ae),
         Hex(0xef6a5a),
         Hex(0xb83b3f),
         Hex(0xfff3ee),
         Hex(0xffd2c4),
         Hex(0x6b2a2a),
         {"Ruby", "Topaz", "Diamond", "Amethyst"}},
        {"Lagoon",
         Hex(0xcdeef0),
         Hex(0x8fcfd8),
         Hex(0xf0fdff),
         Hex(0x2f7f93),
         Hex(0xb6e2e8),
         Hex(0x3fb8c9),
         Hex(0x1d7188),
         Hex(0xeefcff),
         Hex(0xc4f6ff),
         Hex(0x16424f),
         {"Sapphire", "Emerald", "Diamond", "Amethyst"}},
        {"Meadow",
         Hex(0xdcefc9),
         Hex(0xa9d48c),
         Hex(0xf4fff0),
         Hex(0x4e8a3a),
         Hex(0xc9e6b3),
         Hex(0x7cc35a),
         Hex(0x3e8a35),
         Hex(0xf6fff0),
         Hex(0xe2ffc9),
         Hex(0x244a1f),
         {"Emerald", "Topaz", "Ruby", "Diamond"}},
        {"Violet",
         Hex(0xe5daf4),
         Hex(0xbca4e3),
         Hex(0xfaf5ff),
         Hex(0x6a4c9c),
         Hex(0xd5c6ee),
         Hex(0x9a74d8),
         Hex(0x5b3d96),
         Hex(0xfbf7ff),
         Hex(0xeadcff),
         Hex(0x34245a),
         {"Amethyst", "Sapphire", "Diamond", "Ruby"}},
        {"Amber",
         Hex(0xf8e6bf),
         Hex(0xecc073),
         Hex(0xfff8e6),
         Hex(0xa8702a),
         Hex(0xf1d59a),
         Hex(0xf0a63a),
         Hex(0xb76b1c),
         Hex(0xfff9ea),
         Hex(0xffe9b8),
         Hex(0x5e3c12),
         {"Topaz", "Ruby", "Emerald", "Sapphire"}},
    };
    return themes;
}

const std::vector<GemLook>& Gems() {
    static const std::vector<GemLook> gems = {
        {"Ruby", Hex(0xff5a6e), Hex(0x8a0a24)},     {"Sapphire", Hex(0x6aa8ff), Hex(0x12307a)},
        {"Emerald", Hex(0x5ef0a0), Hex(0x0b6a3c)},  {"Topaz", Hex(0xffd25a), Hex(0xb25a0a)},
        {"Amethyst", Hex(0xd08cff), Hex(0x4a1680)}, {"Diamond", Hex(0xdcebf5), Hex(0x6a8aa3)},
    };
    return gems;
}

}  // namespace author
