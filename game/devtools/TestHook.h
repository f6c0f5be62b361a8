#pragma once
// For tests that play the real executable from outside (TESSARIN_TEST_HOOK=FILE):
// every frame the file is rewritten with where the usable buttons and the
// tiles are on screen, in window pixels from the top left, as a player sees them.
#include <string>

namespace tessarin {

class TestHook {
public:
    static void Install(const std::string& file);
    // The picture of this frame as text (what Install writes).
    static std::string Describe();
};

}  // namespace tessarin
