/*
 * Reads the meshes, materials, textures and gradients of one tile style from a record and hands
 * them to the tile builders. Loading is lenient about absent keys: FromRecord leaves such a field
 * unset, and the getter throws when a builder first asks for it. A key that is present but whose
 * asset fails to load is reported at once against that key. Thus a variant may be incomplete as
 * long as nobody uses the gaps. The getters return the shared objects themselves, so a builder
 * that wants to change one has to clone it first.
 */
#include "game/rendering/TileVariant.h"

#include <map>

#include "engine/assets/Assets.h"
#include "engine/assets/MaterialLoader.h"
#include "engine/assets/MeshLoader.h"
#include "engine/assets/Record.h"
#include "engine/assets/TextureLoader.h"
#include "engine/core/Errors.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "game/rendering/GemDefinition.h"

namespace tessarin {
namespace {

// An authored object made of one particle system, e.g.
// {"name": "Gem Glitter", "localPosition": [0, 0, 0], "particleSystem": {...}}.
std::shared_ptr<Template> LoadParticleTemplate(const std::string& resourcePath) {
    // A record without a name takes its resource path as the name, and one without a position sits
    // at the origin. The particle system is added in any case, which is what AddGameTileGems looks
    // for on each copy it makes of the glitter.
    const Record record = Assets::LoadRecord(resourcePath);
    auto result = Template::Create(record.String("name", resourcePath));
    GameObject& root = result->Root();
    root.GetTransform().SetLocalPosition(record.Vec3("localPosition", glm::vec3(0.0f)));
    root.AddComponent<ParticleSystem>()->Configure(record.Child("particleSystem"));
    return result;
}

// Loads one optional asset. The field is assigned after the loader returns, so a missing key or a
// failed load leaves it as it was. An AssetError is passed to record.Fail together with the key,
// which tells the reader which entry of the record is at fault; other exceptions go through
// unchanged.
template <typename T, typename Load>
void Read(const Record& record, const char* key, std::shared_ptr<T>& field, Load load) {
    if (!record.Has(key)) return;
    const std::string path = record.String(key);
    try {
        field = load(path);
    } catch (const AssetError& failure) {
        record.Fail(key, failure.what());
    }
}

}  // namespace

// The shared check behind the getters for pointer fields. With a source 'a' the message reads
// "TileVariant 'a': TileTexture is not set"; without one, the quoted part is dropped. It returns a
// reference to the variant's own field, so the variant has to outlive any use of that reference.
template <typename T>
const std::shared_ptr<T>& TileVariant::Required(const std::shared_ptr<T>& field, const char* property) const {
    if (!field)
        throw NullReferenceError("TileVariant" + (_source.empty() ? std::string() : " '" + _source + "'") +
                                 ": " + property + " is not set");
    return field;
}

// Fills a variant key by key. The source is kept so that later errors, raised far from the
// loading, can still name the record's file.
TileVariant TileVariant::FromRecord(const Record& record) {
    TileVariant v;
    v._source = record.File();
    const auto mesh = [](const std::string& path) { return MeshLoader::Load(path); };
    const auto material = [](const std::string& path) { return MaterialLoader::Load(path); };
    const auto texture = [](const std::string& path) { return TextureLoader::Load(path); };
    // Each line pairs a key with a field and a loader. Mixing a mesh loader with a material field
    // fails to compile, but swapping two mesh keys does not, so check the names with care when
    // adding a line.
    Read(record, "tileTexture", v._tileTexture, texture);
    Read(record, "gameTileBaseTopGeometry", v._gameTileBaseTopGeometry, mesh);
    Read(record, "gameTileBaseWallGeometry", v._gameTileBaseWallGeometry, mesh);
    Read(record, "gameTileBaseLockFrameGeometry", v._gameTileBaseLockFrameGeometry, mesh);
    Read(record, "gameTileBaseTopMaterial", v._gameTileBaseTopMaterial, material);
    Read(record, "gameTileBaseWallMaterial", v._gameTileBaseWallMaterial, material);
    Read(record, "gameTileBaseLockFrameMaterial", v._gameTileBaseLockFrameMaterial, material);
    Read(record, "gameTileNodeGeometry", v._gameTileNodeGeometry, mesh);
    Read(record, "gameTileNodeMaterial", v._gameTileNodeMaterial, material);
    Read(record, "gameTileBumpTopGeometry", v._gameTileBumpTopGeometry, mesh);
    Read(record, "gameTileBumpWallGeometry", v._gameTileBumpWallGeometry, mesh);
    Read(record, "gameTileBumpConnectionGeometry", v._gameTileBumpConnectionGeometry, mesh);
    Read(record, "gameTileBumpMaterial2x2", v._gameTileBumpMaterial2x2, material);
    Read(record, "gameTileBumpMaterial3x3", v._gameTileBumpMaterial3x3, material);
    Read(record, "gameTileBumpMaterial4x4", v._gameTileBumpMaterial4x4, material);
    Read(record, "gameTileBumpMaterial5x5", v._gameTileBumpMaterial5x5, material);
    Read(record, "gameTileGemSmallBumpGeometry", v._gameTileGemSmallBumpGeometry, mesh);
    Read(record, "gameTileGemLargeHorizontalBumpGeometry", v._gameTileGemLargeHorizontalBumpGeometry, mesh);
    Read(record, "gameTileGemLargeVerticalBumpGeometry", v._gameTileGemLargeVerticalBumpGeometry, mesh);
    Read(record, "gameTileGemDiagonalRightBumpGeometry", v._gameTileGemDiagonalRightBumpGeometry, mesh);
    Read(record, "gameTileGemDiagonalLeftBumpGeometry", v._gameTileGemDiagonalLeftBumpGeometry, mesh);
    Read(record, "gameTileGemSmallGeometry", v._gameTileGemSmallGeometry, mesh);
    Read(record, "gameTileGemLargeHorizontalGeometry", v._gameTileGemLargeHorizontalGeometry, mesh);
    Read(record, "gameTileGemLargeVerticalGeometry", v._gameTileGemLargeVerticalGeometry, mesh);
    Read(record, "gameTileGemMaterial", v._gameTileGemMaterial, material);
    // The loader is a plain function here; Read takes anything callable with a path whose result
    // fits the field.
    Read(record, "gameTileGemGlitter", v._gameTileGemGlitter, LoadParticleTemplate);
    // Keeps the order of the record, and an absent key leaves the list empty. An empty list raises
    // no error here; it shows up when AddGameTileGems tries to pick a picture.
    if (record.Has("gemDefinitions")) {
        const auto paths = record.StringArray("gemDefinitions");
        for (std::size_t i = 0; i < paths.size(); ++i) {
            try {
                v._gemDefinitions.push_back(Assets::Load<GemDefinition>(paths[i]));
            } catch (const AssetError& failure) {
                // The index counts from 0, so "entry 1" is the second path in the array. The key
                // alone would not tell which of them failed.
                record.Fail("gemDefinitions", "entry " + std::to_string(i) + ": " + failure.what());
            }
        }
    }
    Read(record, "playerTileFrameTopGeometry", v._playerTileFrameTopGeometry, mesh);
    Read(record, "playerTileFrameWallGeometry", v._playerTileFrameWallGeometry, mesh);
    Read(record, "playerTileTopMaterial", v._playerTileTopMaterial, material);
    Read(record, "playerTileWallMaterial", v._playerTileWallMaterial, material);
    Read(record, "playerTileNodeTopGeometry", v._playerTileNodeTopGeometry, mesh);
    Read(record, "playerTileNodeWallGeometry", v._playerTileNodeWallGeometry, mesh);
    Read(record, "playerTileHotspotMesh", v._playerTileHotspotMesh, mesh);
    Read(record, "playerTileHotspotMaterial", v._playerTileHotspotMaterial, material);
    // An unset drag gradient is an error on use, whereas an unset mark gradient has a fallback, so
    // old records without the second key still work.
    if (record.Has("playerTileHotspotGradient"))
        v._playerTileHotspotGradient = record.GradientValue("playerTileHotspotGradient");
    if (record.Has("playerTileMarkGradient"))
        v._playerTileMarkGradient = record.GradientValue("playerTileMarkGradient");
    // The speed is the one setting with a default value, so leaving it out causes no error later.
    v._playerTileHotspotBlinkSpeed = record.Float("playerTileHotspotBlinkSpeed", 1.0f);
    return v;
}

// Used for the frame plates and the node tops of the player tile, where TexturedCopy sets it on a
// cloned material.
const std::shared_ptr<Texture2D>& TileVariant::TileTexture() const {
    return Required(_tileTexture, "TileTexture");
}
const std::shared_ptr<Mesh>& TileVariant::GameTileBaseTopGeometry() const {
    return Required(_gameTileBaseTopGeometry, "GameTileBaseTopGeometry");
}
const std::shared_ptr<Mesh>& TileVariant::GameTileBaseWallGeometry() const {
    return Required(_gameTileBaseWallGeometry, "GameTileBaseWallGeometry");
}
const std::shared_ptr<Mesh>& TileVariant::GameTileBaseLockFrameGeometry() const {
    return Required(_gameTileBaseLockFrameGeometry, "GameTileBaseLockFrameGeometry");
}
const std::shared_ptr<Material>& TileVariant::GameTileBaseTopMaterial() const {
    return Required(_gameTileBaseTopMaterial, "GameTileBaseTopMaterial");
}
const std::shared_ptr<Material>& TileVariant::GameTileBaseWallMaterial() const {
    return Required(_gameTileBaseWallMaterial, "GameTileBaseWallMaterial");
}
const std::shared_ptr<Material>& TileVariant::GameTileBaseLockFrameMaterial() const {
    return Required(_gameTileBaseLockFrameMaterial, "GameTileBaseLockFrameMaterial");
}
const std::shared_ptr<Mesh>& TileVariant::GameTileNodeGeometry() const {
    return Required(_gameTileNodeGeometry, "GameTileNodeGeometry");
}
const std::shared_ptr<Material>& TileVariant::GameTileNodeMaterial() const {
    return Required(_gameTileNodeMaterial, "GameTileNodeMaterial");
}
const std::shared_ptr<Mesh>& TileVariant::GameTileBumpTopGeometry() const {
    return Required(_gameTileBumpTopGeometry, "GameTileBumpTopGeometry");
}
const std::shared_ptr<Mesh>& TileVariant::GameTileBumpWallGeometry() const {
    return Required(_gameTileBumpWallGeometry, "GameTileBumpWallGeometry");
}
const std::shared_ptr<Mesh>& TileVariant::GameTileBumpConnectionGeometry() const {
    return Required(_gameTileBumpConnectionGeometry, "GameTileBumpConnectionGeometry");
}
// The four bump materials are checked separately. A variant that sets just the 2x2 one works until
// one of the other sizes is asked for.
const std::shared_ptr<Material>& TileVariant::GameTileBumpMaterial2x2() const {
    return Required(_gameTileBumpMaterial2x2, "GameTileBumpMaterial2x2");
}
const std::shared_ptr<Material>& TileVariant::GameTileBumpMaterial3x3() const {
    return Required(_gameTileBumpMaterial3x3, "GameTileBumpMaterial3x3");
}
const std::shared_ptr<Material>& TileVariant::GameTileBumpMaterial4x4() const {
    return Required(_gameTileBumpMaterial4x4, "GameTileBumpMaterial4x4");
}
const std::shared_ptr<Material>& TileVariant::GameTileBumpMaterial5x5() const {
    return Required(_gameTileBumpMaterial5x5, "GameTileBumpMaterial5x5");
}
const std::shared_ptr<Mesh>& TileVariant::GameTileGemSmallBumpGeometry() const {
    return Required(_gameTileGemSmallBumpGeometry, "GameTileGemSmallBumpGeometry");
}
const std::shared_ptr<Mesh>& TileVariant::GameTileGemLargeHorizontalBumpGeometry() const {
    return Required(_gameTileGemLargeHorizontalBumpGeometry, "GameTileGemLargeHorizontalBumpGeometry");
}
const std::shared_ptr<Mesh>& TileVariant::GameTileGemLargeVerticalBumpGeometry() const {
    return Required(_gameTileGemLargeVerticalBumpGeometry, "GameTileGemLargeVerticalBumpGeometry");
}
const std::shared_ptr<Mesh>& TileVariant::GameTileGemDiagonalRightBumpGeometry() const {
    return Required(_gameTileGemDiagonalRightBumpGeometry, "GameTileGemDiagonalRightBumpGeometry");
}
const std::shared_ptr<Mesh>& TileVariant::GameTileGemDiagonalLeftBumpGeometry() const {
    return Required(_gameTileGemDiagonalLeftBumpGeometry, "GameTileGemDiagonalLeftBumpGeometry");
}
// AddGameTileGems asks for one of the three gem meshes per gem, depending on how the blocks
// overlap. A missing long mesh therefore goes unnoticed until a board has such an overlap.
const std::shared_ptr<Mesh>& TileVariant::GameTileGemSmallGeometry() const {
    return Required(_gameTileGemSmallGeometry, "GameTileGemSmallGeometry");
}
const std::shared_ptr<Mesh>& TileVariant::GameTileGemLargeHorizontalGeometry() const {
    return Required(_gameTileGemLargeHorizontalGeometry, "GameTileGemLargeHorizontalGeometry");
}
const std::shared_ptr<Mesh>& TileVariant::GameTileGemLargeVerticalGeometry() const {
    return Required(_gameTileGemLargeVerticalGeometry, "GameTileGemLargeVerticalGeometry");
}
// Cloned for each gem, since each one sets its own main texture on it.
const std::shared_ptr<Material>& TileVariant::GameTileGemMaterial() const {
    return Required(_gameTileGemMaterial, "GameTileGemMaterial");
}
// A template to be instantiated under each gem rather than used directly. Copies must carry a
// particle system, or AddGameTileGems throws.
const std::shared_ptr<Template>& TileVariant::GameTileGemGlitter() const {
    return Required(_gameTileGemGlitter, "GameTileGemGlitter");
}
// One mesh serves both the top and the bottom plate, so a change to its shape shows on both faces
// of the tile.
const std::shared_ptr<Mesh>& TileVariant::PlayerTileFrameTopGeometry() const {
    return Required(_playerTileFrameTopGeometry, "PlayerTileFrameTopGeometry");
}
const std::shared_ptr<Mesh>& TileVariant::PlayerTileFrameWallGeometry() const {
    return Required(_playerTileFrameWallGeometry, "PlayerTileFrameWallGeometry");
}
// The frame plates and the node tops each take a textured clone of this material, which keeps
// their surfaces alike.
const std::shared_ptr<Material>& TileVariant::PlayerTileTopMaterial() const {
    return Required(_playerTileTopMaterial, "PlayerTileTopMaterial");
}
const std::shared_ptr<Material>& TileVariant::PlayerTileWallMaterial() const {
    return Required(_playerTileWallMaterial, "PlayerTileWallMaterial");
}
// Asked for once per empty cell, like the node wall mesh below. A player tile without empty cells
// doesn't touch either, so their absence would not be noticed there.
const std::shared_ptr<Mesh>& TileVariant::PlayerTileNodeTopGeometry() const {
    return Required(_playerTileNodeTopGeometry, "PlayerTileNodeTopGeometry");
}
const std::shared_ptr<Mesh>& TileVariant::PlayerTileNodeWallGeometry() const {
    return Required(_playerTileNodeWallGeometry, "PlayerTileNodeWallGeometry");
}
// Used for the drag area's panel; the edge and corner marks build their meshes in code and need
// neither this nor the hotspot material.
const std::shared_ptr<Mesh>& TileVariant::PlayerTileHotspotMesh() const {
    return Required(_playerTileHotspotMesh, "PlayerTileHotspotMesh");
}
const std::shared_ptr<Material>& TileVariant::PlayerTileHotspotMaterial() const {
    return Required(_playerTileHotspotMaterial, "PlayerTileHotspotMaterial");
}
// Makes the same check as Required, written out here because the caller gets the gradient itself
// and not a pointer to it.
const Gradient& TileVariant::PlayerTileHotspotGradient() const {
    if (!_playerTileHotspotGradient)
        throw NullReferenceError("TileVariant" + (_source.empty() ? std::string() : " '" + _source + "'") +
                                 ": PlayerTileHotspotGradient is not set");
    return *_playerTileHotspotGradient;
}

// Both branches yield a reference to a gradient held by this variant, so nothing temporary is
// returned. If neither gradient is set, the error names PlayerTileHotspotGradient although the
// caller asked for the mark's.
const Gradient& TileVariant::PlayerTileMarkGradient() const {
    return _playerTileMarkGradient ? *_playerTileMarkGradient : PlayerTileHotspotGradient();
}

}  // namespace tessarin
