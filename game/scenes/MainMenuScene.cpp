/*
 * Builds the title screen in code: a splash container, the main menu with its help and settings
 * overlays, and the music object, all under one root that carries the SceneController. Register
 * leaves a callback with SceneManager; when it runs, Build loads the mixer and the sounds, passes
 * them to the builders, and gives the controller the two containers they return while the root is
 * still inactive. Many elements are placed twice, with Place for landscape and Upright for
 * portrait, so moving one usually means changing both. The help pictures are composed from small
 * panels and glyphs at a fixed size. The music is started last, from a hook at the end of the
 * frame.
 */
#include "game/scenes/MainMenuScene.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Curve.h"
#include "engine/core/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/SoundEffectCollection.h"
#include "game/audio/SoundEffectTrigger.h"
#include "game/gameplay/DifficultyLevel.h"
#include "game/gameplay/LoadingUI.h"
#include "game/gameplay/SceneController.h"
#include "game/scenes/SettingsScreen.h"
#include "game/scenes/StartupCheck.h"
#include "game/scenes/UiKit.h"
#include "game/scenes/WidgetNames.h"
#include "game/ui/ButtonTransitionTextColor.h"
#include "game/ui/DifficultyLevelButtonAppearance.h"
#include "game/ui/DifficultyLevelLabelAppearance.h"
#include "game/ui/DifficultyRecordLabel.h"
#include "game/ui/HelpScreenUI.h"
#include "game/ui/MainMenuUI.h"
#include "game/ui/ScreenDimmingController.h"
#include "game/ui/VersionUI.h"

