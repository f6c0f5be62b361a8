// Tile visual sets: missing pieces fail by name; the authored records load
// completely; broken records name the file and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/assets/MaterialLoader.h"
#include "engine/assets/MeshLoader.h"
#include "engine/assets/Record.h"
#include "engine/assets/TextureLoader.h"
#include "engine/core/Errors.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "game/rendering/GemDefinition.h"
#include "game/rendering/TileVariant.h"

namespace tessarin {
namespace {

// Reads TileVariant in three states: newly constructed, loaded as an authored asset, and built by
// FromRecord from JSON held in memory. Pieces is the table shared by the first two, so the getters
// that must throw on a new variant are the same ones that must deliver on an authored one.
// FailureOf turns a load error into text that can be searched for the file, field and asset.
// GemDefinition gets similar checks, but there an unset picture is null and not an error.
const std::vector<std::string> kVariants = {"Coral", "Lagoon", "Meadow", "Violet", "Amber"};

// Every property that must refer to an authored piece.
std::vector<std::pair<const char*, std::function<bool(const TileVariant&)>>> Pieces() {
    // Each name must be spelled as the getter's error message spells it, because the message is
    // searched for it. A piece without an entry here is covered by neither test that walks the
    // table. The gradient is not compared with null like the others, so it counts as present when
    // it has at least one colour key.
    return {
        {"TileTexture", [](const TileVariant& v) { return v.TileTexture() != nullptr; }},
        {"GameTileBaseTopGeometry",
         [](const TileVariant& v) { return v.GameTileBaseTopGeometry() != nullptr; }},
        {"GameTileBaseWallGeometry",
         [](const TileVariant& v) { return v.GameTileBaseWallGeometry() != nullptr; }},
        {"GameTileBaseLockFrameGeometry",
         [](const TileVariant& v) { return v.GameTileBaseLockFrameGeometry() != nullptr; }},
        {"GameTileBaseTopMaterial",
         [](const TileVariant& v) { return v.GameTileBaseTopMaterial() != nullptr; }},
        {"GameTileBaseWallMaterial",
         [](const TileVariant& v) { return v.GameTileBaseWallMaterial() != nullptr; }},
        {"GameTileBaseLockFrameMaterial",
         [](const TileVariant& v) { return v.GameTileBaseLockFrameMaterial() != nullptr; }},
        {"GameTileNodeGeometry", [](const TileVariant& v) { return v.GameTileNodeGeometry() != nullptr; }},
        {"GameTileNodeMaterial", [](const TileVariant& v) { return v.GameTileNodeMaterial() != nullptr; }},
        {"GameTileBumpTopGeometry",
         [](const TileVariant& v) { return v.GameTileBumpTopGeometry() != nullptr; }},
        {"GameTileBumpWallGeometry",
         [](const TileVariant& v) { return v.GameTileBumpWallGeometry() != nullptr; }},
        {"GameTileBumpConnectionGeometry",
         [](const TileVariant& v) { return v.GameTileBumpConnectionGeometry() != nullptr; }},
        {"GameTileBumpMaterial2x2",
         [](const TileVariant& v) { return v.GameTileBumpMaterial2x2() != nullptr; }},
        {"GameTileBumpMaterial3x3",
         [](const TileVariant& v) { return v.GameTileBumpMaterial3x3() != nullptr; }},
        {"GameTileBumpMaterial4x4",
         [](const TileVariant& v) { return v.GameTileBumpMaterial4x4() != nullptr; }},
        {"GameTileBumpMaterial5x5",
         [](const TileVariant& v) { return v.GameTileBumpMaterial5x5() != nullptr; }},
        {"GameTileGemSmallBumpGeometry",
         [](const TileVariant& v) { return v.GameTileGemSmallBumpGeometry() != nullptr; }},
        {"GameTileGemLargeHorizontalBumpGeometry",
         [](const TileVariant& v) { return v.GameTileGemLargeHorizontalBumpGeometry() != nullptr; }},
        {"GameTileGemLargeVerticalBumpGeometry",
         [](const TileVariant& v) { return v.GameTileGemLargeVerticalBumpGeometry() != nullptr; }},
        {"GameTileGemDiagonalRightBumpGeometry",
         [](const TileVariant& v) { return v.GameTileGemDiagonalRightBumpGeometry() != nullptr; }},
        {"GameTileGemDiagonalLeftBumpGeometry",
         [](const TileVariant& v) { return v.GameTileGemDiagonalLeftBumpGeometry() != nullptr; }},
        {"GameTileGemSmallGeometry",
         [](const TileVariant& v) { return v.GameTileGemSmallGeometry() != nullptr; }},
        {"GameTileGemLargeHorizontalGeometry",
         [](const TileVariant& v) { return v.GameTileGemLargeHorizontalGeometry() != nullptr; }},
        {"GameTileGemLargeVerticalGeometry",
         [](const TileVariant& v) { return v.GameTileGemLargeVerticalGeometry() != nullptr; }},
        {"GameTileGemMaterial", [](const TileVariant& v) { return v.GameTileGemMaterial() != nullptr; }},
        {"GameTileGemGlitter", [](const TileVariant& v) { return v.GameTileGemGlitter() != nullptr; }},
        {"PlayerTileFrameTopGeometry",
         [](const TileVariant& v) { return v.PlayerTileFrameTopGeometry() != nullptr; }},
        {"PlayerTileFrameWallGeometry",
         [](const TileVariant& v) { return v.PlayerTileFrameWallGeometry() != nullptr; }},
        {"PlayerTileTopMaterial", [](const TileVariant& v) { return v.PlayerTileTopMaterial() != nullptr; }},
        {"PlayerTileWallMaterial",
         [](const TileVariant& v) { return v.PlayerTileWallMaterial() != nullptr; }},
        {"PlayerTileNodeTopGeometry",
         [](const TileVariant& v) { return v.PlayerTileNodeTopGeometry() != nullptr; }},
        {"PlayerTileNodeWallGeometry",
         [](const TileVariant& v) { return v.PlayerTileNodeWallGeometry() != nullptr; }},
        {"PlayerTileHotspotMesh", [](const TileVariant& v) { return v.PlayerTileHotspotMesh() != nullptr; }},
        {"PlayerTileHotspotMaterial",
         [](const TileVariant& v) { return v.PlayerTileHotspotMaterial() != nullptr; }},
        {"PlayerTileHotspotGradient",
         [](const TileVariant& v) { return v.PlayerTileHotspotGradient().ColorKeys().size() > 0; }},
    };
}

TEST(TileVariantTest, ANewVariantFailsForEveryMissingPieceByName) {
    // Constructed without a record, so no piece has been set.
    const TileVariant variant;
    for (const auto& [name, read] : Pieces()) {
        try {
            // The result is dropped because the getter itself must throw; returning false would be
            // a failure too, and the next line records it.
            read(variant);
            ADD_FAILURE() << name << " did not fail";
        } catch (const NullReferenceError& failure) {
            // Searching for the name proves that the error belongs to this getter and not to
            // another one read along the way.
            EXPECT_NE(std::string(failure.what()).find(name), std::string::npos) << failure.what();
        }
    }
    // These two are optional: unset, they give an empty list and a speed of 1 where the pieces
    // throw.
    EXPECT_TRUE(variant.GemDefinitions().empty());
    EXPECT_EQ(variant.PlayerTileHotspotBlinkSpeed(), 1.0f);
}

TEST(TileVariantTest, AuthoredVariantsHaveEveryPiece) {
    for (const auto& name : kVariants) {
        SCOPED_TRACE(name);
        const auto variant = Assets::Load<TileVariant>("Tessarin/TileVariants/" + name);
        // A missing piece throws from its getter before the comparison with null, which ends the
        // test with the getter's own message; the printed name serves a getter that returns but
        // yields false.
        for (const auto& [piece, read] : Pieces()) EXPECT_TRUE(read(*variant)) << piece;
        // Fatal, because the loop below would pass without checking anything on an empty list.
        ASSERT_FALSE(variant->GemDefinitions().empty());
        for (const auto& gem : variant->GemDefinitions()) EXPECT_NE(gem->Texture(), nullptr);
        EXPECT_GT(variant->PlayerTileHotspotBlinkSpeed(), 0.0f);
        // The sparkle template emits from a mesh renderer's surface, once given one.
        auto sparkles = variant->GameTileGemGlitter()->Root().GetComponent<ParticleSystem>();
        // Fatal, because the next line reads through the reference.
        ASSERT_NE(sparkles, nullptr);
        EXPECT_EQ(sparkles->Shape.Type, ParticleSystem::ShapeType::MeshRenderer);
        EXPECT_TRUE(variant->GameTileBaseTopMaterial()->GetShader() != nullptr);
    }
    // Distinct themes: no two variants share a tile texture.
    std::set<const Texture2D*> textures;
    // The set holds addresses, so a texture used by two variants is stored once; five variants
    // with one shared texture would give a size of 4.
    for (const auto& name : kVariants)
        textures.insert(Assets::Load<TileVariant>("Tessarin/TileVariants/" + name)->TileTexture().get());
    EXPECT_EQ(textures.size(), kVariants.size());
}

// Only AssetError is turned into text; any other exception leaves the function and fails the
// calling test. When nothing is thrown, the fixed text returned contains none of the expected
// parts, so the caller's checks fail and print it.
std::string FailureOf(const nlohmann::json& record) {
    try {
        // The file name is just a label handed to Record for use in messages; the content comes
        // from the argument.
        TileVariant::FromRecord(Record(record, "Broken.json"));
    } catch (const AssetError& failure) {
        return failure.what();
    }
    return "(no failure)";
}

TEST(TileVariantTest, BrokenFieldsNameTheFileTheFieldAndTheAsset) {
    // Each record holds a single field, so an error can only come from that one. nlohmann::json
    // reads a braced list as an object when every element is a pair led by a string, hence the
    // extra braces, while the two gem paths stay an array. Paths are written without an ending and
    // reported with one: meshes/NoSuchMesh appears as NoSuchMesh.obj. List entries count from 0,
    // so with Ruby as entry 0 the bad path is entry 1.
    const struct {
        nlohmann::json record;
        std::vector<std::string> mentions;
    } cases[] = {
        {{{"gameTileNodeGeometry", "meshes/NoSuchMesh"}},
         {"Broken.json", "'gameTileNodeGeometry'", "NoSuchMesh.obj"}},
        {{{"gameTileNodeGeometry", 5}}, {"Broken.json", "'gameTileNodeGeometry'", "expected a string"}},
        {{{"tileTexture", "textures/NoSuchTexture"}}, {"'tileTexture'", "NoSuchTexture.png"}},
        {{{"gameTileGemMaterial", "materials/NoSuchMaterial"}},
         {"'gameTileGemMaterial'", "NoSuchMaterial.json"}},
        {{{"gemDefinitions", {"Tessarin/GemDefinitions/Ruby", "Tessarin/GemDefinitions/Nothing"}}},
         {"'gemDefinitions'", "entry 1", "Nothing.json"}},
        {{{"gameTileGemGlitter", "Tessarin/Templates/Nothing"}}, {"'gameTileGemGlitter'", "Nothing.json"}},
        {{{"playerTileHotspotBlinkSpeed", "fast"}}, {"'playerTileHotspotBlinkSpeed'", "expected a number"}},
    };
    for (const auto& c : cases) {
        const std::string message = FailureOf(c.record);
        // The parts are looked for separately, so their order and the wording between them may
        // change freely.
        for (const auto& part : c.mentions) EXPECT_NE(message.find(part), std::string::npos) << message;
    }
}

TEST(TileVariantTest, AFieldLeftOutIsMissingOnlyWhenRead) {
    // Building from a record with most fields left out must not throw. This differs from a field
    // that names an asset which cannot be found, which fails already in FromRecord.
    const TileVariant variant =
        TileVariant::FromRecord(Record(nlohmann::json{{"gameTileNodeGeometry", "meshes/GameTile/Node"},
                                                      {"playerTileHotspotBlinkSpeed", 2.5}},
                                       "Partial.json"));
    EXPECT_NE(variant.GameTileNodeGeometry(), nullptr);
    // Exact comparison works because 2.5 has an exact float representation.
    EXPECT_EQ(variant.PlayerTileHotspotBlinkSpeed(), 2.5f);
    try {
        // This field was left out, so the error comes from the getter, after loading has
        // succeeded.
        variant.GameTileNodeMaterial();
        FAIL() << "expected a NullReferenceError";
    } catch (const NullReferenceError& failure) {
        // The variant must still know its record's file name at this point, long after the Record
        // itself is gone, or the message could not say which file to complete.
        EXPECT_NE(std::string(failure.what()).find("Partial.json"), std::string::npos) << failure.what();
    }
}

TEST(GemDefinitionTest, PictureByResourcePath) {
    const auto ruby = Assets::Load<GemDefinition>("Tessarin/GemDefinitions/Ruby");
    ASSERT_NE(ruby->Texture(), nullptr);
    // A width above zero shows that picture data was loaded and not just an empty texture object.
    EXPECT_GT(ruby->Texture()->Width(), 0);
    // Code that reads a gem's picture must be ready for null, unlike code that reads a tile
    // variant's pieces.
    EXPECT_EQ(GemDefinition().Texture(), nullptr);
    try {
        // A path that is given but leads nowhere fails on loading and is not turned into a null
        // picture.
        GemDefinition::FromRecord(Record(nlohmann::json{{"texture", "textures/Gems/Nothing"}}, "Gem.json"));
        FAIL() << "expected an AssetError";
    } catch (const AssetError& failure) {
        const std::string message = failure.what();
        // The message must name the record, the field and the picture file with its ending, so
        // that the bad entry can be found from the text alone.
        EXPECT_NE(message.find("Gem.json"), std::string::npos) << message;
        EXPECT_NE(message.find("'texture'"), std::string::npos) << message;
        EXPECT_NE(message.find("Nothing.png"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace tessarin
