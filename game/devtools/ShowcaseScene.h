#pragma once
// A development arrangement of every tile visual set (TESSARIN_SCENE=Showcase):
// for each variant one game tile and one player tile, built by the game's own
// tiles and builders from a fixed pattern per grid size, with the game's
// contact shading bake, sparkling gems and background, lit and shadowed. It
// shows a change to a builder or an asset without playing to a level.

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
    static void Build();
};

}  // namespace tessarin
