/*
 * Checks that handles to scene objects notice when their object is gone: they then compare equal
 * to null, and dereferencing them throws NullReferenceError. Queued destruction takes effect once
 * a frame has run, immediate destruction at once. The single-instance component builds on this, as
 * its static handle turns null with its object and leaves room for a successor.
 */
#include "engine/scene/Object.h"

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "support/EngineTest.h"

namespace tessarin {
namespace {

class Marker : public Component {
public:
    int value = 0;
};

// The single-instance pattern the game's managers use.
class Manager : public Component {
public:
    // Throws NullReferenceError when there is no live instance, so callers that may run without
    // one should ask Exists first.
    static Manager& Instance() { return *s_instance; }
    static bool Exists() { return s_instance != nullptr; }
    static void Forget() { s_instance = nullptr; }

protected:
    void OnCreate() override {
        // A handle to a destroyed instance reads as null, so a later newcomer skips this branch
        // and takes over without anyone resetting the handle.
        if (s_instance && s_instance != this) {
            // Destruction is only queued here, so the return is needed to keep the newcomer from
            // replacing the live instance.
            Destroy(Owner());
            return;
        }
        s_instance = this;
    }

private:
    static inline Ref<Manager> s_instance;
};

class RefTest : public EngineTest {
protected:
    void TearDown() override {
        // The static handle outlives a test, so it is dropped here to start the next one without
        // an instance.
        Manager::Forget();
        EngineTest::TearDown();
    }
};

TEST_F(RefTest, DestroyedObjectReadsAbsentThroughEveryHandle) {
    auto object = GameObject::Create("doomed");
    auto child = GameObject::Create("child", &object->GetTransform());
    Ref<Marker> marker = child->AddComponent<Marker>();
    // A handle to the base class has to follow the object's lifetime just as the typed one does.
    Ref<Component> asBase = marker;
    // A second handle to the same object is the point here.
    Ref<GameObject> copy = object;  // NOLINT(performance-unnecessary-copy-initialization)
    Ref<Marker> viaLookup = child->GetComponent<Marker>();

    Destroy(*object);
    EXPECT_FALSE(copy == nullptr) << "queued destruction waits for the end of the frame";
    Frames(1);

    for (bool absent : {object == nullptr, copy == nullptr, child == nullptr, marker == nullptr,
                        asBase == nullptr, viaLookup == nullptr})
        EXPECT_TRUE(absent);
    EXPECT_FALSE(static_cast<bool>(marker));
    EXPECT_EQ(marker.Get(), nullptr);
    EXPECT_THROW(marker->value = 1, NullReferenceError);
    EXPECT_THROW((void)copy->Name(), NullReferenceError);
    EXPECT_THROW((void)*asBase, NullReferenceError);
}

TEST_F(RefTest, EmptyHandleAndMissingComponentFailAsNullReference) {
    Ref<Marker> none;
    EXPECT_TRUE(none == nullptr);
    EXPECT_THROW(none->value = 3, NullReferenceError);
    auto object = GameObject::Create("bare");
    // Looking up a missing component yields an empty handle and does not throw; the exception
    // comes from the arrow.
    EXPECT_THROW(object->GetComponent<Marker>()->value = 1, NullReferenceError);
}

TEST_F(RefTest, DestroyImmediateClearsHandlesAtOnce) {
    auto object = GameObject::Create("now");
    auto marker = object->AddComponent<Marker>();
    DestroyImmediate(*object);
    EXPECT_TRUE(object == nullptr);
    EXPECT_TRUE(marker == nullptr);
}

TEST_F(RefTest, SingleInstanceNewcomerDestroysItsOwnObjectAndDestroyedInstanceIsAbsent) {
    auto first = GameObject::Create("first");
    first->AddComponent<Manager>();
    auto second = GameObject::Create("second");
    second->AddComponent<Manager>();
    // The second object queued its own destruction inside AddComponent and goes away only with
    // this frame.
    Frames(1);
    EXPECT_TRUE(second == nullptr);
    EXPECT_FALSE(first == nullptr);
    EXPECT_EQ(&Manager::Instance().Owner(), first.Get());

    Destroy(*first);
    Frames(1);
    EXPECT_FALSE(Manager::Exists());
    EXPECT_THROW(Manager::Instance(), NullReferenceError);

    // A later newcomer becomes the instance.
    auto third = GameObject::Create("third");
    // OnCreate runs within this call, so the instance can be used without waiting for a frame.
    third->AddComponent<Manager>();
    EXPECT_EQ(&Manager::Instance().Owner(), third.Get());
}

}  // namespace
}  // namespace tessarin
