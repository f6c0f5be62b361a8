/*
 * Builds the settings screen as one tree: a backdrop, a card on it, and on the card two volume
 * sliders, a grid of four toggles and a closing button. No setting is read or stored here; the
 * finished widgets are handed to a SettingsUI component on the backdrop's object. Widgets with a
 * fixed place get Place first and Upright after it, because Upright keeps the rectangle it finds
 * as the landscape one.
 */
#include "game/scenes/SettingsScreen.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIImage.h"
#include "game/scenes/UiKit.h"
#include "game/scenes/WidgetNames.h"
#include "game/ui/GameSettingsResizer.h"
#include "game/ui/SettingsUI.h"

namespace tessarin::SettingsScreen {

using namespace UiKit;

Parts Build(Component& parent, const std::shared_ptr<AudioMixer>& mixer,
            const std::shared_ptr<const SoundEffectCollection>& sounds, bool inGame) {
    auto screen = Scrim(widget::kSettingsScreen, parent);
    GameObject& object = screen->Owner();
    object.SetActive(false);

    auto card = Panel("Settings Card", *screen, kCard, 36.0f);
    Place(*card, {0.5f, 0.5f}, {0, 0}, {900, 820});
    // Upright the card is narrower and the toggles stand in one column.
    Upright(*card, {0.5f, 0.5f}, {0, 0}, {680, 1100});
    auto title = Label("Settings Title", *card, "Settings", 64);
    Place(*title, {0.5f, 1.0f}, {0, -40}, {800, 80});
    Upright(*title, {0.5f, 1.0f}, {0, -40}, {620, 80});

    // Adds one row and returns its slider; `y` and `uy` are offsets from the card's top edge,
    // landscape and upright. The extra offsets line up the middles of label and slider. With y =
    // -160 the label spans -160 to -220 and the slider -145 to -235, both centred on -190.
    auto volume = [&](const char* name, const char* text, float y, float uy) {
        auto label = Label(std::string(name) + " Label", *card, text, 36, kMuted);
        label->Alignment = TextAnchor::MiddleLeft;
        Place(*label, {0.0f, 1.0f}, {60, y}, {240, 60});
        Upright(*label, {0.0f, 1.0f}, {40, uy - 22}, {180, 60});
        auto slider = MakeSlider(name, *card);
        Place(*slider, {0.0f, 1.0f}, {320, y + 15}, {520, 90});
        Upright(*slider, {0.0f, 1.0f}, {230, uy}, {410, 104});
        return slider;
    };
    auto music = volume(widget::kMusicVolume, "Music", -160, -140);
    auto sfx = volume(widget::kEffectsVolume, "Effects", -250, -260);

    auto grid = Node("Settings Grid", *card);
    // Two rows of 90 with a gap of 24 fill the 204 exactly. Four rows in one column need 4 * 90 +
    // 3 * 24 = 432, which fits the upright 500.
    grid->Place({0.5f, 1.0f}, {0, -350}, {780, 204});
    Upright(*grid, {0.5f, 1.0f}, {0, -390}, {600, 500});
    auto layout = grid->Owner().AddComponent<GridLayoutGroup>();
    layout->CellSize = {0, 90};
    layout->Spacing = {40, 24};
    grid->Owner().AddComponent<GameSettingsResizer>()->_oneColumnUpright = true;
    auto flip = MakeToggle(widget::kMirrorToggle, *grid, "Mirror tiles");
    auto rotate = MakeToggle(widget::kTurnToggle, *grid, "Turn tiles");
    auto holes = MakeToggle(widget::kExtraHolesToggle, *grid, "Extra holes");
    auto zoom = MakeToggle(widget::kZoomToggle, *grid, "Near camera");

    // Stays empty on the menu, so it is tested before its owner is taken below.
    Ref<Text> changes;
    if (inGame) {
        changes = Label(widget::kChangesLabel, *card, "Rule changes start with the next level", 30, kAccent);
        Place(*changes, {0.5f, 0.0f}, {0, 150}, {800, 50});
        Upright(*changes, {0.5f, 0.0f}, {0, 170}, {620, 50});
    }

    auto done = MakeButton(widget::kSettingsDone, *card, "Done", sounds);
    Place(*done, {0.5f, 0.0f}, {0, 40}, {300, 96});
    Upright(*done, {0.5f, 0.0f}, {0, 40}, {300, 104});
    // `object` refers to the screen's own GameObject, not to a local of Build, so the handler
    // still works after Build returns.
    done->OnClick.Add([&object] { object.SetActive(false); });
    // Cancelling goes through the button's click, so it also plays the click sound and runs what a
    // caller adds to the returned button.
    object.AddComponent<ModalPanel>()->OnCancel = [done] { done->OnClick.Invoke(); };

    auto settings = object.AddComponent<SettingsUI>();
    settings->_masterMixer = mixer;
    settings->_musicVolumeSlider = music;
    settings->_sfxVolumeSlider = sfx;
    settings->_zoomToggle = zoom;
    settings->_tileFlipToggle = flip;
    settings->_tileRotateToggle = rotate;
    settings->_extraHolesToggle = holes;
    if (changes) settings->_changesLabel = &changes->Owner();
    return {&object, done};
}

}  // namespace tessarin::SettingsScreen
