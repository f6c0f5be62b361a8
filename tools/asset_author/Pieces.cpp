// The tile pieces. Each is modelled where the game's tile builders put it,
// then the builder's placement is undone (see Geometry.h).
//
// Game tile, in its "Graphics" frame (the tile's square is -0.5..0.5, the
// base plate 1.1 wide): the plate's top at y = 0, its foot at -0.075; markers
// just above it; chains 0.045 high.
// Player tile, in its "Graphics" frame before the half-height scale: plates at
// y = +-0.045, the frame ring from 0.5 to 0.55 around the covered cells.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <glm/gtc/constants.hpp>

#include "Geometry.h"
#include "Pieces.h"

namespace author {
namespace {

constexpr int kArc = 6;  // segments per rounded corner

glm::quat AboutX(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}

// Placements the builders bake in (translation, rotation, scale).
const glm::vec3 kTileScale(1.1f);
const glm::vec3 kGameTileBaseOffset(0.0f, -0.11f, 0.0f);

// ---- game tile base ----
constexpr float kPlateHalf = 0.55f;
constexpr float kPlateCorner = 0.07f;
constexpr float kPlateBevel = 0.022f;
constexpr float kBaseFoot = -0.075f;

// A quarter round from (d0, y0) turning through `steps` points; `fromAngle`
// and `toAngle` in degrees around `centre` in the (d, y) plane.
void Round(std::vector<ProfilePoint>& profile, glm::vec2 centre, float radius, float fromAngle, float toAngle,
           int steps) {
    for (int s = 0; s <= steps; ++s) {
        const float a = glm::radians(fromAngle + (toAngle - fromAngle) * static_cast<float>(s) /
                                                     static_cast<float>(steps));
        profile.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
}

MeshData BaseTop() {
    std::vector<ProfilePoint> profile{{-kPlateBevel - 0.015f, 0.0f}};
    // The bevel: from the flat top at -bevel down to the side at the outline.
    Round(profile, {-kPlateBevel, -kPlateBevel}, kPlateBevel, 90.0f, 0.0f, 5);
    const auto outline = [](float d) { return RoundedRect({kPlateHalf, kPlateHalf}, kPlateCorner, d, kArc); };
    MeshData mesh = Sweep(profile, outline);
    mesh.Append(Cap(outline(profile.front().d), {0, 0}, 0.0f, true));
    mesh.name = "GameTileBaseTop";
    mesh.PlanarUv(1.0f / (2 * kPlateHalf), {0.5f, 0.5f});
    mesh.ComputeNormals();
    mesh.UndoPlacement(kGameTileBaseOffset, AboutX(180) * AboutX(90), kTileScale);
    return mesh;
}

MeshData BaseWall() {
    const Outline outline = RoundedRect({kPlateHalf, kPlateHalf}, kPlateCorner, 0.0f, kArc);
    MeshData mesh = Band(outline, kBaseFoot, -kPlateBevel, true);
    mesh.name = "GameTileBaseWall";
    // Around the perimeter and down the height.
    float length = 0.0f;
    for (std::size_t i = 0; i < mesh.vertices.size(); i += 2) {
        if (i >= 2) length += glm::distance(mesh.vertices[i].position, mesh.vertices[i - 2].position);
        mesh.vertices[i].uv = {length, 0.0f};
        mesh.vertices[i + 1].uv = {length, 1.0f};
    }
    mesh.ComputeNormals();
    mesh.UndoPlacement(kGameTileBaseOffset, AboutX(90), kTileScale);
    return mesh;
}

MeshData LockFrame() {
    // A rounded rim over the plate's edge, a little higher than a player tile lying on it.
    std::vector<ProfilePoint> profile{{-0.035f, -0.004f}};
    Round(profile, {-0.0125f, 0.03f}, 0.0225f, 180.0f, 0.0f, 8);
    profile.push_back({0.01f, -0.045f});
    MeshData mesh = Sweep(profile, [](float d) {
        return RoundedRect({kPlateHalf, kPlateHalf}, kPlateCorner, d, kArc);
    });
    mesh.name = "GameTileBaseLockFrame";
    mesh.PlanarUvFit();
    mesh.ComputeNormals();
    mesh.UndoPlacement(kGameTileBaseOffset, glm::quat(1, 0, 0, 0), kTileScale);
    return mesh;
}

MeshData Node() {
    // The unit square centred on the origin, its corners rounded.
    MeshData mesh = Cap(RoundedRect({0.5f, 0.5f}, 0.14f, 0.0f, kArc), {0, 0}, 0.0f, true);
    mesh.name = "GameTileNode";
    mesh.PlanarUv(1.0f, {0.5f, 0.5f});
    mesh.ComputeNormals();
    return mesh;
}

// ---- raised chains, on the unit square (0, 0, 0)..(1, 0, 1), height along y
// before the builder's 0.25 ----
constexpr float kChainTop = 0.18f;
constexpr float kShoulderXZ = 0.12f;
constexpr float kShoulderY = 0.09f;
constexpr float kGap = 0.2f;  // between neighbouring cells, in the square's units

// Height of the rounded shoulder at distance q inward from its start (0 at the edge of the flat top).
float Shoulder(float q) {
    const float t = std::clamp(q / kShoulderXZ, 0.0f, 1.0f);
    return kChainTop - kShoulderY + kShoulderY * std::sqrt(1.0f - t * t);
}

// Sample positions across [a, b] with shoulders at both ends, dense where the shoulder is steep.
std::vector<float> Axis(float a, float b, bool shoulderA, bool shoulderB) {
    const float angles[] = {90, 72, 54, 36, 18};
    std::vector<float> out;
    if (shoulderA)
        for (float angle : angles) out.push_back(a + kShoulderXZ * (1.0f - std::sin(glm::radians(angle))));
    else
        out.push_back(a);
    std::vector<float> far;
    if (shoulderB)
        for (float angle : angles) far.push_back(b - kShoulderXZ * (1.0f - std::sin(glm::radians(angle))));
    else
        far.push_back(b);
    if (shoulderA) out.push_back(a + kShoulderXZ);
    if (shoulderB) far.push_back(b - kShoulderXZ);
    for (auto it = far.rbegin(); it != far.rend(); ++it) out.push_back(*it);
    return out;
}

template <typename Height>
MeshData HeightField(const std::vector<float>& xs, const std::vector<float>& zs, Height height) {
    MeshData mesh;
    std::vector<std::uint32_t> grid;
    for (float z : zs)
        for (float x : xs) grid.push_back(mesh.Add({x, height(x, z), z}));
    const std::size_t nx = xs.size();
    for (std::size_t j = 0; j + 1 < zs.size(); ++j)
        for (std::size_t i = 0; i + 1 < nx; ++i)
            mesh.Quad(grid[j * nx + i], grid[j * nx + i + 1], grid[(j + 1) * nx + i + 1],
                      grid[(j + 1) * nx + i], {0, 1, 0});
    return mesh;
}

MeshData BumpTop() {
    const auto axis = Axis(0.0f, 1.0f, true, true);
    MeshData mesh = HeightField(axis, axis, [](float x, float z) {
        const float qx = std::max(kShoulderXZ - std::min(x, 1.0f - x), 0.0f);
        const float qz = std::max(kShoulderXZ - std::min(z, 1.0f - z), 0.0f);
        return Shoulder(std::sqrt(qx * qx + qz * qz));
    });
    mesh.name = "GameTileBumpTop";
    mesh.PlanarUv(1.0f, {0, 0});
    mesh.ComputeNormals();
    return mesh;
}

MeshData BumpWall() {
    // The north side: from the foot to where the shoulder ends.
    MeshData mesh;
    const float top = kChainTop - kShoulderY;
    mesh.FlatQuad({0, 0, 1}, {1, 0, 1}, {1, top, 1}, {0, top, 1}, {0, 0, 1});
    mesh.name = "GameTileBumpWall";
    mesh.ComputeNormals();
    return mesh;
}

MeshData BumpConnection() {
    // A bridge to the north neighbour: across the gap, and over both cells'
    // shoulders so the chain's top runs on without a dip.
    const auto xs = Axis(0.0f, 1.0f, true, true);
    MeshData mesh = HeightField(xs, {1.0f - kShoulderXZ, 1.0f + kGap + kShoulderXZ}, [](float x, float) {
        return Shoulder(std::max(kShoulderXZ - std::min(x, 1.0f - x), 0.0f));
    });
    const float top = kChainTop - kShoulderY;
    mesh.FlatQuad({0, 0, 1}, {0, 0, 1 + kGap}, {0, top, 1 + kGap}, {0, top, 1}, {-1, 0, 0});
    mesh.FlatQuad({1, 0, 1}, {1, 0, 1 + kGap}, {1, top, 1 + kGap}, {1, top, 1}, {1, 0, 0});
    mesh.name = "GameTileBumpConnection";
    mesh.PlanarUv(1.0f, {0, 0});
    mesh.ComputeNormals();
    return mesh;
}

// ---- moulded loops, in cell units from the near corner of the first cell's
// marker (a marker is 5/6 of a cell); the builder scales x and z by fx/W and fz/H ----
constexpr float kMarker = 5.0f / 6.0f;
constexpr float kLoopShoulder = 0.1f;  // the chain's shoulder in cell units
constexpr float kLoopCorner = 0.18f;
constexpr float kLoopFillet = 0.1f;

MeshData Loop(const std::string& name, const std::vector<glm::vec2>& corners, glm::vec2 centre, float fx,
              float fz) {
    std::vector<ProfilePoint> profile{{-kLoopShoulder - 0.03f, kChainTop}};
    for (float angle : {90.0f, 72.0f, 54.0f, 36.0f, 18.0f, 0.0f}) {
        const float a = glm::radians(angle);
        profile.push_back({-kLoopShoulder * std::sin(a), kChainTop - kShoulderY + kShoulderY * std::cos(a)});
    }
    const auto outline = [&](float d) { return RoundedPolygon(corners, kLoopCorner, kLoopFillet, d, kArc); };
    MeshData mesh = Sweep(profile, outline);
    mesh.Append(Cap(outline(profile.front().d), centre, kChainTop, true));
    mesh.Append(Band(outline(0.0f), 0.0f, kChainTop - kShoulderY, true));
    mesh.name = name;
    mesh.PlanarUvFit();
    mesh.ComputeNormals();
    // Into the mesh's units: the builder multiplies x by fx and z by fz (per cell).
    for (auto& v : mesh.vertices) {
        v.position.x /= fx;
        v.position.z /= fz;
        v.normal = glm::normalize(glm::vec3(v.normal.x * fx, v.normal.y, v.normal.z * fz));
    }
    return mesh;
}

constexpr float kTwo = 1.0f + kMarker;    // span of two cells' markers: 11/6
constexpr float kThree = 2.0f + kMarker;  // of three: 17/6
constexpr float kF2 = 11.0f / 12.0f;
constexpr float kF3 = 17.0f / 18.0f;

MeshData LoopSmall() {
    return Loop("GameTileGemSmallBump", {{0, 0}, {kTwo, 0}, {kTwo, kTwo}, {0, kTwo}}, {kTwo / 2, kTwo / 2},
                kF2, kF2);
}
MeshData LoopLargeHorizontal() {  // 3 columns, 2 rows
    return Loop("GameTileGemLargeHorizontalBump", {{0, 0}, {kThree, 0}, {kThree, kTwo}, {0, kTwo}},
                {kThree / 2, kTwo / 2}, kF3, kF2);
}
MeshData LoopLargeVertical() {  // 2 columns, 3 rows
    return Loop("GameTileGemLargeVerticalBump", {{0, 0}, {kTwo, 0}, {kTwo, kThree}, {0, kThree}},
                {kTwo / 2, kThree / 2}, kF2, kF3);
}
MeshData LoopDiagonalRight() {  // blocks at cells 0..1 x 0..1 and 1..2 x 1..2
    return Loop(
        "GameTileGemDiagonalRightBump",
        {{0, 0}, {kTwo, 0}, {kTwo, 1}, {kThree, 1}, {kThree, kThree}, {1, kThree}, {1, kTwo}, {0, kTwo}},
        {1 + kMarker / 2, 1 + kMarker / 2}, kF3, kF3);
}
MeshData LoopDiagonalLeft() {  // blocks at cells 0..1 x 0..1 and -1..0 x 1..2
    return Loop(
        "GameTileGemDiagonalLeftBump",
        {{0, 0}, {kTwo, 0}, {kTwo, kTwo}, {kMarker, kTwo}, {kMarker, kThree}, {-1, kThree}, {-1, 1}, {0, 1}},
        {kMarker / 2, 1 + kMarker / 2}, kF3, kF3);
}

// ---- gems, centred on the origin; the builder scales by 11/12 of a cell per
// unit (0.25 in height) and turns them a quarter round ----
MeshData Gem(const std::string& name, float hx, float hz) {
    constexpr float girdle = 0.2f, girdleFoot = 0.17f, crown = 0.36f, table = 0.44f, culet = 0.1f;
    // Cut deep enough that the two gems of a diagonal double loop, one cell apart, do not touch.
    const float cut = 0.34f;
    // An octagon: the rectangle with its corners cut.
    const std::vector<glm::vec2> octagon = {{-hx + cut, -hz}, {hx - cut, -hz}, {hx, -hz + cut},
                                            {hx, hz - cut},   {hx - cut, hz},  {-hx + cut, hz},
                                            {-hx, hz - cut},  {-hx, -hz + cut}};
    const auto ring = [&](float shrink, float y) {
        std::vector<glm::vec3> out;
        for (const auto& p : octagon)
            out.push_back({p.x - glm::sign(p.x) * shrink, y, p.y - glm::sign(p.y) * shrink});
        return out;
    };
    const auto g0 = ring(0.0f, girdleFoot), g1 = ring(0.0f, girdle), c1 = ring(0.16f, crown),
               t1 = ring(0.34f, table);
    MeshData mesh;
    const std::size_t n = octagon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const glm::vec3 mid = (g1[i] + g1[j]) * 0.5f;
        const glm::vec3 out = glm::normalize(glm::vec3(mid.x, 0.0f, mid.z));
        // Every facet its own corners: flat, hard-edged faces.
        mesh.FlatQuad(g0[i], g0[j], g1[j], g1[i], out);
        mesh.FlatQuad(g1[i], g1[j], c1[j], c1[i], out + glm::vec3(0, 1.2f, 0));
        mesh.FlatQuad(c1[i], c1[j], t1[j], t1[i], out + glm::vec3(0, 3.0f, 0));
        const auto a = mesh.Add(g0[i]), b = mesh.Add(g0[j]), c = mesh.Add({0, culet, 0});
        mesh.Triangle(a, b, c, out - glm::vec3(0, 1.0f, 0));
    }
    std::vector<glm::vec2> top;
    for (const auto& p : t1) top.push_back({p.x, p.z});
    mesh.Append(Cap(top, {0, 0}, table, true));
    mesh.name = name;
    mesh.PlanarUvFit();
    mesh.ComputeNormals();
    return mesh;
}

// ---- player tile ----
constexpr float kPlayerHalfThickness = 0.045f;
constexpr float kPlayerBevel = 0.012f;
constexpr float kFrameWidth = 0.05f;   // the ring from 0.5 to 0.55
constexpr float kFrameCorner = 0.05f;  // outer corners; the inner ones are square

Outline FrameOutline(float d) {
    return RoundedRect({kPlateHalf, kPlateHalf}, kFrameCorner, d, kArc);
}

MeshData PlayerFrameTop() {
    std::vector<ProfilePoint> profile;
    const float t = kPlayerHalfThickness, b = kPlayerBevel;
    Round(profile, {-kFrameWidth + b, t - b}, b, 180.0f, 90.0f, 4);
    Round(profile, {-b, t - b}, b, 90.0f, 0.0f, 4);
    MeshData mesh = Sweep(profile, FrameOutline);
    mesh.name = "PlayerTileFrameTop";
    mesh.PlanarUv(1.0f / (2 * kPlateHalf), {0.5f, 0.5f});
    mesh.ComputeNormals();
    mesh.UndoPlacement({0.0f, -0.068749994f, 0.0f}, AboutX(-90), kTileScale);
    return mesh;
}

MeshData PlayerFrameWall() {
    const float t = kPlayerHalfThickness - kPlayerBevel;
    MeshData mesh = Band(FrameOutline(0.0f), -t, t, true);
    mesh.Append(Band(FrameOutline(-kFrameWidth), -t, t, false));
    mesh.name = "PlayerTileFrameWall";
    mesh.PlanarUvFit();
    mesh.ComputeNormals();
    mesh.UndoPlacement({0.0f, 3.7252903e-9f, 0.0f}, AboutX(-90), {1.1f, 1.1f, 1.1f * 0.375f});
    return mesh;
}

// Covers: unit squares centred on the origin, height along y; the builder
// scales y by 0.412, so this half height meets the frame's plates.
constexpr float kCoverHalf = kPlayerHalfThickness / 0.412f;

MeshData PlayerNodeTop() {
    MeshData mesh;
    mesh.FlatQuad({-0.5f, kCoverHalf, -0.5f}, {0.5f, kCoverHalf, -0.5f}, {0.5f, kCoverHalf, 0.5f},
                  {-0.5f, kCoverHalf, 0.5f}, {0, 1, 0});
    mesh.name = "PlayerTileNodeTop";
    mesh.ComputeNormals();
    return mesh;
}

MeshData PlayerNodeWall() {
    MeshData mesh;
    const float h = kCoverHalf;
    mesh.FlatQuad({-0.5f, -h, 0.5f}, {0.5f, -h, 0.5f}, {0.5f, h, 0.5f}, {-0.5f, h, 0.5f}, {0, 0, 1});
    mesh.FlatQuad({-0.5f, -h, -0.5f}, {0.5f, -h, -0.5f}, {0.5f, h, -0.5f}, {-0.5f, h, -0.5f}, {0, 0, -1});
    mesh.FlatQuad({0.5f, -h, -0.5f}, {0.5f, -h, 0.5f}, {0.5f, h, 0.5f}, {0.5f, h, -0.5f}, {1, 0, 0});
    mesh.FlatQuad({-0.5f, -h, -0.5f}, {-0.5f, -h, 0.5f}, {-0.5f, h, 0.5f}, {-0.5f, h, -0.5f}, {-1, 0, 0});
    mesh.FlatQuad({-0.5f, -h, -0.5f}, {0.5f, -h, -0.5f}, {0.5f, -h, 0.5f}, {-0.5f, -h, 0.5f}, {0, -1, 0});
    mesh.name = "PlayerTileNodeWall";
    mesh.ComputeNormals();
    return mesh;
}

MeshData Hotspot() {
    // The unit footprint centred on the origin, facing up.
    MeshData mesh;
    mesh.FlatQuad({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0}, {0, 0},
                  {1, 0}, {1, 1}, {0, 1});
    mesh.name = "PlayerTileHotspot";
    mesh.ComputeNormals();
    return mesh;
}

}  // namespace

void WriteMeshes(const std::filesystem::path& assets) {
    const auto game = assets / "meshes" / "GameTile";
    const auto player = assets / "meshes" / "PlayerTile";
    std::filesystem::create_directories(game);
    std::filesystem::create_directories(player);
    BaseTop().WriteObj((game / "BaseTop.obj").string());
    BaseWall().WriteObj((game / "BaseWall.obj").string());
    LockFrame().WriteObj((game / "LockFrame.obj").string());
    Node().WriteObj((game / "Node.obj").string());
    BumpTop().WriteObj((game / "BumpTop.obj").string());
    BumpWall().WriteObj((game / "BumpWall.obj").string());
    BumpConnection().WriteObj((game / "BumpConnection.obj").string());
    LoopSmall().WriteObj((game / "LoopSmall.obj").string());
    LoopLargeHorizontal().WriteObj((game / "LoopLargeHorizontal.obj").string());
    LoopLargeVertical().WriteObj((game / "LoopLargeVertical.obj").string());
    LoopDiagonalRight().WriteObj((game / "LoopDiagonalRight.obj").string());
    LoopDiagonalLeft().WriteObj((game / "LoopDiagonalLeft.obj").string());
    Gem("GameTileGemSmall", 0.7f, 0.7f).WriteObj((game / "GemSmall.obj").string());
    // Long along x before the builder's quarter turn: over 2 columns and 3 rows.
    Gem("GameTileGemLargeHorizontal", 1.25f, 0.72f).WriteObj((game / "GemLargeHorizontal.obj").string());
    // Long along z before the turn: over 3 columns and 2 rows.
    Gem("GameTileGemLargeVertical", 0.72f, 1.25f).WriteObj((game / "GemLargeVertical.obj").string());
    PlayerFrameTop().WriteObj((player / "FrameTop.obj").string());
    PlayerFrameWall().WriteObj((player / "FrameWall.obj").string());
    PlayerNodeTop().WriteObj((player / "NodeTop.obj").string());
    PlayerNodeWall().WriteObj((player / "NodeWall.obj").string());
    Hotspot().WriteObj((player / "Hotspot.obj").string());
}

}  // namespace author
