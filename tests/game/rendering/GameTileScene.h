#pragma once
// A game scene with what game tiles need to build: the game manager and board
// (with its sparkle controller), the progress record giving the grid size,
// the contact-shading baker with the authored bake camera, and the authored
// tile visual sets. Tests build tiles from chosen patterns with Tile().

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/gameboard/GameBoardController.h"
#include "game/gameboard/GameTile.h"
#include "game/gameplay/DifficultyLevel.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/ProgressManager.h"
#include "game/patterns/Matrix.h"
#include "game/rendering/BakeCameraTemplate.h"
#include "game/rendering/FakeAOBlended.h"
#include "game/rendering/GemSparkleController.h"
#include "game/rendering/TileVariant.h"
#include "support/EngineTest.h"

namespace tessarin {

class GameTileScene {
public:
    static const std::vector<std::string>& VariantPaths() {
        static const std::vector<std::string> paths = {
            "Tessarin/TileVariants/Amber", "Tessarin/TileVariants/Coral", "Tessarin/TileVariants/Lagoon",
            "Tessarin/TileVariants/Meadow", "Tessarin/TileVariants/Violet"};
        return paths;
    }

    // Builds the scene; the grid size that the chain materials follow is `nodeCount`.
    explicit GameTileScene(int nodeCount) {
        SceneManager::Register("Game Tile Test", [] {});
        SceneManager::LoadSceneNow("Game Tile Test");
        record = std::make_shared<DifficultyLevel>();
        record->Nodes = AnimationCurve::Constant(0, 1000, static_cast<float>(nodeCount));
        if (!ProgressManager::HasInstance())
            GameObject::Create("Progress Manager")->AddComponent<ProgressManager>();
        ProgressManager::Instance().SetDifficultyLevel(record);

        auto root = GameObject::Create("Game Manager");
        board = root->AddComponent<GameBoardController>();
        sparkles = root->AddComponent<GemSparkleController>();
        manager = root->AddComponent<GameManager>();
        manager->_gameBoard = board;

        row = GameObject::Create("Game Tiles");
        row->GetTransform().SetPosition({0, 0, 0.7f});
        row->GetTransform().SetLocalScale(glm::vec3(1.1f));

        cameraTemplate = BakeCameraTemplate::Load();
        auto bakerObject = GameObject::Create("Fake AO");
        bakerObject->SetActive(false);  // the camera is set before the baker wakes
        baker = bakerObject->AddComponent<FakeAOBlended>();
        baker->m_fakeAOCamera = cameraTemplate->Root().GetComponent<Camera>();
        bakerObject->SetActive(true);

        for (const auto& path : VariantPaths()) variants.push_back(Assets::Load<TileVariant>(path));
    }

    // A pattern from rows listed bottom (row 0) first: cell (x, y) = rows[y][x].
    static Matrix Pattern(const std::vector<std::vector<int>>& rows) {
        Matrix m(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
        for (int y = 0; y < m.Height(); ++y)
            for (int x = 0; x < m.Width(); ++x)
                m(x, y) = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        return m;
    }

    // A game tile at its place in the row of five, built from `pattern`.
    Ref<GameTile> Tile(const Matrix& pattern, int index = 0, int variant = 0) {
        auto object = GameObject::Create("Game Tile " + std::to_string(index));
        auto tile = object->AddComponent<GameTile>();
        tile->Index = index;
        tile->SetNodeMatrix(pattern);
        object->GetTransform().SetPosition(
            row->GetTransform().Position() +
            glm::vec3((static_cast<float>(index) - 2.0f) * 1.25f * 1.1f, 0, 0));
        object->GetTransform().SetParent(&row->GetTransform(), true);
        tile->Generate(variants[static_cast<std::size_t>(variant) % variants.size()]);
        return tile;
    }

    std::shared_ptr<DifficultyLevel> record;
    Ref<GameBoardController> board;
    Ref<GemSparkleController> sparkles;
    Ref<GameManager> manager;
    Ref<GameObject> row;
    Ref<FakeAOBlended> baker;
    std::shared_ptr<Template> cameraTemplate;
    std::vector<std::shared_ptr<const TileVariant>> variants;
};

}  // namespace tessarin
