#pragma once
// The persistent key-value store of the player's settings: integers, floats
// and strings by key. A change is written at once, atomically, to prefs.json
// in the store's folder ($XDG_CONFIG_HOME/tessarin by default), unless asked
// to wait for Save (a slider while it is dragged). Bad entries are dropped
// and reported, the good ones kept, and the file kept aside as .corrupt; a
// file that is not JSON at all is moved aside and the store starts from
// defaults. A file that cannot be opened is reported and never replaced.

#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace tessarin {

class Preferences {
public:
    using Value = std::variant<int, float, std::string>;
    using Values = std::map<std::string, Value>;
    enum class Saving { Now, Later };

    // Opens (or reopens) the store in `directory`; creates it on first write.
    static void Open(const std::filesystem::path& directory);
    // Writes what waits to be saved, then forgets the values.
    static void Close();
    // Writes the changes made with Saving::Later, if any.
    static void Save();
    static bool IsOpen();
    static std::filesystem::path DefaultDirectory();
    static std::filesystem::path FilePath();

    // A value of another type under the key reads as the fallback.
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.0f);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value, Saving saving = Saving::Now);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // The file format; throws std::runtime_error describing what is wrong.
    static Values Parse(const std::string& text);
    // The good entries; each bad one is described in `dropped`. Throws
    // std::runtime_error only when the text is not a JSON object.
    static Values ParseEntries(const std::string& text, std::vector<std::string>& dropped);
    static std::string Serialize(const Values& values);

private:
    static Values& Store();
    static void Set(const std::string& key, Value value, Saving saving = Saving::Now);
    static void Write();
};

// Writes a whole file so that a crash at any point leaves the old or the new
// contents, never a mix: temporary file, flush to disk, rename over.
// Throws std::system_error when the file cannot be written.
void WriteFileAtomically(const std::filesystem::path& file, const std::string& contents);

}  // namespace tessarin
