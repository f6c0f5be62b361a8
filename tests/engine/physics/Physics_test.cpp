/*
 * Places box colliders in an empty scene, casts rays straight down on them and steps frames for
 * the trigger callbacks. Sizes and positions are chosen so that each hit or miss follows from half
 * the box's size. The fixture's Box helper returns the collider, through which the tests change
 * its transform, its owner or its trigger flag.
 */
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "support/EngineTest.h"

namespace tessarin {
namespace {

class PhysicsTest : public EngineTest {
protected:
    Ref<BoxCollider> Box(const char* name, glm::vec3 position, glm::vec3 size,
                         const char* layer = "Default") {
        auto object = GameObject::Create(name);
        object->GetTransform().SetPosition(position);
        object->SetLayer(LayerMask::NameToLayer(layer));
        auto box = object->AddComponent<BoxCollider>();
        box->Size = size;
        return box;
    }
};

TEST_F(PhysicsTest, RayDownHitsTheNearestBoxInTheMask) {
    auto low = Box("low", {0, 0, 0}, {1.1f, 0.33f, 1.1f}, "GameTile");
    auto high = Box("high", {0, 1, 0}, {1, 0.2f, 1}, "PlayerTile");
    const Ray down({0.2f, 5, 0.1f}, {0, -1, 0});

    auto hit = Physics::Raycast(down);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.Get(), high.Get());
    // The upper box is centred at y = 1 and 0.2 high, so its top is at 1.1, and 5 - 1.1 = 3.9.
    EXPECT_NEAR(hit->distance, 3.9f, 1e-5f);
    EXPECT_NEAR(hit->point.y, 1.1f, 1e-5f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-5f);

    // The mask lets the ray pass the nearer box and reach the lower one, whose top is at 0.33 / 2
    // = 0.165.
    hit = Physics::Raycast(down, 100.0f, LayerMask::GetMask({"GameTile"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.Get(), &low->Owner());
    EXPECT_NEAR(hit->point.y, 0.165f, 1e-5f);

    EXPECT_FALSE(Physics::Raycast(down, 3.0f)) << "beyond the distance";
    EXPECT_FALSE(Physics::Raycast(Ray({0.6f, 5, 0}, {0, -1, 0}), 100.0f, LayerMask::GetMask({"GameTile"})))
        << "0.6 is just outside the 1.1 wide box";
    // Half of 1.1 is 0.55, so 0.54 is just inside.
    EXPECT_TRUE(Physics::Raycast(Ray({0.54f, 5, 0}, {0, -1, 0}), 100.0f, LayerMask::GetMask({"GameTile"})));
}

TEST_F(PhysicsTest, BoxesFollowScaleAndRotationAndSkipInactiveOnes) {
    auto box = Box("turned", {0, 0, 0}, {2, 1, 0.2f});
    box->GetTransform().SetLocalRotation(Euler(0, 90, 0));  // the long side now runs along z
    EXPECT_TRUE(Physics::Raycast(Ray({0, 5, 0.9f}, {0, -1, 0})));
    EXPECT_FALSE(Physics::Raycast(Ray({0.9f, 5, 0}, {0, -1, 0})));
    // The scale acts along the box's own axes, before the turn: its z half of 0.1 becomes 1 and
    // now lies along world x, so 0.9 hits.
    box->GetTransform().SetLocalScale({1, 1, 10});
    EXPECT_TRUE(Physics::Raycast(Ray({0.9f, 5, 0}, {0, -1, 0})));
    box->Owner().SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 5, 0}, {0, -1, 0})));
    // Active again, so the miss below can only come from the trigger flag.
    box->Owner().SetActive(true);
    box->IsTrigger = true;
    EXPECT_FALSE(Physics::Raycast(Ray({0, 5, 0}, {0, -1, 0}))) << "triggers are not solid";
}

TEST_F(PhysicsTest, TriggerHearsEveryOverlappingColliderEachFrame) {
    struct Sweeper : Component, TriggerListener {
        std::vector<std::string> heard;
        void OnTriggerStay(BoxCollider& other) override {
            heard.push_back(other.Owner().Name());
            // Destroys the other object from inside the callback; the colliders after it must
            // still be heard in that frame.
            if (other.Owner().CompareTag("Bumb")) Destroy(other.Owner());
        }
    };
    auto trigger = Box("trigger", {0, 0, 0}, {1, 1, 1});
    trigger->IsTrigger = true;
    auto sweeper = trigger->Owner().AddComponent<Sweeper>();
    auto bump = Box("bump", {0.4f, 0, 0}, {0.5f, 0.5f, 0.5f});
    bump->Owner().SetTag("Bumb");
    Box("stay", {0, 0.5f, 0}, {0.2f, 0.2f, 0.2f});
    Box("away", {3, 0, 0}, {1, 1, 1});
    Frames(2);
    // The first frame hears both overlapping boxes, the second only the one that is left.
    EXPECT_EQ(sweeper->heard, (std::vector<std::string>{"bump", "stay", "stay"}));
    EXPECT_TRUE(bump == nullptr);
}

}  // namespace
}  // namespace tessarin
