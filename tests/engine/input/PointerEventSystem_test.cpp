/*
 * Sends mouse, touch and window events through the input state and checks which pointer callbacks
 * reach the objects under them, and in what order. An event is handed over between frames; the
 * next frame casts the pointer's position into the scene or the interface, calls the handlers of
 * the object hit, and then runs the updates. Recorders and a witness component write into one
 * shared list, so the order across objects shows as well. Tests that don't care about the updates
 * erase them from the list before comparing.
 */
#include "engine/input/PointerEventSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "support/EngineTest.h"
#include "support/InputEvents.h"

namespace tessarin {
namespace {

// Shared by all recorders and the witness, and global, so SetUp has to empty it for each test.
std::vector<std::string> g_events;

class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    std::string id;
    glm::vec2 lastPress{0.0f}, lastPosition{0.0f};
    void OnPointerDown(PointerEventData&) override { g_events.push_back(id + ".down"); }
    void OnPointerClick(PointerEventData&) override { g_events.push_back(id + ".click"); }
    void OnBeginDrag(PointerEventData&) override { g_events.push_back(id + ".begin"); }
    void OnDrag(PointerEventData& e) override {
        lastPress = e.pressPosition;
        lastPosition = e.position;
        // Drags in a row are written once, so the expected lists don't depend on how many
        // callbacks a move causes. An "update" in between breaks the row: drags in two frames give
        // two entries, even after the updates are erased.
        if (g_events.empty() || g_events.back() != id + ".drag") g_events.push_back(id + ".drag");
    }
    void OnEndDrag(PointerEventData&) override { g_events.push_back(id + ".end"); }
};

// Frame-order witness: pointer callbacks come before the frame's updates.
class UpdateWitness : public Component {
protected:
    void Update() override { g_events.push_back("update"); }
};

// Screen pixels map straight onto world x, z (one pixel one unit / 100); the ray looks down.
std::optional<RaycastHit> TopDown(glm::vec2 p) {
    // Pixel (100, 100) gives a ray at x = 1, z = 1, the middle of the tile that SetUp makes. With
    // a width of 0.5 the tile covers pixels 75 to 125 on both axes.
    return Physics::Raycast(Ray({p.x / 100.0f, 10, p.y / 100.0f}, {0, -1, 0}));
}

class PointerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_events.clear();
        PointerEventSystem::SetSceneRaycaster(TopDown);
        Input::SetScreenSize({400, 400});
        area = Area("tile", {1, 0, 1});
        GameObject::Create("witness")->AddComponent<UpdateWitness>();
        // The witness already writes an "update" in this first frame, hence the second clear.
        Frames(1);
        g_events.clear();
    }
    void TearDown() override {
        // The raycaster is static state and would otherwise outlast the test.
        PointerEventSystem::SetSceneRaycaster(nullptr);
        EngineTest::TearDown();
    }
    Ref<Recorder> Area(const std::string& id, glm::vec3 position) {
        auto object = GameObject::Create(id);
        object->GetTransform().SetPosition(position);
        object->AddComponent<BoxCollider>()->Size = {0.5f, 0.1f, 0.5f};
        auto recorder = object->AddComponent<Recorder>();
        recorder->id = id;
        return recorder;
    }
    static SDL_Event Mouse(Uint32 type, int x, int y) { return MouseEvent(type, glm::vec2(x, y), 400); }
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        // SDL gives touch positions as fractions of the window, so the size here must match the
        // screen size set in SetUp for pixels to come back unchanged.
        return FingerEvent(type, id, glm::vec2(x, y), glm::vec2(400.0f, 400.0f));
    }
    // Events land between frames, as SDL's queue would deliver them.
    static void Send(const SDL_Event& e) { Input::HandleEvent(e); }
    Ref<Recorder> area;
};

TEST_F(PointerTest, TapIsPressThenClickAndComesBeforeTheFramesUpdates) {
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
    FrameLoop::RunFrame();
    // The release is 2 and 3 pixels off, about 3.6 in all.
    Send(Mouse(SDL_MOUSEBUTTONUP, 102, 103));  // under the drag threshold
    FrameLoop::RunFrame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"tile.down", "update", "tile.click", "update"}));
}

TEST_F(PointerTest, DragBeginsPastTheThresholdAndIsNotAClick) {
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
    Frames(1);
    Send(Mouse(SDL_MOUSEMOTION, 105, 105));  // 7 px: still a press
    Frames(1);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "tile.begin"), 0);
    Send(Mouse(SDL_MOUSEMOTION, 160, 100));
    Frames(1);
    EXPECT_EQ(area->lastPosition, glm::vec2(160, 100));
    // Pixel (300, 300) is world (3, 3), far from the tile, yet the tile keeps the drag it began
    // and hears its end.
    Send(Mouse(SDL_MOUSEBUTTONUP, 300, 300));  // released over nothing: a last drag there, then the end
    Frames(1);
    std::erase(g_events, "update");
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"tile.down", "tile.begin", "tile.drag", "tile.drag", "tile.end"}));
    // The press position stays where the button went down, however far the drag goes.
    EXPECT_EQ(area->lastPress, glm::vec2(100, 100));
    EXPECT_EQ(area->lastPosition, glm::vec2(300, 300));
}

