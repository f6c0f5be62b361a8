#include "game/scenes/MainMenuScene.h"

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Curve.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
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
const Color kDifficultyNormal{0.20f, 0.30f, 0.58f, 1.0f};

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

struct DifficultyChoice {
    const char* name;
    const char* blurb;
    DifficultyLevelButtonAppearance::DifficultyLevel level;
};

Ref<GameObject> BuildHelp(Component& parent, const std::shared_ptr<const SoundEffectCollection>& sounds) {
    auto screen = Backdrop(widget::kHelpScreen, parent, kScrim);
    GameObject& object = screen->Owner();
    object.SetActive(false);
    auto card = Panel("Help Card", *screen, kCard, 36.0f);
    Place(*card, {0.5f, 0.5f}, {0, 0}, {900, 740});
    Upright(*card, {0.5f, 0.5f}, {0, 0}, {680, 1100});
    auto title = Label("Help Title", *card, "How to play", 60);
    Place(*title, {0.5f, 1.0f}, {0, -40}, {800, 80});
    Upright(*title, {0.5f, 1.0f}, {0, -40}, {620, 80});
    auto body =
        Label("Help Text", *card,
              "Drag each tile of the front row onto the game tile whose gems show through its holes. "
              "Tap a corner of a tile to turn it, an edge to mirror it. "
              "Match all five to finish the level; gems add to your score. "
              "In timed games the level fails when the time runs out; in the others you may skip a level. "
              "Each failed or skipped level is a strike, and a run of completed levels forgives one.",
              34, kMuted);
    body->Wrap = true;
    body->Alignment = TextAnchor::UpperLeft;
    body->LineSpacing = 1.2f;
    Place(*body, {0.5f, 1.0f}, {0, -150}, {780, 400});
    Upright(*body, {0.5f, 1.0f}, {0, -150}, {600, 760});
    auto play = MakeButton(widget::kHelpPlayButton, *card, "Play", sounds);
    Place(*play, {0.5f, 0.0f}, {0, 40}, {300, 96});
    Upright(*play, {0.5f, 0.0f}, {0, 40}, {300, 104});
    object.AddComponent<HelpScreenUI>()->_playButton = play;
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
    column->Place({0.5f, 0.5f}, {0, -40}, {640, 610});
    Upright(*column, {0.5f, 0.5f}, {0, -60}, {640, 610});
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
        Place(*button, {0.5f, 1.0f}, {0, -static_cast<float>(i) * 154.0f}, {640, 140});
        // The button's own label carries the name; smaller ones the blurb and the records.
        auto name = button->Owner().GetComponentInChildren<Text>(true);
        name->SetText(choice.name);
        name->FontSize = 46;
        name->GetRectTransform().AnchorMin = {0.0f, 0.60f};
        name->GetRectTransform().SizeDelta = {-20, -2};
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
        label->m_DifficultyLevel = static_cast<DifficultyLevelLabelAppearance::DifficultyLevel>(choice.level);
        auto blurbLook = blurb->Owner().AddComponent<DifficultyLevelLabelAppearance>();
        blurbLook->m_Label = blurb;
        blurbLook->m_NormalColor = kMuted;
        blurbLook->m_SelectedColor = {0.30f, 0.22f, 0.12f, 1.0f};
        blurbLook->m_DifficultyLevel = label->m_DifficultyLevel;
        auto recordsLook = records->Owner().AddComponent<DifficultyLevelLabelAppearance>();
        recordsLook->m_Label = records;
        recordsLook->m_NormalColor = kAccent;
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
    return &container;
}

Ref<MusicPlayer> BuildMusic(GameObject& root, const std::shared_ptr<AudioMixer>& mixer) {
    auto object = GameObject::Create("Music", &root.GetTransform());
    auto source = object->AddComponent<AudioSource>();
    source->SetClip(AudioClip::Load("sounds/Music.ogg"));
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

    // The first controller keeps its music playing across every later load.
    if (SceneController::HasInstance() && &SceneController::Instance() == controller.Get())
        music->PlayMusic();
}

}  // namespace tessarin
