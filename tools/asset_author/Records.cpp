/*
 * Builds JSON text by string concatenation and saves it as materials, tile variants, gem
 * definitions and one particle template under the assets folder. WriteRecords goes through the
 * themes: WriteThemeMaterials fills a folder named after the theme, then Variant makes the record
 * that points to those materials by path. Only strings tie the two together, so a file name
 * changed in one has to change in the other, and the mesh paths have to match the names
 * WriteMeshes uses. Text goes in unescaped, so theme and gem names must hold no quotes or
 * backslashes.
 */
#include "Records.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <glm/glm.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Themes.h"

namespace author {
namespace {

// The quotes are part of the result, so callers insert it bare as a JSON value. An alpha below 1
// adds two more digits; the longest form is 11 characters plus the terminator, which fits the
// 16-byte buffer.
std::string Hex(const glm::vec3& c, float alpha = 1.0f) {
    char text[16];
    // Clamping before rounding keeps each channel in 0..255 and so at exactly two hex digits. For
    // example 0.5 gives 127.5, rounds to 128 and prints as 80.
    const auto byte = [](float v) {
        return static_cast<int>(std::lround(glm::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    if (alpha >= 1.0f)
        std::snprintf(text, sizeof(text), "\"#%02x%02x%02x\"", byte(c.r), byte(c.g), byte(c.b));
    else
        std::snprintf(text, sizeof(text), "\"#%02x%02x%02x%02x\"", byte(c.r), byte(c.g), byte(c.b),
                      byte(alpha));
    return text;
}

// Replaces a file that is already there. The folders are made first because an output stream does
// not create them.
void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    out << text;
}

// extraFloats is spliced in right after the _Specular value, so it must start with a comma when
// not empty. colors gets braces of its own and must not start with one. An empty texture or colors
// drops the whole key instead of writing an empty entry.
std::string Lit(const std::string& shader, const glm::vec3& color, const std::string& texture, float gloss,
                float specular, const std::string& extraFloats = "", const std::string& colors = "") {
    std::ostringstream json;
    json << "{\n  \"shader\": \"" << shader << "\",\n  \"color\": " << Hex(color) << ",\n";
    if (!texture.empty()) json << "  \"textures\": {\"_MainTex\": \"" << texture << "\"},\n";
    if (!colors.empty()) json << "  \"colors\": {" << colors << "},\n";
    json << "  \"floats\": {\"_Glossiness\": " << gloss << ", \"_Specular\": " << specular << extraFloats
         << "}\n}\n";
    return json.str();
}

void WriteThemeMaterials(const std::filesystem::path& assets, const Theme& t) {
    const auto dir = assets / "materials" / t.name;
    const std::string tile = "textures/" + t.name + "/Tile";
    // Goes into extraFloats, hence the leading comma. 0.9090909 is 1 / 1.1, one over the plate's
    // width, the same factor BaseTop and PlayerFrameTop pass to PlanarUv in Pieces.cpp.
    const std::string planar = ", \"_PlanarUV\": 1, \"_PlanarScale\": 0.9090909";
    // The theme's colours are already painted into the Tile picture by TilePainter, so the
    // material colour stays white.
    Write(dir / "BaseTop.json",
          Lit("BaseTop", glm::vec3(1.0f), tile, 30, 0.12f,
              planar + ", \"_AORadius\": 0.028, \"_AOStrength\": 0.6", "\"_AOColor\": " + Hex(t.shade)));
    Write(dir / "BaseWall.json", Lit("Lit", t.wall, "", 24, 0.18f));
    // The colour is fixed, so this file has the same content in every theme's folder.
    Write(dir / "LockFrame.json", Lit("Lit", glm::vec3(0.93f, 0.76f, 0.33f), "", 60, 0.9f));
    // The Node picture is grey and shared by all themes, so the hue can only come from t.node.
    Write(dir / "Node.json", Lit("Lit", t.node, "textures/Common/Node", 12, 0.06f));
    // Larger grids have thinner chains: a little deeper in colour to keep them readable.
    const int sizes[] = {2, 3, 4, 5};
    // The count must equal the length of sizes, and Variant names the same four files.
    for (int i = 0; i < 4; ++i) {
        // The factors are 1, 0.94, 0.88 and 0.82 for 2x2 to 5x5.
        const float deepen = 1.0f - 0.06f * static_cast<float>(i);
        std::ostringstream name;
        name << "Bump" << sizes[i] << "x" << sizes[i] << ".json";
        // Top and foot take the same factor, which keeps the ratio between them on each grid size.
        // The height 0.045 is the chain top of 0.18 in Pieces.cpp times the builder's 0.25.
        Write(dir / name.str(), Lit("Bump", t.chainTop * deepen, "", 40, 0.35f, ", \"_Height\": 0.045",
                                    "\"_BaseColor\": " + Hex(t.chainFoot * deepen)));
    }
    // Uses nothing of the theme but its folder; a copy per theme lets Variant form the path from
    // the same prefix as the other materials.
    Write(dir / "Gem.json",
          Lit("Gem", glm::vec3(1.0f), "textures/Gems/Diamond", 90, 1.1f, ", \"_Rim\": 0.45"));
    Write(dir / "PlayerTop.json", Lit("Lit", t.playerTint, tile, 36, 0.2f, planar));
    // Moves the wall colour 35% of the way to white: a channel of 0.2 becomes 0.2 * 0.65 + 0.35 =
    // 0.48.
    Write(dir / "PlayerWall.json", Lit("Lit", glm::mix(t.wall, glm::vec3(1.0f), 0.35f), "", 24, 0.18f));
    // Written out by hand because Lit has no place for queue, blend, zWrite or cull. The alpha 1f
    // is 31 / 255, about 0.12, the value the hotspot gradient in Variant ends on; change both
    // together.
    Write(dir / "Hotspot.json",
          "{\n  \"shader\": \"Hotspot\",\n  \"color\": \"#ffffff1f\",\n  \"queue\": \"Transparent\",\n"
          "  \"blend\": \"Alpha\",\n  \"zWrite\": false,\n  \"cull\": \"Off\",\n"
          "  \"floats\": {\"_Corner\": 0.16, \"_Softness\": 0.05}\n}\n");
}

// Asset paths are written without a file extension. All themes share the meshes; what differs is
// the tile picture, the material folder, the gem list and the flash colour.
std::string Variant(const Theme& t) {
    const std::string m = "materials/" + t.name + "/";
    const std::string g = "meshes/GameTile/";
    const std::string p = "meshes/PlayerTile/";
    std::ostringstream json;
    json << "{\n"
         << "  \"tileTexture\": \"textures/" << t.name << "/Tile\",\n"
         << "  \"gameTileBaseTopGeometry\": \"" << g << "BaseTop\",\n"
         << "  \"gameTileBaseWallGeometry\": \"" << g << "BaseWall\",\n"
         << "  \"gameTileBaseLockFrameGeometry\": \"" << g << "LockFrame\",\n"
         << "  \"gameTileBaseTopMaterial\": \"" << m << "BaseTop\",\n"
         << "  \"gameTileBaseWallMaterial\": \"" << m << "BaseWall\",\n"
         << "  \"gameTileBaseLockFrameMaterial\": \"" << m << "LockFrame\",\n"
         << "  \"gameTileNodeGeometry\": \"" << g << "Node\",\n"
         << "  \"gameTileNodeMaterial\": \"" << m << "Node\",\n"
         << "  \"gameTileBumpTopGeometry\": \"" << g << "BumpTop\",\n"
         << "  \"gameTileBumpWallGeometry\": \"" << g << "BumpWall\",\n"
         << "  \"gameTileBumpConnectionGeometry\": \"" << g << "BumpConnection\",\n"
         << "  \"gameTileBumpMaterial2x2\": \"" << m << "Bump2x2\",\n"
         << "  \"gameTileBumpMaterial3x3\": \"" << m << "Bump3x3\",\n"
         << "  \"gameTileBumpMaterial4x4\": \"" << m << "Bump4x4\",\n"
         << "  \"gameTileBumpMaterial5x5\": \"" << m << "Bump5x5\",\n"
         << "  \"gameTileGemSmallBumpGeometry\": \"" << g << "LoopSmall\",\n"
         << "  \"gameTileGemLargeHorizontalBumpGeometry\": \"" << g << "LoopLargeHorizontal\",\n"
         << "  \"gameTileGemLargeVerticalBumpGeometry\": \"" << g << "LoopLargeVertical\",\n"
         << "  \"gameTileGemDiagonalRightBumpGeometry\": \"" << g << "LoopDiagonalRight\",\n"
         << "  \"gameTileGemDiagonalLeftBumpGeometry\": \"" << g << "LoopDiagonalLeft\",\n"
         << "  \"gameTileGemSmallGeometry\": \"" << g << "GemSmall\",\n"
         << "  \"gameTileGemLargeHorizontalGeometry\": \"" << g << "GemLargeHorizontal\",\n"
         << "  \"gameTileGemLargeVerticalGeometry\": \"" << g << "GemLargeVertical\",\n"
         << "  \"gameTileGemMaterial\": \"" << m << "Gem\",\n"
         << "  \"gameTileGemGlitter\": \"Tessarin/Templates/GemGlitter\",\n"
         << "  \"gemDefinitions\": [";
    // The separator goes before each entry except the first, so no trailing comma is left, which
    // JSON forbids; an empty list gives []. Each name should also be in Gems(), since WriteRecords
    // writes definition files for those gems only.
    for (std::size_t i = 0; i < t.gems.size(); ++i)
        json << (i ? ", " : "") << "\"Tessarin/GemDefinitions/" << t.gems[i] << "\"";
    // Closes the list opened before the loop.
    json << "],\n"
         << "  \"playerTileFrameTopGeometry\": \"" << p << "FrameTop\",\n"
         << "  \"playerTileFrameWallGeometry\": \"" << p << "FrameWall\",\n"
         << "  \"playerTileTopMaterial\": \"" << m << "PlayerTop\",\n"
         << "  \"playerTileWallMaterial\": \"" << m << "PlayerWall\",\n"
         << "  \"playerTileNodeTopGeometry\": \"" << p << "NodeTop\",\n"
         << "  \"playerTileNodeWallGeometry\": \"" << p << "NodeWall\",\n"
         << "  \"playerTileHotspotMesh\": \"" << p << "Hotspot\",\n"
         << "  \"playerTileHotspotMaterial\": \"" << m
         << "Hotspot\",\n"
         // A press flashes the theme's colour and settles back on the resting veil.
         << "  \"playerTileHotspotGradient\": {\n"
         << "    \"colorKeys\": [{\"time\": 0, \"color\": " << Hex(t.hotspot)
         << "}, {\"time\": 1, \"color\": \"#ffffff\"}],\n"
         << "    \"alphaKeys\": [{\"time\": 0, \"alpha\": 0.75}, {\"time\": 0.35, \"alpha\": 0.5}, "
            "{\"time\": 1, \"alpha\": 0.12}]\n"
         << "  },\n"
         // The turn and mirror marks flash the same colour but stay readable at rest.
         << "  \"playerTileMarkGradient\": {\n"
         << "    \"colorKeys\": [{\"time\": 0, \"color\": " << Hex(t.hotspot)
         << "}, {\"time\": 1, \"color\": \"#ffffff\"}],\n"
         << "    \"alphaKeys\": [{\"time\": 0, \"alpha\": 1}, {\"time\": 0.35, \"alpha\": 0.95}, "
            "{\"time\": 1, \"alpha\": 0.8}]\n"
         << "  },\n"
         << "  \"playerTileHotspotBlinkSpeed\": 2.5\n"
         << "}\n";
    return json.str();
}

}  // namespace

// A failed open throws out of here, leaving the files written so far in place.
void WriteRecords(const std::filesystem::path& assets) {
    for (const auto& theme : Themes()) {
        WriteThemeMaterials(assets, theme);
        Write(assets / "Tessarin" / "TileVariants" / (theme.name + ".json"), Variant(theme));
    }
    // Each definition is just a path to the picture WriteTextures paints from the same gem.name,
    // so both follow a renamed gem; the names in a theme's gem list do not.
    for (const auto& gem : Gems())
        Write(assets / "Tessarin" / "GemDefinitions" / (gem.name + ".json"),
              "{\n  \"texture\": \"textures/Gems/" + gem.name + "\"\n}\n");
    // The GemGlitter template below refers to this material by its path. Its picture is white with
    // the star held in alpha alone, as SparklePainter returns it.
    Write(assets / "materials" / "Particles" / "Sparkle.json",
          "{\n  \"shader\": \"Particle\",\n  \"color\": \"#ffffff\",\n  \"queue\": \"Transparent\",\n  "
          "\"blend\": \"Additive\",\n"
          "  \"zWrite\": false,\n  \"cull\": \"Off\",\n  \"textures\": {\"_MainTex\": "
          "\"textures/Particles/Sparkle\"},\n"
          "  \"floats\": {\"_UseTexture\": 1}\n}\n");
    // Glints on the gem's crown (its upward faces: the rest lies inside the raised loop), a few at a
    // time, each a star about as wide as a small gem that flashes up and fades; the sparkle controller
    // sets the rate.
    Write(assets / "Tessarin" / "Templates" / "GemGlitter.json",
          "{\n  \"name\": \"Gem Glitter\",\n  \"localPosition\": [0, 0, 0],\n  \"particleSystem\": {\n"
          "    \"main\": {\"startLifetime\": [0.5, 0.75], \"startSpeed\": [0.0, 0.02], \"startSize\": [0.3, "
          "0.4],\n"
          "             \"startColor\": \"#fffbe8\", \"maxParticles\": 24, \"playOnAwake\": true},\n"
          "    \"emission\": {\"rateOverTime\": 0},\n"
          "    \"shape\": {\"type\": \"MeshRenderer\", \"normalOffset\": 0.01, \"minNormalY\": 0.5},\n"
          "    \"sizeOverLifetime\": {\"keys\": [[0, 0.1], [0.2, 1], [0.55, 0.75], [1, 0]]},\n"
          "    \"colorOverLifetime\": {\"colorKeys\": [{\"time\": 0, \"color\": \"#ffffff\"}, {\"time\": 1, "
          "\"color\": \"#fff2c0\"}],\n"
          "                          \"alphaKeys\": [{\"time\": 0, \"alpha\": 0.6}, {\"time\": 0.15, "
          "\"alpha\": 1}, {\"time\": 0.6, \"alpha\": 1}, {\"time\": 1, \"alpha\": 0}]},\n"
          "    \"material\": \"materials/Particles/Sparkle\"\n  }\n}\n");
}

}  // namespace author
