#pragma once
#include <filesystem>

namespace author {
// Writes the materials, the gem definitions, the sparkle template and the five tile variants.
void WriteRecords(const std::filesystem::path& assets);
}  // namespace author
