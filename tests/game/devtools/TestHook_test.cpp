// What the test hook lists and the automatic player may click: only widgets a
// click would reach, in the real scenes with their overlays open.
#include "game/devtools/TestHook.h"

#include <algorithm>
#include <sstream>

#include "engine/ui/Screen.h"
#include "game/devtools/ClickTarget.h"
#include "game/gameboard/TilePlanner.h"
#include "game/gameplay/UserPreferences.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

class TestHookTest : public GameScenes {
protected:
    // A click where the hook says (top-left origin) lands where a player's finger would.
    static void ClickHookPoint(const std::string& words) {
        std::istringstream in(words);
        float x = 0, y = 0;
        in >> x >> y;
        ClickAt({x, static_cast<float>(Screen::Height()) - y});
    }
};

bool Lists(const std::string& picture, const std::string& line) {
    return picture.find('\n' + line + ' ') != std::string::npos;
}

bool Reachable(const char* name) {
    auto object = FindGameObject(name);
    auto widget = object ? object->GetComponent<Selectable>() : Ref<Selectable>();
    return widget && ClickPoint(*widget).has_value();
}

TEST_F(TestHookTest, ListsOnlyWhatAClickWouldReachPastTheOverlays) {
    ToMenu();
    std::string picture = TestHook::Describe();
    EXPECT_TRUE(Lists(picture, std::string("button ") + widget::kEasyButton)) << picture;
    EXPECT_FALSE(Lists(picture, std::string("button ") + widget::kSettingsDone)) << picture;

    // The settings lie over the menu: its buttons are still enabled but a click lands on the settings.
    Click(widget::kSettingsButton);
    Frames(30);
    picture = TestHook::Describe();
    EXPECT_TRUE(Lists(picture, std::string("button ") + widget::kSettingsDone)) << picture;
    EXPECT_TRUE(Lists(picture, std::string("toggle ") + widget::kMirrorToggle)) << picture;
    EXPECT_FALSE(Lists(picture, std::string("button ") + widget::kEasyButton)) << picture;
    EXPECT_FALSE(Reachable(widget::kEasyButton));
    EXPECT_TRUE(Reachable(widget::kSettingsDone));

    Click(widget::kSettingsDone);
    Click(widget::kEasyButton);
    Frames(30);
    EXPECT_TRUE(Reachable(widget::kPauseButton));
    Click(widget::kPauseButton);
    Frames(30);
    picture = TestHook::Describe();
    EXPECT_TRUE(Lists(picture, std::string("button ") + widget::kResumeButton)) << picture;
    EXPECT_FALSE(Lists(picture, std::string("button ") + widget::kPauseButton))
        << "the pause screen covers the top bar\n"
        << picture;
}

// The words after `kind` and the tile's index on every line of that kind for tile `index`.
std::vector<std::string> LinesOf(const std::string& picture, const std::string& kind, std::size_t index) {
    std::vector<std::string> found;
    std::istringstream lines(picture);
    const std::string head = kind + ' ' + std::to_string(index) + ' ';
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(head, 0) == 0) found.push_back(line.substr(head.size()));
    return found;
}

std::string Holes(const Matrix& m) {
    std::string cells = std::to_string(m.Width()) + ' ';
    for (int y = 0; y < m.Height(); ++y)
        for (int x = 0; x < m.Width(); ++x) cells += m(x, y) != 0 ? '1' : '0';
    return cells;
}

TEST_F(TestHookTest, ListsEachTilesHolesAndTheCornersAndEdgesThatTurnAndMirrorIt) {
    UserPreferences::SetFlipRuleEnabled(true);
    UserPreferences::SetRotateRuleEnabled(true);
    ToMenu();
    Click(widget::kEasyButton);
    RunSeconds(1.5f);
    ASSERT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
    auto& board = GameManager::GameBoard();
    auto& tile = *board.PlayerTiles()[0];
    std::string picture = TestHook::Describe();
    for (std::size_t i = 0; i < board.PlayerTiles().size(); ++i) {
        EXPECT_EQ(LinesOf(picture, "pattern", i),
                  std::vector<std::string>{Holes(board.PlayerTiles()[i]->NodeMatrix())})
            << picture;
        EXPECT_EQ(LinesOf(picture, "area", i).size(), 8u) << "four edges and four corners\n" << picture;
    }

    // Tapping where the hook puts an area turns or mirrors the tile as the area's name says.
    struct Case {
        const char* area;
        void (Matrix::*expected)();
    };
    for (const Case& c :
         {Case{"Rotate Top Right", &Matrix::RotateRight}, Case{"Flip Left", &Matrix::FlipHorizontally},
          Case{"Rotate Bottom Left", &Matrix::RotateLeft}, Case{"Flip Top", &Matrix::FlipVertically}}) {
        Matrix expected = tile.NodeMatrix();
        (expected.*c.expected)();
        std::string at;
        for (const auto& words : LinesOf(TestHook::Describe(), "area", 0))
            if (words.size() > std::string(c.area).size() && words.ends_with(std::string(" ") + c.area))
                at = words;
        ASSERT_FALSE(at.empty()) << c.area;
        ClickHookPoint(at);
        RunSeconds(0.3f);
        EXPECT_EQ(LinesOf(TestHook::Describe(), "pattern", 0), std::vector<std::string>{Holes(expected)})
            << c.area;
    }

    // Turned until it fits no free game tile as it lies, a tile lists its first tap instead of a
    // game tile to go onto, and that tap, made where the hook says, leaves one tap fewer in all.
    // Any tile will do: one that fits however it is turned (a symmetric pattern) cannot show it.
    const auto needsTaps = [&](const PlayerTile& candidate) {
        for (const auto& move : TilePlanner::Plan(board))
            if (move.player.Get() == &candidate) return !move.taps.empty();
        return false;
    };
    std::size_t k = 0;
    for (; k < board.PlayerTiles().size(); ++k) {
        auto& candidate = *board.PlayerTiles()[k];
        for (int turn = 0; turn < 3 && !needsTaps(candidate); ++turn)
            candidate.Rotate(Tile::RotationDirection::Clockwise, false);
        if (needsTaps(candidate)) break;
    }
    ASSERT_LT(k, board.PlayerTiles().size()) << "no tile of this board needs a tap however it is turned";
    const auto totalTaps = [](const std::string& p) {
        std::size_t total = 0;
        for (std::size_t i = 0; i < 5; ++i)
            for (const auto& words : LinesOf(p, "tap", i)) total += std::stoul(words);
        return total;
    };
    picture = TestHook::Describe();
    const auto taps = LinesOf(picture, "tap", k);
    ASSERT_EQ(taps.size(), 1u) << picture;
    EXPECT_EQ(LinesOf(picture, "tile", k).front().find("onto"), std::string::npos) << picture;
    const std::string where = taps.front().substr(taps.front().find(' ') + 1);
    const auto areas = LinesOf(picture, "area", k);
    EXPECT_NE(std::find(areas.begin(), areas.end(), where), areas.end())
        << "the tap is one of the tile's areas\n"
        << picture;
    const std::size_t before = totalTaps(picture);
    ClickHookPoint(where);
    RunSeconds(0.3f);
    EXPECT_EQ(totalTaps(TestHook::Describe()), before - 1) << picture << "\nthen\n" << TestHook::Describe();
}

}  // namespace
}  // namespace tessarin
