// Buttons, toggles, sliders, fade groups and keyboard navigation, driven by
// mouse and key events through the real frame loop.
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/PointerEventSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UIFixture.h"

namespace tessarin {
namespace {

// A 3D object that records what the pointer did to it.
class TileWitness : public Component, public IPointerDownHandler, public IPointerClickHandler {
public:
    // Kept in order of arrival, so a test can compare the whole sequence and not just a count.
    std::vector<std::string> events;
    void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
    void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
};

class WidgetsTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        canvas = MakeCanvas();
    }
    // Made anew for each test after the scene is loaded. It has no scaler, so widget positions and
    // mouse points use the same numbers.
    Ref<Canvas> canvas;
};

// The same screen point is clicked under different group settings, with the tile behind it
// throughout. Two counters tell who received each click: the button's own count and the witness's
// event list.
TEST_F(WidgetsTest, AClickOnAButtonOverATileReachesTheButtonOnly) {
    // A tile under the middle of the screen, seen by the main camera from above.
    auto cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform().SetPosition({0, 10, 0});
    // Pitched 90 degrees, the camera looks straight down at the tile at the origin, so the tile
    // lies behind the button at the screen's centre and also reaches past its left side.
    cameraObject->GetTransform().SetRotation(Euler(90, 0, 0));
    cameraObject->AddComponent<Camera>();
    auto tile = GameObject::Create("Player Tile");
    tile->AddComponent<BoxCollider>()->Size = {6, 0.2f, 6};
    auto witness = tile->AddComponent<TileWitness>();

    // Covers x from 270 to 370 and y from 150 to 210. (320, 180) is its centre, and (250, 180) is
    // 20 pixels to the left of it.
    auto button = MakeButton("button", *canvas, {270, 150}, {100, 60});
    int clicks = 0;
    button->OnClick.Add([&] { ++clicks; });
    // A label over the button belongs to it: a click on the text is a click on the button.
    auto label = Widget("label", *button, {0, 0}, {100, 60})->Owner().AddComponent<Text>();
    label->SetText("Play");
    label->RaycastTarget = true;

    Click({320, 180});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(witness->events.empty()) << "the tile under the button hears nothing";

    Click({250, 180});  // beside the button: the tile takes it
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(witness->events, (std::vector<std::string>{"down", "click"}));

    // A fade group that lets the pointer through, and one faded out, both uncover the tile.
    witness->events.clear();
    // The group sits on the button's own object and governs the label below it too. Otherwise the
    // label, which is a raycast target, would still catch the pointer.
    auto group = button->Owner().AddComponent<CanvasGroup>();
    group->BlocksRaycasts = false;
    Click({320, 180});
    group->BlocksRaycasts = true;
    group->Alpha = 0.0f;
    Click({320, 180});
    EXPECT_EQ(clicks, 1);
    // Two clicks reached the tile, each leaving a "down" and a "click".
    EXPECT_EQ(witness->events.size(), 4u);
    // Alpha is still 0 here, so this flag alone gives the pointer back to the button.
    group->IgnoreInputWhenTransparent = false;  // invisible but still there, when asked for
    Click({320, 180});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(witness->events.size(), 4u);
}

