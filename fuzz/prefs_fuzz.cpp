// The preferences file parser on arbitrary text. An accepted file must be
// written back as a file that reads the same values, or the next start would
// find it unreadable and lose the player's settings.

#include <cstdint>
#include <string>

#include "engine/prefs/Preferences.h"
#include "fuzz/FuzzAssets.h"

using namespace tessarin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Preferences::Values values;
    bool accepted = false;
    fuzz::ExpectCleanResult(
        [&] {
            values = Preferences::Parse(text);
            accepted = true;
        },
        false);
    if (!accepted) return 0;
    try {
        if (Preferences::Parse(Preferences::Serialize(values)) != values)
            fuzz::Unexpected("an accepted file reads back different values", nullptr);
    } catch (const std::exception& failure) {
        fuzz::Unexpected("an accepted file cannot be written back and read again", &failure);
    }
    return 0;
}
