// The authored tile pieces, placed the way the tile builders place them, land
// where the tiles need them: plates face up at their heights, walls face out,
// chain pieces fill their cells, loops span their markers, gems sit centred.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/MeshLoader.h"
#include "engine/render/Mesh.h"
#include "game/rendering/MeshExtensions.h"

namespace tessarin {
namespace {

// The axis has to be a unit vector, as angleAxis does not normalise it.
glm::quat About(const glm::vec3& axis, float degrees) {
    return glm::angleAxis(glm::radians(degrees), axis);
}
// The glm constructor takes w first, so this is the identity rotation.
const glm::quat kNone(1, 0, 0, 0);
const glm::vec3 kY(0, 1, 0);
// In tile units, where the cells span 1. It stays well below the thinnest part measured here, the
// 0.012 between the two faces of the player frame's plate.
constexpr float kTol = 2e-3f;

// Scales first, then turns, then moves, so a scale is given along the mesh's own axes and the
// offset is not scaled. The clone takes the changes, which leaves the loaded mesh as it was.
std::shared_ptr<Mesh> Placed(const std::string& path, const glm::vec3& t, const glm::quat& r,
                             const glm::vec3& s) {
    auto mesh = MeshLoader::Load(path)->Clone();
    MeshExtensions::Translate(*mesh, t, r, s);
    return mesh;
}

// Area-weighted direction the surface faces.
glm::vec3 Facing(const Mesh& mesh) {
    glm::vec3 sum(0.0f);
    const auto& v = mesh.Vertices();
    const auto t = mesh.Triangles();
    // The cross product is twice as long as the triangle's area, which gives the weighting without
    // a separate step. Opposite faces cancel out, so a closed surface adds up to about zero.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3)
        sum += glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
    // Normalising a zero sum would give NaN; the plain zero vector simply fails the direction
    // checks.
    return glm::length(sum) > 0 ? glm::normalize(sum) : sum;
}

void ExpectBox(const Mesh& mesh, const glm::vec3& min, const glm::vec3& max) {
    const Bounds b = mesh.GetBounds();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.Min()[i], min[i], kTol) << mesh.Name << " min axis " << i;
        EXPECT_NEAR(b.Max()[i], max[i], kTol) << mesh.Name << " max axis " << i;
    }
}

TEST(AuthoredPiecesTest, GameTileBaseLiesAroundTheTileWithItsTopAtTheMarkers) {
    const glm::vec3 offset(0, -0.11f, 0), scale(1.1f);
    // The right-hand turn applies first. Both are about x and add up to 270 degrees, the same as
    // -90.
    const auto top =
        Placed("meshes/GameTile/BaseTop", offset, About({1, 0, 0}, 180) * About({1, 0, 0}, 90), scale);
    ExpectBox(*top, {-0.55f, -0.022f, -0.55f}, {0.55f, 0.0f, 0.55f});
    EXPECT_GT(Facing(*top).y, 0.99f) << "the plate faces up";
    const auto wall = Placed("meshes/GameTile/BaseWall", offset, About({1, 0, 0}, 90), scale);
    // The wall starts at -0.022, where the plate's bevel ends, so the two close without a gap.
    ExpectBox(*wall, {-0.55f, -0.075f, -0.55f}, {0.55f, -0.022f, 0.55f});
    for (std::size_t i = 0; i < wall->VertexCount(); ++i) {
        // Compares the normal with the horizontal direction away from the tile's centre. At a
        // corner a straight side still scores about 0.71, since the direction there is diagonal,
        // so the limit of 0.5 leaves room for it.
        const glm::vec3 p = wall->Vertices()[i], n = wall->Normals()[i];
        EXPECT_GT(glm::dot(n, glm::normalize(glm::vec3(p.x, 0, p.z))), 0.5f) << "the wall faces out";
    }
    const auto frame = Placed("meshes/GameTile/LockFrame", offset, kNone, scale);
    EXPECT_GT(frame->GetBounds().Max().y, 0.04f) << "the lock frame stands above a tile lying on the plate";
    // Slightly wider than the plate's 0.55, so the frame encloses the plate.
    EXPECT_NEAR(frame->GetBounds().Max().x, 0.561f, kTol);
    EXPECT_LT(frame->GetBounds().Min().y, -0.02f) << "and hides the plate's bevel";
}

