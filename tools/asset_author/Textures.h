#pragma once
#include <filesystem>

namespace author {
// Writes the tile textures, the marker texture, the gem pictures and the sparkle.
void WriteTextures(const std::filesystem::path& assets);
// Writes the game's icon at the desktop's usual sizes (icons/tessarin-N.png).
void WriteIcons(const std::filesystem::path& assets);
}  // namespace author
