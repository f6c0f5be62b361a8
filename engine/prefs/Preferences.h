#pragma once
// The persistent key-value store of the player's settings: integers, floats
// and strings by key. Every change is written at once, atomically, to
// prefs.json in the store's folder ($XDG_CONFIG_HOME/tessarin by default).
// A file that cannot be read is kept aside, reported once, and the store
// starts from defaults.

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace tessarin {

class Preferences {
public:
    using Value = std::variant<int, float, std::string>;
    using Values = std::map<std::string, Value>;

    // Opens (or reopens) the store in `directory`; creates it on first write.
    static void Open(const std::filesystem::path& directory);
    static void Close();
    static bool IsOpen();
    static std::filesystem::path DefaultDirectory();
    static std::filesystem::path FilePath();

    // A value of another type under the key reads as the fallback.
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.0f);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // The file format; throws std::runtime_error describing what is wrong.
    static Values Parse(const std::string& text);
    static std::string Serialize(const Values& values);

private:
    static Values& Store();
    static void Set(const std::string& key, Value value);
    static void Write();
};

// Writes a whole file so that a crash at any point leaves the old or the new
// contents, never a mix: temporary file, flush to disk, rename over.
// Throws std::system_error when the file cannot be written.
void WriteFileAtomically(const std::filesystem::path& file, const std::string& contents);

}  // namespace tessarin
