#pragma once
// F3 shows or hides a panel of live figures in the top left corner, over every
// scene: frames per second and frame time (real time, over the last half
// second), what each part of the frame took, draw calls (the scene's, those
// into the shadow map, the interface's), the objects of the loaded scenes, and
// the components and tasks alive. Hidden until asked for; it takes no clicks.
#include <string>

namespace tessarin {

class DebugOverlay {
public:
    // Listens for F3 from now on.
    static void Install();
    static bool Shown();
    // The figures as the panel shows them, from the last whole frame.
    static std::string Describe();
};

}  // namespace tessarin
