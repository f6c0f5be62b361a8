/*
 * Reports the window's width and height as the screen size, with a float version.
 */
#include "engine/ui/Screen.h"

#include "engine/render/Window.h"

namespace tessarin {

int Screen::Width() {
    return Window::Width();
}
int Screen::Height() {
    return Window::Height();
}
glm::vec2 Screen::Size() {
    return {static_cast<float>(Width()), static_cast<float>(Height())};
}

}  // namespace tessarin