// The first half walks one button through its states with no fade, so one frame is enough to show
// each tint. The second half times fades on another button while the time scale is 0.
TEST_F(WidgetsTest, ButtonTintFollowsItsStateAndFadesInRealTime) {
    auto button = MakeButton("button", *canvas, {100, 100}, {100, 50});
    auto other = MakeButton("other", *canvas, {300, 100}, {100, 50});
    ColorBlock colors;
    colors.NormalColor = {1, 1, 1, 1};
    colors.HighlightedColor = {0.9f, 0.9f, 0.9f, 1};
    colors.PressedColor = {0.5f, 0.5f, 0.5f, 1};
    colors.SelectedColor = {0, 0, 1, 1};
    colors.DisabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    colors.ColorMultiplier = 1.0f;
    colors.FadeDuration = 0.0f;
    button->Colors = colors;
    // Reads the graphic again at each call, so every check sees the tint left by the latest frame.
    const auto tint = [&] { return button->TargetGraphic->Tint(); };

    Frames(1);
    EXPECT_EQ(tint(), colors.NormalColor);
    MouseEvent(SDL_MOUSEMOTION, CenterOf(*button));
    Frames(1);
    EXPECT_EQ(button->CurrentSelectionState(), SelectionState::Highlighted);
    EXPECT_EQ(tint(), colors.HighlightedColor);
    MouseEvent(SDL_MOUSEBUTTONDOWN, CenterOf(*button));
    Frames(1);
    EXPECT_EQ(tint(), colors.PressedColor);
    MouseEvent(SDL_MOUSEBUTTONUP, CenterOf(*button));
    Frames(1);
    EXPECT_EQ(EventSystem::CurrentSelectedGameObject(), &button->Owner())
        << "a pressed button becomes the selected widget";
    // The pointer still rests on the button, so the selected colour takes precedence over the
    // highlighted one.
    EXPECT_EQ(tint(), colors.SelectedColor);
    // The button is still selected and under the pointer. Disabled outranks both.
    button->Interactable = false;
    Frames(1);
    EXPECT_EQ(tint(), colors.DisabledColor);

    // The multiplier brightens every state; the fade runs on real time, also with the game paused.
    auto& otherColors = other->Colors;
    otherColors = colors;
    otherColors.NormalColor = {0.5f, 0.5f, 0.5f, 1};
    otherColors.ColorMultiplier = 2.0f;
    otherColors.FadeDuration = 0.5f;
    // Game time stands still from here, so a fade driven by scaled time would never advance. The
    // scale is put back at the end, which is reached even after a failed EXPECT.
    Time::SetTimeScale(0.0f);
    Frames(1);
    // The new target is 0.5 x 2 = 1, the same as the old tint, so the value should stay at 1
    // throughout this fade.
    const Color start = other->TargetGraphic->Tint();
    EXPECT_GT(start.r, 0.99f);
    EXPECT_LT(start.r, 1.1f) << "the fade toward the doubled normal colour has just begun";
    Frames(30);
    EXPECT_NEAR(other->TargetGraphic->Tint().r, 1.0f, 1e-5f)
        << "half of 0.5 s: half way from 1 (old) to 1 (new)";
    // The target becomes 0.1 x 2 = 0.2, which makes this the fade with visible movement.
    otherColors.NormalColor = {0.1f, 0.1f, 0.1f, 1};
    Frames(15);
    // 15 frames are a quarter second, half of the fade: 1 + (0.2 - 1) x 0.5 = 0.6. One frame moves
    // the tint by about 0.027, so the tolerance is tighter than a single frame.
    EXPECT_NEAR(other->TargetGraphic->Tint().r, 0.6f, 0.02f)
        << "a quarter second into a half-second fade from 1 to 0.2";
    // 35 frames in total are about 0.58 s, past the fade's end. The tint must stop at the target
    // and not overshoot.
    Frames(20);
    EXPECT_NEAR(other->TargetGraphic->Tint().r, 0.2f, 1e-5f);
    Time::SetTimeScale(1.0f);
}

TEST_F(WidgetsTest, ToggleFlipsOnClickAndReportsEachChangeOnce) {
    auto toggle = MakeToggle("toggle", *canvas, {100, 100}, {40, 40});
    std::vector<bool> changes;
    toggle->OnValueChanged.Add([&](bool on) { changes.push_back(on); });
    Frames(1);
    // The toggle starts off, and its checkmark graphic is disabled to match.
    EXPECT_FALSE(toggle->Checkmark->Enabled());
    Click(CenterOf(*toggle));
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(toggle->Checkmark->Enabled());
    toggle->SetIsOn(true);  // no change, no event
    // Turns the toggle off silently: the checkmark follows at once, but the listener hears
    // nothing. The next click can then turn it on again.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle->Checkmark->Enabled());
    Click(CenterOf(*toggle));
    // One entry for each click. Neither setter call between them added one, and a reported silent
    // change would have shown up as a false in the middle.
    EXPECT_EQ(changes, (std::vector<bool>{true, true}));
    toggle->Interactable = false;
    Click(CenterOf(*toggle));
    EXPECT_TRUE(toggle->IsOn()) << "a toggle that cannot be used does not flip";
}

