#pragma once
// The game scene "InGame": game manager and board, contact shading, camera,
// light and background, the in-game display and the screens over it, with
// every event wired between them.
#include <memory>
#include <string>
#include <vector>

namespace tessarin {

class Material;

class InGameScene {
public:
    static constexpr const char* Name = "InGame";
    static void Register();
    // The tile visual sets a level draws from.
    static std::vector<std::string> VariantPaths();
    // The background's material with its shader compiled, or null after a
    // warning naming the file: a level plays on without its background.
    static std::shared_ptr<Material> LoadBackground();

private:
    static void Build();
};

}  // namespace tessarin
