#include "engine/core/Log.h"

#include <cxxabi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <typeinfo>

namespace tessarin {
namespace {

// Keeps memory bounded in long runs; the newest entries matter most.
constexpr std::size_t kMaxEntries = 10000;

// A warning or error seen this many times distinct messages back is forgotten;
// the count table stays small however varied the messages are.
constexpr std::size_t kMaxCounted = 4096;

// Start-up reads files on a worker while the window opens, so any thread may log.
struct LogState {
    std::mutex mutex;
    std::vector<LogEntry> entries;
    std::map<std::pair<LogLevel, std::string>, std::uint64_t> seen;
    bool echo = true;
};

LogState& State() {
    static auto* state = new LogState();  // process-long: failures may be logged during exit
    return *state;
}

bool IsPowerOfTen(std::uint64_t n) {
    while (n >= 10 && n % 10 == 0) n /= 10;
    return n == 1;
}

void Store(LogLevel level, const std::string& message) {
    auto& state = State();
    if (state.entries.size() >= kMaxEntries)
        state.entries.erase(state.entries.begin(), state.entries.begin() + kMaxEntries / 2);
    state.entries.push_back({level, message});
    if (!state.echo) return;
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, message.c_str());
}

// A warning or error that comes back (every frame, say) is written the first
// time, then only at its 10th, 100th, ... time, with the count.
void Write(LogLevel level, const std::string& message) {
    const std::lock_guard lock(State().mutex);
    if (level == LogLevel::Info) return Store(level, message);
    auto& seen = State().seen;
    if (seen.size() >= kMaxCounted) seen.clear();
    const std::uint64_t count = ++seen[{level, message}];
    if (count == 1)
        Store(level, message);
    else if (IsPowerOfTen(count))
        Store(level, message + " (" + std::to_string(count) + " times so far)");
}

}  // namespace

void Log::Info(const std::string& message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(const std::string& message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(const std::string& message) {
    Write(LogLevel::Error, message);
}

std::string Log::TypeName(const std::exception& failure) {
    return Demangle(typeid(failure).name());
}

std::string Log::Demangle(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // The namespace adds nothing for a reader of the log.
    if (name.rfind("tessarin::", 0) == 0) name.erase(0, 10);
    return name;
}

void Log::Exception(const std::exception& failure, const std::string& context) {
    Error(TypeName(failure) + ": " + failure.what() + " (" + context + ")");
}

void Log::UnknownException(const std::string& context) {
    Error("unknown failure (" + context + ")");
}

const std::vector<LogEntry>& Log::Entries() {
    return State().entries;
}

std::vector<std::string> Log::Errors() {
    const std::lock_guard lock(State().mutex);
    std::vector<std::string> errors;
    for (const auto& entry : State().entries)
        if (entry.level == LogLevel::Error) errors.push_back(entry.message);
    return errors;
}

std::uint64_t Log::Count(LogLevel level, const std::string& message) {
    const std::lock_guard lock(State().mutex);
    const auto& seen = State().seen;
    const auto it = seen.find({level, message});
    return it == seen.end() ? 0 : it->second;
}

void Log::Clear() {
    const std::lock_guard lock(State().mutex);
    State().entries.clear();
    State().seen.clear();
}
void Log::SetEcho(bool echo) {
    State().echo = echo;
}

}  // namespace tessarin
