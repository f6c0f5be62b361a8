/*
 * Checks the order in which a frame runs its stages, and when scene loads and destruction take
 * effect. Components and stage hooks append to one shared trace, which the ordering tests compare
 * with an exact list after running a frame and clear before the next. The scene tests request a
 * load, run frames and look objects up by name to see what was built, kept or removed.
 */
#include "engine/core/FrameLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

namespace tessarin {
namespace {

// Shared by hooks and components so that their calls land in one list in true order. It outlives a
// test, hence the clear in SetUp.
std::vector<std::string> g_trace;

class Tracer : public Component {
public:
    // Read at each call, so a tag set after AddComponent shows up from the next handler on.
    std::string tag = "t";
    bool destroyNextFrame = false;

protected:
    void OnCreate() override { g_trace.push_back(tag + ".create"); }
    void OnEnable() override { g_trace.push_back(tag + ".enable"); }
    void Start() override {
        g_trace.push_back(tag + ".start");
        StartTask(Waiter(), "waiter");
    }
    void Update() override { g_trace.push_back(tag + ".update"); }
    void LateUpdate() override { g_trace.push_back(tag + ".late"); }
    void OnDisable() override { g_trace.push_back(tag + ".disable"); }
    void OnDestroy() override { g_trace.push_back(tag + ".destroy"); }

private:
    // Stops twice per round: it resumes after a frame's updates, then again after its render
    // stage. Started from Start, it first resumes in the following frame.
    Task Waiter() {
        for (;;) {
            co_await NextFrame{};
            g_trace.push_back(tag + ".task");
            co_await EndOfFrame{};
            g_trace.push_back(tag + ".endOfFrame");
        }
    }
};

class FrameLoopTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_trace.clear();
        FrameLoop::AddHook(FrameStage::Input, [] { g_trace.push_back("input"); });
        FrameLoop::AddHook(FrameStage::Render, [] { g_trace.push_back("render"); });
    }
};

TEST_F(FrameLoopTest, StagesRunInFrameOrder) {
    auto object = GameObject::Create("A");
    auto tracer = object->AddComponent<Tracer>();
    // Creation and enabling happen inside AddComponent, before a frame has run.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"t.create", "t.enable"}));
    g_trace.clear();

    FrameLoop::RunFrame();  // first frame: Start, then Update; the task waits for the next frame
    EXPECT_EQ(g_trace, (std::vector<std::string>{"input", "t.start", "t.update", "t.late", "render"}));
    g_trace.clear();

    FrameLoop::RunFrame();
    EXPECT_EQ(g_trace,
              (std::vector<std::string>{"input", "t.update", "t.task", "t.late", "render", "t.endOfFrame"}));
    g_trace.clear();

    // Queued destruction happens after the end-of-frame tasks of that frame.
    FrameLoop::AddHook(FrameStage::Render, [&] {
        // Destroy only queues, so the object still gets its end-of-frame task in this frame. The
        // hook stays registered, and in later frames the check finds the reference null and does
        // nothing.
        if (object) Destroy(*object);
    });
    FrameLoop::RunFrame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"input", "t.update", "t.task", "t.late", "render",
                                                 "t.endOfFrame", "t.disable", "t.destroy"}));
    // Neither variable was reassigned: a Ref compares equal to null once its target is destroyed.
    EXPECT_TRUE(object == nullptr);
    EXPECT_TRUE(tracer == nullptr);
    g_trace.clear();
    FrameLoop::RunFrame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"input", "render"}));
}

TEST_F(FrameLoopTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        void Update() override {
            // Without the flag another object would be spawned in the second frame, and its trace
            // would hold a further create and enable.
            if (spawned) return;
            spawned = true;
            auto other = GameObject::Create("B");
            auto tracer = other->AddComponent<Tracer>();
            tracer->tag = "b";
        }
        bool spawned = false;
    };
    GameObject::Create("A")->AddComponent<Spawner>();
    FrameLoop::RunFrame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"input", "t.create", "t.enable", "render"}))
        << "the tag is set after AddComponent, so creation still reads the default";
    g_trace.clear();
    FrameLoop::RunFrame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"input", "b.start", "b.update", "b.late", "render"}));
}

TEST_F(FrameLoopTest, BackgroundSceneComesAliveInALaterFrame) {
    SceneManager::Register("Base", [] { GameObject::Create("base"); });
    SceneManager::Register("Extra", [] {
        auto object = GameObject::Create("extra");
        object->AddComponent<Tracer>()->tag = "x";
    });
    SceneManager::LoadSceneNow("Base");
    // The call queues the load and hands back an operation to poll. One frame later the scene
    // stands next to Base, which makes two.
    auto operation = SceneManager::LoadSceneAdditiveAsync("Extra");
    EXPECT_FALSE(operation->IsDone());
    EXPECT_TRUE(FindGameObject("extra") == nullptr) << "a background load never builds inside the call";
    FrameLoop::RunFrame();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(FindGameObject("extra") == nullptr);
    EXPECT_EQ(SceneManager::SceneCount(), 2u);
    EXPECT_FALSE(FindGameObject("base") == nullptr);
}

