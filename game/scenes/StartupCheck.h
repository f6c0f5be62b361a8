#pragma once
// The shipped assets the game cannot go without, checked once before the
// splash so that a broken install says which file at once instead of leaving
// a scene half-built later. What is loaded stays in the asset caches, so the
// scenes find it ready; the shaders are compiled as the first frames would.

namespace tessarin {

class StartupCheck {
public:
    // Throws AssetError naming the file of the first unusable asset. A broken
    // background is reported once as a warning: levels are drawn without it.
    static void Run();
};

}  // namespace tessarin
