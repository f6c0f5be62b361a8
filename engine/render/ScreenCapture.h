#pragma once
// Reading back what the window shows, and writing pictures as PNG files.

#include <cstdint>
#include <string>
#include <vector>

namespace tessarin {

// RGBA, 8 bits per channel, rows from the top.
struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;

    // The pixel at (x, y) from the top-left, as 0xRRGGBBAA channels.
    const std::uint8_t* At(int x, int y) const {
        return &Pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                        static_cast<std::size_t>(x)) *
                       4];
    }
};

class ScreenCapture {
public:
    // Writes the next frame the renderer finishes to `path` (before it is shown).
    static void CaptureScreenshot(const std::string& path);
    static bool IsPending();
    // The message of the last capture that could not be written; empty when it worked.
    static const std::string& LastFailure();

    // The window's picture now; empty without a window.
    static Image ReadScreen();
    // Throws AssetError naming the file when it cannot be written.
    static void WritePng(const std::string& path, const Image& image);

    // The renderer calls this after each frame's cameras.
    static void FrameRendered();
};

}  // namespace tessarin
