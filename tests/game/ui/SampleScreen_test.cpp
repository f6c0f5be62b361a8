// The sample screen over the stand-in board on four screen shapes: every
// widget on screen and clear of the others, every text inside its box, the
// whole board in view between the bars. Writes a screenshot of each.
#include <filesystem>

#include "engine/render/ScreenCapture.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/game/ui/SampleScreen.h"

namespace tessarin {
namespace {

class SampleScreenTest : public UITest {};

// The larger minimum and smaller maximum bound the shared area; when the rectangles are apart, an
// extent goes negative. Both extents must exceed half a pixel, so touching edges and rounding do
// not count: spans 0..100 and 99.6..200 share 0.4 and pass as separate.
bool Overlap(const Rect& a, const Rect& b) {
    const glm::vec2 lo = glm::max(a.Min(), b.Min()), hi = glm::min(a.Max(), b.Max());
    return hi.x - lo.x > 0.5f && hi.y - lo.y > 0.5f;
}

TEST_F(SampleScreenTest, NothingOverlapsOrFallsOffAndTheBoardIsInView) {
    const glm::ivec2 sizes[] = {{1920, 1080}, {2340, 1080}, {1024, 768}, {1080, 2340}};
    const auto folder = std::filesystem::path(TESSARIN_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    for (const glm::ivec2 size : sizes) {
        // The size is set before the scene is loaded and the screen built, so each shape gets its
        // own build instead of a resized one.
        Resize(size.x, size.y);
        FrameLoop::Reset();
        SceneManager::LoadSceneNow("UI Test");
        const SampleScreen screen = SampleScreen::Build();
        Frames(2);
        const std::string shape = std::to_string(size.x) + "x" + std::to_string(size.y);
        const Rect window{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
        const float scale = screen.canvas->ScaleFactor();

        for (std::size_t i = 0; i < screen.items.size(); ++i) {
            const Rect a = screen.items[i]->ScreenRect();
            const std::string name = screen.items[i]->Owner().Name();
            EXPECT_TRUE(window.Contains(a.Min()) && window.Contains(a.Max()))
                << shape << ": " << name << " falls off";
            // Starting at i + 1 compares each pair once and never a widget with itself.
            for (std::size_t j = i + 1; j < screen.items.size(); ++j)
                EXPECT_FALSE(Overlap(a, screen.items[j]->ScreenRect()))
                    << shape << ": " << name << " overlaps " << screen.items[j]->Owner().Name();
        }
        for (const auto& label : screen.labels) {
            const glm::vec2 text = label->PreferredSize(scale), box = label->GetRectTransform().Size();
            EXPECT_LE(text.x, box.x) << shape << ": '" << label->GetText() << "' is wider than its box";
            // Height gets one unit of slack; width gets none.
            EXPECT_LE(text.y, box.y + 1.0f)
                << shape << ": '" << label->GetText() << "' is taller than its box";
        }
        // Searching backwards from position 0 can only match at the very start, so the result is 0
        // for a "v. " prefix and npos otherwise. The check relies on the version label being
        // second in the list.
        EXPECT_EQ(screen.labels[1]->GetText().rfind("v. ", 0), 0u) << "the version label is filled in";

        // The bounds start inside out, so the first projected corner replaces both. The result is
        // the upright box around all the corners on screen, which can be larger than the board's
        // own outline.
        glm::vec2 min(1e9f), max(-1e9f);
        for (const glm::vec3& corner : screen.boardCorners) {
            const glm::vec3 p = screen.camera->WorldToScreenPoint(corner);
            min = glm::min(min, glm::vec2(p));
            max = glm::max(max, glm::vec2(p));
        }
        const Rect board = Rect::MinMax(min, max);
        EXPECT_TRUE(window.Contains(board.Min()) && window.Contains(board.Max()))
            << shape << ": the board is cut off";
        EXPECT_FALSE(Overlap(board, screen.topBar->ScreenRect()))
            << shape << ": the top bar covers the board";
        EXPECT_FALSE(Overlap(board, screen.bottomBar->ScreenRect()))
            << shape << ": the bottom bar covers the board";
        EXPECT_LE(UISystem::LastFrameStats().DrawCalls, 2) << "the whole interface in one batch";

        // The checks above are EXPECTs, which do not stop the test, so the picture is written even
        // for a shape that failed, as in ui-1920x1080.png.
        ScreenCapture::WritePng((folder / ("ui-" + shape + ".png")).string(), ScreenCapture::ReadScreen());
    }
}

}  // namespace
}  // namespace tessarin
