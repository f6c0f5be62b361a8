#pragma once
// Authored data by resource path: "Tessarin/Configuration" is the file
// assets/Tessarin/Configuration.json under the asset root.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/assets/Record.h"

namespace tessarin {

class Assets {
public:
    // TESSARIN_ASSETS if set, else share/tessarin beside the executable's bin/
    // folder when installed, else the source tree's assets/ folder.
    static std::filesystem::path Root();
    static void SetRoot(std::filesystem::path root);

    // The file for a resource path; refuses absolute paths and "..".
    static std::filesystem::path PathOf(const std::string& resourcePath, const std::string& extension);
    // A whole file, through the one reader every loader uses: refuses what is
    // not a regular file (a device, a pipe, a folder) and a file over `limit`
    // bytes before reading it, so a link to /dev/zero cannot fill the memory.
    // Throws AssetError naming the file.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;
    static std::string ReadFile(const std::filesystem::path& file, std::size_t limit = kMaxFileBytes);
    static std::string ReadText(const std::filesystem::path& file) { return ReadFile(file); }
    // The parsed JSON of a resource path, cached. Throws AssetError naming the file.
    static const nlohmann::json& LoadJson(const std::string& resourcePath);
    static Record LoadRecord(const std::string& resourcePath);

    // A data asset: T::FromRecord(const Record&) builds it once; later loads share it.
    template <typename T>
    static std::shared_ptr<const T> Load(const std::string& resourcePath) {
        const Key key{std::type_index(typeid(T)), resourcePath};
        auto& cache = TypedCache();
        if (auto it = cache.find(key); it != cache.end())
            return std::static_pointer_cast<const T>(it->second);
        auto asset = std::make_shared<const T>(T::FromRecord(LoadRecord(resourcePath)));
        cache[key] = asset;
        return asset;
    }

    static void ClearCache();
    // Drops every loaded asset: records, meshes, textures, materials and
    // shaders. Before the GL context goes, so their GL objects go with it.
    static void ClearEveryCache();

private:
    using Key = std::pair<std::type_index, std::string>;
    static std::map<Key, std::shared_ptr<const void>>& TypedCache();
};

}  // namespace tessarin
