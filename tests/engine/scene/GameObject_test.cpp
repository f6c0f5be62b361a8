/*
 * Checks how scene objects behave when they are parented, switched on and off, cloned, looked up
 * and destroyed. A probe component appends a line to one shared log from each of its lifecycle
 * hooks, and the tests compare that log with an exact sequence, so a missing, extra or misplaced
 * call fails. The fixture empties the log before each test, and some tests empty it again midway
 * so that only later calls count. Queued destruction is checked after a frame has run.
 */
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

namespace tessarin {
namespace {

std::vector<std::string> g_calls;

// Records its lifecycle and carries references for the cloning test: one to an object and one to a
// component, since both kinds have to be remapped.
class Life : public Component {
public:
    // Hooks that run inside AddComponent log this default, because a test can set the id only
    // after that call returns.
    std::string id = "?";
    Ref<GameObject> target;  // authored reference, remapped when cloned
    Ref<Life> peer;

protected:
    void OnCreate() override { g_calls.push_back(id + ".create"); }
    void OnEnable() override { g_calls.push_back(id + ".enable"); }
    void OnDisable() override { g_calls.push_back(id + ".disable"); }
    void OnDestroy() override { g_calls.push_back(id + ".destroy"); }
};

class GameObjectTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The log is global and outlives a test, so leftover entries would break the exact
        // comparisons.
        g_calls.clear();
    }
};

// Compares each component with an absolute tolerance, since turning and scaling leave rounding
// errors that an exact comparison would reject. It suits the small values used here; from 128 up,
// neighbouring floats lie farther apart than 1e-5.
bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-5f));
}

TEST_F(GameObjectTest, ParentingKeepsWorldOrLocalPlacement) {
    auto parent = GameObject::Create("parent");
    parent->GetTransform().SetLocalPosition({1, 2, 3});
    parent->GetTransform().SetLocalRotation(Euler(0, 90, 0));
    parent->GetTransform().SetLocalScale({2, 2, 2});

    auto kept = GameObject::Create("kept");
    kept->GetTransform().SetPosition({5, 0, 0});
    // True keeps the world placement, so the local values have to change: under a parent scaled by
    // 2, a world scale of 1 needs a local scale of 0.5.
    kept->GetTransform().SetParent(&parent->GetTransform(), true);
    EXPECT_TRUE(Near(kept->GetTransform().Position(), {5, 0, 0}));
    EXPECT_TRUE(Near(kept->GetTransform().LossyScale(), {1, 1, 1}));

    auto local = GameObject::Create("local");
    local->GetTransform().SetLocalPosition({1, 0, 0});
    // False keeps the local values and lets the world position follow the parent: (1, 0, 0) scales
    // to (2, 0, 0), turns to (0, 0, -2) and is offset by (1, 2, 3) to (1, 2, 1).
    local->GetTransform().SetParent(&parent->GetTransform(), false);
    EXPECT_TRUE(Near(local->GetTransform().LocalPosition(), {1, 0, 0}));
    // A quarter turn about up takes +x to -z; scaled by 2 and offset by the parent.
    EXPECT_TRUE(Near(local->GetTransform().Position(), {1, 2, 1}));

    ASSERT_EQ(parent->GetTransform().ChildCount(), 2u);
    EXPECT_EQ(parent->GetTransform().GetChild(0).Owner().Name(), "kept");
    EXPECT_EQ(parent->GetTransform().GetChild(1).Owner().Name(), "local");
    EXPECT_EQ(parent->GetTransform().Find("local"), &local->GetTransform());
    EXPECT_THROW(parent->GetTransform().GetChild(2), IndexOutOfRangeError);
    // local is already a child of parent, so accepting this would close a loop in the hierarchy.
    EXPECT_THROW(parent->GetTransform().SetParent(&local->GetTransform()), std::invalid_argument);
}

TEST_F(GameObjectTest, DeactivationDisablesTheSubtreeAndDefersCreation) {
    auto root = GameObject::Create("root");
    auto child = GameObject::Create("child", &root->GetTransform());
    // Switched off before the component is added, which holds back OnCreate. The id set below is
    // therefore in place when the hook runs, and the log reads "c.create" rather than "?.create".
    root->SetActive(false);
    auto life = child->AddComponent<Life>();
    life->id = "c";
    EXPECT_TRUE(g_calls.empty()) << "an inactive object's components are not created yet";
    root->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.create", "c.enable"}));
    g_calls.clear();
    root->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    // The component is already disabled through its inactive root, so clearing its own flag logs
    // nothing. The flag then keeps it off when the root comes back, leaving the single
    // "c.disable".
    life->SetEnabled(false);
    root->SetActive(true);
    EXPECT_EQ(g_calls, std::vector<std::string>{"c.disable"});
    g_calls.clear();
    // Only the enable hook runs here, since creation happens once in a component's life.
    life->SetEnabled(true);
    EXPECT_EQ(g_calls, std::vector<std::string>{"c.enable"});
}

