// Two finishing touches of the real screens: the words of the button the keys
// have selected take another colour, and a screen's dimming backdrop fades in
// each time the screen is shown, on real time (its screen may stop the clock).
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/gameplay/KeyCodes.h"
#include "game/gameplay/UserPreferences.h"
#include "game/scenes/UiKit.h"
#include "game/ui/ButtonTransitionTextColor.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

class SelectionAndFadesTest : public GameScenes {
protected:
    static void Press(std::int32_t key) {
        Key(key, SDL_KEYDOWN);
        Frames(1);
        Key(key, SDL_KEYUP);
        Frames(1);
    }
    static Color LabelColor(const std::string& button) {
        return FindGameObject(button + " Label")->GetComponent<Text>()->GetColor();
    }
    static bool Selected(const std::string& name) {
        auto selected = EventSystem::CurrentSelectedGameObject();
        return selected && selected->Name() == name;
    }
    static float Alpha(const std::string& name) {
        return FindGameObject(name)->GetComponent<UIImage>()->GetColor().a;
    }
};

TEST_F(SelectionAndFadesTest, TheSelectedButtonsWordsTakeTheirOwnColour) {
    ToMenu();
    for (int i = 0; i < 12 && !Selected(widget::kHowToPlayButton); ++i) Press(KeyCodes::Tab);
    ASSERT_TRUE(Selected(widget::kHowToPlayButton)) << "Tab never reached the help button";
    EXPECT_EQ(LabelColor(widget::kHowToPlayButton), UiKit::kSelectedText);
    EXPECT_EQ(LabelColor(widget::kSettingsButton), UiKit::kText);
    ASSERT_NE(UiKit::kSelectedText, UiKit::kText);

    // Every other button that shows its selection this way reads as normal.
    for (auto& transition : FindObjectsOfType<ButtonTransitionTextColor>()) {
        if (transition->Owner().Name() == widget::kHowToPlayButton) continue;
        EXPECT_EQ(transition->_label->GetColor(), transition->_normalColor) << transition->Owner().Name();
    }

    // The selection moves on: the next frame the help button's words are plain again.
    for (int i = 0; i < 12 && !Selected(widget::kSettingsButton); ++i) Press(KeyCodes::Tab);
    ASSERT_TRUE(Selected(widget::kSettingsButton));
    EXPECT_EQ(LabelColor(widget::kSettingsButton), UiKit::kSelectedText);
    EXPECT_EQ(LabelColor(widget::kHowToPlayButton), UiKit::kText);
}

TEST_F(SelectionAndFadesTest, AScreensBackdropFadesInOnRealTimeEachTimeItIsShown) {
    UserPreferences::SetFlipRuleEnabled(false);
    UserPreferences::SetRotateRuleEnabled(false);
    ToMenu();
    Click(widget::kEasyButton);
    RunSeconds(1.0f);
    const std::string backdrop = "Pause Backdrop";
    for (int showing = 0; showing < 2; ++showing) {
        Click(widget::kPauseButton);
        ASSERT_TRUE(Shown(widget::kPauseScreen));
        ASSERT_EQ(Time::TimeScale(), 0.0f) << "the pause stops the clock";
        // Two frames in (the click's own frames), the board still shows through.
        EXPECT_LT(Alpha(backdrop), 0.5f * UiKit::kScrim.a) << "showing " << showing;
        float last = Alpha(backdrop);
        bool rising = true;
        for (int frame = 0; frame < 30; ++frame) {
            Frames(1);
            rising = rising && Alpha(backdrop) >= last;
            last = Alpha(backdrop);
        }
        EXPECT_TRUE(rising) << "the fade went back";
        EXPECT_FLOAT_EQ(last, UiKit::kScrim.a) << "the fade ends on the scrim's colour";
        Click(widget::kResumeButton);
        ASSERT_FALSE(Shown(widget::kPauseScreen));
    }
}

}  // namespace
}  // namespace tessarin