TEST_F(PointerTest, TouchDragsLikeTheMouseAndEveryReleaseEndsOnce) {
    Send(Finger(SDL_FINGERDOWN, 77, 100, 100));
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 100.0f, 1e-3f);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Send(Finger(SDL_FINGERMOTION, 77, 150, 100));
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // Lifted where it last moved to, so no further drag comes before the end, unlike a release at
    // a new place.
    Send(Finger(SDL_FINGERUP, 77, 150, 100));
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch can be read for one frame and is gone in the next.
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    std::erase(g_events, "update");
    EXPECT_EQ(g_events, (std::vector<std::string>{"tile.down", "tile.begin", "tile.drag", "tile.end"}));
}

TEST_F(PointerTest, CancelledTouchAndFocusLossStillEndTheDragButNeverClick) {
    Send(Finger(SDL_FINGERDOWN, 5, 100, 100));
    Frames(1);
    Send(Finger(SDL_FINGERMOTION, 5, 140, 100));
    Frames(1);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(focus);
    Frames(1);
    // Losing the focus cancels the finger without any SDL_FINGERUP, and the drag that had begun
    // still gets its end.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    std::erase(g_events, "update");
    EXPECT_EQ(g_events, (std::vector<std::string>{"tile.down", "tile.begin", "tile.drag", "tile.end"}));

    g_events.clear();
    Send(Finger(SDL_FINGERDOWN, 6, 100, 100));
    Frames(1);
    // This finger never moved, so no drag is open: the cancel owes neither an end nor a click.
    Send(focus);
    Frames(2);
    std::erase(g_events, "update");
    EXPECT_EQ(g_events, (std::vector<std::string>{"tile.down"})) << "a cancelled tap is no click";
}

TEST_F(PointerTest, MouseLeavingTheWindowMidDragReleasesIt) {
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
    Frames(1);
    Send(Mouse(SDL_MOUSEMOTION, 150, 100));
    Frames(1);
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    Send(leave);
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    // The update comes last in the list, so the "tile.end" looked for below came before it in the
    // frame or earlier.
    EXPECT_EQ(g_events.back(), "update");
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "tile.end"), g_events.end());
}

TEST_F(PointerTest, TwoFingersAreTwoPointers) {
    // World x = 3, z = 1 lies under pixel (300, 100), where the second finger goes down.
    auto other = Area("other", {3, 0, 1});
    Send(Finger(SDL_FINGERDOWN, 1, 100, 100));
    Send(Finger(SDL_FINGERDOWN, 2, 300, 100));
    Frames(1);
    // The engine numbers fingers from 0, whatever ids SDL gives them.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // The second finger is lifted first, but both releases fall in one frame and the clicks follow
    // the order of the touches.
    Send(Finger(SDL_FINGERUP, 2, 300, 100));
    Send(Finger(SDL_FINGERUP, 1, 100, 100));
    Frames(2);
    std::erase(g_events, "update");
    EXPECT_EQ(g_events, (std::vector<std::string>{"tile.down", "other.down", "tile.click", "other.click"}));
}

TEST_F(PointerTest, InterfaceRaycasterComesFirst) {
    auto button = GameObject::Create("button");
    auto recorder = button->AddComponent<Recorder>();
    recorder->id = "button";
    // Hits the button at any position, also at (100, 100) above the tile, so the tile would be
    // heard if the scene were asked first. Filling in the object alone is enough for its handlers
    // to be found.
    PointerEventSystem::AddInterfaceRaycaster([button](glm::vec2) -> std::optional<RaycastHit> {
        RaycastHit hit;
        hit.object = button;
        return hit;
    });
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
    // Press and release arrive within one frame, and neither may swallow the other.
    Send(Mouse(SDL_MOUSEBUTTONUP, 100, 100));
    Frames(1);
    std::erase(g_events, "update");
    EXPECT_EQ(g_events, (std::vector<std::string>{"button.down", "button.click"}));
}

TEST_F(PointerTest, RealSdlQueueIsPumped) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    // Goes through SDL's own queue instead of Send, so the frame itself has to fetch it. No key-up
    // follows, which is why Escape is still held a frame later.
    SDL_PushEvent(&key);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(SDLK_ESCAPE));
    EXPECT_TRUE(Input::GetKey(SDLK_ESCAPE));
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(SDLK_ESCAPE));
    EXPECT_TRUE(Input::GetKey(SDLK_ESCAPE));
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace tessarin
