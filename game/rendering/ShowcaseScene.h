#pragma once
// A development arrangement of every tile visual set: for each variant one
// game tile and one player tile assembled from the authored pieces with the
// placements the tile builders use, lit and shadowed, with baked contact
// shading, gems and their sparkles over a gradient background. It stands in
// for the game's scenes until they exist.

#include <string>
#include <vector>

namespace tessarin {

class ShowcaseScene {
public:
    static constexpr const char* Name = "Showcase";

    // The tile variants shown, by resource path.
    static const std::vector<std::string>& VariantPaths();
    // Loads every variant and compiles the shaders their materials use (when
    // a graphics context exists). Throws AssetError naming the file and field.
    static void LoadAssets();
    // Registers the scene under Name.
    static void Register();

private:
    class Builder;
    static void Build();
};

}  // namespace tessarin
