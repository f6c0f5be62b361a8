// A volume slider dragged on the real settings screen: heard at every step,
// written to the preferences file once, when the drag ends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/assets/Assets.h"
#include "engine/ui/Slider.h"
#include "game/gameplay/UserPreferences.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

using SettingsSliderTest = GameScenes;

ino_t Inode(const std::filesystem::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(SettingsSliderTest, ADragIsWrittenOnceWhenItEnds) {
    ToMenu();
    Click("Settings Button");
    ASSERT_TRUE(Shown("Settings"));
    const auto file = Preferences::FilePath();
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string before = Assets::ReadText(file);
    const ino_t written = Inode(file);  // each write renames a new file over the old

    auto slider = FindGameObject("Music Volume")->GetComponent<Slider>();
    const auto track = slider->GetComponent<RectTransform>()->ScreenRect();
    glm::vec2 at{track.Max().x - 1.0f, track.Center().y};
    MouseEvent(SDL_MOUSEMOTION, at);
    MouseEvent(SDL_MOUSEBUTTONDOWN, at);
    Frames(1);
    float heard = UserPreferences::MusicVolume();
    for (int step = 0; step < 30; ++step) {
        at.x -= track.Size().x / 40.0f;
        MouseEvent(SDL_MOUSEMOTION, at);
        Frames(1);
        // Past the drag threshold, every step is heard.
        if (step > 0) {
            EXPECT_LT(UserPreferences::MusicVolume(), heard) << "step " << step << ": applied as it moves";
        }
        heard = UserPreferences::MusicVolume();
        ASSERT_EQ(Inode(file), written) << "step " << step << ": nothing written during the drag";
    }
    EXPECT_EQ(Assets::ReadText(file), before);
    MouseEvent(SDL_MOUSEBUTTONUP, at);
    Frames(1);
    EXPECT_NE(Inode(file), written) << "written when the drag ends";
    const auto stored = Preferences::Parse(Assets::ReadText(file));
    ASSERT_TRUE(stored.count("MusicVolume"));
    EXPECT_FLOAT_EQ(std::get<float>(stored.at("MusicVolume")), heard);
    EXPECT_LT(heard, 0.5f);
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

}  // namespace
}  // namespace tessarin
