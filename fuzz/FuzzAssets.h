#pragma once
// Shared by the fuzz targets: an asset root that sees the real assets (so a
// record can name real meshes, materials and sounds) plus one file, the input,
// which each run rewrites; and the check that a rejected input failed cleanly.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/Errors.h"

namespace tessarin::fuzz {

class FuzzAssets {
public:
    // Resource path of the input file ("fuzz/Input").
    static constexpr const char* kInput = "fuzz/Input";

    // Writes the bytes as the input file's text and forgets every cached asset
    // that could have been read from an earlier input.
    static void WriteInput(const std::uint8_t* data, std::size_t size);
    static const std::string& Root();
};

// Aborts with the exception's type and message: libFuzzer keeps the input.
[[noreturn]] void Unexpected(const char* what, const std::exception* failure);

// Runs `parse`; a rejection must be an AssetError / std::runtime_error with a
// message (naming a file under the asset root when `namesFile`). A null
// reference, a logic error or any other exception type counts as a crash.
template <typename Parse>
void ExpectCleanResult(Parse&& parse, bool namesFile) {
    try {
        parse();
    } catch (const NullReferenceError& failure) {
        Unexpected("a null reference while reading", &failure);
    } catch (const std::runtime_error& failure) {
        const std::string message = failure.what();
        if (message.empty()) Unexpected("a rejection without a message", &failure);
        if (namesFile && message.find(FuzzAssets::Root()) == std::string::npos)
            Unexpected("a rejection that names no file", &failure);
    } catch (const std::exception& failure) {
        Unexpected("an exception of an unexpected type", &failure);
    }
}

}  // namespace tessarin::fuzz
