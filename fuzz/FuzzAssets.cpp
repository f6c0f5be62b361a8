/*
 * Gives each fuzzing process its own asset root, where the real assets appear as links beside a
 * writable "fuzz" folder. The root is set up on first use, and each input then replaces the last
 * one there and drops what was cached from it.
 */
#include "fuzz/FuzzAssets.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/assets/Assets.h"
#include "engine/assets/MaterialLoader.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace tessarin::fuzz {
namespace {

struct RootFolder {
    std::filesystem::path path;
    std::string text;

    RootFolder() {
        // Read before SetRoot, as the links have to point into the real assets.
        const std::filesystem::path real = Assets::Root();
        path = std::filesystem::temp_directory_path() / ("tessarin-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path / "fuzz");
        // A link whose name is already taken throws, so the real root must not have an entry
        // called "fuzz".
        for (const auto& entry : std::filesystem::directory_iterator(real))
            std::filesystem::create_directory_symlink(entry.path(), path / entry.path().filename());
        text = path.string();
        Assets::SetRoot(path);
        Log::SetEcho(false);
    }
    ~RootFolder() {
        std::error_code ignored;
        // Removes the links without following them, and the error code keeps the destructor from
        // throwing.
        std::filesystem::remove_all(path, ignored);
    }
};

RootFolder& Folder() {
    static RootFolder folder;
    return folder;
}

}  // namespace

const std::string& FuzzAssets::Root() {
    return Folder().text;
}

void FuzzAssets::WriteInput(const std::uint8_t* data, std::size_t size) {
    const auto file = Folder().path / "fuzz" / "Input.json";
    {
        // The inner block closes the stream, so the bytes are written out before anything loads
        // them.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) Unexpected("the input file could not be written", nullptr);
    }
    // The input can be reached as a record, a material or a mixer; meshes,
    // textures, shaders and clips cannot (other extensions) and stay cached.
    Assets::ClearCache();
    MaterialLoader::ClearCache();
    AudioMixer::ClearLoaded();
    Log::Clear();
}

void Unexpected(const char* what, const std::exception* failure) {
    if (failure)
        std::fprintf(stderr, "\n== %s: %s: %s\n", what, Log::TypeName(*failure).c_str(), failure->what());
    else
        std::fprintf(stderr, "\n== %s\n", what);
    // Aborting skips static destructors, so the temporary folder stays behind.
    std::abort();
}

}  // namespace tessarin::fuzz