// The track runs from x = 100 to 500, so the value is (x - 100) / 400: 200 gives 0.25 and 400
// gives 0.75. At 700 the result would be 1.5, which is clamped to 1.
TEST_F(WidgetsTest, SliderFollowsPressAndDragAndClampsToItsRange) {
    auto slider = MakeSlider("slider", *canvas, {100, 100}, {400, 20});
    std::vector<float> values;
    slider->OnValueChanged.Add([&](float v) { values.push_back(v); });
    MouseEvent(SDL_MOUSEMOTION, {200, 110});
    MouseEvent(SDL_MOUSEBUTTONDOWN, {200, 110});
    Frames(1);
    EXPECT_FLOAT_EQ(slider->Value(), 0.25f) << "a press sets the value under the pointer";
    // y = 130 is above the track, which ends at y = 120. The press has captured the drag, so only
    // x matters.
    MouseEvent(SDL_MOUSEMOTION, {400, 130});  // drags keep following along x, off the track too
    Frames(1);
    EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
    MouseEvent(SDL_MOUSEMOTION, {700, 110});
    Frames(1);
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
    MouseEvent(SDL_MOUSEBUTTONUP, {700, 110});
    Frames(1);
    // The release happens where the last drag ended, so it changes nothing and adds no fourth
    // entry.
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.75f, 1.0f}));
    // The fill shows the value through its right anchor, as a fraction of the track.
    EXPECT_FLOAT_EQ(slider->FillRect->AnchorMax.x, 1.0f);
    slider->SetValue(0.5f);
    // 100 + 0.5 x 400 = 300. No frame runs in between, so SetValue itself has to move the handle.
    EXPECT_EQ(slider->HandleRect->CanvasRect().Center().x, 300.0f) << "the handle sits at the value";
    slider->SetValue(-3.0f);
    EXPECT_EQ(slider->Value(), 0.0f);
}

// Each Press spans two frames, and the steps build on each other: every check of the selection is
// also the starting point for the next key. An added or removed step shifts all that follow.
TEST_F(WidgetsTest, KeyboardMovesTheSelectionAndPressesTheSelectedWidget) {
    // Two buttons side by side at the top, a toggle and a slider below.
    auto play = MakeButton("play", *canvas, {100, 250}, {150, 50});
    auto quit = MakeButton("quit", *canvas, {300, 250}, {150, 50});
    auto toggle = MakeToggle("toggle", *canvas, {100, 150}, {40, 40});
    auto slider = MakeSlider("slider", *canvas, {100, 50}, {300, 20});
    slider->SetValue(0.5f);
    int played = 0, quitted = 0;
    play->OnClick.Add([&] { ++played; });
    quit->OnClick.Add([&] { ++quitted; });
    const auto selected = [] { return EventSystem::CurrentSelectedGameObject(); };

    // SetUp cleared the selection, so this first Tab has no widget to move on from.
    Press(SDLK_TAB);
    EXPECT_EQ(selected(), &play->Owner()) << "Tab starts at the top left";
    Press(SDLK_RIGHT);
    EXPECT_EQ(selected(), &quit->Owner());
    Press(SDLK_RETURN);
    EXPECT_EQ(quitted, 1);
    Press(SDLK_LEFT);
    EXPECT_EQ(selected(), &play->Owner());
    Press(SDLK_DOWN);
    EXPECT_EQ(selected(), &toggle->Owner());
    Press(SDLK_SPACE);
    EXPECT_TRUE(toggle->IsOn());
    // Tab goes on to the next widget in reading order: play, quit, toggle, slider, then play
    // again.
    Press(SDLK_TAB);
    EXPECT_EQ(selected(), &slider->Owner());
    Press(SDLK_RIGHT);
    // One key press moves the value by a tenth of the range, from 0.5 to 0.6. The slider uses up
    // the key, so the selection stays on it.
    EXPECT_NEAR(slider->Value(), 0.6f, 1e-6f) << "left and right move a selected slider's value";
    EXPECT_EQ(selected(), &slider->Owner());
    Press(SDLK_TAB);
    EXPECT_EQ(selected(), &play->Owner()) << "Tab wraps around";
    // Shift is held across both frames of the Tab press. Key fills in only keysym.sym, so the
    // modifier has to be known from Shift's own key-down event.
    Key(SDLK_LSHIFT, SDL_KEYDOWN);
    Press(SDLK_TAB);
    Key(SDLK_LSHIFT, SDL_KEYUP);
    EXPECT_EQ(selected(), &slider->Owner()) << "Shift+Tab goes back";
    // What cannot be used is skipped.
    toggle->Interactable = false;
    // From the slider, the toggle would be the nearest widget above. With it skipped, play is
    // closer than quit: their centres are at x = 175 and 375, the slider's at 250.
    Press(SDLK_UP);
    EXPECT_EQ(selected(), &play->Owner());
    // Play was selected several times but never activated, so moving the selection must not count
    // as a click.
    EXPECT_EQ(played, 0);
}

