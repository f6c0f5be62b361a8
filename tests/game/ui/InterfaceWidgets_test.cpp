// The game's small interface components on real widgets, through the frame loop.
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "game/ui/ButtonTransitionTextColor.h"
#include "game/ui/CanvasScalerAspect.h"
#include "game/ui/GameSettingsResizer.h"
#include "game/ui/ImageFadeOnEnable.h"
#include "game/ui/ToggleLabel.h"
#include "game/ui/VersionUI.h"
#include "tests/engine/ui/UIFixture.h"

namespace tessarin {
namespace {

// Adds nothing to UITest but a suite name. The tests put one game component on freshly made
// widgets and read back what it did to them: a scaler's match, a cell size, a colour or a text.
class InterfaceWidgetsTest : public UITest {};

TEST_F(InterfaceWidgetsTest, ScalerFollowsWidthUpTo16By9AndHeightBeyond) {
    struct Case {
        int width, height;
        float match;
    };
    // The last case is a single pixel wider than 16:9 and already expects 1, so the match switches
    // at once and is not blended.
    const Case cases[] = {
        {1920, 1080, 0.0f}, {2340, 1080, 1.0f}, {1080, 2340, 0.0f}, {1024, 768, 0.0f}, {1921, 1080, 1.0f}};
    for (const Case& c : cases) {
        Resize(c.width, c.height);
        FrameLoop::Reset();
        SceneManager::LoadSceneNow("UI Test");
        // The match starts at 0.5, which no case expects, so a component that did nothing would
        // fail each of them.
        auto canvas = MakeCanvas({1920, 1080}, 0.5f);
        canvas->Owner().AddComponent<CanvasScalerAspect>();
        Frames(1);
        EXPECT_EQ(canvas->GetComponent<CanvasScaler>()->MatchWidthOrHeight, c.match)
            << c.width << " x " << c.height;
    }
    // 2340 x 1080 keeps the interface at its reference height, so it is not shrunk by the extra width.
    Resize(2340, 1080);
    FrameLoop::Reset();
    SceneManager::LoadSceneNow("UI Test");
    auto canvas = MakeCanvas({1920, 1080});
    canvas->Owner().AddComponent<CanvasScalerAspect>();
    Frames(1);
    // Matching the width instead would give 2340 / 1920, about 1.22.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
}

TEST_F(InterfaceWidgetsTest, SettingsGridKeepsTwoColumnsThatFillItsWidth) {
    auto canvas = MakeCanvas();
    auto grid = Widget("grid", *canvas, {20, 20}, {600, 300});
    auto layout = grid->Owner().AddComponent<GridLayoutGroup>();
    layout->Spacing = {20, 10};
    // The width of 50 is there to be replaced, while the height of 70 has to survive.
    layout->CellSize = {50, 70};
    grid->Owner().AddComponent<GameSettingsResizer>();
    auto first = Widget("first", *grid, {0, 0}, {1, 1});
    auto second = Widget("second", *grid, {0, 0}, {1, 1});
    Frames(1);
    EXPECT_EQ(layout->CellSize, glm::vec2(290, 70)) << "(600 - 20) / 2, and the height stays";
    // The column starts at 20 + 290 + 20 = 330. With y running upward, the first row hangs from
    // the grid's top edge: 20 + 300 - 70 = 250.
    EXPECT_EQ(second->CanvasRect(), (Rect{330, 250, 290, 70}))
        << "the second column ends at the grid's right edge";
    // The resizer must notice a new width by itself in the next frame: (400 - 20) / 2 = 190.
    grid->SizeDelta.x = 400;
    Frames(1);
    EXPECT_FLOAT_EQ(layout->CellSize.x, 190.0f);
}

TEST_F(InterfaceWidgetsTest, ImageFadeClampsItsResponseAndRestartsWhenShownAgain) {
    auto canvas = MakeCanvas();
    auto image = Panel("fader", *canvas, {0, 0}, {100, 100}, Color(1));
    auto fade = image->Owner().AddComponent<ImageFadeOnEnable>();
    // The response runs from -1 to 2: below 0 at the start, past 1 before the end.
    fade->_response = AnimationCurve::Linear(0.0f, -1.0f, 1.0f, 2.0f);
    fade->_startColor = {1, 0, 0, 1};
    fade->_endColor = {0, 0, 1, 0};
    fade->_duration = 1.0f;
    // Switching the object off and on starts the fade afresh with the fields set above.
    image->Owner().SetActive(false);
    image->Owner().SetActive(true);
    // Real time: the fade runs with the game paused.
    Time::SetTimeScale(0.0f);
    Frames(1);
    EXPECT_EQ(image->GetColor(), fade->_startColor) << "a response below 0 shows the start colour";
    // The response at time t is 3t - 1, which leaves the range 0 to 1 before a third of a second
    // and after two thirds. Halfway through, it is 0.5 and no clamping is involved.
    Frames(30);  // the last update saw 0.5 s: a response of 0.5
    const Color half = image->GetColor();
    EXPECT_NEAR(half.r, 0.5f, 1e-4f);
    EXPECT_NEAR(half.b, 0.5f, 1e-4f);
    EXPECT_NEAR(half.a, 0.5f, 1e-4f) << "alpha fades with the rest";
    Frames(30);
    EXPECT_EQ(image->GetColor(), fade->_endColor) << "a response of 2 shows the end colour, not beyond it";
    image->Owner().SetActive(false);
    image->Owner().SetActive(true);
    // No frame has run since the object was shown, so enabling the component must itself put the
    // start colour back; otherwise the end colour would still be visible.
    EXPECT_EQ(image->GetColor(), fade->_startColor) << "shown again, it starts over";
    EXPECT_EQ(fade->Timer(), 0.0f);
    Time::SetTimeScale(1.0f);
    // A zero duration jumps to the end of the response instead of dividing by zero.
    fade->_duration = 0.0f;
    Frames(1);
    EXPECT_EQ(image->GetColor(), fade->_endColor);
}

TEST_F(InterfaceWidgetsTest, ButtonTextTakesTheSelectedColourOnlyWhileItsButtonIsSelected) {
    auto canvas = MakeCanvas();
    auto play = MakeButton("play", *canvas, {50, 50}, {200, 60});
    auto quit = MakeButton("quit", *canvas, {300, 50}, {200, 60});
    auto label = Widget("label", *play, {0, 0}, {200, 60})->Owner().AddComponent<Text>();
    label->SetText("Play");
    auto textColor = play->Owner().AddComponent<ButtonTransitionTextColor>();
    textColor->_label = label;
    textColor->_selectedColor = {1, 0.8f, 0, 1};
    textColor->_normalColor = {0.2f, 0.2f, 0.2f, 1};
    Frames(1);
    EXPECT_EQ(label->GetColor(), textColor->_normalColor);
    Click(CenterOf(*play));
    EXPECT_EQ(label->GetColor(), textColor->_selectedColor);
    EventSystem::SetSelectedGameObject(&quit->Owner());
    Frames(1);
    EXPECT_EQ(label->GetColor(), textColor->_normalColor)
        << "back to normal in the frame after another widget is selected";
    // The left arrow moves the selection from quit, at x = 300, to play, at x = 50, with no
    // pointer involved.
    Press(SDLK_LEFT);
    EXPECT_EQ(label->GetColor(), textColor->_selectedColor) << "selection by keyboard counts the same";
}

TEST_F(InterfaceWidgetsTest, ToggleTextFollowsWhetherItsToggleCanBeUsed) {
    auto canvas = MakeCanvas();
    // The panel stands between canvas and toggle so that a CanvasGroup can be added above the
    // toggle later in the test.
    auto panel = Panel("panel", *canvas, {0, 0}, {400, 200}, Color(0.1f));
    auto toggle = MakeToggle("toggle", *panel, {10, 10}, {300, 40});
    toggle->Colors.NormalColor = {0, 1, 0, 1};
    toggle->Colors.DisabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    // The label sits two levels below the toggle; it finds the nearest toggle above it.
    auto row = Widget("row", *toggle, {0, 0}, {300, 40});
    auto label = Widget("label", *row, {50, 0}, {250, 40})->Owner().AddComponent<Text>();
    label->SetText("Mirror tiles");
    label->Owner().AddComponent<ToggleLabel>();
    Frames(1);
    EXPECT_EQ(label->GetColor(), toggle->Colors.NormalColor);
    toggle->Interactable = false;
    Frames(1);
    EXPECT_EQ(label->GetColor(), toggle->Colors.DisabledColor);
    // The toggle is made usable again before the group is added, so the disabled colour expected
    // next can only come from the group.
    toggle->Interactable = true;
    panel->Owner().AddComponent<CanvasGroup>()->Interactable = false;
    Frames(1);
    EXPECT_EQ(label->GetColor(), toggle->Colors.DisabledColor)
        << "a group above that stops interaction counts too";
}

TEST_F(InterfaceWidgetsTest, VersionLabelShowsTheApplicationVersion) {
    auto canvas = MakeCanvas();
    auto label = Widget("version", *canvas, {0, 0}, {200, 40})->Owner().AddComponent<Text>();
    auto versionObject = GameObject::Create("Version", &canvas->GetTransform());
    // While the object is inactive the component can be added and given its label. Activating it
    // then writes the text at once; no frame is run in this test.
    versionObject->SetActive(false);
    auto version = versionObject->AddComponent<VersionUI>();
    version->_versionLabel = label;
    versionObject->SetActive(true);
    // With an empty version the comparison below would pass on a bare prefix, so the test stops
    // here instead.
    ASSERT_FALSE(Application::Version().empty());
    EXPECT_EQ(label->GetText(), "v. " + Application::Version());
    // Searching backward from position 0 can match only at the very start, which makes this a
    // prefix check.
    EXPECT_EQ(label->GetText().rfind("v. ", 0), 0u);

    // This object is active from the start, so the component is enabled before it could be given a
    // label. The error is expected in the log, not as an exception reaching the test.
    auto bare = GameObject::Create("Bare version");
    bare->AddComponent<VersionUI>();
    EXPECT_TRUE(LogHas("NullReferenceError")) << "a version component without its label fails by name";
}

}  // namespace
}  // namespace tessarin
