// How the shipped game scene shows the optional rules: a player tile carries
// one panel over its whole face and small turn and mirror marks inside the
// corner and edge areas it has, readable at rest (no grid of cells); the
// bottom bar's rule badges take no pointer and say on or off.
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameplay/UserPreferences.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

struct Rules {
    bool flip, rotate, holes;
};
const Rules kSetups[] = {
    {true, true, false}, {true, false, true}, {false, true, false}, {false, false, true}};

class RuleControlsTest : public GameScenes {
protected:
    static void Level(const Rules& rules) {
        UserPreferences::SetFlipRuleEnabled(rules.flip);
        UserPreferences::SetRotateRuleEnabled(rules.rotate);
        UserPreferences::SetExtraHolesRuleEnabled(rules.holes);
        GameManager::Instance().InitializeGamePlay();
        Frames(2);
    }
    static std::string Setup(const Rules& rules) {
        return std::string("flip ") + (rules.flip ? "on" : "off") + ", turn " +
               (rules.rotate ? "on" : "off") + ", holes " + (rules.holes ? "on" : "off");
    }
};

TEST_F(RuleControlsTest, ATileShowsOneFaceWithSmallMarksWhereItsCornersAndEdgesTap) {
    ToMenu();
    Click(widget::kEasiestButton);
    RunSeconds(1.0f);
    for (const Rules& rules : kSetups) {
        SCOPED_TRACE(Setup(rules));
        Level(rules);
        for (const auto& tile : GameManager::GameBoard().PlayerTiles()) {
            Transform& colliders = *tile->GetTransform().Find("Physics/Colliders");
            int marks = 0;
            for (std::size_t i = 0; i < colliders.ChildCount(); ++i) {
                GameObject& area = colliders.GetChild(i).Owner();
                SCOPED_TRACE(area.Name());
                const auto mesh = area.GetComponent<MeshFilter>()->GetMesh();
                ASSERT_TRUE(mesh);
                const Bounds bounds = mesh->GetBounds();
                const float alpha = area.GetComponent<MeshRenderer>()->SharedMaterial()->GetColor().a;
                if (!area.GetComponent<Hotspot>()) {
                    // The drag area's panel spans the whole tile whatever its box: no inner square.
                    EXPECT_NEAR(bounds.Extents.x, 0.605f, 1e-3f);
                    EXPECT_NEAR(bounds.Extents.z, 0.605f, 1e-3f);
                    EXPECT_LT(alpha, 0.3f) << "the face stays a faint veil";
                    continue;
                }
                ++marks;
                // A mark lies inside the area a tap on it lands in, well short of its cell-sized box.
                const glm::vec3 half = area.GetComponent<BoxCollider>()->Size * 0.5f;
                for (const int axis : {0, 2}) {
                    EXPECT_LE(std::abs(bounds.Center[axis]) + bounds.Extents[axis], half[axis] + 1e-3f);
                    EXPECT_LT(bounds.Extents[axis], 0.12f) << "a mark, not a cell";
                }
                EXPECT_GE(alpha, 0.6f) << "a mark is readable before any press";
            }
            EXPECT_EQ(marks, (rules.flip ? 4 : 0) + (rules.rotate ? 4 : 0));
        }
    }
    // A matched tile's areas take no taps, so its marks go; taken off again, they come back.
    Level({true, true, false});
    auto& board = GameManager::GameBoard();
    for (const auto& tile : board.PlayerTiles()) tile->IsMatched = true;  // as a drop marks it
    Frames(1);
    const auto marksDrawn = [](const PlayerTile& tile) {
        int drawn = 0;
        for (auto& area : tile.Owner().GetComponentsInChildren<Hotspot>())
            for (auto& renderer : area->Owner().GetComponentsInChildren<MeshRenderer>())
                drawn += renderer->IsActiveAndEnabled() ? 1 : 0;
        return drawn;
    };
    for (const auto& tile : board.PlayerTiles()) EXPECT_EQ(marksDrawn(*tile), 0);
    auto& first = *board.PlayerTiles().front();
    first.IsMatched = false;
    Frames(1);
    EXPECT_EQ(marksDrawn(first), 16) << "eight marks and their rims";
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(RuleControlsTest, RuleBadgesTakeNoPointerAndShowWhetherTheirRuleIsOn) {
    ToMenu();
    Click(widget::kEasiestButton);
    RunSeconds(1.0f);
    for (const Rules& rules : kSetups) {
        SCOPED_TRACE(Setup(rules));
        Level(rules);
        const struct {
            const char* name;
            bool on;
        } badges[] = {{"Turn Rule", rules.rotate}, {"Mirror Rule", rules.flip}, {"Holes Rule", rules.holes}};
        Color lit{0.0f}, unlit{0.0f};
        for (const auto& badge : badges) {
            SCOPED_TRACE(badge.name);
            auto object = FindGameObject(badge.name);
            ASSERT_TRUE(object && object->ActiveInHierarchy());
            EXPECT_TRUE(object->GetComponentsInChildren<Selectable>().empty())
                << "nothing in it is pressable";
            const glm::vec2 centre = object->GetComponent<RectTransform>()->ScreenRect().Center();
            if (const auto hit = UISystem::Raycast(centre)) {
                EXPECT_FALSE(hit->object->GetTransform().IsChildOf(object->GetTransform()))
                    << "it catches the pointer: " << hit->object->Name();
                EXPECT_FALSE(hit->object->GetComponent<Selectable>());
            }
            const Color light =
                FindGameObject(std::string(badge.name) + " Light")->GetComponent<UIImage>()->GetColor();
            const Color word =
                FindGameObject(std::string(badge.name) + " Label")->GetComponent<Text>()->GetColor();
            (badge.on ? lit : unlit) = light;
            EXPECT_EQ(word.r > 0.9f, badge.on) << "the word dims when the rule is off";
        }
        if (lit != Color(0.0f) && unlit != Color(0.0f)) {
            EXPECT_GT(lit.g - unlit.g, 0.3f) << "the light is lit";
        }
    }
}

}  // namespace
}  // namespace tessarin
