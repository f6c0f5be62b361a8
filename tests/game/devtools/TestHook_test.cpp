// What the test hook lists and the automatic player may click: only widgets a
// click would reach, in the real scenes with their overlays open.
#include "game/devtools/TestHook.h"
#include "game/devtools/ClickTarget.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

class TestHookTest : public GameScenes {};

bool Lists(const std::string& picture, const std::string& line) {
    return picture.find('\n' + line + ' ') != std::string::npos;
}

bool Reachable(const char* name) {
    auto object = FindGameObject(name);
    auto widget = object ? object->GetComponent<Selectable>() : Ref<Selectable>();
    return widget && ClickPoint(*widget).has_value();
}

TEST_F(TestHookTest, ListsOnlyWhatAClickWouldReachPastTheOverlays) {
    ToMenu();
    std::string picture = TestHook::Describe();
    EXPECT_TRUE(Lists(picture, std::string("button ") + widget::kEasyButton)) << picture;
    EXPECT_FALSE(Lists(picture, std::string("button ") + widget::kSettingsDone)) << picture;

    // The settings lie over the menu: its buttons are still enabled but a click lands on the settings.
    Click(widget::kSettingsButton);
    Frames(30);
    picture = TestHook::Describe();
    EXPECT_TRUE(Lists(picture, std::string("button ") + widget::kSettingsDone)) << picture;
    EXPECT_TRUE(Lists(picture, std::string("toggle ") + widget::kMirrorToggle)) << picture;
    EXPECT_FALSE(Lists(picture, std::string("button ") + widget::kEasyButton)) << picture;
    EXPECT_FALSE(Reachable(widget::kEasyButton));
    EXPECT_TRUE(Reachable(widget::kSettingsDone));

    Click(widget::kSettingsDone);
    Click(widget::kEasyButton);
    Frames(30);
    EXPECT_TRUE(Reachable(widget::kPauseButton));
    Click(widget::kPauseButton);
    Frames(30);
    picture = TestHook::Describe();
    EXPECT_TRUE(Lists(picture, std::string("button ") + widget::kResumeButton)) << picture;
    EXPECT_FALSE(Lists(picture, std::string("button ") + widget::kPauseButton))
        << "the pause screen covers the top bar\n"
        << picture;
}

}  // namespace
}  // namespace tessarin
