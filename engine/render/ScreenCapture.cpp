#include "engine/render/ScreenCapture.h"

#include <algorithm>
#include <optional>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Window.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace tessarin {
namespace {

struct CaptureState {
    std::optional<std::string> pending;
    std::string lastFailure;
};

CaptureState& C() {
    static CaptureState state;
    return state;
}

}  // namespace

void ScreenCapture::CaptureScreenshot(const std::string& path) {
    C().pending = path;
    C().lastFailure.clear();
}

bool ScreenCapture::IsPending() { return C().pending.has_value(); }
const std::string& ScreenCapture::LastFailure() { return C().lastFailure; }

Image ScreenCapture::ReadScreen() {
    Image image;
    if (!Window::IsOpen() || !GraphicsDevice::HasContext()) return image;
    image.Width = Window::Width();
    image.Height = Window::Height();
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.Width, image.Height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.Pixels.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(image.Width) * 4;
    for (int y = 0; y < image.Height; ++y)
        std::copy_n(&bottomUp[static_cast<std::size_t>(image.Height - 1 - y) * row], row,
                    &image.Pixels[static_cast<std::size_t>(y) * row]);
    // The window's alpha means nothing on screen; keep the file opaque.
    for (std::size_t i = 3; i < image.Pixels.size(); i += 4) image.Pixels[i] = 255;
    return image;
}

void ScreenCapture::WritePng(const std::string& path, const Image& image) {
    if (image.Width <= 0 || image.Height <= 0) throw AssetError(path + ": nothing to write (no picture)");
    if (!stbi_write_png(path.c_str(), image.Width, image.Height, 4, image.Pixels.data(), image.Width * 4))
        throw AssetError(path + ": cannot write the PNG file");
}

void ScreenCapture::FrameRendered() {
    auto& state = C();
    if (!state.pending) return;
    const std::string path = *state.pending;
    state.pending.reset();
    try {
        WritePng(path, ReadScreen());
        Log::Info("screenshot written to " + path);
    } catch (const AssetError& failure) {
        state.lastFailure = failure.what();
        Log::Error(failure.what());
    }
}

}  // namespace tessarin
