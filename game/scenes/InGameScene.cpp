/*
 * Builds the whole in-game scene in code: the board, the table with its light and camera, the bars
 * around the board, and the screens that lie over it. The scene manager calls the registered
 * builder, which makes these parts first and then joins them with callbacks. Game events show
 * screens and reset the display, while button clicks show and hide screens or call back into the
 * game. Most screens start hidden and are shown by switching their object on. The callbacks
 * outlive the builder, so they hold handles by value or references to scene objects, not to the
 * builder's own locals.
 */
#include "game/scenes/InGameScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/MaterialLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Curve.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/input/PointerEventSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CancelHandler.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/audio/SoundEffectCollection.h"
#include "game/audio/SoundEffectTrigger.h"
#include "game/audio/TimerSound.h"
#include "game/gameboard/BoardHole.h"
#include "game/gameboard/FirstSteps.h"
#include "game/gameboard/GameBoardController.h"
#include "game/gameboard/InGameClassesProvider.h"
#include "game/gameboard/KeyboardPlay.h"
#include "game/gameboard/TapReach.h"
#include "game/gameboard/TileHint.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/KeyCodes.h"
#include "game/gameplay/ProgressManager.h"
#include "game/rendering/BackgroundRenderer.h"
#include "game/rendering/BakeCameraTemplate.h"
#include "game/rendering/FakeAOBlended.h"
#include "game/rendering/GemSparkleController.h"
#include "game/rendering/TileVariant.h"
#include "game/scenes/KeyShortcut.h"
#include "game/scenes/SceneResources.h"
#include "game/scenes/SettingsScreen.h"
#include "game/scenes/UiKit.h"
#include "game/scenes/WidgetNames.h"
#include "game/ui/CameraController.h"
#include "game/ui/CameraFraming.h"
#include "game/ui/CelebrationEffect.h"
#include "game/ui/GameOverUI.h"
#include "game/ui/ImageColorSwitcher.h"
#include "game/ui/InGameUI.h"
#include "game/ui/LevelCompletedUI.h"
#include "game/ui/LevelFailedUI.h"
#include "game/ui/MatchPointsUI.h"
#include "game/ui/PauseUI.h"
#include "game/ui/SkipUI.h"
#include "game/ui/StrikeBar.h"

