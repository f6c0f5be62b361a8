// F3 over the real scenes: hidden at first, then a panel of the figures the
// engine keeps, drawn over the level, and hidden again.
#include <SDL.h>

#include <cctype>
#include <cmath>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Text.h"
#include "game/devtools/DebugOverlay.h"
#include "game/gameplay/KeyCodes.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

class DebugOverlayTest : public GameScenes {
protected:
    static void PressF3() {
        Key(KeyCodes::F3, SDL_KEYDOWN);
        Frames(1);
        Key(KeyCodes::F3, SDL_KEYUP);
        Frames(1);
    }
    // The whole number after `label ` in the panel's text, or -1.
    static long Figure(const std::string& text, const std::string& label) {
        const std::size_t at = text.find(label + ' ');
        if (at == std::string::npos) return -1;
        const std::size_t digits = at + label.size() + 1;
        if (digits >= text.size() || !std::isdigit(static_cast<unsigned char>(text[digits]))) return -1;
        return std::stol(text.substr(digits));
    }
};

TEST_F(DebugOverlayTest, F3ShowsTheEnginesFiguresOverTheLevelAndHidesThem) {
    ASSERT_EQ(KeyCodes::F3, SDLK_F3);
    Resize(320, 180);
    DebugOverlay::Install();
    ToMenu();
    Click(widget::kEasyButton);
    RunSeconds(1.0f);
    EXPECT_FALSE(DebugOverlay::Shown());
    EXPECT_FALSE(Shown("Debug Overlay")) << "off until asked for";

    PressF3();
    ASSERT_TRUE(DebugOverlay::Shown());
    ASSERT_TRUE(Shown("Debug Overlay"));
    Frames(3);
    const std::string text = FindGameObject("Debug Overlay Figures")->GetComponent<Text>()->GetText();
    // The panel was written at the start of this frame from the one before, as Describe reads it now.
    const std::string now = DebugOverlay::Describe();
    EXPECT_EQ(Figure(text, "draw calls"), Renderer::LastFrameStats().DrawCalls) << text;
    EXPECT_GT(Figure(text, "draw calls"), 5) << "the board's tiles are drawn\n" << text;
    // The shadow map is drawn again only when a caster moves, so a still board's frame may have none.
    EXPECT_EQ(Figure(text, "shadow"), Renderer::LastFrameStats().ShadowDrawCalls) << text;
    EXPECT_GT(Figure(text, "interface"), 0) << text;
    EXPECT_GT(Figure(text, "objects"), Figure(text, "components") / 4) << text;
    EXPECT_GT(Figure(text, "components"), 100) << text;
    EXPECT_GT(Figure(text, "tasks"), 0) << "the level's tasks run\n" << text;
    EXPECT_GT(std::stol(text), 0) << "frames per second, measured\n" << text;
    EXPECT_EQ(Figure(now, "components"), Figure(text, "components")) << now << "\n" << text;

    // Drawn over the level and its bars: the top left corner changes, the far corner does not.
    const Image shown = ScreenCapture::ReadScreen();
    PressF3();
    EXPECT_FALSE(DebugOverlay::Shown());
    EXPECT_FALSE(Shown("Debug Overlay"));
    const Image hidden = ScreenCapture::ReadScreen();
    ASSERT_EQ(shown.Width, 320);
    const auto difference = [&](int x0, int y0) {
        double sum = 0.0;
        for (int y = y0; y < y0 + 30; ++y)
            for (int x = x0; x < x0 + 60; ++x)
                for (int c = 0; c < 3; ++c) sum += std::abs(shown.At(x, y)[c] - hidden.At(x, y)[c]);
        return sum / (30 * 60 * 3);
    };
    EXPECT_GT(difference(10, 10), 8.0);
    EXPECT_LT(difference(250, 140), 2.0);
}

}  // namespace
}  // namespace tessarin
