#include "game/devtools/TestHook.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Toggle.h"
#include "game/devtools/ClickTarget.h"
#include "game/gameboard/GameBoardController.h"
#include "game/gameboard/GameTile.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameboard/InGameClassesProvider.h"
#include "game/gameboard/PlayerTile.h"
#include "game/gameboard/TilePlanner.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/ProgressManager.h"
#include "game/patterns/Matrix.h"

namespace tessarin {
namespace {

const char* StateName(GameState state) {
    switch (state) {
        case GameState::Init:
            return "Init";
        case GameState::InProgress:
            return "InProgress";
        case GameState::Win:
            return "Win";
        case GameState::Lose:
            return "Lose";
    }
    return "?";
}

void Point(std::ostream& out, glm::vec2 screen) {
    out << ' ' << static_cast<int>(screen.x) << ' '
        << static_cast<int>(static_cast<float>(Screen::Height()) - screen.y);
}

}  // namespace

std::string TestHook::Describe() {
    std::ostringstream out;
    out << "frame " << Time::FrameCount() << '\n';
    out << "screen " << Screen::Width() << ' ' << Screen::Height() << '\n';
    out << "state " << StateName(GameManager::CurrentGameState()) << '\n';
    if (ProgressManager::HasInstance())
        out << "progress " << ProgressManager::CurrentLevel() << ' ' << ProgressManager::Score() << ' '
            << ProgressManager::Strikes() << '\n';
    // A widget is listed when a click on it would reach it, as the automatic player decides.
    for (const auto& button : FindObjectsOfType<Button>()) {
        const auto at = ClickPoint(*button);
        if (!at) continue;
        out << "button " << button->Owner().Name();
        Point(out, *at);
        out << '\n';
    }
    for (const auto& toggle : FindObjectsOfType<Toggle>()) {
        const auto at = ClickPoint(*toggle);
        if (!at) continue;
        out << "toggle " << toggle->Owner().Name();
        Point(out, *at);
        out << (toggle->IsOn() ? " on" : " off") << '\n';
    }
    // What the audio device plays, and how far: a position that stands still while a source
    // plays means nothing is heard yet (a browser before the first gesture).
    for (const auto& source : FindObjectsOfType<AudioSource>())
        if (source->IsPlaying())
            out << "sound " << source->TimeSamples() << ' ' << source->Owner().Name() << '\n';
    const auto camera = Camera::Main();
    const auto provider = FindObjectOfType<InGameClassesProvider>();
    if (camera && provider && GameManager::CurrentGameState() == GameState::InProgress) {
        auto& board = provider->GameBoard();
        // "onto": the game tile it fits as it lies, in a pairing that leaves none stranded.
        const auto plan = TilePlanner::Plan(board);
        for (std::size_t i = 0; i < board.PlayerTiles().size(); ++i) {
            auto& player = board.PlayerTiles()[i];
            if (!player || player->IsMatched) continue;
            out << "tile " << i;
            Point(out, camera->WorldToScreenPoint(player->GetTransform().Position()));
            const TilePlanner::Move* planned = nullptr;
            for (const auto& move : plan)
                if (move.player == player) planned = &move;
            if (planned && planned->taps.empty()) {
                out << " onto";
                Point(out, camera->WorldToScreenPoint(planned->game->GetTransform().Position()));
            }
            out << '\n';
            // Holes row by row, so a test can see what a tap did to the tile.
            const Matrix& holes = player->NodeMatrix();
            out << "pattern " << i << ' ' << holes.Width() << ' ';
            for (int y = 0; y < holes.Height(); ++y)
                for (int x = 0; x < holes.Width(); ++x) out << (holes(x, y) != 0 ? '1' : '0');
            out << '\n';
            // The corners and edges that turn or mirror it; the name goes last, having spaces.
            for (const auto& area : player->Owner().GetComponentsInChildren<Hotspot>()) {
                if (!TilePlanner::TapOfArea(area->Owner().Name())) continue;
                out << "area " << i;
                Point(out, camera->WorldToScreenPoint(area->GetTransform().Position()));
                out << ' ' << area->Owner().Name() << '\n';
            }
            // The tap that comes first when the tile fits no free game tile as it lies.
            if (planned && !planned->taps.empty()) {
                out << "tap " << i << ' ' << planned->taps.size();
                Point(out, camera->WorldToScreenPoint(planned->taps.front()->GetTransform().Position()));
                out << ' ' << planned->taps.front()->Owner().Name() << '\n';
            }
        }
    }
    return out.str();
}

void TestHook::Install(const std::string& file) {
    FrameLoop::AddHook(
        FrameStage::AfterFrame,
        // Every frame: a test that waits for the game's frames between the steps of a drag needs
        // each one, and a screen shown briefly (the level-completed one) is never skipped.
        [file] {
            const std::string temporary = file + ".tmp";
            {
                std::ofstream out(temporary, std::ios::trunc);
                out << Describe();
            }
            std::error_code ignored;
            std::filesystem::rename(temporary, file, ignored);
        },
        true);
}

void TestHook::InstallForPage() {
    FrameLoop::AddHook(
        FrameStage::AfterFrame, [] { Application::PublishTestHook(Describe()); }, true);
}

}  // namespace tessarin