TEST(AuthoredPiecesTest, MarkerAndChainPiecesFillTheirCells) {
    // A marker of a 4x4 tile: 5/6 of a quarter, just above the plate.
    const float share = 0.8333333f / 4;
    // Height scale 1 is enough because the marker is flat: its lowest and highest points are the
    // same.
    const auto node = Placed("meshes/GameTile/Node", {0, 0.0005f, 0}, kNone, {share, 1, share});
    ExpectBox(*node, {-share / 2, 0.0005f, -share / 2}, {share / 2, 0.0005f, share / 2});
    EXPECT_GT(Facing(*node).y, 0.99f);

    // The chain pieces are measured as loaded, with their origin at the marker's corner and one
    // unit as the marker's width. The top begins at 0.09, the height where the wall ends.
    const auto top = MeshLoader::Load("meshes/GameTile/BumpTop");
    ExpectBox(*top, {0, 0.09f, 0}, {1, 0.18f, 1});
    EXPECT_GT(Facing(*top).y, 0.99f);
    const auto wall = MeshLoader::Load("meshes/GameTile/BumpWall");
    ExpectBox(*wall, {0, 0, 1}, {1, 0.09f, 1});
    EXPECT_GT(Facing(*wall).z, 0.99f) << "the wall of the north side faces north";
    // A marker fills 5/6 of its cell, so the gap is 1/6 of a cell or 0.2 marker widths. The next
    // marker begins at 1.2.
    const auto bridge = MeshLoader::Load("meshes/GameTile/BumpConnection");
    EXPECT_LE(bridge->GetBounds().Min().z, 1.0f);
    EXPECT_GE(bridge->GetBounds().Max().z, 1.2f) << "a connection crosses the gap to the next marker";
    EXPECT_NEAR(bridge->GetBounds().Max().y, 0.18f, kTol) << "at the chain's full height";
}

TEST(AuthoredPiecesTest, LoopsSpanFromTheFirstMarkerToTheLastAtChainHeight) {
    const float cell = 0.25f;  // a 4x4 tile
    // Two markers and their gap take 5/6 + 1/6 + 5/6 = 11/6 cells, three take 17/6. The factors
    // are these spans divided by 2 and 3 cells, 11/12 and 17/18, and shrink a shape of whole cells
    // to the outer marker edges.
    const float f2 = 0.9166667f, f3 = 0.9444444f, two = 11.0f / 6 * cell, three = 17.0f / 6 * cell;
    const struct {
        const char* path;
        float fx, fz;
        glm::vec3 min, max;
    } cases[] = {
        {"meshes/GameTile/LoopSmall", f2, f2, {0, 0, 0}, {two, 0.045f, two}},
        {"meshes/GameTile/LoopLargeHorizontal", f3, f2, {0, 0, 0}, {three, 0.045f, two}},
        {"meshes/GameTile/LoopLargeVertical", f2, f3, {0, 0, 0}, {two, 0.045f, three}},
        {"meshes/GameTile/LoopDiagonalRight", f3, f3, {0, 0, 0}, {three, 0.045f, three}},
        {"meshes/GameTile/LoopDiagonalLeft", f3, f3, {-cell, 0, 0}, {two, 0.045f, three}},
    };
    for (const auto& c : cases) {
        // The height factor 0.25 turns the 0.18 of a chain into 0.045. The left diagonal starts
        // one cell left of its origin, because its first marker in row order is not in its
        // leftmost column; -cell to 11/6 cells is again 17/6 wide.
        const auto loop = Placed(c.path, glm::vec3(0), kNone, {cell * c.fx, 0.25f, cell * c.fz});
        ExpectBox(*loop, c.min, c.max);
        EXPECT_GT(Facing(*loop).y, 0.9f) << c.path;
    }
}

