#pragma once
// The game scene's board, as InGameScene builds it, without its camera,
// interface or world, and with a sound collection whose clips are named after
// their kinds, so a test can tell which sound played.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/SoundEffectCollection.h"
#include "game/gameboard/GameBoardController.h"
#include "game/gameboard/GameTile.h"
#include "game/gameboard/PlayerTile.h"
#include "game/gameplay/DifficultyLevel.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/ProgressManager.h"
#include "game/gameplay/UserPreferences.h"
#include "game/rendering/TileVariant.h"
#include "game/scenes/InGameScene.h"
#include "support/EngineTest.h"
#include "support/GameManagerTestAccess.h"

namespace tessarin {

class BoardScene : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        prefsDir = std::filesystem::temp_directory_path() /
                   ("tessarin-board-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(prefsDir);
        Preferences::Open(prefsDir);
        SceneManager::Register("Main Menu", [] {});
        GameManagerTestAccess::SetState(GameState::Init);  // static: left over from earlier tests
        GameManager::SetGameTimer(0.0f);

        record = std::make_shared<DifficultyLevel>();
        record->UseTimer = false;
        record->Nodes = AnimationCurve::Constant(1, 100, 3);
        record->Time = AnimationCurve::Constant(1, 100, 30);
        record->Strikes = 2;

        auto sounds = std::make_shared<SoundEffectCollection>();
        auto clip = [](const char* name) {
            auto audio =
                std::make_shared<const AudioClip>(name, std::vector<std::int16_t>(22050, 0), 1, 22050);
            return std::make_shared<const SoundEffectClip>(audio, nullptr);
        };
        sounds->_splashScreen = clip("SplashScreen");
        sounds->_menuScreen = clip("MenuScreen");
        sounds->_levelStart = clip("LevelStart");
        sounds->_buttonClick = clip("ButtonClick");
        sounds->_tileFlip = clip("TileFlip");
        sounds->_tileRotate = clip("TileRotate");
        sounds->_tileMatchSuccess = clip("TileMatchSuccess");
        sounds->_tileMatchFail = clip("TileMatchFail");
        sounds->_tileDrop = clip("TileDrop");
        sounds->_levelCompleted = clip("LevelCompleted");
        sounds->_gameOver = clip("GameOver");
        sounds->OnEnable();
        // The game scene's own board: its rows, holes and visual sets, with these sounds.
        const InGameScene::Board built = InGameScene::BuildBoard(sounds);
        board = built.board;
        manager = built.manager;
    }

    void TearDown() override {
        FrameLoop::Reset();
        Preferences::Close();
        std::filesystem::remove_all(prefsDir);
        EngineTest::TearDown();
    }

    // Every rule preference off unless a test turns it on.
    static void RulesOff() {
        UserPreferences::SetFlipRuleEnabled(false);
        UserPreferences::SetRotateRuleEnabled(false);
        UserPreferences::SetExtraHolesRuleEnabled(false);
    }

    // The names of the clips that sound players hold right now (players not yet back in the pool).
    static std::vector<std::string> SoundsPlaying() {
        std::vector<std::string> names;
        for (auto& source : FindObjectsOfType<AudioSource>())
            if (source->Clip()) names.push_back(source->Clip()->Name());
        return names;
    }

    // A drop that the drag handling would make: match and report it.
    static void MatchOnto(PlayerTile& player, GameTile& game) {
        player.IsMatched = true;
        game.IsMatched = true;
        player.MatchedTile = &game;
        game.MatchedTile = &player;
        GameManager::Instance().OnTryTileMatch();
    }

    static Ref<GameTile> FreeMatchFor(PlayerTile& player) {
        for (auto& game : GameManager::GameBoard().GameTiles())
            if (!game->IsMatched && player.MatchesWith(*game)) return game;
        return nullptr;
    }

    std::filesystem::path prefsDir;
    RandomSource seeded{20261223};
    Random::ScopedSource seed{seeded};
    std::shared_ptr<DifficultyLevel> record;
    Ref<GameBoardController> board;
    Ref<GameManager> manager;
};

}  // namespace tessarin
