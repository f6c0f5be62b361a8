#pragma once
// The seam between the engine and what it runs on. The window, the input
// system, the frame loop and the preferences reach the platform only through
// these calls; one backend implements them: SDL2 on the desktop
// (platform/sdl), the browser's own interface on the web (platform/web).
// The game never calls them.

#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <string>

#include "engine/platform/PlatformEvent.h"

namespace tessarin {
struct WindowOptions;
}

namespace tessarin::platform {

// Asks for a run without a visible window or audible sound (before any window opens).
void SetHeadless();

// The window or canvas and its OpenGL 3.3 / WebGL 2 context. OpenWindow throws
// std::runtime_error saying why on failure.
void OpenWindow(const WindowOptions& options);
void CloseWindow();
bool WindowOpen();
// The picture's size in pixels, and the window's in its own units (they
// differ on high-DPI screens).
glm::ivec2 DrawableSize();
glm::ivec2 WindowSize();
glm::ivec2 DefaultWindowSize();
bool IsFullscreen();
void SetFullscreen(bool fullscreen);
void SetWindowSize(int width, int height);
void SwapBuffers();
// The display's refresh may have changed (the window moved): pacing follows it.
void DisplayChanged();

// Hands every pending event to `sink`, oldest first.
void PollEvents(const std::function<void(const PlatformEvent&)>& sink);
// Puts an event on the platform's own queue, as the hardware would; false
// when there is no queue to put it on.
bool PushEvent(const PlatformEvent& event);

// Keeps the screen from dimming, or lets the system decide.
void KeepScreenOn(bool on);

// Calls `frame` once a frame until it returns false, then `finished`. The
// desktop loops here and returns afterwards; the browser calls back on its
// animation frames and this returns at once.
void RunMainLoop(std::function<bool()> frame, std::function<void()> finished);

// Where the preferences live when the platform decides it (the browser's
// stored folder); nothing on the desktop, which follows the user's config folder.
std::optional<std::filesystem::path> PreferencesDirectory();
// Calls `ready` once stored files can be read (the browser loads them
// asynchronously), at once on the desktop.
void WhenStorageReady(std::function<void()> ready);
// A file in the preferences folder was replaced: make it durable.
void StorageWritten();

// For tests that drive the browser from outside: publishes the test hook's
// text to the page. The desktop's hook writes its file instead.
void PublishTestHook(const std::string& text);
// A failure that ends the run, said where the player (or a test) sees it.
void ReportFatal(const std::string& message);

}  // namespace tessarin::platform
