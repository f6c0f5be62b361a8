/*
 * Loads the assets the scenes will use and compiles their shaders; the results are mostly dropped,
 * as the loading itself is the check. Run does both parts in a row, while RestAfterNextFrame puts
 * the second part at the end of a frame. Rest first gathers the shaders of the tile variants, the
 * bake camera and a fixed list, and compiles them once all are found. Failures leave as
 * exceptions, except in the deferred run, which turns them into a message for its callback.
 */
#include "game/scenes/StartupCheck.h"

#include <memory>
#include <set>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Errors.h"
#include "engine/core/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Font.h"
#include "game/audio/SoundEffectCollection.h"
#include "game/gameboard/Configuration.h"
#include "game/gameplay/DifficultyLevel.h"
#include "game/rendering/BakeCameraTemplate.h"
#include "game/rendering/FakeAOBlended.h"
#include "game/rendering/TileVariant.h"
#include "game/scenes/InGameScene.h"
#include "game/ui/CameraFraming.h"

namespace tessarin {

void StartupCheck::Run() {
    FirstScreen();
    Rest();
}

void StartupCheck::FirstScreen() {
    FirstScreenFiles();
    FirstScreenShaders();
}

void StartupCheck::FirstScreenFiles() {
    for (const char* level : {"Easiest", "Easy", "Hard", "Hardest"})
        Assets::Load<DifficultyLevel>(std::string("Tessarin/Difficulty/") + level);
    AudioMixer::Load("Tessarin/Audio/Mixer");
    Assets::Load<SoundEffectCollection>("Tessarin/Audio/SoundEffects");
    // The menu's music: read and its header checked here, so the scene finds it ready. A broken
    // file is said once and the game plays on silent, as any sound.
    AudioClip::Load(kMusic);
    // Every screen has text: without a usable interface font the game cannot start.
    Font::Default();
}

void StartupCheck::FirstScreenShaders() {
    Shader::Find("UI")->Compile();
}

void StartupCheck::Rest() {
    Assets::Load<CameraFraming>("Tessarin/CameraFraming");
    // Without the height curve no tile could be dragged.
    const std::string configuration = ConfigurationConstants::ConfigurationResourcePathAndFileName;
    // A configuration can load and still lack the curve, so it is asked for separately, and the
    // error names both the file and the field.
    if (!Assets::Load<Configuration>(configuration)->HasPlayerTileHeightByDepth())
        throw AssetError(Assets::PathOf(configuration, ".json").string() +
                         ": 'PlayerTileHeightByDepth' is missing");

    // A set, so that a shader shared by several materials is compiled once. It holds plain
    // pointers and relies on the asset caches to keep the materials' shaders after `variant` goes
    // out of scope.
    std::set<Shader*> shaders;
    for (const auto& path : InGameScene::VariantPaths()) {
        const auto variant = Assets::Load<TileVariant>(path);
        for (const auto& material :
             {variant->GameTileBaseTopMaterial(), variant->GameTileBaseWallMaterial(),
              variant->GameTileBaseLockFrameMaterial(), variant->GameTileNodeMaterial(),
              variant->GameTileBumpMaterial2x2(), variant->GameTileBumpMaterial3x3(),
              variant->GameTileBumpMaterial4x4(), variant->GameTileBumpMaterial5x5(),
              variant->GameTileGemMaterial(), variant->PlayerTileTopMaterial(),
              variant->PlayerTileWallMaterial(), variant->PlayerTileHotspotMaterial()})
            shaders.insert(material->GetShader().get());
        // The particle system is optional: a glitter template without one adds no shader.
        if (auto sparkles = variant->GameTileGemGlitter()->Root().GetComponent<ParticleSystem>())
            shaders.insert(sparkles->DrawMaterial()->GetShader().get());
    }
    const auto bakeCamera = BakeCameraTemplate::Load();
    if (const auto& replacement = bakeCamera->Root().GetComponent<Camera>()->ReplacementShader)
        shaders.insert(replacement.get());
    // Owns the shaders found by name until the compile loop is done, since the set does not.
    const auto held = {Shader::Find("Lit"), Shader::Find("Unlit"), Shader::Find("ShadowCaster"),
                       Shader::Find(FakeAOBlended::kBlurShader)};
    for (const auto& shader : held) shaders.insert(shader.get());
    // The set is ordered by address, so the order of compiling may differ from run to run.
    for (Shader* shader : shaders) shader->Compile();

    InGameScene::LoadBackground();
}

// The hook has to remove itself, but its id is known only once AddHook returns. The shared cell
// solves this: the lambda copies the pointer while the cell still holds 0, and the real id is
// written before the hook runs.
void StartupCheck::RestAfterNextFrame(std::function<void(const std::string&)> failed) {
    // Ran before the game scene is built under the splash (it loads the frame after).
    auto id = std::make_shared<FrameLoop::HookId>(0);
    *id = FrameLoop::AddHook(FrameStage::AfterFrame, [id, failed = std::move(failed)] {
        // Removed before the check, so that a failing Rest is not tried again every frame.
        FrameLoop::RemoveHook(*id);
        try {
            Rest();
        } catch (const std::exception& failure) {
            // Rest stops at the first failure, so the assets after it are not loaded.
            failed(failure.what());
        }
    });
}

}  // namespace tessarin
