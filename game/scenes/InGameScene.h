#pragma once
// The game scene "InGame": game manager and board, contact shading, camera,
// light and background, the in-game display and the screens over it, with
// every event wired between them.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Object.h"

namespace tessarin {

class GameBoardController;
class GameManager;
class GemSparkleController;
class Material;
class SoundEffectCollection;

class InGameScene {
public:
    static constexpr const char* Name = "InGame";
    static void Register();
    // The tile visual sets a level draws from.
    static std::vector<std::string> VariantPaths();
    // The background's material with its shader compiled, or null after a
    // warning naming the file: a level plays on without its background.
    static std::shared_ptr<Material> LoadBackground();

    // The board part of the scene: game manager, board with its rows, holes and
    // visual sets, sparkles and contact shading. Tests build their boards with it.
    struct Board {
        Ref<GameManager> manager;
        Ref<GameBoardController> board;
        Ref<GemSparkleController> sparkles;
    };
    static Board BuildBoard(const std::shared_ptr<const SoundEffectCollection>& sounds);

private:
    static void Build();
};

}  // namespace tessarin