// The group is on the panel, the button's parent, and the button's own Interactable is never
// touched. Its state therefore has to come from the groups above it as well.
TEST_F(WidgetsTest, NonInteractableGroupDisablesEveryButtonBelowIt) {
    auto panel = Panel("panel", *canvas, {50, 50}, {300, 200}, Color(0.1f, 0.1f, 0.1f, 1));
    auto button = MakeButton("button", *panel, {10, 10}, {100, 40});
    int clicks = 0;
    button->OnClick.Add([&] { ++clicks; });
    auto group = panel->Owner().AddComponent<CanvasGroup>();
    group->Interactable = false;
    Click(CenterOf(*button));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->CurrentSelectionState(), SelectionState::Disabled);
    group->Interactable = true;
    // This click also leaves the button selected, which sets up the destruction check below.
    Click(CenterOf(*button));
    EXPECT_EQ(clicks, 1);
    // A destroyed selected widget leaves nothing selected.
    DestroyImmediate(button->Owner());
    EXPECT_EQ(EventSystem::CurrentSelectedGameObject(), nullptr);
}

// The template's toggle refers to its parts by reference. Cloning has to redirect those references
// to the copies, or both clones would switch the template's checkmark.
TEST_F(WidgetsTest, ClonedWidgetsUseTheirOwnParts) {
    // A template toggle with its checkmark, cloned twice: each clone flips its own checkmark.
    auto prototype = Template::Create("Toggle template");
    auto& root = prototype->Root();
    auto rect = root.AddComponent<RectTransform>();
    rect->AnchorMin = rect->AnchorMax = rect->Pivot = {0.0f, 0.0f};
    rect->SizeDelta = {40, 40};
    root.AddComponent<UIImage>();
    auto toggle = root.AddComponent<Toggle>();
    auto check = GameObject::Create("check", &root.GetTransform());
    check->AddComponent<RectTransform>()->Stretch(4);
    toggle->Checkmark = check->AddComponent<UIImage>();
    auto first = Instantiate(*prototype, &canvas->GetTransform());
    auto second = Instantiate(*prototype, &canvas->GetTransform());
    // Moved 100 units to the right, clear of the first clone. Both are 40 x 40, so the click at
    // (20, 20) lands on the first only.
    second->GetComponent<RectTransform>()->AnchoredPosition = {100, 0};
    Click({20, 20});
    const auto firstToggle = first->GetComponent<Toggle>(), secondToggle = second->GetComponent<Toggle>();
    EXPECT_TRUE(firstToggle->IsOn());
    EXPECT_FALSE(secondToggle->IsOn());
    EXPECT_TRUE(firstToggle->Checkmark->Enabled());
    EXPECT_FALSE(secondToggle->Checkmark->Enabled());
    // The checkmark's parent must be the first clone itself. A reference still aimed at the
    // template would lead to the template's root here.
    EXPECT_EQ(&firstToggle->Checkmark->Owner().GetTransform().Parent()->Owner(), first.Get())
        << "the clone's own checkmark";
    // The test never sets TargetGraphic, so the toggle has to end up with the image on its own
    // object.
    EXPECT_EQ(firstToggle->TargetGraphic.Get(), first->GetComponent<UIImage>().Get());
}

}  // namespace
}  // namespace tessarin
