#pragma once
#include <filesystem>

namespace author {
// Writes every tile piece as OBJ under assets/meshes/GameTile and assets/meshes/PlayerTile.
void WriteMeshes(const std::filesystem::path& assets);
}  // namespace author
