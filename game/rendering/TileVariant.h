#pragma once
// The authored visual set of a tile: meshes, materials, textures, the gem
// sparkle template, gem pictures and the hotspot blink. A JSON record per
// style, e.g. assets/Tessarin/TileVariants/Ruby.json; each field names the
// asset by resource path (fields without the leading underscore, e.g.
// "gameTileNodeGeometry": "meshes/GameTile/Node").
//
// Every property returns its field; a missing mesh, material, texture,
// template or gradient raises NullReferenceError naming the variant and the property.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Curve.h"

namespace tessarin {

class GemDefinition;
class Material;
class Mesh;
class Record;
class Template;
class Texture2D;

class TileVariant {
public:
    TileVariant() = default;
    // Throws AssetError naming the file and field for a malformed field or an unreadable asset.
    static TileVariant FromRecord(const Record& record);

    const std::shared_ptr<Texture2D>& TileTexture() const;
    const std::shared_ptr<Mesh>& GameTileBaseTopGeometry() const;
    const std::shared_ptr<Mesh>& GameTileBaseWallGeometry() const;
    const std::shared_ptr<Mesh>& GameTileBaseLockFrameGeometry() const;
    const std::shared_ptr<Material>& GameTileBaseTopMaterial() const;
    const std::shared_ptr<Material>& GameTileBaseWallMaterial() const;
    const std::shared_ptr<Material>& GameTileBaseLockFrameMaterial() const;
    const std::shared_ptr<Mesh>& GameTileNodeGeometry() const;
    const std::shared_ptr<Material>& GameTileNodeMaterial() const;
    const std::shared_ptr<Mesh>& GameTileBumpTopGeometry() const;
    const std::shared_ptr<Mesh>& GameTileBumpWallGeometry() const;
    const std::shared_ptr<Mesh>& GameTileBumpConnectionGeometry() const;
    const std::shared_ptr<Material>& GameTileBumpMaterial2x2() const;
    const std::shared_ptr<Material>& GameTileBumpMaterial3x3() const;
    const std::shared_ptr<Material>& GameTileBumpMaterial4x4() const;
    const std::shared_ptr<Material>& GameTileBumpMaterial5x5() const;
    const std::shared_ptr<Mesh>& GameTileGemSmallBumpGeometry() const;
    const std::shared_ptr<Mesh>& GameTileGemLargeHorizontalBumpGeometry() const;
    const std::shared_ptr<Mesh>& GameTileGemLargeVerticalBumpGeometry() const;
    const std::shared_ptr<Mesh>& GameTileGemDiagonalRightBumpGeometry() const;
    const std::shared_ptr<Mesh>& GameTileGemDiagonalLeftBumpGeometry() const;
    const std::shared_ptr<Mesh>& GameTileGemSmallGeometry() const;
    const std::shared_ptr<Mesh>& GameTileGemLargeHorizontalGeometry() const;
    const std::shared_ptr<Mesh>& GameTileGemLargeVerticalGeometry() const;
    const std::shared_ptr<Material>& GameTileGemMaterial() const;
    const std::shared_ptr<Template>& GameTileGemGlitter() const;
    const std::vector<std::shared_ptr<const GemDefinition>>& GemDefinitions() const {
        return _gemDefinitions;
    }
    const std::shared_ptr<Mesh>& PlayerTileFrameTopGeometry() const;
    const std::shared_ptr<Mesh>& PlayerTileFrameWallGeometry() const;
    const std::shared_ptr<Material>& PlayerTileTopMaterial() const;
    const std::shared_ptr<Material>& PlayerTileWallMaterial() const;
    const std::shared_ptr<Mesh>& PlayerTileNodeTopGeometry() const;
    const std::shared_ptr<Mesh>& PlayerTileNodeWallGeometry() const;
    const std::shared_ptr<Mesh>& PlayerTileHotspotMesh() const;
    const std::shared_ptr<Material>& PlayerTileHotspotMaterial() const;
    const Gradient& PlayerTileHotspotGradient() const;
    // The turn and mirror marks' colour over a blink: they must stay readable at rest, unlike the
    // faint centre panel. The hotspot gradient where none is authored.
    const Gradient& PlayerTileMarkGradient() const;
    float PlayerTileHotspotBlinkSpeed() const { return _playerTileHotspotBlinkSpeed; }

    // The record it came from, for messages; empty for a variant made in code.
    const std::string& Source() const { return _source; }

private:
    template <typename T>
    const std::shared_ptr<T>& Required(const std::shared_ptr<T>& field, const char* property) const;

    std::string _source;
    std::shared_ptr<Texture2D> _tileTexture;
    std::shared_ptr<Mesh> _gameTileBaseTopGeometry;
    std::shared_ptr<Mesh> _gameTileBaseWallGeometry;
    std::shared_ptr<Mesh> _gameTileBaseLockFrameGeometry;
    std::shared_ptr<Material> _gameTileBaseTopMaterial;
    std::shared_ptr<Material> _gameTileBaseWallMaterial;
    std::shared_ptr<Material> _gameTileBaseLockFrameMaterial;
    std::shared_ptr<Mesh> _gameTileNodeGeometry;
    std::shared_ptr<Material> _gameTileNodeMaterial;
    std::shared_ptr<Mesh> _gameTileBumpTopGeometry;
    std::shared_ptr<Mesh> _gameTileBumpWallGeometry;
    std::shared_ptr<Mesh> _gameTileBumpConnectionGeometry;
    std::shared_ptr<Material> _gameTileBumpMaterial2x2;
    std::shared_ptr<Material> _gameTileBumpMaterial3x3;
    std::shared_ptr<Material> _gameTileBumpMaterial4x4;
    std::shared_ptr<Material> _gameTileBumpMaterial5x5;
    std::shared_ptr<Mesh> _gameTileGemSmallBumpGeometry;
    std::shared_ptr<Mesh> _gameTileGemLargeHorizontalBumpGeometry;
    std::shared_ptr<Mesh> _gameTileGemLargeVerticalBumpGeometry;
    std::shared_ptr<Mesh> _gameTileGemDiagonalRightBumpGeometry;
    std::shared_ptr<Mesh> _gameTileGemDiagonalLeftBumpGeometry;
    std::shared_ptr<Mesh> _gameTileGemSmallGeometry;
    std::shared_ptr<Mesh> _gameTileGemLargeHorizontalGeometry;
    std::shared_ptr<Mesh> _gameTileGemLargeVerticalGeometry;
    std::shared_ptr<Material> _gameTileGemMaterial;
    std::shared_ptr<Template> _gameTileGemGlitter;
    std::vector<std::shared_ptr<const GemDefinition>> _gemDefinitions;
    std::shared_ptr<Mesh> _playerTileFrameTopGeometry;
    std::shared_ptr<Mesh> _playerTileFrameWallGeometry;
    std::shared_ptr<Material> _playerTileTopMaterial;
    std::shared_ptr<Material> _playerTileWallMaterial;
    std::shared_ptr<Mesh> _playerTileNodeTopGeometry;
    std::shared_ptr<Mesh> _playerTileNodeWallGeometry;
    std::shared_ptr<Mesh> _playerTileHotspotMesh;
    std::shared_ptr<Material> _playerTileHotspotMaterial;
    std::optional<Gradient> _playerTileHotspotGradient;
    std::optional<Gradient> _playerTileMarkGradient;
    float _playerTileHotspotBlinkSpeed = 1.0f;
};

}  // namespace tessarin
