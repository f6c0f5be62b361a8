#pragma once
// Materials from JSON records by resource path, e.g. "materials/Ruby/TileTop":
//   {"shader": "Lit", "color": "#ffffff", "queue": "Geometry", "blend": "Opaque",
//    "zWrite": true, "zTest": "LessEqual", "cull": "Back",
//    "textures": {"_MainTex": "textures/Ruby/Tile"}, "colors": {...}, "floats": {...}}

#include <memory>
#include <string>

namespace tessarin {

class Material;
class Record;

class MaterialLoader {
public:
    // Loaded once and shared: authored materials are never changed; clone to change one.
    // Throws AssetError naming the file and the field.
    static std::shared_ptr<Material> Load(const std::string& resourcePath);
    static std::shared_ptr<Material> FromRecord(const Record& record);
    static void ClearCache();
};

}  // namespace tessarin