namespace tessarin {
namespace {

using namespace UiKit;

// These names complete the path "Tessarin/TileVariants/<name>". BuildBoard and VariantPaths both
// read this list, so the paths stay in step, and its order is the order of the board's variants.
const char* const kVariants[] = {"Coral", "Lagoon", "Meadow", "Violet", "Amber"};

// `half` is half a side, so 0.6 gives a square 1.2 across. The corner order 0, 1, 2 and 0, 2, 3
// makes both normals point up the y axis; reversing it would turn the square's face to the table.
// The uv and normals are set before the tangents, which are worked out from them.
std::shared_ptr<Mesh> FlatSquare(const std::string& name, float half) {
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices({{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}});
    mesh->SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    mesh->RecalculateNormals();
    mesh->RecalculateTangents();
    return mesh;
}

// A dark, soft-edged slot under each player tile's place.
std::shared_ptr<Template> HoleTemplate() {
    // One material is made here and set as shared, and BoardHole is given the renderer of its own
    // object.
    auto hole = Template::Create("Hole");
    hole->Root().AddComponent<MeshFilter>()->SharedMesh = FlatSquare("Hole", 0.6f);
    auto material = std::make_shared<Material>(Shader::Find("Unlit"));
    material->SetColor(Color(0.12f, 0.13f, 0.22f, 1.0f));
    // The hole is blended over the table with its alpha, so it goes in the transparent queue. It
    // writes no depth: a faded hole would otherwise still hide what is drawn behind it later.
    material->Queue = RenderQueue::Transparent;
    material->Blend = BlendMode::Alpha;
    material->ZWrite = false;
    auto renderer = hole->Root().AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(material);
    renderer->ShadowCasting = ShadowCastingMode::Off;
    hole->Root().AddComponent<BoardHole>()->_renderer = renderer;
    return hole;
}

}  // namespace

// Everything that runs the board sits on one root object, and Build later adds keyboard play,
// hints and sound triggers to the same one. The returned handles are the parts Build still has to
// wire up.
InGameScene::Board InGameScene::BuildBoard(const std::shared_ptr<const SoundEffectCollection>& sounds) {
    auto root = GameObject::Create("Game Manager");
    Board parts;
    parts.board = root->AddComponent<GameBoardController>();
    parts.manager = root->AddComponent<GameManager>();
    parts.manager->_gameBoard = parts.board;
    parts.sparkles = root->AddComponent<GemSparkleController>();
    // A tap near a tile turns or mirrors it: a fingertip is wider than a corner on a phone.
    root->AddComponent<TapReach>();
    // Hands the board to the development tools, which live outside the scene.
    root->AddComponent<InGameClassesProvider>();

    // The rows sit where the drag height curve expects them.
    auto gameRow = GameObject::Create("Game Tiles");
    gameRow->GetTransform().SetPosition({0, 0, 0.9f});
    auto playerRow = GameObject::Create("Player Tiles");
    playerRow->GetTransform().SetPosition({0, 0, -0.9f});
    auto holes = GameObject::Create("Holes");
    // Straight below the player row, at the same z of -0.9. The height of -0.01 puts the holes
    // under the tiles but above the table, which BuildWorld sets at -0.02; at equal heights the
    // surfaces would flicker through each other.
    holes->GetTransform().SetPosition({0, -0.01f, -0.9f});
    auto& board = *parts.board;
    board._gameTilesOrigin = gameRow;
    board._playerTileOrigin = playerRow;
    board._holesParent = holes;
    board._holeTemplate = HoleTemplate();
    // Reads as alpha against the tile's z: 0.55 when the tile is home at -0.9, falling evenly to 0
    // at z 0, halfway to the game row. A tile dragged to -0.45 gives 0.275. The start must match
    // the player row's z above.
    board._holeAlphaByTileZPosition = AnimationCurve::Linear(-0.9f, 0.55f, 0.0f, 0.0f);
    for (const char* name : kVariants)
        board._tileVariants.push_back(
            Assets::Load<TileVariant>(std::string("Tessarin/TileVariants/") + name));
    board._soundEffectCollection = sounds;

    // The bake camera belongs to a template, not to an object of the scene. Holding the template
    // here keeps it alive after this function returns, because FakeAOBlended goes on using the
    // camera inside it.
    auto resources = root->AddComponent<SceneResources>();
    auto bakeCamera = BakeCameraTemplate::Load();
    resources->Held.push_back(bakeCamera);
    GameObject::Create("Fake AO")->AddComponent<FakeAOBlended>()->m_fakeAOCamera =
        bakeCamera->Root().GetComponent<Camera>();
    return parts;
}

namespace {

// A flat rectangle with rounded corners in the xz plane, facing up.
std::shared_ptr<Mesh> RoundedRectangle(const std::string& name, glm::vec2 half, float radius) {
    // The shape is a fan: vertex 0 in the centre, then a rim of 4 corners with 9 points each, 37
    // vertices in all. The radius must not exceed the shorter half side, or the corner centres
    // below cross over. The table's {3.5, 1.85} with radius 0.4 puts them at 3.1 and 1.45.
    constexpr int kCornerSteps = 8;
    std::vector<glm::vec3> vertices{{0, 0, 0}};
    const glm::vec2 inner = half - glm::vec2(radius);
    const glm::vec2 corners[] = {
        {inner.x, inner.y}, {-inner.x, inner.y}, {-inner.x, -inner.y}, {inner.x, -inner.y}};
    for (int corner = 0; corner < 4; ++corner)
        for (int step = 0; step <= kCornerSteps; ++step) {
            // Each corner sweeps its own quarter turn, so corner 1 at step 4 of 8 stands at 90 *
            // 1.5 = 135 degrees. The last point of one corner and the first of the next share an
            // angle but not a centre, and the line between them is the straight side.
            const float angle =
                glm::radians(90.0f) * (static_cast<float>(corner) + static_cast<float>(step) / kCornerSteps);
            const glm::vec2 at = corners[corner] + radius * glm::vec2(std::cos(angle), std::sin(angle));
            vertices.emplace_back(at.x, 0.0f, at.y);
        }
    std::vector<glm::vec2> uv;
    uv.reserve(vertices.size());
    // Maps the full width and depth to 0..1: for a half width of 3.5, x = -3.5 gives 0, x = 0
    // gives 0.5 and x = 3.5 gives 1.
    for (const glm::vec3& v : vertices) uv.emplace_back(v.x / (2 * half.x) + 0.5f, v.z / (2 * half.y) + 0.5f);
    std::vector<std::uint32_t> triangles;
    // Counts the rim without the centre vertex, 36 here. It and the uv are read before the
    // vertices are moved into the mesh below, which leaves the vector unfit for reading.
    const auto rim = static_cast<std::uint32_t>(vertices.size() - 1);
    // The modulo closes the fan: for i = 35 the next point is 36 % 36 + 1 = 1, the first on the
    // rim. The next point comes before the current one so that the normals face up, as in
    // FlatSquare.
    for (std::uint32_t i = 0; i < rim; ++i) triangles.insert(triangles.end(), {0, (i + 1) % rim + 1, i + 1});
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(std::move(vertices));
    mesh->SetUv(std::move(uv));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    mesh->RecalculateTangents();
    return mesh;
}

// Makes what surrounds the board: table, sun, ambient light and main camera. Nothing is returned,
// since Build wires none of it.
void BuildWorld() {
    // The table is a mat just larger than the board, so the background shows around it; it
    // catches the tiles' shadows.
    auto table = GameObject::Create("Table");
    table->AddComponent<MeshFilter>()->SharedMesh = RoundedRectangle("Table", {3.5f, 1.85f}, 0.4f);
    table->GetTransform().SetPosition({0, -0.02f, 0});
    auto tableMaterial = std::make_shared<Material>(Shader::Find("Lit"));
    tableMaterial->SetColor(Color(0.30f, 0.33f, 0.47f, 1.0f));
    tableMaterial->SetFloat("_Glossiness", 8.0f);
    tableMaterial->SetFloat("_Specular", 0.05f);
    auto tableRenderer = table->AddComponent<MeshRenderer>();
    tableRenderer->SetSharedMaterial(tableMaterial);
    // The mat catches shadows but casts none of its own; it lies flat with nothing below it to
    // receive one.
    tableRenderer->ShadowCasting = ShadowCastingMode::Off;

    auto sun = GameObject::Create("Sun");
    sun->GetTransform().SetRotation(Euler(48, 120, 0));
    auto light = sun->AddComponent<Light>();
    light->LightColor = Color(1.0f, 0.97f, 0.92f, 1.0f);
    light->Intensity = 0.72f;
    light->ShadowStrength = 0.75f;
    // The ambient colours and the effects rate are static settings of the renderer, not objects of
    // this scene. They do not go away with it, so another scene that wants different values has to
    // set its own.
    RenderSettings::AmbientSky = Color(0.47f, 0.48f, 0.54f, 1.0f);
    RenderSettings::AmbientGround = Color(0.30f, 0.28f, 0.28f, 1.0f);
    // The gems' sparkles and glint change slowly: at 30 frames a second an
    // untouched level costs half the frames and looks the same.
    Renderer::SetSlowEffectsRate(30.0f);

    auto cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto camera = cameraObject->AddComponent<Camera>();
    // Whatever is nearer than 20 units or farther than 600 is cut away, so a change to the camera
    // framing must keep the whole board and table between these two distances.
    camera->NearClipPlane = 20.0f;
    camera->FarClipPlane = 600.0f;
    auto framing = cameraObject->AddComponent<CameraController>();
    Assets::Load<CameraFraming>("Tessarin/CameraFraming")->ApplyTo(*framing);
    // The background records its drawing when enabled, so it needs its material first.
    cameraObject->SetActive(false);
    // LoadBackground returns null after an asset failure. Then no BackgroundRenderer is added at
    // all, and the level is drawn without one.
    if (auto background = InGameScene::LoadBackground())
        cameraObject->AddComponent<BackgroundRenderer>()->_material = background;
    // Outside the condition on purpose: the camera was switched off above and must come back on
    // whether or not there is a background.
    cameraObject->SetActive(true);
}

// A small caption over a value, left aligned; `upright` places it on upright screens
// (anchored like `anchor`, at the caption's top left).
Ref<Text> Counter(Component& parent, const std::string& name, const std::string& caption, glm::vec2 anchor,
                  glm::vec2 at, glm::vec2 uprightAnchor, glm::vec2 upright) {
    // `at` is a point between the two lines: the caption goes 24 above it and the value 18 below.
    // The score at {250, 0} thus has its caption at y 24 and its value at y -18. Only the value is
    // returned, as the caption never changes.
    auto title = Label(name + " Caption", parent, caption, 28, kMuted);
    title->Alignment = TextAnchor::MiddleLeft;
    Place(*title, anchor, at + glm::vec2(0, 24), {200, 36});
    Upright(*title, uprightAnchor, upright, {210, 36});
    auto value = Label(name + " Value", parent, "0", 48);
    value->Alignment = TextAnchor::MiddleLeft;
    Place(*value, anchor, at - glm::vec2(0, 18), {200, 56});
    // On upright screens the offset is taken from the caption's own place instead. With an anchor
    // at the top, y falls going down, so the score's caption at -136 puts its value at -172.
    Upright(*value, uprightAnchor, upright + glm::vec2(0, uprightAnchor.y > 0.5f ? -36 : 36), {210, 56});
    return value;
}

// A rule's status badge under the "RULES" caption: a light and a word, in the bars' caption-and-value
// style rather than the buttons' filled, centred one, so nobody takes it for something to press.
// Nothing in it takes the pointer.
Ref<ImageColorSwitcher> RuleBadge(Component& parent, const std::string& text, float x, float uprightX) {
    // Both x values are measured from the bar's right edge, so they are negative. The caller gets
    // the switcher, which holds the on and off colours for the light and the word together.
    auto badge = Node(text + " Rule", parent);
    Place(*badge, {1.0f, 0.5f}, {x, -18}, {170, 44});
    Upright(*badge, {1.0f, 0.0f}, {uprightX, 22}, {150, 44});
    auto light = Panel(text + " Rule Light", *badge, Color(1.0f), 10.0f);
    light->RaycastTarget = false;
    Place(*light, {0.0f, 0.5f}, {2, 0}, {20, 20});
    auto switcher = light->Owner().AddComponent<ImageColorSwitcher>();
    switcher->_colorOn = {0.40f, 0.92f, 0.70f, 1.0f};
    switcher->_colorOff = {0.34f, 0.36f, 0.46f, 1.0f};
    auto label = Label(text + " Rule Label", *badge, text, 34);
    label->Alignment = TextAnchor::MiddleLeft;
    auto& rect = label->GetRectTransform();
    rect.Stretch();
    // Leaves room for the light on the left. Stretched over a badge 170 wide, the label shrinks by
    // 34 to 136 and moves 17 right, so it runs from 34 to 170; the light ends at 22. The shift
    // must stay half the shrink, or the label no longer ends at the badge's edge.
    rect.AnchoredPosition = {17, 0};
    rect.SizeDelta = {-34, 0};
    switcher->_label = label;
    switcher->_labelColorOn = kText;
    switcher->_labelColorOff = {0.50f, 0.53f, 0.63f, 1.0f};
    return switcher;
}

// The pieces of the display that Build needs later for callbacks. The rest is reached through
// InGameUI, whose fields BuildHud fills.
struct Hud {
    Ref<InGameUI> ui;
    Ref<TimerSound> timerSound;
    Ref<Button> pause;
    Ref<Button> skip;
    Ref<Button> hint;
};

// Builds the display on canvas order 0, the lowest of the scene's three. Children made later are
// drawn over earlier ones, so the order of creation here is also the drawing order.
Hud BuildHud(const std::shared_ptr<AudioMixer>& mixer,
             const std::shared_ptr<const SoundEffectCollection>& sounds) {
    auto canvas = MakeCanvas("In-Game Display", 0);
    canvas->Owner().AddComponent<CanvasGroup>();
    auto ui = canvas->Owner().AddComponent<InGameUI>();
    Hud hud{ui, nullptr, nullptr, nullptr, nullptr};

    // Made first so that the bars are drawn over it. It covers the whole canvas, so it must not be
    // a raycast target, or it would take the pointer from the player tiles.
    auto fader = Backdrop("Fader", *canvas, {0.09f, 0.11f, 0.23f, 1.0f});
    fader->RaycastTarget = false;
    ui->_fader = fader;
    // Falls from 1 to 0 over the first 0.9 of its input, passing 0.5 at 0.45.
    ui->_fadeIn = AnimationCurve::Linear(0.0f, 1.0f, 0.9f, 0.0f);

    auto top = Panel(widget::kTopBar, *canvas, kBar);
    auto& topRect = top->GetRectTransform();
    // Anchors from 0 to 1 across with a width delta of 0 make the bar as wide as the canvas on any
    // screen. In height both anchors lie on the top edge, so 140 is the real height, and the pivot
    // at 1 hangs the bar down from that edge.
    topRect.AnchorMin = {0, 1};
    topRect.AnchorMax = {1, 1};
    topRect.Pivot = {0.5f, 1};
    topRect.SizeDelta = {0, 140};
    // Upright, the bar takes two rows: pause, clock and level above; score and strikes below.
    UprightHeight(*top, 250);

    hud.pause = MakeButton(widget::kPauseButton, *top, "Pause", sounds, {0.30f, 0.33f, 0.48f, 1.0f});
    Place(*hud.pause, {0, 0.5f}, {30, 0}, {180, 96});
    Upright(*hud.pause, {0, 1}, {20, -20}, {170, 100});
    // In landscape the pause button ends at 30 + 180 = 210, the score runs from 250 to 450 and the
    // level from 470 to 670. A wider button or counter has to push the next one along.
    ui->_gameScoreLabel = Counter(*top, "Score", "SCORE", {0, 0.5f}, {250, 0}, {0, 1}, {24, -136});
    ui->_levelLabel = Counter(*top, "Level", "LEVEL", {0, 0.5f}, {470, 0}, {0, 1}, {500, -24});

    auto timerPanel = Panel(widget::kTimerPanel, *top, {0.05f, 0.06f, 0.12f, 0.85f}, 24.0f);
    Place(*timerPanel, {0.5f, 0.5f}, {0, 0}, {220, 110});
    Upright(*timerPanel, {0.5f, 1}, {0, -15}, {200, 110});
    auto timerLabel = Label(widget::kTimerLabel, *timerPanel, "0", 76, kAccent);
    timerLabel->GetRectTransform().Stretch(6);
    ui->_timerLabel = timerLabel;
    ui->_timerPanel = &timerPanel->Owner();
    auto tick = timerPanel->Owner().AddComponent<AudioSource>();
    tick->SetOutputAudioMixerGroup(mixer->FindGroup("Sfx"));
    auto timerSound = timerPanel->Owner().AddComponent<TimerSound>();
    timerSound->_timeLowSfx = AudioClip::Load("sounds/TimeLow.ogg");
    timerSound->_tileCriticalSfx = AudioClip::Load("sounds/TimeCritical.ogg");
    timerSound->_timeUpSfx = AudioClip::Load("sounds/TimeUp.ogg");
    hud.timerSound = timerSound;

    // Takes the same spot in the middle of the bar as the timer panel. InGameUI is given both
    // objects and they overlap, so just one of them can be shown at a time.
    auto skipPanel = Node(widget::kSkipLevelPanel, *top);
    skipPanel->Place({0.5f, 0.5f}, {0, 0}, {300, 104});
    Upright(*skipPanel, {0.5f, 1}, {0, -16}, {250, 108});
    hud.skip =
        MakeButton(widget::kSkipLevelButton, *skipPanel, "Skip level", sounds, {0.55f, 0.36f, 0.70f, 1.0f});
    hud.skip->GetComponent<RectTransform>()->Stretch(4);
    ui->_skipLevelPanel = &skipPanel->Owner();
    ui->_skipLevelButton = hud.skip;

    // Difficulty marks in the bottom bar beside the rules; the strike bars against the top right.
    auto bottom = Panel(widget::kBottomBar, *canvas, kBar);
    auto marksCaption = Label("Difficulty Caption", *bottom, "DIFFICULTY", 28, kMuted);
    marksCaption->Alignment = TextAnchor::MiddleRight;
    Place(*marksCaption, {1, 0.5f}, {-620, 24}, {200, 36});
    Upright(*marksCaption, {0, 0}, {24, 64}, {190, 36});
    auto marks = Node("Difficulty Marks", *bottom);
    // Four marks of 26 with gaps of 8 make steps of 34, and the last gap is dropped: 4 * 34 - 8 =
    // 128. The last mark starts at 102 and ends at 128.
    marks->Place({1, 0.5f}, {-620, -18}, {4 * 34.0f - 8.0f, 26});
    // Lines the right end of the marks up with the right-aligned caption, which ends at 24 + 190 =
    // 214: the marks start at 214 - 128 = 86.
    Upright(*marks, {0, 0}, {24 + 190 - (4 * 34.0f - 8.0f), 30}, {4 * 34.0f - 8.0f, 26});
    // The widget names count from 1 but the list from 0, so `_difficultyLevels[0]` is mark 1, the
    // leftmost.
    for (int i = 0; i < 4; ++i) {
        auto mark = Panel(widget::DifficultyMark(i + 1), *marks, kAccent, 14.0f);
        Place(*mark, {0, 0.5f}, {i * 34.0f, 0}, {26, 26});
        ui->_difficultyLevels.push_back(&mark->Owner());
    }
    // The panel's width follows the allowed strikes; its holder is what moves on upright screens.
    auto strikesHolder = Node("Strikes Holder", *top);
    strikesHolder->Place({1, 0.5f}, {-36, -22}, {0, 34});
    Upright(*strikesHolder, {1, 1}, {-24, -196}, {0, 34});
    auto strikes = Node("Strikes Panel", *strikesHolder);
    strikes->Place({1, 0.5f}, {0, 0}, {0, 34});
    // One cell and its gap take 54, so a full row of 8 bars needs 8 * 54 - 10 = 422.
    auto strikeLayout = strikes->Owner().AddComponent<GridLayoutGroup>();
    strikeLayout->CellSize = {44, 34};
    strikeLayout->Spacing = {10, 0};
    strikeLayout->ConstraintCount = 8;
    ui->_strikesPanel = strikes;
    // Runs straight from 0 at no strikes to 422 at 8. In between it is slightly wider than the
    // bars need: 3 strikes give 158.25, while three bars take 152. For more than 8 strikes this
    // curve and the layout's constraint count have to grow together.
    ui->_strikePanelWidth = AnimationCurve::Linear(0.0f, 0.0f, 8.0f, 8 * 54.0f - 10.0f);
    auto strikeCaption = Label("Strikes Caption", *top, "STRIKES", 28, kMuted);
    strikeCaption->Alignment = TextAnchor::MiddleRight;
    Place(*strikeCaption, {1, 0.5f}, {-36, 26}, {300, 36});
    Upright(*strikeCaption, {1, 1}, {-24, -136}, {300, 36});

    // The pattern for a single strike bar: a grey slot with a red inset as its child. InGameUI
    // gets the template and no finished bars, as their number depends on the allowed strikes.
    auto bar = Template::Create("Strike Bar");
    bar->Root().AddComponent<RectTransform>();
    bar->Root().AddComponent<UIImage>()->SetColor({0.28f, 0.30f, 0.40f, 1.0f});
    bar->Root().GetComponent<UIImage>()->CornerRadius = 8.0f;
    auto taken = GameObject::Create("Taken", &bar->Root().GetTransform());
    taken->AddComponent<RectTransform>()->Stretch(4);
    auto takenImage = taken->AddComponent<UIImage>();
    takenImage->SetColor(kDanger);
    takenImage->CornerRadius = 5.0f;
    // A bar starts as not taken. The inset is switched off in the template itself, and StrikeBar
    // holds it so it can be switched on.
    taken->SetActive(false);
    bar->Root().AddComponent<StrikeBar>()->_strikeBarGraphics = taken;
    ui->_strikeBarTemplate = bar;

    auto& bottomRect = bottom->GetRectTransform();
    // The same full-width strip as the top bar, but standing on the bottom edge and 120 high. The
    // marks placed on it earlier are anchored to its sides, so they follow this size.
    bottomRect.AnchorMin = {0, 0};
    bottomRect.AnchorMax = {1, 0};
    bottomRect.Pivot = {0.5f, 0};
    bottomRect.SizeDelta = {0, 120};
    // Upright: the counters above, the difficulty and the rules below.
    UprightHeight(*bottom, 230);
    // In landscape each counter starts where the last one's 200 ends: 40, 240, 440. Upright they
    // are 210 wide with gaps of 20, at 24, 254 and 484; the last ends at 694, inside the 720 units
    // of an upright screen.
    ui->_tilesLabel = Counter(*bottom, "Tiles", "TILES", {0, 0.5f}, {40, 0}, {0, 1}, {24, -18});
    ui->_gemsLabel = Counter(*bottom, "Gems", "GEMS", {0, 0.5f}, {240, 0}, {0, 1}, {254, -18});
    ui->_levelScoreLabel =
        Counter(*bottom, "Level Score", "LEVEL SCORE", {0, 0.5f}, {440, 0}, {0, 1}, {484, -18});
    auto rulesCaption = Label("Rules Caption", *bottom, "RULES", 28, kMuted);
    rulesCaption->Alignment = TextAnchor::MiddleLeft;
    Place(*rulesCaption, {1, 0.5f}, {-420, 24}, {170, 36});
    Upright(*rulesCaption, {1, 0}, {-344, 68}, {150, 36});
    // The badges run from right to left. Landscape steps of 190 leave gaps of 20 between badges
    // 170 wide; upright steps of 162 leave 12 between badges 150 wide. The "RULES" caption shares
    // the x of "Turn", the leftmost badge, and has to move with it.
    ui->_extraHolesRule = RuleBadge(*bottom, "Holes", -40, -20);
    ui->_flipRule = RuleBadge(*bottom, "Mirror", -230, -182);
    ui->_rotateRule = RuleBadge(*bottom, "Turn", -420, -344);
    // Its label states what the next hint costs. It lies on the canvas, over the bars: landscape in
    // the middle of the bottom bar, upright in the top bar's second row, between score and strikes.
    hud.hint = MakeButton(widget::kHintButton, *canvas, "Hint", sounds, {0.24f, 0.52f, 0.58f, 1.0f});
    // Centred in the height of the bottom bar: 15 + 90 + 15 = 120. Upright, it runs from 140 to
    // 240 below the top edge, within the top bar's 250. As it is no child of the bars, changing
    // their heights does not move it.
    Place(*hud.hint, {0.5f, 0.0f}, {0, 15}, {240, 90});
    Upright(*hud.hint, {0, 1}, {244, -140}, {190, 100});
    // The arrows, Tab and Enter play the board in a level; these have their own keys.
    for (Button* button : {hud.pause.Get(), hud.skip.Get(), hud.hint.Get()})
        button->Navigation = Selectable::NavigationMode::None;
    return hud;
}

// The "+N" over a match: on a canvas of its own, above the display (which dims as a level ends) and below the
// screens over the board.
Ref<MatchPointsUI> BuildMatchPoints() {
    // The badges are made once here and left inactive, so a match needs no new objects.
    // MatchPointsUI receives their canvas groups and has to place them, since all five start in
    // the canvas's corner.
    auto canvas = MakeCanvas("Match Points", 1);
    auto points = canvas->Owner().AddComponent<MatchPointsUI>();
    for (int i = 0; i < 5; ++i) {
        // A dark badge keeps the points readable over a tile of any colour.
        auto badge = Panel("Match Points " + std::to_string(i), *canvas, {0.05f, 0.06f, 0.14f, 0.82f}, 34.0f);
        badge->RaycastTarget = false;
        Place(*badge, {0, 0}, {0, 0}, {150, 78});
        auto label = Label("Match Points Label " + std::to_string(i), *badge, "", 60, kAccent);
        label->GetRectTransform().Stretch(4);
        auto group = badge->Owner().AddComponent<CanvasGroup>();
        // Covers the badge and the label inside it, so a click on the points goes through to the
        // tile below.
        group->BlocksRaycasts = false;
        badge->Owner().SetActive(false);
        points->_badges.push_back(group);
    }
    return points;
}

// Makes a centred panel with its title 40 below the top edge. The title is made before anything
// else in the card, and the level failed screen relies on that to find its title again; nothing
// with text may come before it. A card 820 wide gives the title 740, and an upright one of 680
// gives it 620.
Ref<UIImage> Card(Component& parent, const std::string& name, glm::vec2 size, glm::vec2 upright,
                  const std::string& title) {
    auto card = Panel(name + " Card", parent, kCard, 36.0f);
    Place(*card, {0.5f, 0.5f}, {0, 0}, size);
    Upright(*card, {0.5f, 0.5f}, {0, 0}, upright);
    auto heading = Label(name + " Title", *card, title, 72);
    Place(*heading, {0.5f, 1.0f}, {0, -40}, {size.x - 80, 96});
    Upright(*heading, {0.5f, 1.0f}, {0, -40}, {upright.x - 60, 96});
    return card;
}

// Upright cards are this wide, in the 720 units across of an upright screen.
constexpr float kUprightCard = 680.0f;

// A hidden screen that fills the canvas.
Ref<RectTransform> HiddenScreen(Component& parent, const std::string& name) {
    // Switched off before Build adds components to it, so they are not enabled until the screen is
    // shown for the first time.
    auto rect = Node(name, parent);
    rect->Owner().SetActive(false);
    rect->Stretch();
    return rect;
}

}  // namespace

// Stores just the builder under the scene's name; nothing is loaded or made until the scene
// manager runs it.
void InGameScene::Register() {
    SceneManager::Register(Name, [] { Build(); });
}

// Gives the same paths, in the same order, as BuildBoard loads, without loading any of them.
std::vector<std::string> InGameScene::VariantPaths() {
    std::vector<std::string> paths;
    for (const char* name : kVariants) paths.push_back(std::string("Tessarin/TileVariants/") + name);
    return paths;
}

// The background is optional: an AssetError becomes a log warning and a null result, which
// BuildWorld checks. Other kinds of exception are not caught here and go on to the caller.
std::shared_ptr<Material> InGameScene::LoadBackground() {
    try {
        auto material = MaterialLoader::Load("materials/Background/Background");
        // Compiled here, inside the try, so that an AssetError from the shader also ends in a
        // level without background and not in a failure at the first drawing.
        material->GetShader()->Compile();
        return material;
    } catch (const AssetError& failure) {
        // The same words each time: the log keeps them once.
        Log::Warning(std::string(failure.what()) + "; levels are drawn without a background");
        return nullptr;
    }
}

// The parts come first because the callbacks further down need them. The canvas orders are 0 for
// the display, 1 for the match points and 5 for the screens, so a screen covers both of the
// others. Both the timer's sound and the settings screen are given the one mixer loaded here.
void InGameScene::Build() {
    const auto mixer = AudioMixer::Load("Tessarin/Audio/Mixer");
    const auto sounds = Assets::Load<SoundEffectCollection>("Tessarin/Audio/SoundEffects");
    // Only player tiles take the pointer: a game tile's box never shadows a matched tile on it.
    PointerEventSystem::SetSceneEventMask(LayerMask::GetMask({"PlayerTile"}));

    const Board board = BuildBoard(sounds);
    BuildWorld();
    const Hud hud = BuildHud(mixer, sounds);
    const Ref<MatchPointsUI> points = BuildMatchPoints();
    auto screens = MakeCanvas("Screens", 5);

    // Level completed: a card and one of two celebrations, then the next level.
    auto completed = HiddenScreen(*screens, widget::kLevelCompletedScreen);
    Backdrop("Level Completed Backdrop", *completed, kClear);
    // The celebrations come before the card, so they fly out from behind it and never cover its words.
    auto burst = Node(widget::kConfetti, *completed);
    burst->Owner().SetActive(false);
    burst->Stretch();
    burst->Owner().AddComponent<CelebrationEffect>()->_style = CelebrationEffect::Style::Burst;
    auto fountain = Node(widget::kBubbles, *completed);
    fountain->Owner().SetActive(false);
    fountain->Stretch();
    fountain->Owner().AddComponent<CelebrationEffect>()->_style = CelebrationEffect::Style::Fountain;
    auto completedCard =
        Card(*completed, widget::kLevelCompletedScreen, {820, 300}, {kUprightCard, 300}, "Level complete!");
    auto completedNote = Label("Level Completed Note", *completedCard, "Next level coming up", 36, kMuted);
    Place(*completedNote, {0.5f, 0.0f}, {0, 50}, {740, 60});
    Upright(*completedNote, {0.5f, 0.0f}, {0, 50}, {620, 60});
    auto completedUi = completed->Owner().AddComponent<LevelCompletedUI>();
    // Both effects are inactive in their own right, so showing the screen starts neither.
    // LevelCompletedUI has to switch one on from this list.
    completedUi->_vfx = {Ref<GameObject>(&burst->Owner()), Ref<GameObject>(&fountain->Owner())};

    // Level failed: a fading exclamation.
    auto failed = HiddenScreen(*screens, widget::kLevelFailedScreen);
    Backdrop("Level Failed Backdrop", *failed, kClear);
    auto failedCard =
        Card(*failed, widget::kLevelFailedScreen, {820, 420}, {kUprightCard, 420}, "Level failed");
    auto exclamation = Panel("Exclamation", *failedCard, kDanger, 60.0f);
    Place(*exclamation, {0.5f, 0.0f}, {0, 130}, {120, 120});
    auto exclamationGroup = exclamation->Owner().AddComponent<CanvasGroup>();
    auto mark = Label("Exclamation Mark", *exclamation, "!", 90);
    mark->GetRectTransform().Stretch();
    auto failedNote = Label("Level Failed Note", *failedCard, "That costs a strike", 36, kMuted);
    Place(*failedNote, {0.5f, 0.0f}, {0, 40}, {740, 60});
    Upright(*failedNote, {0.5f, 0.0f}, {0, 40}, {620, 60});
    failed->Owner().AddComponent<LevelFailedUI>()->m_exclamationGroup = exclamationGroup;

    // Game over: what the run came to, and the two ways on.
    auto gameOver = HiddenScreen(*screens, widget::kGameOverScreen);
    Scrim("Game Over Backdrop", *gameOver);
    auto gameOverCard =
        Card(*gameOver, widget::kGameOverScreen, {860, 580}, {kUprightCard, 580}, "Game over");
    auto finalScore = Label(widget::kFinalScore, *gameOverCard, "", 48, kAccent);
    Place(*finalScore, {0.5f, 1.0f}, {0, -140}, {760, 70});
    Upright(*finalScore, {0.5f, 1.0f}, {0, -140}, {620, 70});
    auto newBest = Label(widget::kNewBest, *gameOverCard, "New best!", 36, kAccent);
    Place(*newBest, {0.5f, 1.0f}, {0, -210}, {600, 50});
    // Adds a caption with its value 36 below and returns the value. It captures the card by
    // reference, which is fine because it is called only within Build. The three columns at -220,
    // 0 and 220 are 200 wide and span 640, so they fit the upright card of 680 without a second
    // placement.
    auto runFigure = [&](const std::string& name, const std::string& caption, float x) {
        auto title = Label(name + " Caption", *gameOverCard, caption, 28, kMuted);
        Place(*title, {0.5f, 1.0f}, {x, -276}, {200, 36});
        auto value = Label(name, *gameOverCard, "0", 48);
        Place(*value, {0.5f, 1.0f}, {x, -312}, {200, 56});
        return value;
    };
    auto exit = MakeButton(widget::kMenuButton, *gameOverCard, "Menu", sounds, {0.30f, 0.33f, 0.48f, 1.0f});
    Place(*exit, {0.5f, 0.0f}, {-180, 60}, {320, 100});
    Upright(*exit, {0.5f, 0.0f}, {-160, 50}, {290, 104});
    auto newGame = MakeButton(widget::kNewGameButton, *gameOverCard, "New game", sounds);
    Place(*newGame, {0.5f, 0.0f}, {180, 60}, {320, 100});
    Upright(*newGame, {0.5f, 0.0f}, {160, 50}, {290, 104});
    // Escape has nothing to close here: the two ways on are the buttons.
    gameOver->Owner().AddComponent<ModalPanel>();
    auto gameOverUi = gameOver->Owner().AddComponent<GameOverUI>();
    gameOverUi->_scoreLabel = finalScore;
    gameOverUi->_newBest = &newBest->Owner();
    gameOverUi->_levelValue = runFigure(widget::kRunLevel, "LEVEL", -220);
    gameOverUi->_tilesValue = runFigure(widget::kRunTiles, "TILES", 0);
    gameOverUi->_gemsValue = runFigure(widget::kRunGems, "GEMS", 220);
    exit->OnClick.Add([gameOverUi] { gameOverUi->RequestExit(); });
    newGame->OnClick.Add([gameOverUi] { gameOverUi->RequestNewGame(); });

    // Pause: resume, settings, or back to the menu.
    auto pause = HiddenScreen(*screens, widget::kPauseScreen);
    Scrim("Pause Backdrop", *pause);
    auto pauseCard = Card(*pause, widget::kPauseScreen, {720, 540}, {kUprightCard, 560}, "Paused");
    auto resume = MakeButton(widget::kResumeButton, *pauseCard, "Resume", sounds);
    Place(*resume, {0.5f, 1.0f}, {0, -160}, {460, 96});
    Upright(*resume, {0.5f, 1.0f}, {0, -150}, {460, 104});
    auto openSettings =
        MakeButton(widget::kSettingsButton, *pauseCard, "Settings", sounds, {0.30f, 0.33f, 0.48f, 1.0f});
    Place(*openSettings, {0.5f, 1.0f}, {0, -276}, {460, 96});
    Upright(*openSettings, {0.5f, 1.0f}, {0, -274}, {460, 104});
    auto quit = MakeButton(widget::kQuitButton, *pauseCard, "Quit to menu", sounds, kDanger);
    Place(*quit, {0.5f, 1.0f}, {0, -392}, {460, 96});
    Upright(*quit, {0.5f, 1.0f}, {0, -398}, {460, 104});
    pause->Owner().AddComponent<PauseUI>();
    // Escape goes through the button's click, so it does whatever the button does, including
    // handlers added later.
    pause->Owner().AddComponent<ModalPanel>()->OnCancel = [resume] { resume->OnClick.Invoke(); };
    // The callbacks capture this reference, which stands for the scene's object and not for the
    // local handle. It therefore stays good after Build returns, for as long as the object itself
    // exists.
    GameObject& pauseScreen = pause->Owner();
    resume->OnClick.Add([&pauseScreen] { pauseScreen.SetActive(false); });

    // Quitting asks first: it ends the run.
    auto quitAsk = HiddenScreen(*screens, widget::kQuitScreen);
    Scrim("Quit Backdrop", *quitAsk);
    auto quitCard = Card(*quitAsk, widget::kQuitScreen, {820, 440}, {kUprightCard, 440}, "Quit this game?");
    auto quitNote = Label("Quit Note", *quitCard, "Your records keep this run's score", 36, kMuted);
    Place(*quitNote, {0.5f, 1.0f}, {0, -150}, {740, 60});
    Upright(*quitNote, {0.5f, 1.0f}, {0, -150}, {620, 60});
    auto stay =
        MakeButton(widget::kKeepGameButton, *quitCard, "Keep playing", sounds, {0.30f, 0.33f, 0.48f, 1.0f});
    Place(*stay, {0.5f, 0.0f}, {-190, 60}, {340, 100});
    Upright(*stay, {0.5f, 0.0f}, {-160, 50}, {290, 104});
    auto confirmQuit = MakeButton(widget::kConfirmQuitButton, *quitCard, "Quit", sounds, kDanger);
    Place(*confirmQuit, {0.5f, 0.0f}, {190, 60}, {340, 100});
    Upright(*confirmQuit, {0.5f, 0.0f}, {160, 50}, {290, 104});
    quitAsk->Owner().AddComponent<PauseUI>();  // the clock stays stopped while it asks
    quitAsk->Owner().AddComponent<ModalPanel>()->OnCancel = [stay] { stay->OnClick.Invoke(); };
    GameObject& quitScreen = quitAsk->Owner();
    // The pause screen was already hidden when the question opened, so staying leads straight back
    // to the level and not to the pause screen.
    stay->OnClick.Add([&quitScreen] { quitScreen.SetActive(false); });
    // The screen is hidden before the quit is called, so the game handles it with no question left
    // on display.
    confirmQuit->OnClick.Add([&quitScreen] {
        quitScreen.SetActive(false);
        GameManager::CallQuit();
    });
    // Swaps the two screens, so that they never lie over each other. The quit screen has a PauseUI
    // of its own to take over from the one hidden here.
    quit->OnClick.Add([&pauseScreen, &quitScreen] {
        pauseScreen.SetActive(false);
        quitScreen.SetActive(true);
    });

    // Skip: asks first, since a skip costs a strike.
    auto skip = HiddenScreen(*screens, widget::kSkipScreen);
    Scrim("Skip Backdrop", *skip);
    auto skipCard = Card(*skip, widget::kSkipScreen, {820, 440}, {kUprightCard, 440}, "Skip this level?");
    auto skipNote = Label("Skip Note", *skipCard, "A skipped level costs a strike", 36, kMuted);
    Place(*skipNote, {0.5f, 1.0f}, {0, -150}, {740, 60});
    Upright(*skipNote, {0.5f, 1.0f}, {0, -150}, {620, 60});
    auto keepPlaying = MakeButton(widget::kKeepPlayingButton, *skipCard, "Keep playing", sounds,
                                  {0.30f, 0.33f, 0.48f, 1.0f});
    Place(*keepPlaying, {0.5f, 0.0f}, {-190, 60}, {340, 100});
    Upright(*keepPlaying, {0.5f, 0.0f}, {-160, 50}, {290, 104});
    auto confirmSkip =
        MakeButton(widget::kConfirmSkipButton, *skipCard, "Skip", sounds, {0.55f, 0.36f, 0.70f, 1.0f});
    Place(*confirmSkip, {0.5f, 0.0f}, {190, 60}, {340, 100});
    Upright(*confirmSkip, {0.5f, 0.0f}, {160, 50}, {290, 104});
    skip->Owner().AddComponent<SkipUI>();
    // As on the other two questions, Escape means the harmless answer: here it keeps the level.
    skip->Owner().AddComponent<ModalPanel>()->OnCancel = [keepPlaying] { keepPlaying->OnClick.Invoke(); };
    GameObject& skipScreen = skip->Owner();
    keepPlaying->OnClick.Add([&skipScreen] { skipScreen.SetActive(false); });
    // Hides the question first, so it is gone before the level ends and the failed screen comes up
    // with "Level skipped".
    confirmSkip->OnClick.Add([&skipScreen] {
        skipScreen.SetActive(false);
        GameManager::CallLevelSkip();
    });
    hud.skip->OnClick.Add([&skipScreen] { skipScreen.SetActive(true); });

    // Settings open from the pause screen and return to it.
    const auto settings = SettingsScreen::Build(*screens, mixer, sounds, true);
    GameObject& settingsScreen = *settings.screen;
    openSettings->OnClick.Add([&pauseScreen, &settingsScreen] {
        pauseScreen.SetActive(false);
        settingsScreen.SetActive(true);
    });
    settings.done->OnClick.Add([&pauseScreen] { pauseScreen.SetActive(true); });

    // These handlers sit on the display's object because the pause screen is inactive until it is
    // opened, and Escape has to work before that.
    GameObject& pauseUiRoot = hud.ui->Owner();
    // The one way to pause from the level, shared by the button, Escape and the move to the
    // background. It toggles, so a second call closes the pause screen. It does nothing unless a
    // level is in progress, nor while the skip, settings or quit screen is open, so pausing never
    // stacks on those.
    auto openPause = [&pauseScreen, &skipScreen, &settingsScreen, &quitScreen] {
        if (GameManager::CurrentGameState() != GameState::InProgress) return;
        if (skipScreen.ActiveSelf() || settingsScreen.ActiveSelf() || quitScreen.ActiveSelf()) return;
        pauseScreen.SetActive(!pauseScreen.ActiveSelf());
    };
    hud.pause->OnClick.Add(openPause);
    // Escape in a level with no panel shown pauses it (a shown panel takes Escape first).
    auto escape = pauseUiRoot.AddComponent<CancelHandler>();
    // Returns true only if the pause screen really changed. Between levels, for instance,
    // openPause returns early, the state before and after is the same, and the result is false.
    escape->Action = [openPause, &pauseScreen] {
        const bool wasPaused = pauseScreen.ActiveSelf();
        openPause();
        return pauseScreen.ActiveSelf() != wasPaused;
    };
    // A timed level stops its clock when the game goes to the background, as phone games do.
    auto background = pauseUiRoot.AddComponent<BackgroundShortcut>();
    background->Action = [openPause, &pauseScreen] {
        // The check on the pause screen matters because openPause toggles: without it, leaving the
        // app while paused would set the game running again. Untimed levels have no clock to stop
        // and stay as they are.
        if (ProgressManager::UseTimer() && !pauseScreen.ActiveSelf()) openPause();
    };

    // Keyboard and controller play, and the hint; both leave the board alone while a screen is over it.
    GameObject& boardObject = board.manager->Owner();
    auto keyboard = boardObject.AddComponent<KeyboardPlay>();
    keyboard->_board = board.board;
    // The canvas that the screens above are children of, so this one reference is enough to look
    // for an open one.
    keyboard->_screens = &screens->Owner();
    auto hint = boardObject.AddComponent<TileHint>();
    hint->_keyboard = keyboard;
    hint->_button = hud.hint;
    // The button's caption, found by type among its children; TileHint rewrites it with the cost.
    hint->_label = hud.hint->Owner().GetComponentInChildren<Text>();
    // S asks to skip, as the skip button does, where the level can be skipped.
    const Ref<Button> skipButton = hud.skip;
    // The key opens the screen directly and not through a click, so it has to make the button's
    // checks itself. A hidden skip panel makes the button inactive, and the key then does nothing.
    keyboard->_skip = [skipButton, &skipScreen] {
        if (skipButton->IsActiveAndEnabled() && skipButton->IsInteractable()) skipScreen.SetActive(true);
    };

    // The first game's guide; its caption lies over the bars and takes no clicks. Last, so it places the
    // caption after the camera has framed the board.
    auto bubble = Panel(widget::kFirstStepsBubble, *hud.ui, {0.07f, 0.08f, 0.18f, 0.9f}, 26.0f);
    bubble->RaycastTarget = false;
    bubble->GetRectTransform().SizeDelta = {300, 68};
    bubble->Owner().SetActive(false);
    auto caption = Label(widget::kFirstStepsCaption, *bubble, "", 36, kAccent);
    caption->GetRectTransform().Stretch(8);
    // Starts with an alpha of 0 as well as inactive, so switching it on does not show it by
    // itself; FirstSteps, which gets the panel, must also raise its alpha.
    auto finger = Panel("First Steps Finger", *hud.ui, {1.0f, 0.97f, 0.90f, 0.0f}, 32.0f);
    finger->RaycastTarget = false;
    finger->Owner().SetActive(false);
    auto guide = GameObject::Create("First Steps")->AddComponent<FirstSteps>();
    guide->_finger = finger;
    guide->_keyboard = keyboard;
    guide->_bubble = &bubble->GetRectTransform();
    guide->_caption = caption;

    // The road of a level.
    GameObject& managerObject = board.manager->Owner();
    // The three triggers are components of the same type on one object, so a lookup by type could
    // not tell them apart. Each callback keeps the handle of its own.
    auto levelStart = managerObject.AddComponent<SoundEffectTrigger>(sounds, SoundEffectType::LevelStart);
    auto levelCompleted =
        managerObject.AddComponent<SoundEffectTrigger>(sounds, SoundEffectType::LevelCompleted);
    auto gameOverSound = managerObject.AddComponent<SoundEffectTrigger>(sounds, SoundEffectType::GameOver);
    GameManager& manager = *board.manager;
    // Copies of the handles, for the callbacks to capture by value: `hud` and `board` are locals
    // and end with Build.
    const Ref<TimerSound> timerSound = hud.timerSound;
    const Ref<InGameUI> ui = hud.ui;
    const Ref<GemSparkleController> sparkles = board.sparkles;
    // Runs at the start of each level in the same scene, so whatever carries state from one level
    // to the next is reset here: the timer's sounds, the display, points still showing and the
    // sparkles. A new part with state per level belongs in this list.
    manager.OnLevelStarted.Add([timerSound, ui, sparkles, levelStart, points] {
        timerSound->ResetTimeState();
        ui->Initialize();
        points->Clear();
        sparkles->Initialize();
        levelStart->Play();
    });
    manager.OnTileMatched.Add([points](glm::vec3 at, int gained) { points->Show(at, gained); });
    GameObject& completedScreen = completed->Owner();
    GameObject& failedScreen = failed->Owner();
    GameObject& gameOverScreen = gameOver->Owner();
    manager.OnLevelCompleted.Add([&completedScreen, levelCompleted] {
        completedScreen.SetActive(true);
        levelCompleted->Play();
    });
    // Finds the heading, the first text made in the card. The argument `true` includes inactive
    // objects; it is needed because the failed screen is still hidden at this point.
    const Ref<Text> failedTitle = failedCard->Owner().GetComponentInChildren<Text>(true);
    manager.OnLevelFailed.Add([&failedScreen, failedTitle] {
        // The title is set before the screen is shown, so the last failure's words never appear.
        // Any failure other than a skip reads "Time's up", so a new kind of failure would need a
        // case here.
        failedTitle->SetText(GameManager::LastFailure() == GameManager::Failure::Skipped ? "Level skipped"
                                                                                         : "Time's up");
        failedScreen.SetActive(true);
    });
    // Shows the screen and plays its sound; the score and the run's figures were handed to
    // GameOverUI as labels above and are not filled in here.
    manager.OnGameOver.Add([&gameOverScreen, gameOverSound] {
        gameOverScreen.SetActive(true);
        gameOverSound->Play();
    });
}

}  // namespace tessarin
