#pragma once
// The shipped assets the game cannot go without, checked at start so that a
// broken install says which file at once instead of leaving a scene
// half-built later. What is loaded stays in the asset caches, so the scenes
// find it ready; the shaders are compiled as the first frames would.
//
// The check comes in two parts so that the first frame waits only for what it
// shows: FirstScreen before the splash, Rest once the first frame is up and
// before the game scene is built under the splash.

#include <functional>
#include <string>

namespace tessarin {

class StartupCheck {
public:
    // The menu's music, which the main menu scene plays.
    static constexpr const char* kMusic = "sounds/Music.ogg";
    // Both parts now. Throws AssetError naming the file of the first unusable
    // asset. A broken background is reported once as a warning: levels are
    // drawn without it.
    static void Run();
    // What the splash and the menu need: the difficulties, the mixer, the
    // sound effects, the music, the interface's shader and font.
    static void FirstScreen();
    // FirstScreen in two halves: the files, which need no window and may be
    // read on another thread while the window opens (nothing else may touch
    // the asset caches meanwhile), and the shader, on the context's thread.
    static void FirstScreenFiles();
    static void FirstScreenShaders();
    // Everything a level needs: the configuration, the camera framing, the
    // tile sets with their shaders, the bake camera, the background.
    static void Rest();
    // Rest at the end of the next frame, so that the first frame waits only
    // for FirstScreen; `failed` gets the message of a broken asset.
    static void RestAfterNextFrame(std::function<void(const std::string&)> failed);
};

}  // namespace tessarin