namespace tessarin {
namespace {

using namespace UiKit;

const Color kMenuBackground{0.09f, 0.11f, 0.23f, 1.0f};
// Used twice for the difficulty buttons: as the colour they are made with and as the normal colour
// of their appearance component. Sharing one constant keeps the two from drifting apart.
const Color kDifficultyNormal{0.20f, 0.30f, 0.58f, 1.0f};

// Returns the container inactive; Build stores it as the controller's m_LoadingContainer. The
// canvas takes its name from SceneController's own constant, so a rename there carries over to
// here.
Ref<GameObject> BuildSplash(GameObject& root, const std::shared_ptr<AudioMixer>& mixer,
                            const std::shared_ptr<const SoundEffectCollection>& sounds) {
    auto canvas = MakeCanvas(SceneController::LoadingContainerName, 30, &root);
    GameObject& container = canvas->Owner();
    container.SetActive(false);
    Backdrop("Splash Background", *canvas, {0.06f, 0.07f, 0.15f, 1.0f});
    auto title = Label("Splash Title", *canvas, "TESSARIN", 150, kAccent);
    Place(*title, {0.5f, 0.5f}, {0, 60}, {900, 190});
    Upright(*title, {0.5f, 0.5f}, {0, 60}, {680, 190});
    auto subtitle = Label("Splash Subtitle", *canvas, "fit the tiles, collect the gems", 40, kMuted);
    Place(*subtitle, {0.5f, 0.5f}, {0, -70}, {900, 60});
    Upright(*subtitle, {0.5f, 0.5f}, {0, -70}, {680, 60});

    auto splash = container.AddComponent<LoadingUI>();
    splash->_masterMixer = mixer;
    splash->_splashSfx = container.AddComponent<SoundEffectTrigger>(sounds, SoundEffectType::SplashScreen);
    return &container;
}

// One row of the difficulty menu. The level is typed with the button appearance's enum; the label
// appearance has an enum of its own and receives the value through a cast in BuildMenu.
struct DifficultyChoice {
    const char* name;
    const char* blurb;
    DifficultyLevelButtonAppearance::DifficultyLevel level;
};

// ---- "How to play": the three moves drawn with the interface's own panels ----

const Color kPictureGround{0.16f, 0.18f, 0.32f, 1.0f};
const Color kPlayerFace{0.93f, 0.60f, 0.56f, 1.0f};
const Color kGameFace{0.93f, 0.86f, 0.70f, 1.0f};
const Color kGem{0.98f, 0.62f, 0.16f, 1.0f};
const Color kOpenCell{0.10f, 0.11f, 0.20f, 1.0f};

// A 2 x 2 tile seen from above, `cells` row by row from the top left: on a player tile a set cell is a
// hole, on a game tile a gem.
void MiniTile(Component& picture, const std::string& name, glm::vec2 centre, float size, bool game,
              const bool (&cells)[4]) {
    // The face goes down first and the cells become its children, so their positions count from
    // the tile's centre. Raycasts are switched off on face and cells because the picture is for
    // looking at and must not take pointer hits.
    auto tile = Panel(name, picture, game ? kGameFace : kPlayerFace, size * 0.1f);
    tile->RaycastTarget = false;
    Place(*tile, {0.5f, 0.5f}, centre, {size, size});
    // Two cells, one gap and two pads fill the side exactly. For size 100 the pad is 9, the gap 5
    // and a cell (100 - 18 - 5) / 2 = 38.5, which puts the cell centres at -21.75 and +21.75 on
    // both axes.
    const float pad = size * 0.09f, gap = size * 0.05f, cell = (size - 2.0f * pad - gap) * 0.5f;
    for (int i = 0; i < 4; ++i) {
        // The index runs row by row, so i = 2 is column 0, row 1: bottom left. y grows upwards,
        // hence the row is subtracted from the top edge while the column is added to the left one.
        const int column = i % 2, row = i / 2;
        const float x = -size * 0.5f + pad + cell * 0.5f + static_cast<float>(column) * (cell + gap);
        const float y = size * 0.5f - pad - cell * 0.5f - static_cast<float>(row) * (cell + gap);
        // A clear cell on a player tile has the colour of the face and so blends into it; on a
        // game tile it stays visible as a slightly darker square. A set cell overrides either
        // colour.
        Color color = game ? Color(0.85f, 0.77f, 0.60f, 1.0f) : kPlayerFace;
        if (cells[i]) color = game ? kGem : kOpenCell;
        auto square = Panel(name + " Cell " + std::to_string(i), *tile, color, cell * 0.18f);
        square->RaycastTarget = false;
        Place(*square, {0.5f, 0.5f}, {x, y}, {cell, cell});
    }
}

void Glyph(Component& picture, const std::string& name, const std::string& text, glm::vec2 at, float size) {
    auto glyph = Label(name, picture, text, size, kAccent);
    // The box is 1.4 times the font size, which leaves room around the one character; at size 50
    // it is 70 by 70.
    Place(*glyph, {0.5f, 0.5f}, at, {size * 1.4f, size * 1.4f});
}

// A fingertip where the move is made.
void Fingertip(Component& picture, const std::string& name, glm::vec2 at, float size) {
    auto tip = Panel(name, picture, {1.0f, 0.97f, 0.90f, 0.8f}, size * 0.5f);
    tip->RaycastTarget = false;
    Place(*tip, {0.5f, 0.5f}, at, {size, size});
}

// Drag has a layout of its own in MovePicture. Turn and Mirror share the before-and-after layout
// and differ in the second tile, the arrow and the finger's spot; a new value would fall into that
// shared branch and be drawn as Mirror.
enum class Move { Drag, Turn, Mirror };

// One move, drawn to fit `size` about the picture's centre (the smaller of its two placements): the drag
// carries a player tile up onto the game tile whose gems its holes show; the taps show the tile before and
// after, the finger on the corner or the edge.
Ref<UIImage> MovePicture(Component& parent, const std::string& name, Move move, glm::vec2 size) {
    auto picture = Panel(name, parent, kPictureGround, 20.0f);
    picture->RaycastTarget = false;
    // The smaller limit wins, so the tiles fit both ways. For 300 by 220 that is min(92.4, 108) =
    // 92.4. In the drag picture the tile centres then lie 105.6 apart, leaving 13.2 between the
    // two tiles.
    const float tile = std::min(size.y * 0.42f, size.x * 0.36f);
    const bool shape[4] = {true, false, true, true};  // an L of holes
    if (move == Move::Drag) {
        const float x = -size.x * 0.12f;
        // Added before the game tile so that the tile covers its middle. At 1.14 times the tile's
        // side, a rim of 7 percent of the side shows all round and marks the tile as the target.
        auto ring = Panel(name + " Ring", *picture, kAccent, tile * 0.16f);
        ring->RaycastTarget = false;
        Place(*ring, {0.5f, 0.5f}, {x, size.y * 0.24f}, glm::vec2(tile * 1.14f));
        MiniTile(*picture, name + " Game Tile", {x, size.y * 0.24f}, tile, true, shape);
        MiniTile(*picture, name + " Player Tile", {x, -size.y * 0.24f}, tile, false, shape);
        Glyph(*picture, name + " Arrow", "\u2191", {x + tile * 0.95f, 0.0f}, tile * 0.55f);
        Fingertip(*picture, name + " Finger", {x + tile * 0.1f, -size.y * 0.24f}, tile * 0.34f);
        return picture;
    }
    const float dx = size.x * 0.27f;
    // With cells numbered from the top left, the L has holes at 0, 2 and 3. A clockwise turn sends
    // 0 to 1, 2 to 0 and 3 to 2, giving holes at 0, 1 and 2; mirroring swaps 0 with 1 and 2 with
    // 3, giving 1, 2 and 3. Change `shape` and both of these must be worked out again.
    const bool turned[4] = {true, true, true, false};    // the L a quarter turn clockwise
    const bool mirrored[4] = {false, true, true, true};  // the L mirrored left to right
    MiniTile(*picture, name + " Before", {-dx, 0.0f}, tile, false, shape);
    MiniTile(*picture, name + " After", {dx, 0.0f}, tile, false, move == Move::Turn ? turned : mirrored);
    Glyph(*picture, name + " Arrow", move == Move::Turn ? "\u21bb" : "\u2194", {0.0f, 0.0f}, tile * 0.55f);
    // The corner top right turns clockwise; a side edge mirrors left to right.
    const glm::vec2 spot = move == Move::Turn ? glm::vec2(-dx + tile * 0.42f, tile * 0.42f)
                                              : glm::vec2(-dx - tile * 0.45f, 0.0f);
    Fingertip(*picture, name + " Finger", spot, tile * 0.34f);
    return picture;
}

// The screen is returned inactive and the menu's help button activates it. Cancelling just
// deactivates it again, so the same object serves each opening.
Ref<GameObject> BuildHelp(Component& parent, const std::shared_ptr<const SoundEffectCollection>& sounds) {
    auto screen = Scrim(widget::kHelpScreen, parent);
    GameObject& object = screen->Owner();
    object.SetActive(false);
    auto card = Panel("Help Card", *screen, kCard, 36.0f);
    Place(*card, {0.5f, 0.5f}, {0, 0}, {1500, 900});
    Upright(*card, {0.5f, 0.5f}, {0, 0}, {680, 1240});
    auto title = Label("Help Title", *card, "How to play", 60);
    Place(*title, {0.5f, 1.0f}, {0, -30}, {800, 80});
    Upright(*title, {0.5f, 1.0f}, {0, -30}, {620, 80});

    // The moves in pictures: a row of three landscape, a column beside their words upright.
    const struct {
        const char* name;
        Move move;
        const char* words;
    } moves[] = {
        {"Help Drag", Move::Drag, "Drag a tile onto the game tile whose gems show through its holes"},
        {"Help Turn", Move::Turn, "Tap a corner to turn the tile"},
        {"Help Mirror", Move::Mirror, "Tap an edge to mirror it"},
    };
    for (int i = 0; i < 3; ++i) {
        // Landscape uses `column`: -470, 0 and 470, which leaves 50 between pictures 420 wide.
        // Upright uses `row`: -130, -362 and -594, which leaves 20 between pictures 212 high. The
        // last one ends at -806, just above the body text at -840, so a fourth move would need the
        // card laid out anew.
        const float column = static_cast<float>(i - 1) * 470.0f,
                    row = -130.0f - static_cast<float>(i) * 232.0f;
        // The size given here fixes the drawing once; the two placements below resize the panel
        // but not the tiles inside. They must therefore fit the narrower panel, 280 wide: the
        // tiles of a tap picture reach 81 + 46.2 = 127.2 from the centre, within its half width of
        // 140.
        auto picture = MovePicture(*card, moves[i].name, moves[i].move, {300, 220});
        Place(*picture, {0.5f, 1.0f}, {column, -130}, {420, 240});
        Upright(*picture, {0.0f, 1.0f}, {30, row}, {280, 212});
        auto words = Label(std::string(moves[i].name) + " Words", *card, moves[i].words, 34, kText);
        words->Wrap = true;
        words->Alignment = TextAnchor::UpperCenter;
        Place(*words, {0.5f, 1.0f}, {column, -386}, {440, 130});
        Upright(*words, {0.0f, 1.0f}, {330, row - 30}, {320, 160});
    }
    auto body = Label("Help Text", *card,
                      "Match all five to finish the level; gems add to your score. "
                      "In timed games the level fails when the time runs out; in the others you may skip a "
                      "level. Each failed or skipped level is a strike, and a run of completed levels "
                      "forgives one.",
                      32, kMuted);
    body->Wrap = true;
    body->Alignment = TextAnchor::UpperLeft;
    body->LineSpacing = 1.2f;
    Place(*body, {0.5f, 1.0f}, {0, -540}, {1300, 180});
    Upright(*body, {0.5f, 1.0f}, {0, -840}, {620, 240});
    auto play = MakeButton(widget::kHelpPlayButton, *card, "Play", sounds);
    Place(*play, {0.5f, 0.0f}, {0, 40}, {300, 96});
    Upright(*play, {0.5f, 0.0f}, {0, 36}, {300, 104});
    object.AddComponent<HelpScreenUI>()->_playButton = play;
    // The lambda captures the GameObject that `object` refers to, not a local variable, so it can
    // still be called after this function has returned.
    object.AddComponent<ModalPanel>()->OnCancel = [&object] { object.SetActive(false); };
    return &object;
}

Ref<GameObject> BuildMenu(GameObject& root, const std::shared_ptr<AudioMixer>& mixer,
                          const std::shared_ptr<const SoundEffectCollection>& sounds) {
    auto canvas = MakeCanvas(SceneController::MainMenuContainerName, 20, &root);
    GameObject& container = canvas->Owner();
    container.SetActive(false);
    Backdrop("Menu Background", *canvas, kMenuBackground);
    auto title = Label("Menu Title", *canvas, "TESSARIN", 120, kAccent);
    // The title, the prompt and the choices stand together about the middle, however tall the
    // canvas: 1080 to 1440 units landscape, at least 1280 upright (it then scales by height).
    Place(*title, {0.5f, 0.5f}, {0, 430}, {900, 150});
    Upright(*title, {0.5f, 0.5f}, {0, 440}, {680, 150});
    auto prompt = Label(widget::kMenuPrompt, *canvas, "Choose a difficulty", 40, kMuted);
    Place(*prompt, {0.5f, 0.5f}, {0, 320}, {900, 60});
    Upright(*prompt, {0.5f, 0.5f}, {0, 330}, {680, 60});

    auto column = Node("Difficulties", *canvas);
    // On the lowest landscape canvas, 1080 units, this column ends 345 below the middle and the
    // buttons along the bottom reach up to 384 below it, so 39 units stay free. Upright at 1280
    // the ends are 365 and 476. Growing the column or its rows uses up that space.
    column->Place({0.5f, 0.5f}, {0, -40}, {640, 610});
    Upright(*column, {0.5f, 0.5f}, {0, -60}, {640, 610});
    // The order matters beyond the display: the index also picks the widget names, is stored as
    // the record label's difficulty, and decides which button MainMenuUI gets for which level
    // further down.
    const DifficultyChoice choices[4] = {
        {"Easiest", "no clock, small tiles", DifficultyLevelButtonAppearance::DifficultyLevel::Easiest},
        {"Easy", "a relaxed clock", DifficultyLevelButtonAppearance::DifficultyLevel::Easy},
        {"Hard", "less time, fewer strikes", DifficultyLevelButtonAppearance::DifficultyLevel::Hard},
        {"Hardest", "for the quick", DifficultyLevelButtonAppearance::DifficultyLevel::Hardest},
    };
    Ref<Button> buttons[4];
    for (int i = 0; i < 4; ++i) {
        const auto& choice = choices[i];
        auto button = MakeButton(widget::kDifficultyButtons[i], *column, "", sounds, kDifficultyNormal);
        // Rows start 154 apart and are 140 high, a gap of 14. The fourth ends at 3 * 154 + 140 =
        // 602, inside the column's 610.
        Place(*button, {0.5f, 1.0f}, {0, -static_cast<float>(i) * 154.0f}, {640, 140});
        // The button's own label carries the name; smaller ones the blurb and the records.
        auto name = button->Owner().GetComponentInChildren<Text>(true);
        name->SetText(choice.name);
        name->FontSize = 46;
        name->GetRectTransform().AnchorMin = {0.0f, 0.60f};
        name->GetRectTransform().SizeDelta = {-20, -2};
        // Added after the lookup of the button's own label. Blurb and records are Text children
        // too, so a lookup made later could return one of them instead. Their anchor bands, 0.34
        // to 0.60 and 0.08 to 0.34, meet without overlapping; on a button 140 high each is 36.4
        // units tall.
        auto blurb = Label(std::string(choice.name) + " Blurb", *button, choice.blurb, 28, kMuted);
        blurb->GetRectTransform().AnchorMin = {0.0f, 0.34f};
        blurb->GetRectTransform().AnchorMax = {1.0f, 0.60f};
        blurb->GetRectTransform().SizeDelta = {-20, 0};
        auto records = Label(widget::kDifficultyRecords[i], *button, "", 28, kAccent);
        records->GetRectTransform().AnchorMin = {0.0f, 0.08f};
        records->GetRectTransform().AnchorMax = {1.0f, 0.34f};
        records->GetRectTransform().SizeDelta = {-20, 0};
        auto recordsText = records->Owner().AddComponent<DifficultyRecordLabel>();
        recordsText->_difficulty = i;
        recordsText->_label = records;

        auto appearance = button->Owner().AddComponent<DifficultyLevelButtonAppearance>();
        appearance->m_Button = button;
        appearance->m_NormalColor = kDifficultyNormal;
        appearance->m_HighlightedColor = {0.26f, 0.38f, 0.70f, 1.0f};
        appearance->m_SelectedColor = kAccent;
        appearance->m_DifficultyLevel = choice.level;
        auto label = name->Owner().AddComponent<DifficultyLevelLabelAppearance>();
        label->m_Label = name;
        label->m_NormalColor = kText;
        label->m_SelectedColor = {0.16f, 0.12f, 0.08f, 1.0f};
        // The cast carries over the number, not the name, so both enums have to number the four
        // levels alike or a label would light up with the wrong button.
        label->m_DifficultyLevel = static_cast<DifficultyLevelLabelAppearance::DifficultyLevel>(choice.level);
        auto blurbLook = blurb->Owner().AddComponent<DifficultyLevelLabelAppearance>();
        blurbLook->m_Label = blurb;
        blurbLook->m_NormalColor = kMuted;
        blurbLook->m_SelectedColor = {0.30f, 0.22f, 0.12f, 1.0f};
        blurbLook->m_DifficultyLevel = label->m_DifficultyLevel;
        auto recordsLook = records->Owner().AddComponent<DifficultyLevelLabelAppearance>();
        recordsLook->m_Label = records;
        recordsLook->m_NormalColor = kAccent;
        // A dark colour is needed here because the records' normal colour is kAccent, the same as
        // the selected button's background; unchanged, the text would vanish on it.
        recordsLook->m_SelectedColor = {0.30f, 0.22f, 0.12f, 1.0f};
        recordsLook->m_DifficultyLevel = label->m_DifficultyLevel;
        // The label's colour comes from the appearance components, not from the button's state.
        if (auto transition = button->GetComponent<ButtonTransitionTextColor>())
            DestroyImmediate(*transition);
        buttons[i] = button;
    }

    auto helpButton =
        MakeButton(widget::kHowToPlayButton, *canvas, "How to play", sounds, {0.30f, 0.33f, 0.48f, 1.0f});
    Place(*helpButton, {0.5f, 0.0f}, {-170, 60}, {300, 96});
    Upright(*helpButton, {0.5f, 0.0f}, {-165, 60}, {310, 104});
    auto settingsButton =
        MakeButton(widget::kSettingsButton, *canvas, "Settings", sounds, {0.30f, 0.33f, 0.48f, 1.0f});
    Place(*settingsButton, {0.5f, 0.0f}, {170, 60}, {300, 96});
    Upright(*settingsButton, {0.5f, 0.0f}, {165, 60}, {310, 104});

    auto exit = MakeButton(widget::kExitButton, *canvas, "Exit", sounds, kDanger);
    Place(*exit, {1.0f, 1.0f}, {-40, -40}, {200, 80});
    Upright(*exit, {1.0f, 1.0f}, {-24, -24}, {180, 100});

    auto version = Label("Version", *canvas, "", 28, kMuted);
    version->Alignment = TextAnchor::LowerRight;
    Place(*version, {1.0f, 0.0f}, {-30, 20}, {300, 40});
    version->Owner().AddComponent<VersionUI>()->_versionLabel = version;

    // Overlays last, so they open above everything else on the menu.
    auto help = BuildHelp(*canvas, sounds);
    // The handle is captured by value, since the local `help` is gone by the time the button is
    // clicked.
    helpButton->OnClick.Add([help] { help->SetActive(true); });
    auto settings = SettingsScreen::Build(*canvas, mixer, sounds, false).screen;
    settingsButton->OnClick.Add([settings] { settings->SetActive(true); });

    auto menu = container.AddComponent<MainMenuUI>();
    menu->_easiestButton = buttons[0];
    menu->_easyButton = buttons[1];
    menu->_hardButton = buttons[2];
    menu->_hardestButton = buttons[3];
    menu->_easiestDifficultyLevel = Assets::Load<DifficultyLevel>("Tessarin/Difficulty/Easiest");
    menu->_easyDifficultyLevel = Assets::Load<DifficultyLevel>("Tessarin/Difficulty/Easy");
    menu->_hardDifficultyLevel = Assets::Load<DifficultyLevel>("Tessarin/Difficulty/Hard");
    menu->_hardestDifficultyLevel = Assets::Load<DifficultyLevel>("Tessarin/Difficulty/Hardest");
    menu->_exitButton = exit;
    menu->_mainMenuSfx = container.AddComponent<SoundEffectTrigger>(sounds, SoundEffectType::MenuScreen);
    // The menu lies over the game scene: the keys stay on it, and Escape on the bare menu quits.
    container.AddComponent<ModalPanel>()->OnCancel = [menu] { menu->OnExitButton(); };
    return &container;
}

Ref<MusicPlayer> BuildMusic(GameObject& root, const std::shared_ptr<AudioMixer>& mixer) {
    auto object = GameObject::Create("Music", &root.GetTransform());
    auto source = object->AddComponent<AudioSource>();
    source->SetClip(AudioClip::Load(StartupCheck::kMusic));
    source->SetOutputAudioMixerGroup(mixer->FindGroup("Music"));
    source->SetLoop(true);
    source->SetVolume(0.0f);
    source->SetPlayOnAwake(false);
    auto music = object->AddComponent<MusicPlayer>();
    music->_startFade = AnimationCurve::Linear(0.0f, 0.0f, 3.0f, 1.0f);
    music->SetTargetVolume(0.8f);
    return music;
}

}  // namespace

// Builds nothing yet: the callback is stored under the scene's name and the objects come into
// being when it is called.
void MainMenuScene::Register() {
    SceneManager::Register(Name, [] { Build(); });
}

void MainMenuScene::Build() {
    const auto mixer = AudioMixer::Load("Tessarin/Audio/Mixer");
    const auto sounds = Assets::Load<SoundEffectCollection>("Tessarin/Audio/SoundEffects");

    // Built inactive so that the controller comes alive with its containers in place.
    auto root = GameObject::Create("Scene Controller");
    root->SetActive(false);
    auto loading = BuildSplash(*root, mixer, sounds);
    auto menu = BuildMenu(*root, mixer, sounds);
    auto music = BuildMusic(*root, mixer);
    root->AddComponent<ScreenDimmingController>();
    auto controller = root->AddComponent<SceneController>();
    controller->m_LoadingContainer = loading;
    controller->m_MainMenuContainer = menu;
    root->SetActive(true);

    // The first controller keeps its music playing across every later load. It starts at the end
    // of the frame: opening the stream and decoding its first second (about 3 ms) is then no part
    // of the game's first frame, and the music fades in over three seconds anyway.
    if (SceneController::HasInstance() && &SceneController::Instance() == controller.Get()) {
        // The hook must know its own id to remove itself, but AddHook returns the id only after
        // the lambda has been made. Both therefore share this holder, which is filled in by the
        // assignment below; capturing a plain id by value would keep the initial 0. Removing
        // itself makes the hook a single shot, so the music is not started again after the next
        // frame.
        auto id = std::make_shared<FrameLoop::HookId>(0);
        *id = FrameLoop::AddHook(FrameStage::AfterFrame, [id, music] {
            FrameLoop::RemoveHook(*id);
            if (music) music->PlayMusic();
        });
    }
}

}  // namespace tessarin
