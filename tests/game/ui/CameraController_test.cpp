// The board camera: placement for the screen's shape and the zoom preference, every frame.
#include "game/ui/CameraController.h"

#include <unistd.h>

#include <filesystem>
#include <glm/geometric.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Time.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Camera.h"
#include "game/gameplay/UserPreferences.h"
#include "game/ui/CameraFraming.h"
#include "tests/engine/ui/UIFixture.h"

namespace tessarin {
namespace {

// Gives each test an empty preferences store of its own, so a zoom level saved by one test cannot
// change the view in the next. The tests set a screen shape or a stored zoom, run frames, then
// read the field of view or project points through the camera to see where the controller put it.
class CameraControllerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The process id keeps test runs going on at the same time apart. Within one process the
        // path repeats, so leftovers are deleted before the store is opened.
        dir = std::filesystem::temp_directory_path() / ("tessarin-camera-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        Preferences::Open(dir);
    }
    void TearDown() override {
        // The store is closed before its directory is deleted, the reverse of the order in SetUp.
        Preferences::Close();
        std::filesystem::remove_all(dir);
        UITest::TearDown();
    }
    // A camera turned down toward the board, and a little sideways, to show it is never turned.
    Ref<CameraController> MakeController(glm::vec3 start = {5, 7, -9}) {
        auto object = GameObject::Create("Main Camera");
        object->GetTransform().SetPosition(start);
        object->GetTransform().SetRotation(Euler(55, 10, 0));
        camera = object->AddComponent<Camera>();
        auto controller = object->AddComponent<CameraController>();
        // Straight lines make the expected framing easy to work out: at aspect 1.25, halfway
        // between the keys, the distance is 165 and the z offset 0.2.
        controller->_distanceByAspect = AnimationCurve::Linear(0.5f, 250.0f, 2.0f, 80.0f);
        controller->_zOffsetByAspect = AnimationCurve::Linear(0.5f, 0.3f, 2.0f, 0.1f);
        return controller;
    }
    std::filesystem::path dir;
    Ref<Camera> camera;
};

TEST_F(CameraControllerTest, DefaultFieldsOfViewAreThreeNearAndFourFar) {
    auto controller = MakeController();
    EXPECT_EQ(controller->_nearFOV, 3.0f);
    EXPECT_EQ(controller->_farFOV, 4.0f);
    Frames(1);
    EXPECT_EQ(camera->FieldOfView, 3.0f) << "no preference stored: near";
    UserPreferences::SetZoomLevel(CameraZoomLevel::Far);
    Frames(1);
    EXPECT_EQ(camera->FieldOfView, 4.0f);
    EXPECT_EQ(controller->_zoomLevel, CameraZoomLevel::Far);
}

TEST_F(CameraControllerTest, ViewCentreLandsOnTheFramedPointFromAnyStart) {
    struct Case {
        glm::vec3 start;
        float aspect;
    };
    // The aspect 19.5:9 (about 2.17) lies past the last curve key and 9:19.5 (about 0.46) before
    // the first, so framing is also checked outside the keyed range.
    const Case cases[] = {{{0, 0, 0}, 16.0f / 9.0f},
                          {{100, -40, 3}, 19.5f / 9.0f},
                          {{-7, 300, -500}, 9.0f / 19.5f},
                          {{0.5f, 2, 1}, 4.0f / 3.0f}};
    for (const Case& c : cases) {
        // Loop and scene start again for each case, so the previous case's camera and controller
        // play no part in it.
        FrameLoop::Reset();
        SceneManager::LoadSceneNow("UI Test");
        auto controller = MakeController(c.start);
        camera->SetAspect(c.aspect);
        const glm::quat rotation = camera->GetTransform().Rotation();
        Frames(1);
        const float d = controller->_distanceByAspect.Evaluate(c.aspect);
        const float z = controller->_zOffsetByAspect.Evaluate(c.aspect);
        // This is the point d units ahead of the camera along the middle of its view. As the
        // rotation is fixed, requiring it to land on (0, 0, z) settles the camera's whole
        // position. At 16:9 the curves give d of about 105.2 and z of about 0.13.
        const glm::vec3 centre = camera->ViewportToWorldPoint({0.5f, 0.5f, d});
        EXPECT_NEAR(glm::distance(centre, glm::vec3(0, 0, z)), 0.0f, 1e-3f) << "aspect " << c.aspect;
        EXPECT_EQ(camera->GetTransform().Rotation(), rotation) << "the camera is moved, never turned";
        // A device turned between frames is framed anew in the next one.
        camera->SetAspect(1.0f / c.aspect);
        Frames(1);
        // The camera now starts from where the first frame left it, so this also shows that
        // placement does not build on the previous position. For 16:9 the turned aspect is 0.5625
        // and the distance about 242.9.
        const glm::vec3 turned = camera->ViewportToWorldPoint(
            {0.5f, 0.5f, controller->_distanceByAspect.Evaluate(1.0f / c.aspect)});
        EXPECT_NEAR(
            glm::distance(turned, glm::vec3(0, 0, controller->_zOffsetByAspect.Evaluate(1.0f / c.aspect))),
            0.0f, 1e-3f);
    }
}

TEST_F(CameraControllerTest, ZoomToggleChangesTheViewInTheSameFrameWhilePaused) {
    auto controller = MakeController();
    auto canvas = MakeCanvas();
    auto zoom = MakeToggle("zoom", *canvas, {100, 100}, {60, 60});
    // Setting the toggle silently stores no preference, so the near view in the first frame still
    // comes from the default.
    zoom->SetIsOnWithoutNotify(true);
    zoom->OnValueChanged.Add(
        [](bool on) { UserPreferences::SetZoomLevel(on ? CameraZoomLevel::Near : CameraZoomLevel::Far); });
    Time::SetTimeScale(0.0f);
    Frames(1);
    EXPECT_EQ(camera->FieldOfView, 3.0f);
    MouseEvent(SDL_MOUSEMOTION, CenterOf(*zoom));
    MouseEvent(SDL_MOUSEBUTTONDOWN, CenterOf(*zoom));
    Frames(1);
    MouseEvent(SDL_MOUSEBUTTONUP, CenterOf(*zoom));
    Frames(1);  // the click lands in this frame's input stage; the camera follows late in the same frame
    EXPECT_FALSE(zoom->IsOn());
    EXPECT_EQ(camera->FieldOfView, 4.0f);
    // The checks above are EXPECTs, which do not leave the test, so the time scale is restored
    // even when one of them fails.
    Time::SetTimeScale(1.0f);
}

TEST_F(CameraControllerTest, UnknownStoredZoomShowsTheNearViewWithOneWarning) {
    auto controller = MakeController({1, 2, 3});
    // Starting from the far view matters: the 3.0 expected later can then only come from the
    // fallback, not from a value left unchanged.
    Preferences::SetInt("ZoomLevel", 1);
    Frames(1);
    EXPECT_EQ(camera->FieldOfView, 4.0f);
    // Moved well away, the camera can pass the placement check below only if the controller goes
    // on placing it while the stored zoom is unknown.
    camera->GetTransform().SetPosition({50, 50, 50});
    Preferences::SetInt("ZoomLevel", 7);
    Frames(30);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
    std::vector<std::string> warnings;
    for (const auto& entry : Log::Entries())
        if (entry.level == LogLevel::Warning) warnings.push_back(entry.message);
    // An ASSERT, because the next line reads warnings[0]. Warnings from any source are counted.
    ASSERT_EQ(warnings.size(), 1u) << "one warning, not one a frame";
    EXPECT_NE(warnings[0].find("ZoomLevel holds 7"), std::string::npos) << warnings[0];
    EXPECT_EQ(camera->FieldOfView, 3.0f) << "read as the default, near";
    const float d = controller->_distanceByAspect.Evaluate(camera->Aspect());
    EXPECT_NEAR(camera->ViewportToWorldPoint({0.5f, 0.5f, d}).x, 0.0f, 1e-3f)
        << "the camera is placed as ever";

    Log::Clear();
    // Only the camera component goes; the controller stays on its object and meets the dead
    // reference in the next frame. The log was cleared first, so the error found below is a new
    // one.
    DestroyImmediate(*camera);
    Preferences::SetInt("ZoomLevel", 0);
    Frames(1);
    EXPECT_TRUE(LogHas("NullReferenceError")) << "a camera that is gone is a null reference";
}

// The board as the tiles occupy it: two rows of five, with room for lifted tiles.
std::vector<glm::vec3> BoardCorners() {
    // Eight corners are enough: while they are all in front of the camera, the rest of the box
    // projects inside their outline.
    std::vector<glm::vec3> corners;
    for (float x : {-3.3f, 3.3f})
        for (float y : {0.0f, 0.35f})
            for (float z : {-1.6f, 1.6f}) corners.emplace_back(x, y, z);
    return corners;
}

TEST_F(CameraControllerTest, AuthoredFramingShowsTheWholeBoardOnEveryScreenShape) {
    const auto framing = Assets::Load<CameraFraming>("Tessarin/CameraFraming");
    auto controller = MakeController();
    framing->ApplyTo(*controller);
    EXPECT_EQ(controller->_nearFOV, 3.0f);
    EXPECT_EQ(controller->_farFOV, 4.0f);
    std::vector<float> aspects{4.0f / 3.0f, 16.0f / 9.0f, 19.5f / 9.0f, 9.0f / 16.0f, 9.0f / 19.5f};
    // The fine sweep catches a curve that frames the named shapes well but cuts off the board
    // somewhere between them.
    for (float a = 0.45f; a <= 2.4f; a += 0.01f) aspects.push_back(a);
    for (const CameraZoomLevel zoom : {CameraZoomLevel::Near, CameraZoomLevel::Far}) {
        UserPreferences::SetZoomLevel(zoom);
        for (const float aspect : aspects) {
            camera->SetAspect(aspect);
            Frames(1);
            // The bounds start inside out, so the first corner within the view sets both.
            glm::vec2 min(1.0f), max(0.0f);
            for (const glm::vec3& corner : BoardCorners()) {
                const glm::vec3 p = camera->WorldToViewportPoint(corner);
                // A point behind the camera would project to misleading coordinates, so the test
                // stops before using it.
                ASSERT_GT(p.z, 0.0f);
                min = glm::min(min, glm::vec2(p));
                max = glm::max(max, glm::vec2(p));
            }
            const std::string at =
                "aspect " + std::to_string(aspect) + (zoom == CameraZoomLevel::Near ? " near" : " far");
            EXPECT_GE(min.x, 0.02f) << at;
            EXPECT_LE(max.x, 0.98f) << at;
            if (aspect >= 1.0f) {
                EXPECT_GE(min.y, 0.1f) << at << ": room for the bar at the bottom";
                EXPECT_LE(max.y, 0.88f) << at << ": room for the bar at the top";
                // Not lost in the middle either: at the near zoom the board fills one direction of the view.
                if (zoom == CameraZoomLevel::Near) {
                    // The height is weighted because the bars leave only 0.78 of it: a board 0.63
                    // high counts as 0.756 and passes however narrow it is.
                    EXPECT_GT(std::max(max.x - min.x, (max.y - min.y) * 1.2f), 0.75f) << at;
                }
            } else {
                // Upright the bars are 230 (bottom) and 250 (top) units of an interface 720 units
                // across, or 1280 high on screens less tall than 9:16.
                const float unit = aspect <= 720.0f / 1280.0f ? aspect / 720.0f : 1.0f / 1280.0f;
                const float bottom = 230.0f * unit, top = 1.0f - 250.0f * unit;
                EXPECT_GE(min.y, bottom) << at << ": room for the bar at the bottom";
                EXPECT_LE(max.y, top) << at << ": room for the bar at the top";
                if (zoom == CameraZoomLevel::Near) {
                    EXPECT_GT(std::max(max.x - min.x, (max.y - min.y) / (top - bottom)), 0.75f) << at;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tessarin
