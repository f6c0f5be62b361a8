#include "game/devtools/ShowcaseScene.h"

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/assets/MaterialLoader.h"
#include "engine/core/Curve.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/gameboard/GameBoardController.h"
#include "game/gameboard/GameTile.h"
#include "game/gameboard/PlayerTile.h"
#include "game/gameplay/DifficultyLevel.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/ProgressManager.h"
#include "game/patterns/Matrix.h"
#include "game/rendering/BackgroundRenderer.h"
#include "game/rendering/BakeCameraTemplate.h"
#include "game/rendering/FakeAOBlended.h"
#include "game/rendering/GemSparkleController.h"
#include "game/rendering/TileVariant.h"
#include "game/scenes/SceneResources.h"
#include "game/scenes/StartupCheck.h"

namespace tessarin {
namespace {

glm::quat About(const glm::vec3& axis, float degrees) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

// One pattern per variant, rows from the near edge (row 0) to the far one:
// every grid size, chains, each kind of loop and every gem shape.
struct Showpiece {
    int size;
    std::vector<int> cells;  // row by row
    bool matched;            // shows the lock frame
};

const std::vector<Showpiece>& Showpieces() {
    static const std::vector<Showpiece> pieces = {
        {2, {1, 1, 1, 1}, false},
        {3, {1, 1, 1, 1, 1, 1, 2, 0, 3}, true},
        {4, {1, 1, 0, 2, 1, 1, 0, 2, 1, 1, 0, 2, 0, 3, 2, 2}, false},
        {5, {1, 1, 0, 0, 3, 1, 1, 1, 0, 3, 0, 1, 1, 0, 3, 2, 0, 0, 4, 4, 2, 2, 2, 0, 4}, true},
        {5, {1, 1, 1, 0, 0, 1, 1, 1, 0, 3, 1, 1, 1, 2, 2, 0, 0, 2, 2, 2, 0, 0, 2, 2, 0}, false},
    };
    return pieces;
}

Matrix MakeMatrix(const Showpiece& piece) {
    Matrix matrix(piece.size, piece.size);
    for (int i = 0; i < piece.size * piece.size; ++i)
        matrix(i % piece.size, i / piece.size) = piece.cells[static_cast<std::size_t>(i)];
    return matrix;
}

std::shared_ptr<Mesh> Slab(const glm::vec3& half) {
    auto mesh = std::make_shared<Mesh>("Table");
    mesh->SetVertices(
        {{-half.x, 0, -half.z}, {-half.x, 0, half.z}, {half.x, 0, half.z}, {half.x, 0, -half.z}});
    mesh->SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    mesh->RecalculateNormals();
    mesh->RecalculateTangents();
    return mesh;
}

std::vector<std::shared_ptr<const TileVariant>> Variants() {
    std::vector<std::shared_ptr<const TileVariant>> variants;
    for (const auto& path : ShowcaseScene::VariantPaths())
        variants.push_back(Assets::Load<TileVariant>(path));
    return variants;
}

void BuildWorld() {
    auto table = GameObject::Create("Table");
    table->AddComponent<MeshFilter>()->SharedMesh = Slab({5.6f, 0, 3.0f});
    table->GetTransform().SetPosition({0, 0, -0.5f});
    auto tableMaterial = std::make_shared<Material>(Shader::Find("Lit"));
    tableMaterial->SetColor(Color(0.34f, 0.37f, 0.50f, 1.0f));
    tableMaterial->SetFloat("_Glossiness", 8.0f);
    tableMaterial->SetFloat("_Specular", 0.05f);
    auto tableRenderer = table->AddComponent<MeshRenderer>();
    tableRenderer->SetSharedMaterial(tableMaterial);
    tableRenderer->ShadowCasting = ShadowCastingMode::Off;

    auto sun = GameObject::Create("Sun");
    sun->GetTransform().SetRotation(About({0, 1, 0}, 120) * About({1, 0, 0}, 48));
    auto light = sun->AddComponent<Light>();
    light->LightColor = Color(1.0f, 0.97f, 0.92f, 1.0f);
    light->Intensity = 0.72f;
    light->ShadowStrength = 0.75f;
    RenderSettings::AmbientSky = Color(0.47f, 0.48f, 0.54f, 1.0f);
    RenderSettings::AmbientGround = Color(0.30f, 0.28f, 0.28f, 1.0f);

    // Before the player tiles: their drag areas look the main camera up as they are made.
    auto cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform().SetPosition({0, 6.3f, -6.6f});
    cameraObject->GetTransform().SetRotation(About({1, 0, 0}, 43.5f));
    auto camera = cameraObject->AddComponent<Camera>();
    camera->FieldOfView = 30.0f;
    camera->NearClipPlane = 1.0f;
    camera->FarClipPlane = 40.0f;
    // The background records its drawing when enabled, so it needs its material first.
    cameraObject->SetActive(false);
    cameraObject->AddComponent<BackgroundRenderer>()->_material =
        MaterialLoader::Load("materials/Background/Background");
    cameraObject->SetActive(true);
}

}  // namespace

const std::vector<std::string>& ShowcaseScene::VariantPaths() {
    static const std::vector<std::string> paths = {
        "Tessarin/TileVariants/Coral", "Tessarin/TileVariants/Lagoon", "Tessarin/TileVariants/Meadow",
        "Tessarin/TileVariants/Violet", "Tessarin/TileVariants/Amber"};
    return paths;
}

// The showcase draws the game's own tile sets and shaders: the game's start-up check covers them.
void ShowcaseScene::LoadAssets() {
    StartupCheck::Run();
}

void ShowcaseScene::Register() {
    SceneManager::Register(Name, [] { Build(); });
}

void ShowcaseScene::Build() {
    BuildWorld();

    // What the tile builders reach in a level: the record whose grid size picks
    // the chain material, the board whose sparkle controller takes each gem's
    // sparkles, and the contact shading baker with its camera.
    auto record = std::make_shared<DifficultyLevel>();
    if (!ProgressManager::HasInstance())
        GameObject::Create("Progress Manager")->AddComponent<ProgressManager>();
    ProgressManager::Instance().SetDifficultyLevel(record);
    auto root = GameObject::Create("Game Manager");
    auto board = root->AddComponent<GameBoardController>();
    auto sparkles = root->AddComponent<GemSparkleController>();
    root->AddComponent<GameManager>()->_gameBoard = board;
    auto bakeCamera = BakeCameraTemplate::Load();
    root->AddComponent<SceneResources>()->Held.push_back(bakeCamera);
    GameObject::Create("Fake AO")->AddComponent<FakeAOBlended>()->m_fakeAOCamera =
        bakeCamera->Root().GetComponent<Camera>();

    // Built at unit scale and then scaled, as the board builds its rows.
    auto gameRow = GameObject::Create("Game Tiles");
    gameRow->GetTransform().SetPosition({0, 0, 0.72f});
    auto playerRow = GameObject::Create("Player Tiles");
    playerRow->GetTransform().SetPosition({0, 0, -0.78f});
    const auto variants = Variants();
    const auto& pieces = Showpieces();
    for (std::size_t i = 0; i < variants.size(); ++i) {
        const Showpiece& piece = pieces[i % pieces.size()];
        record->Nodes = AnimationCurve::Constant(0.0f, 1000.0f, static_cast<float>(piece.size));
        const float x = (static_cast<float>(i) - 2.0f) * 1.3f;

        auto gameObject = GameObject::Create("Game Tile " + std::to_string(i));
        gameObject->SetLayer(LayerMask::NameToLayer("GameTile"));
        auto gameTile = gameObject->AddComponent<GameTile>();
        gameTile->SetNodeMatrix(MakeMatrix(piece));
        gameObject->GetTransform().SetPosition(gameRow->GetTransform().Position() + glm::vec3(x, 0, 0));
        gameObject->GetTransform().SetParent(&gameRow->GetTransform(), true);
        gameTile->Generate(variants[i]);
        gameTile->IsMatched = piece.matched;

        auto playerObject = GameObject::Create("Player Tile " + std::to_string(i));
        playerObject->SetLayer(LayerMask::NameToLayer("PlayerTile"));
        auto playerTile = playerObject->AddComponent<PlayerTile>();
        playerTile->CopyMatricesFromAnotherTile(*gameTile);
        playerObject->GetTransform().SetPosition(playerRow->GetTransform().Position() + glm::vec3(x, 0, 0));
        playerObject->GetTransform().SetParent(&playerRow->GetTransform(), true);
        playerTile->Generate(variants[i]);
    }
    gameRow->GetTransform().SetLocalScale(glm::vec3(1.1f));
    playerRow->GetTransform().SetLocalScale(glm::vec3(1.1f));

    // Already sparkling in the first picture: warmed only now that every gem
    // is where it stays, since the sparkles live in world space.
    for (auto& system : sparkles->SparkleSystems()) {
        system->Emission.RateOverTime = 2.5f;
        system->Simulate(2.0f);
    }
}

}  // namespace tessarin