TEST(AuthoredPiecesTest, GemsSitCentredOnTheirBlocksAndRunAlongTheirLongSide) {
    const float cell = 0.25f;
    // The quarter turn about y swaps x and z, so the mesh named horizontal ends up longer along z.
    // The scale is the same on both axes and is not affected by the turn.
    const glm::vec3 scale(0.9166667f * cell, 0.25f, 0.9166667f * cell);
    const auto small = Placed("meshes/GameTile/GemSmall", glm::vec3(0), About(kY, -90), scale);
    const auto tall = Placed("meshes/GameTile/GemLargeHorizontal", glm::vec3(0), About(kY, -90), scale);
    const auto wide = Placed("meshes/GameTile/GemLargeVertical", glm::vec3(0), About(kY, -90), scale);
    for (const auto* gem : {small.get(), tall.get(), wide.get()}) {
        const Bounds b = gem->GetBounds();
        EXPECT_NEAR(b.Center.x, 0.0f, kTol) << gem->Name;
        EXPECT_NEAR(b.Center.z, 0.0f, kTol) << gem->Name;
        EXPECT_GT(b.Max().y, 0.045f) << gem->Name << " rises above the loop";
        // The table on top faces up, and so do the facets around it.
        bool table = false;
        for (std::size_t i = 0; i < gem->VertexCount(); ++i) {
            // Leaves just the vertices at the very top. Their normals may lean by up to 60
            // degrees, as those of the facets do, but at least one has to point straight up.
            if (gem->Vertices()[i].y < b.Max().y - 1e-4f) continue;
            EXPECT_GT(gem->Normals()[i].y, 0.5f) << gem->Name;
            table = table || gem->Normals()[i].y > 0.99f;
        }
        EXPECT_TRUE(table) << gem->Name;
    }
    // Inside the markers of its block: 2 cells (11/6 of a cell) or 3 (17/6).
    EXPECT_LE(small->GetBounds().Extents.x, 11.0f / 12 * cell);
    EXPECT_GT(tall->GetBounds().Extents.z, tall->GetBounds().Extents.x) << "over 2 columns and 3 rows";
    // Extents are half sizes, so the limit is half of the 17/6 cells that three markers span.
    EXPECT_LE(tall->GetBounds().Extents.z, 17.0f / 12 * cell);
    EXPECT_GT(wide->GetBounds().Extents.x, wide->GetBounds().Extents.z) << "over 3 columns and 2 rows";
}

TEST(AuthoredPiecesTest, PlayerFrameCoversAndHotspotMeetAtTheTilesThickness) {
    const glm::vec3 scale(1.1f);
    const auto top =
        Placed("meshes/PlayerTile/FrameTop", {0, -0.068749994f, 0}, About({1, 0, 0}, -90), scale);
    ExpectBox(*top, {-0.55f, 0.033f, -0.55f}, {0.55f, 0.045f, 0.55f});
    EXPECT_GT(Facing(*top).y, 0.9f);
    // The cells reach from -0.5 to 0.5, so a vertex with both coordinates inside that range would
    // cover one of them.
    for (const auto& p : top->Vertices())
        EXPECT_TRUE(std::abs(p.x) >= 0.5f - kTol || std::abs(p.z) >= 0.5f - kTol)
            << "a ring around the cells";
    // The same mesh serves as the bottom plate: the half turn about z comes last and flips it, and
    // the offset changes sign with it.
    const auto bottom = Placed("meshes/PlayerTile/FrameTop", {0, 0.06875001f, 0},
                               About({0, 0, 1}, 180) * About({1, 0, 0}, -90), scale);
    ExpectBox(*bottom, {-0.55f, -0.045f, -0.55f}, {0.55f, -0.033f, 0.55f});
    EXPECT_LT(Facing(*bottom).y, -0.9f) << "the bottom plate faces down";
    // The scale comes before the turn, so its z part sets the height. The wall then fills the
    // space from -0.033 to 0.033 between the two plates.
    const auto wall = Placed("meshes/PlayerTile/FrameWall", {0, 3.7252903e-9f, 0}, About({1, 0, 0}, -90),
                             {1.1f, 1.1f, 1.1f * 0.375f});
    ExpectBox(*wall, {-0.55f, -0.033f, -0.55f}, {0.55f, 0.033f, 0.55f});

    // A cover of a 2x2 tile at cell (0, 0).
    const glm::vec3 at(-0.25f, 0, -0.25f), size(0.5f, 0.412f, 0.5f);
    const auto cover = Placed("meshes/PlayerTile/NodeTop", at, kNone, size);
    ExpectBox(*cover, {-0.5f, 0.045f, -0.5f}, {0.0f, 0.045f, 0.0f});
    EXPECT_GT(Facing(*cover).y, 0.99f);
    const auto sides = Placed("meshes/PlayerTile/NodeWall", at, kNone, size);
    // The sides reach through the whole thickness, unlike the frame's wall, which leaves room for
    // its plates.
    ExpectBox(*sides, {-0.5f, -0.045f, -0.5f}, {0.0f, 0.045f, 0.0f});

    const auto hotspot = Placed("meshes/PlayerTile/Hotspot", {0, 0.045f, 0}, kNone, {0.605f, 0.1f, 0.3025f});
    ExpectBox(*hotspot, {-0.3025f, 0.045f, -0.15125f}, {0.3025f, 0.045f, 0.15125f});
    EXPECT_GT(Facing(*hotspot).y, 0.99f);
    EXPECT_EQ(hotspot->Uv().size(), hotspot->VertexCount()) << "the panel shader reads its UV square";
}

}  // namespace
}  // namespace tessarin
