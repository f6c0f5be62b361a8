// The clean-up trigger removes chain objects inside it and nothing else.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/rendering/RemoveOldCycles.h"
#include "support/EngineTest.h"

namespace tessarin {
namespace {

// Places tagged boxes in and around a trigger box, runs frames so that the overlaps are noticed,
// and then looks at which references have become null. Boxed gives each object its own collider,
// and the tag is what separates the inside object that goes from the one that stays.
class RemoveOldCyclesTest : public EngineTest {};

Ref<GameObject> Boxed(const char* name, const char* tag, const glm::vec3& position) {
    auto object = GameObject::Create(name);
    object->SetTag(tag);
    object->GetTransform().SetPosition(position);
    object->AddComponent<BoxCollider>()->Size = glm::vec3(0.2f);
    return object;
}

TEST_F(RemoveOldCyclesTest, DestroysChainsInsideItsTriggerOnly) {
    SceneManager::Register("Trigger", [] {});
    SceneManager::LoadSceneNow("Trigger");
    auto trigger = GameObject::Create("Old Cycles");
    auto box = trigger->AddComponent<BoxCollider>();
    box->Size = glm::vec3(1.0f);
    box->IsTrigger = true;
    trigger->AddComponent<RemoveOldCycles>();

    // The trigger reaches 0.5 from its centre, and this box spans 0.1 to 0.3 on x, so it lies
    // wholly inside.
    auto inside = Boxed("Bump 1", "Bumb", {0.2f, 0, 0});
    // Just as deep inside as the first box, so only its tag can spare it.
    auto other = Boxed("Gem", "Untagged", {-0.2f, 0, 0});
    auto outside = Boxed("Bump 2", "Bumb", {3, 0, 0});
    Frames(2);
    // A Ref compares equal to nullptr once its object has been destroyed.
    EXPECT_TRUE(inside == nullptr);
    EXPECT_TRUE(other != nullptr);
    EXPECT_TRUE(outside != nullptr);

    // A chain that moves in later goes too.
    outside->GetTransform().SetPosition({0, 0.3f, 0});
    Frames(2);
    EXPECT_TRUE(outside == nullptr);
    EXPECT_TRUE(other != nullptr);
}

}  // namespace
}  // namespace tessarin