TEST_F(FrameLoopTest, LoadSceneKeepsSurvivorsAndRemovesTheRest) {
    SceneManager::Register("One", [] {
        GameObject::Create("plain");
        auto keeper = GameObject::Create("keeper");
        GameObject::Create("keeper child", &keeper->GetTransform());
        // Marking the parent is enough: the child is not marked itself, yet survives with it.
        DontDestroyOnLoad(*keeper);
    });
    SceneManager::Register("Two", [] { GameObject::Create("fresh"); });
    SceneManager::LoadSceneNow("One");
    auto plain = FindGameObject("plain");
    auto keeper = FindGameObject("keeper");
    auto child = FindGameObject("keeper child");

    SceneManager::LoadScene("Two");
    EXPECT_FALSE(plain == nullptr) << "the load happens at the start of the next frame";
    FrameLoop::RunFrame();
    EXPECT_TRUE(plain == nullptr);
    EXPECT_FALSE(keeper == nullptr);
    EXPECT_FALSE(child == nullptr);
    EXPECT_FALSE(FindGameObject("fresh") == nullptr);
    EXPECT_EQ(SceneManager::ActiveScene()->Name(), "Two");
}

TEST_F(FrameLoopTest, LoadInPlaceOfAllCancelsEarlierBackgroundLoads) {
    int extraBuilds = 0;
    SceneManager::Register("Menu", [] {});
    SceneManager::Register("Game", [&] { ++extraBuilds; });
    SceneManager::LoadSceneNow("Menu");
    SceneManager::LoadSceneAdditiveAsync("Game");
    // Replacing all scenes drops the additive load still waiting. The three frames below would
    // give that load time to raise the counter if it were kept.
    SceneManager::LoadScene("Menu");
    Frames(3);
    EXPECT_EQ(extraBuilds, 0);
    EXPECT_EQ(SceneManager::SceneCount(), 1u);
}

TEST_F(FrameLoopTest, ASceneThatFailsToBuildIsNeverShownAsLoaded) {
    struct Case {
        const char* how;
        std::function<void()> load;
    };
    const Case cases[] = {
        {"now", [] { SceneManager::LoadSceneNow("Broken"); }},
        {"in place of all", [] { SceneManager::LoadScene("Broken"); }},
        {"in the background", [] { SceneManager::LoadSceneAdditiveAsync("Broken"); }},
    };
    // The three ways of loading must fail alike: the error is logged and recorded, not thrown out
    // of the call, and the game starts to quit.
    for (const auto& c : cases) {
        SceneManager::Register("Menu", [] { GameObject::Create("menu"); });
        SceneManager::Register("Broken", [] {
            // Created before the throw, so there is a partial scene to take down.
            GameObject::Create("half")->AddComponent<Tracer>()->tag = "h";
            throw AssetError("Tessarin/CameraFraming.json: 'distance' is missing");
        });
        SceneManager::LoadSceneNow("Menu");
        int announced = 0;
        // Added after Menu has loaded, so that load is not counted.
        auto listener = SceneManager::SceneLoaded().Add([&](Scene&) { ++announced; });
        c.load();
        Frames(3);
        EXPECT_EQ(announced, 0) << c.how;
        EXPECT_TRUE(FindGameObject("half") == nullptr) << c.how << ": the half-built scene is taken down";
        EXPECT_EQ(SceneManager::GetSceneByName("Broken"), nullptr) << c.how;
        EXPECT_TRUE(Application::IsQuitting()) << c.how;
        EXPECT_EQ(SceneManager::BuildFailure(), "Tessarin/CameraFraming.json: 'distance' is missing")
            << c.how;
        EXPECT_EQ(Log::Errors(),
                  std::vector<std::string>{"scene 'Broken' could not be built: "
                                           "Tessarin/CameraFraming.json: 'distance' is missing"})
            << c.how;
        // The tag is set during the build, so a Start that ran later would be traced under it.
        for (const auto& entry : g_trace) EXPECT_NE(entry, "h.start") << c.how << ": no part of it ran";
        // The listener refers to a counter that ends with this pass, so it must go before the next
        // load. The steps after it clear the failure, the log and the trace for the next case.
        SceneManager::SceneLoaded().Remove(listener);
        FrameLoop::Reset();
        Log::Clear();
        g_trace.clear();
        EXPECT_EQ(SceneManager::BuildFailure(), "");
    }
}

TEST_F(FrameLoopTest, UnknownSceneIsAClearFailure) {
    // The name is checked in the call itself, not in the next frame when the load would run.
    EXPECT_THROW(SceneManager::LoadScene("Nowhere"), std::invalid_argument);
}

}  // namespace
}  // namespace tessarin
