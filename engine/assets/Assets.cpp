/*
 * Turns resource paths into files under one asset folder, reads them with a size limit and keeps
 * parsed JSON for later calls. LoadRecord goes through LoadJson, which takes the file from PathOf
 * and stores the parsed result under the resource path. The root is looked up on each PathOf call,
 * while the cache keys do not include it, so changing the root through SetRoot also empties the
 * caches held here. Bad paths, unreadable files and invalid JSON are reported as AssetError.
 */
#include "engine/assets/Assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/assets/MaterialLoader.h"
#include "engine/assets/MeshLoader.h"
#include "engine/assets/TextureLoader.h"
#include "engine/core/Errors.h"
#include "engine/render/Shader.h"

// The data folder relative to the executable's folder, as installed.
#ifndef TESSARIN_INSTALLED_ASSETS
#define TESSARIN_INSTALLED_ASSETS "../share/tessarin"
#endif

namespace tessarin {
namespace {

// An empty path means that no override is set. The static is built on first use, so code running
// during static initialisation can call this too.
std::filesystem::path& RootOverride() {
    static std::filesystem::path root;
    return root;
}

// A std::map keeps its elements in place when others are added, which lets LoadJson hand out
// references into it.
std::map<std::string, nlohmann::json>& JsonCache() {
    static std::map<std::string, nlohmann::json> cache;
    return cache;
}

// An installed copy keeps its data beside the executable (bin/../share/tessarin),
// wherever it was installed to; a build tree has none there and reads the
// source tree it was built from. With neither, the installed place, so errors
// name where the files should be.
std::filesystem::path DefaultRoot() {
    // The lambda runs once per process, so a folder created later does not change the answer.
    static const std::filesystem::path root = [] {
        std::error_code error;
        const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
        // For /opt/game/bin/app and the default relative path this gives /opt/game/share/tessarin,
        // the ".." being folded away as text. If the link cannot be read, the path set at build
        // time stands in.
        std::filesystem::path installed =
            error ? std::filesystem::path(TESSARIN_DEFAULT_ASSETS)
                  : (executable.parent_path() / TESSARIN_INSTALLED_ASSETS).lexically_normal();
        if (std::filesystem::is_directory(installed, error)) return installed;
        if (std::filesystem::is_directory(TESSARIN_DEFAULT_ASSETS, error))
            return std::filesystem::path(TESSARIN_DEFAULT_ASSETS);
        return installed;
    }();
    return root;
}

}  // namespace

// The override wins, then a non-empty TESSARIN_ASSETS, then the default folder. The variable is
// read on each call, but JSON already cached stays as it was.
std::filesystem::path Assets::Root() {
    if (!RootOverride().empty()) return RootOverride();
    if (const char* env = std::getenv("TESSARIN_ASSETS"); env && *env) return env;
    return DefaultRoot();
}

void Assets::SetRoot(std::filesystem::path root) {
    RootOverride() = std::move(root);
    // Without this, a path loaded earlier would still return the old folder's contents.
    ClearCache();
}

std::filesystem::path Assets::PathOf(const std::string& resourcePath, const std::string& extension) {
    const std::filesystem::path relative(resourcePath);
    // Joining an absolute path with "/" would discard the root altogether, so it is refused first.
    if (resourcePath.empty() || relative.is_absolute())
        throw AssetError("resource path \"" + resourcePath + "\" must be relative to the asset folder");
    // Whole components are compared, so "a/../b" is refused while a name such as "a..b" passes.
    for (const auto& part : relative)
        if (part == "..")
            throw AssetError("resource path \"" + resourcePath + "\" must not climb out of the asset folder");
    std::filesystem::path file = Root() / relative;
    // "menu" becomes "menu.json" and "menu.json" stays as it is; "menu.v2" becomes "menu.v2.json",
    // since the extension is appended, not replaced.
    if (!extension.empty() && file.extension() != extension) file += extension;
    return file;
}

std::string Assets::ReadFile(const std::filesystem::path& file, std::size_t limit) {
    // Non-blocking, so that opening a pipe with no writer returns at once; it is refused below.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw AssetError(file.string() + ": cannot open the file (" + std::strerror(errno) + ")");
    // Closes the descriptor on every way out, including the throws below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    // Asking the open descriptor rather than the path makes the checks apply to the very file that
    // is read.
    if (::fstat(fd, &status) != 0)
        throw AssetError(file.string() + ": cannot open the file (" + std::strerror(errno) + ")");
    if (S_ISDIR(status.st_mode)) throw AssetError(file.string() + ": a folder, not a file");
    if (!S_ISREG(status.st_mode))
        throw AssetError(file.string() + ": not a regular file (a device or a pipe)");
    const auto tooLarge = [&](const std::string& size) {
        return AssetError(file.string() + ": " + size + " bytes, more than the " + std::to_string(limit) +
                          " a file may have");
    };
    if (static_cast<std::uintmax_t>(status.st_size) > limit) throw tooLarge(std::to_string(status.st_size));
    const auto readSome = [&](char* into, std::size_t room) {
        // A read interrupted by a signal is tried again; a result of 0 means the end of the file.
        for (;;) {
            const ssize_t got = ::read(fd, into, room);
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR)
                throw AssetError(file.string() + ": read failed (" + std::strerror(errno) + ")");
        }
    };
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t done = 0;
    // One read may return less than was asked for, so this goes on until the buffer is full or the
    // file ends early; the resize then drops the unfilled zero bytes.
    while (done < bytes.size()) {
        const std::size_t got = readSome(bytes.data() + done, bytes.size() - done);
        if (got == 0) break;
        done += got;
    }
    bytes.resize(done);
    // The file can grow while it is read (or report no size at all): read on to its end, never past the
    // limit.
    char more[4096];
    while (const std::size_t got = readSome(more, sizeof more)) {
        // Checked before appending: with a limit of 10000 and 9000 bytes held, a further 1500
        // throws.
        if (bytes.size() + got > limit) throw tooLarge("over " + std::to_string(limit));
        bytes.append(more, got);
    }
    return bytes;
}

// The reference points into the cache and is valid until ClearCache or SetRoot. A failed load
// stores nothing, so the next call tries the file again.
const nlohmann::json& Assets::LoadJson(const std::string& resourcePath) {
    auto& cache = JsonCache();
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    const std::filesystem::path file = PathOf(resourcePath, ".json");
    const std::string text = ReadText(file);
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax errors: a number too large for a double is out_of_range.
        throw AssetError(file.string() + ": not valid JSON: " + e.what());
    }
    return cache.emplace(resourcePath, std::move(parsed)).first->second;
}

Record Assets::LoadRecord(const std::string& resourcePath) {
    const nlohmann::json& json = LoadJson(resourcePath);
    // The file's path goes along with the JSON, worked out again because the cache keeps only the
    // parsed value.
    return Record(json, PathOf(resourcePath, ".json").string());
}

// A shared_ptr to const void still destroys the object as its original type, so one map can hold
// assets of different types.
std::map<Assets::Key, std::shared_ptr<const void>>& Assets::TypedCache() {
    static std::map<Key, std::shared_ptr<const void>> cache;
    return cache;
}

void Assets::ClearCache() {
    JsonCache().clear();
    TypedCache().clear();
}

// Also empties the mesh, texture, material and shader caches, which SetRoot leaves alone.
void Assets::ClearEveryCache() {
    ClearCache();
    MeshLoader::ClearCache();
    TextureLoader::ClearCache();
    MaterialLoader::ClearCache();
    Shader::ClearCache();
}

}  // namespace tessarin
