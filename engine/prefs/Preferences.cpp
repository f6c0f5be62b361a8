/*
 * Keeps typed settings in one in-memory map, shared through State(), and mirrors that map to a
 * JSON file. Reads and changes go through Store(), which opens the default folder if nothing is
 * open yet; opening runs Load, which fills the map and decides whether the file may be replaced
 * later. Changes go to the map first, then Write serializes the whole map and hands it to
 * WriteFileAtomically. File problems met while loading or saving settings are logged rather than
 * thrown, so callers carry on with what is in memory. Nothing here takes a lock, so calls must not
 * overlap between threads.
 */
#include "engine/prefs/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace tessarin {
namespace {

constexpr const char* kFileName = "prefs.json";

// The fields below `open` describe the currently opened folder; Open resets the flags before it
// loads, so nothing learned about one folder carries over to the next.
struct StoreState {
    bool open = false;
    std::filesystem::path directory;
    Preferences::Values values;
    // Limits the log to one error per run of failed writes; a successful write arms it again.
    bool writeFailureReported = false;
    bool unsaved = false;   // changed in memory, written by Save
    bool readOnly = false;  // the file is there but could not be read: never replace it
};

// A function-local static is built on first use, so settings can be read even while other globals
// are still being initialized.
StoreState& State() {
    static StoreState state;
    return state;
}

// Call it straight after the failing system call, because a later call may overwrite errno.
[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

void WriteAll(int fd, const std::string& contents, const std::string& name) {
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        // write may accept only part of the data: if 4 of 10 bytes are taken, `data` moves on by 4
        // and the loop repeats with 6 left.
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            // A signal arrived before anything was written, so the same bytes are tried again.
            if (errno == EINTR) continue;
            ThrowErrno("writing " + name);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Keeps a broken file, whole, under a name no later run overwrites: moved
// when nothing of it could be used, copied when its good entries are kept.
std::filesystem::path KeepAside(const std::filesystem::path& file, bool move) {
    for (int i = 0;; ++i) {
        std::filesystem::path aside = file;
        // The suffix is appended to the full name: prefs.json.corrupt first, then
        // prefs.json.corrupt.1, prefs.json.corrupt.2 and so on until a free name is found.
        aside += i == 0 ? ".corrupt" : ".corrupt." + std::to_string(i);
        if (!std::filesystem::exists(aside)) {
            if (move)
                std::filesystem::rename(file, aside);
            else
                std::filesystem::copy_file(file, aside);
            platform::StorageWritten();
            return aside;
        }
    }
}

// Whether the file is there but cannot be opened (permissions, a folder in
// its place): a file that is not ours to set aside or overwrite.
std::string OpenProblem(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::generic_category().message(errno);
    char byte;
    // Opening a folder for reading succeeds on POSIX systems, and only the read fails, so one byte
    // is tried as well. An empty file returns 0 and counts as readable.
    const ssize_t n = ::read(fd, &byte, 1);
    // Saved before close, which may change errno.
    const int error = errno;
    ::close(fd);
    return n < 0 ? std::generic_category().message(error) : "";
}

void Load() {
    auto& state = State();
    state.values.clear();
    const std::filesystem::path file = Preferences::FilePath();
    std::error_code ec;
    // Left by a write that was cut off; the file itself is whole.
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    // The error code overload keeps a missing temporary file, the usual case, from throwing.
    std::filesystem::remove(temporary, ec);
    if (!std::filesystem::exists(file, ec)) return;
    // This must come before parsing: an exception from ReadText leads to the file being moved
    // aside, which must not happen to a file that merely cannot be opened.
    if (const std::string problem = OpenProblem(file); !problem.empty()) {
        state.readOnly = true;
        Log::Warning("preferences file " + file.string() + " cannot be read (" + problem +
                     "); it is left as it is, and settings changed now are not saved");
        return;
    }
    std::string text;
    std::vector<std::string> dropped;
    try {
        text = Assets::ReadText(file);
        state.values = Preferences::ParseEntries(text, dropped);
    } catch (const std::exception& failure) {
        state.values.clear();
        try {
            const auto aside = KeepAside(file, true);
            Log::Warning("preferences file " + file.string() + " could not be read (" + failure.what() +
                         "); kept as " + aside.string() + "; starting from defaults");
        } catch (const std::exception& moveFailure) {
            Log::Warning("preferences file " + file.string() + " could not be read (" + failure.what() +
                         ") nor moved aside (" + moveFailure.what() + "); starting from defaults");
        }
        return;
    }
    // From here the good entries are already in memory, but the file still holds the bad ones. The
    // next Write replaces it without them, so the copy is what preserves them.
    if (dropped.empty()) return;
    std::string list;
    for (const auto& problem : dropped) list += (list.empty() ? "" : "; ") + problem;
    try {
        const auto aside = KeepAside(file, false);
        Log::Warning("preferences file " + file.string() + ": dropped " + list +
                     "; the other settings are kept; a copy of the file is " + aside.string());
    } catch (const std::exception& copyFailure) {
        Log::Warning("preferences file " + file.string() + ": dropped " + list +
                     "; the other settings are kept; no copy could be made (" + copyFailure.what() + ")");
    }
}

// After Close, the next read or change opens the default folder again, whichever folder was open
// before.
void EnsureOpen() {
    if (!State().open) Preferences::Open(Preferences::DefaultDirectory());
}

}  // namespace

// The temporary file sits beside the target so that the rename stays within one file system, where
// it replaces the old file in a single step. Its name must match the one Load removes after an
// interrupted write.
void WriteFileAtomically(const std::filesystem::path& file, const std::string& contents) {
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) ThrowErrno("creating " + temporary.string());
    try {
        WriteAll(fd, contents, temporary.string());
        // The contents must reach the disk before the rename; otherwise a power loss could leave
        // the new name pointing at missing data.
        if (::fsync(fd) != 0) ThrowErrno("flushing " + temporary.string());
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.c_str());
        // The exception already carries its error code, so the cleanup calls above cannot alter
        // what is reported.
        throw;
    }
    if (::close(fd) != 0) ThrowErrno("closing " + temporary.string());
    if (::rename(temporary.c_str(), file.c_str()) != 0) ThrowErrno("replacing " + file.string());
    // Make the rename itself durable.
    const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the new contents are already in place, so failing to open the folder is not an
    // error.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Tries the platform's folder, then XDG_CONFIG_HOME, then HOME, then the working directory, then
// the temporary folder. Relative paths in the two variables are passed over, since their meaning
// would change with the working directory. Nothing is created here.
std::filesystem::path Preferences::DefaultDirectory() {
    if (auto chosen = platform::PreferencesDirectory()) return *chosen;  // the browser's stored folder
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "tessarin";
    std::error_code ec;
    const char* home = std::getenv("HOME");
    if (home && *home && std::filesystem::path(home).is_absolute() && std::filesystem::is_directory(home, ec))
        return std::filesystem::path(home) / ".config" / "tessarin";
    // No home to keep them in (and none is made up): said once, with the place used instead.
    const std::string why =
        !home || !*home ? "HOME is not set" : "HOME (" + std::string(home) + ") is not a folder";
    // The user id in the temporary folder's name keeps users of one machine apart.
    std::filesystem::path fallback;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (!ec && std::filesystem::is_directory(here, ec))
        fallback = here / ".tessarin";
    else
        fallback = std::filesystem::temp_directory_path(ec) / ("tessarin-" + std::to_string(::getuid()));
    Log::Warning(why + " and XDG_CONFIG_HOME names no folder: settings go to " + fallback.string());
    return fallback;
}

// Changes still waiting from Saving::Later are discarded by the reload, so call Save or Close
// before switching folders. The directory has to be set before Load, which asks FilePath for it.
void Preferences::Open(const std::filesystem::path& directory) {
    auto& state = State();
    state.open = true;
    state.directory = directory;
    state.writeFailureReported = false;
    state.unsaved = false;
    state.readOnly = false;
    Load();
}

void Preferences::Close() {
    // Must run while the store is still marked open, because Save does nothing otherwise.
    Save();
    State().open = false;
    State().values.clear();
}

void Preferences::Save() {
    if (State().open && State().unsaved) Write();
}

bool Preferences::IsOpen() {
    return State().open;
}

std::filesystem::path Preferences::FilePath() {
    return State().directory / kFileName;
}

Preferences::Values& Preferences::Store() {
    EnsureOpen();
    return State().values;
}

int Preferences::GetInt(const std::string& key, int fallback) {
    auto& values = Store();
    auto it = values.find(key);
    if (it == values.end() || !std::holds_alternative<int>(it->second)) return fallback;
    return std::get<int>(it->second);
}

float Preferences::GetFloat(const std::string& key, float fallback) {
    auto& values = Store();
    auto it = values.find(key);
    if (it == values.end() || !std::holds_alternative<float>(it->second)) return fallback;
    return std::get<float>(it->second);
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) {
    auto& values = Store();
    auto it = values.find(key);
    if (it == values.end() || !std::holds_alternative<std::string>(it->second)) return fallback;
    return std::get<std::string>(it->second);
}

void Preferences::SetInt(const std::string& key, int value) {
    Set(key, value);
}

void Preferences::SetFloat(const std::string& key, float value, Saving saving) {
    // JSON has no NaN or infinity; such a value could never be read back.
    if (!std::isfinite(value))
        throw std::invalid_argument("preference '" + key + "' must be a finite number");
    Set(key, value, saving);
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

bool Preferences::HasKey(const std::string& key) {
    return Store().count(key) != 0;
}

void Preferences::DeleteKey(const std::string& key) {
    // Deleting a key that is not there leaves the file untouched.
    if (Store().erase(key) != 0) Write();
}

void Preferences::DeleteAll() {
    Store().clear();
    Write();
}

void Preferences::Set(const std::string& key, Value value, Saving saving) {
    auto& values = Store();
    auto it = values.find(key);
    // Variants are equal only if type and value both match, so int 1 replacing float 1.0 counts as
    // a change. An equal value returns before any write, even with Saving::Now; earlier Later
    // changes then still wait for Save, Close or another write.
    if (it != values.end() && it->second == value) return;
    values[key] = std::move(value);
    State().unsaved = true;
    if (saving == Saving::Now) Write();
}

// Writes the whole map, so one immediate change also stores those made earlier with Saving::Later.
void Preferences::Write() {
    auto& state = State();
    state.unsaved = false;
    // Settings still work for this session, but only in memory.
    if (state.readOnly) return;  // said when the store was opened
    try {
        WriteFileAtomically(FilePath(), Serialize(state.values));
        state.writeFailureReported = false;
        platform::StorageWritten();
    } catch (const std::exception& failure) {
        // The values stay in memory; the next change tries again.
        if (!state.writeFailureReported)
            Log::Error(std::string("preferences could not be saved: ") + failure.what());
        state.writeFailureReported = true;
    }
}

// The strict form of ParseEntries: one bad entry rejects the whole text, and the first problem
// becomes the message.
Preferences::Values Preferences::Parse(const std::string& text) {
    std::vector<std::string> dropped;
    Values values = ParseEntries(text, dropped);
    if (!dropped.empty()) throw std::runtime_error(dropped.front());
    return values;
}

// Expects entries such as "volume": {"float": 0.5}, where the inner key names the type. Text that
// is no JSON object throws; a bad entry only adds a line to `dropped`.
Preferences::Values Preferences::ParseEntries(const std::string& text, std::vector<std::string>& dropped) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax errors: a number too large for a double is out_of_range.
        throw std::runtime_error(std::string("not valid JSON: ") + e.what());
    }
    if (!json.is_object()) throw std::runtime_error("the top level is not an object");
    Values values;
    for (const auto& [key, entry] : json.items()) {
        if (!entry.is_object() || entry.size() != 1) {
            dropped.push_back("entry '" + key + "' is not {\"int\"|\"float\"|\"string\": value}");
            continue;
        }
        const auto first = entry.begin();
        const std::string& type = first.key();
        const nlohmann::json& value = first.value();
        // The parser stores non-negative integers as unsigned, so they are compared as unsigned:
        // 18446744073709551615 read as signed would become -1 and pass. 3000000000 exceeds
        // 2147483647 and is dropped. A value written as 1.0 is no integer and falls to the last
        // branch.
        if (type == "int" && value.is_number_integer()) {
            // Beyond 64 bits the parser keeps an unsigned or a double; either way out of range.
            const bool fits = value.is_number_unsigned() ? value.get<unsigned long long>() <= INT32_MAX
                                                         : value.get<long long>() >= INT32_MIN &&
                                                               value.get<long long>() <= INT32_MAX;
            if (!fits) {
                dropped.push_back("entry '" + key + "' is out of range");
                continue;
            }
            values[key] = static_cast<int>(value.get<long long>());
        } else if (type == "float" && value.is_number()) {
            // Beyond float range it would read as infinity and be written back
            // as null, which the next start could not read.
            const auto wide = value.get<double>();
            // The largest float is about 3.4e38, so 1e39 is a valid double but is dropped here.
            // Whole numbers are accepted too: {"float": 1} reads as 1.0.
            if (!(std::fabs(wide) <= std::numeric_limits<float>::max())) {
                dropped.push_back("entry '" + key + "' is out of range");
                continue;
            }
            values[key] = static_cast<float>(wide);
        } else if (type == "string" && value.is_string()) {
            values[key] = value.get<std::string>();
        } else {
            dropped.push_back("entry '" + key + "' has an unknown type or a value of the wrong kind");
        }
    }
    return values;
}

// The type is written next to the value because a bare number would not say whether it was an int
// or a float. ParseEntries must accept whatever is produced here.
std::string Preferences::Serialize(const Values& values) {
    // Starting from an object makes an empty map come out as {} rather than null, which
    // ParseEntries would reject.
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value))
            json[key] = {{"int", *i}};
        else if (const float* f = std::get_if<float>(&value))
            json[key] = {{"float", *f}};
        else
            json[key] = {{"string", std::get<std::string>(value)}};
    }
    // dump throws on a string that is not valid UTF-8; Write catches that and reports it like any
    // other failed save.
    return json.dump(2) + "\n";
}

}  // namespace tessarin
