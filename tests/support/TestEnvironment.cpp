// Every test executable checks that ctest handed it the whole headless
// environment: a lost variable means real sound on a machine with a card, or
// a test that fails only where no card is present.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(TestEnvironmentTest, EveryTestRunsHeadlessSilentAndOnTheSourceAssets) {
    const char* video = std::getenv("SDL_VIDEODRIVER");
    const char* audio = std::getenv("ALSOFT_DRIVERS");
    const char* assets = std::getenv("TESSARIN_ASSETS");
    ASSERT_NE(video, nullptr);
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(assets, nullptr);
    EXPECT_STREQ(video, "offscreen");
    EXPECT_STREQ(audio, "null");
    EXPECT_EQ(std::string(assets), std::string(TESSARIN_SOURCE_DIR) + "/assets");
}

}  // namespace
