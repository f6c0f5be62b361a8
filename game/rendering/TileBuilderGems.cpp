// Gems over a game tile: one per leading 2x2 block of a chain, a long one
// where two blocks overlap in a 3x2 or 2x3 area, each with its sparkles.
#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Errors.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "game/gameboard/GameBoardController.h"
#include "game/gameplay/GameManager.h"
#include "game/patterns/Matrix.h"
#include "game/rendering/GemDefinition.h"
#include "game/rendering/GemSparkleController.h"
#include "game/rendering/MeshExtensions.h"
#include "game/rendering/TileBuilder.h"
#include "game/rendering/TileVariant.h"

namespace tessarin {
namespace {

// A position outside the matrix is simply not in the list, so the caller may ask about c.x - 1 or
// c.y - 1 at the border without a range check.
bool IsCorner(const std::vector<glm::ivec2>& corners, int x, int y) {
    return std::find(corners.begin(), corners.end(), glm::ivec2(x, y)) != corners.end();
}

// The range tests cut the expression short, so m(x, y) is not read for a neighbour past the last
// column or row.
bool InChain(const Matrix& m, int x, int y, std::int32_t chain) {
    return x >= 0 && y >= 0 && x < m.Width() && y < m.Height() && m(x, y) == chain;
}

}  // namespace

void TileBuilder::AddGameTileGems(GameObject& parent, const TileVariant& variant, const Matrix& nodeMatrix) {
    std::vector<std::int32_t> chains = nodeMatrix.Distinct();
    std::erase(chains, 0);
    if (chains.empty()) return;

    auto group = GameObject::Create("Game Tile Gems");

    // Each entry is the cell with the lowest x and y of a 2x2 block. One list serves all chains:
    // blocks at (x, y) and (x, y + 1) share the cells of row y + 1, so neighbouring corners must
    // belong to the same chain.
    std::vector<glm::ivec2> corners;
    for (const std::int32_t chain : chains)
        for (const glm::ivec2 c : nodeMatrix.IndicesOf(chain))
            if (InChain(nodeMatrix, c.x + 1, c.y, chain) && InChain(nodeMatrix, c.x, c.y + 1, chain) &&
                InChain(nodeMatrix, c.x + 1, c.y + 1, chain))
                corners.push_back(c);

    const glm::vec3 cell = GameTileCellSize(nodeMatrix);
    constexpr float share = 0.9166667f;  // 11/12 of a cell
    const glm::vec3 gemScale = GameTileBumpScale * cell * glm::vec3(share, 1.0f, share);
    const glm::quat quarterTurn = glm::angleAxis(glm::radians(-90.0f), glm::vec3(0.0f, 1.0f, 0.0f));

    for (const glm::ivec2 c : corners) {
        // Leaves overlapping blocks one gem. A 3x3 area at the origin has corners (0,0), (1,0),
        // (0,1) and (1,1); the last three have a corner before them and are skipped.
        if (IsCorner(corners, c.x, c.y - 1) || IsCorner(corners, c.x - 1, c.y)) continue;

        const Mesh* source = nullptr;
        glm::vec2 centre;
        // Tested first, so where blocks overlap both ways the gem is long in y. Two corners in y
        // cover the rows from y to y + 3, hence the centre at 1.5.
        if (IsCorner(corners, c.x, c.y + 1)) {
            source = variant.GameTileGemLargeHorizontalGeometry().get();
            centre = {c.x + 1.0f, c.y + 1.5f};
        } else if (IsCorner(corners, c.x + 1, c.y)) {
            source = variant.GameTileGemLargeVerticalGeometry().get();
            centre = {c.x + 1.5f, c.y + 1.0f};
        } else {
            source = variant.GameTileGemSmallGeometry().get();
            centre = {c.x + 1.0f, c.y + 1.0f};
        }
        // Translate changes the mesh it is given, so the variant's shared mesh is cloned first.
        auto mesh = source->Clone();
        MeshExtensions::Translate(*mesh, glm::vec3(0.0f), quarterTurn, gemScale);

        const auto& definitions = variant.GemDefinitions();
        const int pick = Random::Range(0, static_cast<int>(definitions.size()));
        // With no definitions the size is 0 and any pick fails this test, so an empty list ends in
        // this error rather than a bad read.
        if (pick < 0 || static_cast<std::size_t>(pick) >= definitions.size())
            throw IndexOutOfRangeError(
                "gem picture " + std::to_string(pick) + " of " + std::to_string(definitions.size()) +
                (variant.Source().empty() ? std::string() : " in '" + variant.Source() + "'"));
        auto material = variant.GameTileGemMaterial()->Clone();
        material->SetMainTexture(definitions[static_cast<std::size_t>(pick)]->Texture());

        // Taking off 0.5 measures from the tile's middle. With a cell width of 0.25, a small gem
        // at column 0 lands at 1.0 * 0.25 - 0.5 = -0.25.
        auto gem =
            AddMeshObject("Gem " + std::to_string(c.x) + ", " + std::to_string(c.y), *group, mesh, material,
                          glm::vec3(centre.x * cell.x - 0.5f, 0.0f, centre.y * cell.z - 0.5f),
                          glm::quat(1.0f, 0.0f, 0.0f, 0.0f), ShadowCastingMode::On);

        auto glitter = Instantiate(*variant.GameTileGemGlitter(), &gem->GetTransform());
        auto sparkles = glitter->GetComponent<ParticleSystem>();
        if (sparkles == nullptr)
            throw NullReferenceError("the gem sparkle template carries no particle system");
        // Ties the particle shape to this gem's own renderer, which therefore has to exist before
        // the sparkles are set up.
        sparkles->Shape.MeshRenderer = gem->GetComponent<MeshRenderer>();
        GameManager::GameBoard().GemSparkleController().SparkleSystems().push_back(sparkles);
    }
    group->GetTransform().SetParent(&parent.GetTransform(), false);
    group->GetTransform().SetLocalPosition(glm::vec3(0.0f));
}

}  // namespace tessarin
