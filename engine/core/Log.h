#pragma once
// The error log: every message goes to stderr and is kept, so tests and the
// end-to-end hook can read what was reported. A warning or error that recurs
// is written once, then again only with its count at the 10th, 100th, ... time.

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace tessarin {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    static void Info(const std::string& message);
    static void Warning(const std::string& message);
    static void Error(const std::string& message);
    // Writes a caught failure as "Type: message (context)".
    static void Exception(const std::exception& failure, const std::string& context);
    // For failures that are not std::exception.
    static void UnknownException(const std::string& context);

    static const std::vector<LogEntry>& Entries();
    static std::vector<std::string> Errors();
    // How many times this warning or error was reported since the last Clear.
    static std::uint64_t Count(LogLevel level, const std::string& message);
    static void Clear();
    // Quiet mode keeps entries but writes nothing to stderr (noisy tests).
    static void SetEcho(bool echo);

    static std::string TypeName(const std::exception& failure);
    // A readable type name from typeid(...).name(), without our namespace.
    static std::string Demangle(const char* mangled);
};

}  // namespace tessarin
