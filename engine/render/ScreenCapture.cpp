/*
 * Takes a picture of the window and stores it as a PNG file. A request only records a path;
 * FrameRendered later takes it up, reads the back buffer through ReadScreen and hands the pixels
 * to WritePng. Both halves share one state, the waiting path and the text of the last failure, so
 * a caller polls for the outcome instead of catching an exception. ReadScreen and WritePng don't
 * touch that state and can be called directly, in which case WritePng's AssetError reaches the
 * caller.
 */
#include "engine/render/ScreenCapture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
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

// There is one slot, not a queue: a second request before the next capture replaces the first
// path. Clearing the failure here means a text found later belongs to this request.
void ScreenCapture::CaptureScreenshot(const std::string& path) {
    C().pending = path;
    C().lastFailure.clear();
}

bool ScreenCapture::IsPending() {
    return C().pending.has_value();
}
const std::string& ScreenCapture::LastFailure() {
    return C().lastFailure;
}

Image ScreenCapture::ReadScreen() {
    Image image;
    if (!Window::IsOpen() || !GraphicsDevice::HasContext()) return image;
    // The frame was skipped or shown already: its picture may be gone from the back buffer.
    if (Window::BackBufferShown()) Renderer::RenderFrame();
    image.Width = Window::Width();
    image.Height = Window::Height();
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(image.Width) *
                                       static_cast<std::size_t>(image.Height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows must arrive without padding, since bottomUp is sized at exactly width * 4 bytes a row.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.Width, image.Height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.Pixels.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(image.Width) * 4;
    // OpenGL returns the bottom row first, the image wants the top one first: with a height of 3,
    // row 0 is copied from row 2, row 1 from itself and row 2 from row 0.
    for (int y = 0; y < image.Height; ++y)
        std::copy_n(&bottomUp[static_cast<std::size_t>(image.Height - 1 - y) * row], row,
                    &image.Pixels[static_cast<std::size_t>(y) * row]);
    // The window's alpha means nothing on screen; keep the file opaque.
    for (std::size_t i = 3; i < image.Pixels.size(); i += 4) image.Pixels[i] = 255;
    return image;
}

void ScreenCapture::WritePng(const std::string& path, const Image& image) {
    if (image.Width <= 0 || image.Height <= 0) throw AssetError(path + ": nothing to write (no picture)");
    // Encoded in memory and written here: stb's own file writing does not
    // notice a full disk, and would leave an empty file reported as written.
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, image.Width, image.Height, 4, image.Pixels.data(),
                                image.Width * 4))
        throw AssetError(path + ": cannot encode the PNG file");
    // O_TRUNC empties an existing file, so opening waits until the size check and the encoding
    // have succeeded.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw AssetError(path + ": cannot write the PNG file (" + std::strerror(errno) + ")");
    const char* data = png.data();
    std::size_t left = png.size();
    int error = 0;
    while (left > 0 && error == 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno; ENOSPC stands in so that the loop ends as a
            // failure.
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        // A write may take only a part: 600 of 1000 bytes leaves 400 for the next round.
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // Asked while the descriptor is still open, for the clean-up below.
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // Closing can report a write error late; an earlier error is kept as the cause.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        if (regular) ::unlink(path.c_str());  // a part of a picture is no picture; a device stays
        throw AssetError(path + ": cannot write the PNG file (" + std::strerror(error) + ")");
    }
}

void ScreenCapture::FrameRendered() {
    auto& state = C();
    if (!state.pending) return;
    const std::string path = *state.pending;
    // Cleared before the work, so a failed capture isn't tried again every frame; the path was
    // copied first because reset destroys it.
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
