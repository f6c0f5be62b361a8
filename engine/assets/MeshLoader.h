#pragma once
// Meshes from OBJ files by resource path: "meshes/GameTile/BaseTop" is
// assets/meshes/GameTile/BaseTop.obj. Each group of the file becomes a
// sub-mesh; missing normals are calculated; tangents always are.

#include <memory>
#include <string>

namespace tessarin {

class Mesh;

class MeshLoader {
public:
    // Loaded once and shared; callers that change a mesh clone it first.
    // Throws AssetError naming the file when it is missing or malformed.
    static std::shared_ptr<Mesh> Load(const std::string& resourcePath);
    // Parses OBJ text; `file` names it in messages.
    static std::shared_ptr<Mesh> FromObjText(const std::string& text, const std::string& file);
    static void ClearCache();
};

}  // namespace tessarin