TEST_F(GameObjectTest, CloneCopiesValuesAndPointsInnerReferencesAtTheCopies) {
    auto templ = Template::Create("Hole");
    GameObject& root = templ->Root();
    root.SetTag("Bumb");
    root.SetLayer(LayerMask::NameToLayer("GameTile"));
    root.GetTransform().SetLocalScale({0.5f, 1, 0.5f});
    auto marker = GameObject::Create("Marker", &root.GetTransform());
    auto outside = GameObject::Create("Outside");
    auto rootLife = root.AddComponent<Life>();
    rootLife->id = "template";
    // One reference inside the template and one leaving it are needed to tell remapping from plain
    // copying.
    rootLife->target = marker;
    auto markerLife = marker->AddComponent<Life>();
    markerLife->peer = rootLife;
    markerLife->target = outside;
    EXPECT_TRUE(g_calls.empty()) << "template components get no lifecycle calls";

    auto parent = GameObject::Create("Holes");
    auto clone = Instantiate(*templ, &parent->GetTransform());
    EXPECT_EQ(clone->Name(), "Hole");
    EXPECT_EQ(clone->Tag(), "Bumb");
    EXPECT_EQ(clone->Layer(), LayerMask::NameToLayer("GameTile"));
    EXPECT_TRUE(Near(clone->GetTransform().LocalScale(), {0.5f, 1, 0.5f}));
    EXPECT_EQ(clone->GetTransform().Parent(), &parent->GetTransform());

    auto cloneLife = clone->GetComponent<Life>();
    ASSERT_FALSE(cloneLife == nullptr);
    EXPECT_EQ(cloneLife->id, "template");
    EXPECT_NE(cloneLife.Get(), rootLife.Get());
    auto cloneMarker = clone->GetTransform().Find("Marker");
    ASSERT_NE(cloneMarker, nullptr);
    EXPECT_EQ(cloneLife->target.Get(), &cloneMarker->Owner()) << "inner reference follows the copy";
    auto cloneMarkerLife = cloneMarker->Owner().GetComponent<Life>();
    EXPECT_EQ(cloneMarkerLife->peer.Get(), cloneLife.Get());
    EXPECT_EQ(cloneMarkerLife->target.Get(), outside.Get()) << "outer reference stays";
    // The root's component is created and enabled before the child's. "template" in the first
    // entry shows that values are copied before OnCreate runs; "?" is the marker's component,
    // whose id was never set.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"template.create", "template.enable", "?.create", "?.enable"}));
}

TEST_F(GameObjectTest, FindByTagAndFirstComponentOfType) {
    auto a = GameObject::Create("a");
    auto b = GameObject::Create("b");
    b->SetTag("Bumb");
    auto hidden = GameObject::Create("hidden");
    hidden->SetTag("Bumb");
    hidden->SetActive(false);
    b->AddComponent<Life>()->id = "b";
    // Two objects carry the tag, but hidden is inactive, so b is the only match.
    EXPECT_EQ(FindWithTag("Bumb").Get(), b.Get());
    EXPECT_EQ(FindGameObjectsWithTag("Bumb").size(), 1u) << "inactive objects are not found";
    EXPECT_EQ(FindObjectOfType<Life>()->id, "b");
    EXPECT_TRUE(FindWithTag("Nothing") == nullptr);
}

TEST_F(GameObjectTest, DestructionCallsDisableThenDestroyOnTheWholeSubtree) {
    auto root = GameObject::Create("root");
    root->AddComponent<Life>()->id = "r";
    auto child = GameObject::Create("child", &root->GetTransform());
    child->AddComponent<Life>()->id = "c";
    // Drops the create and enable entries, which were logged under "?" before the ids were set.
    g_calls.clear();
    Destroy(*root);
    Destroy(*root);  // twice is harmless
    Frames(1);
    // Each object finishes both hooks before its child starts, and the repeated Destroy adds no
    // entries.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.disable", "r.destroy", "c.disable", "c.destroy"}));
    EXPECT_TRUE(child == nullptr);
}

TEST_F(GameObjectTest, LayersByNameAreStable) {
    const int game = LayerMask::NameToLayer("GameTile");
    const int player = LayerMask::NameToLayer("PlayerTile");
    EXPECT_NE(game, player);
    EXPECT_EQ(LayerMask::NameToLayer("GameTile"), game);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    // A mask has one bit per layer: layers 3 and 5, for example, would give 8 | 32 = 40.
    EXPECT_EQ(LayerMask::GetMask({"GameTile", "PlayerTile"}), (1u << game) | (1u << player));
    EXPECT_EQ(LayerMask::LayerToName(player), "PlayerTile");
}

}  // namespace
}  // namespace tessarin
