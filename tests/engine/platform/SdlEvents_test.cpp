// The desktop backend's events: the engine's key codes are SDL's, and an event
// put on SDL's queue (the automatic player's) reads back as it was made.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/Keys.h"
#include "engine/platform/sdl/SdlEvents.h"

namespace tessarin {
namespace {

// Compares the codes number by number. A mismatch doesn't end the loop, so one run names every key
// that differs.
TEST(SdlEventsTest, KeyCodesAreSdls) {
    // A key is checked only if it has a row here, so a new code needs one too.
    const struct {
        std::int32_t ours;
        SDL_Keycode sdl;
    } cases[] = {
        {Keys::Backspace, SDLK_BACKSPACE},
        {Keys::Tab, SDLK_TAB},
        {Keys::Return, SDLK_RETURN},
        {Keys::Escape, SDLK_ESCAPE},
        {Keys::Space, SDLK_SPACE},
        {Keys::Delete, SDLK_DELETE},
        {Keys::F1, SDLK_F1},
        {Keys::F3, SDLK_F3},
        {Keys::F11, SDLK_F11},
        {Keys::F12, SDLK_F12},
        {Keys::Insert, SDLK_INSERT},
        {Keys::Home, SDLK_HOME},
        {Keys::PageUp, SDLK_PAGEUP},
        {Keys::End, SDLK_END},
        {Keys::PageDown, SDLK_PAGEDOWN},
        {Keys::Right, SDLK_RIGHT},
        {Keys::Left, SDLK_LEFT},
        {Keys::Down, SDLK_DOWN},
        {Keys::Up, SDLK_UP},
        {Keys::KeypadEnter, SDLK_KP_ENTER},
        {Keys::LeftControl, SDLK_LCTRL},
        {Keys::LeftShift, SDLK_LSHIFT},
        {Keys::LeftAlt, SDLK_LALT},
        {Keys::LeftCommand, SDLK_LGUI},
        {Keys::RightControl, SDLK_RCTRL},
        {Keys::RightShift, SDLK_RSHIFT},
        {Keys::RightAlt, SDLK_RALT},
        {Keys::RightCommand, SDLK_RGUI},
    };
    for (const auto& c : cases) EXPECT_EQ(c.ours, c.sdl) << SDL_GetKeyName(c.sdl);
}

// Sends one mouse, one finger and one key event to SDL's form and back. All fields are compared
// for each of them, so those an event doesn't use must come back at their defaults as well.
TEST(SdlEventsTest, MadeEventsReadBackAsMade) {
    using Type = PlatformEvent::Type;
    PlatformEvent mouse;
    mouse.type = Type::MouseDown;
    mouse.button = 1;
    // Whole pixels, since SDL's mouse events hold integers; the finger below uses fractions of the
    // window.
    mouse.x = 12;
    mouse.y = 34;
    PlatformEvent finger;
    finger.type = Type::FingerMove;
    finger.finger = 7;
    finger.x = 0.25f;
    finger.y = 0.75f;
    PlatformEvent key;
    key.type = Type::KeyDown;
    key.key = Keys::Return;
    key.alt = true;
    for (const PlatformEvent& made : {mouse, finger, key}) {
        const auto read = platform::sdl::Translate(platform::sdl::ToSdl(made));
        // Translate gives an empty result for events it drops, so this must stop the test before
        // the result is read.
        ASSERT_TRUE(read.has_value()) << static_cast<int>(made.type);
        EXPECT_EQ(read->type, made.type);
        EXPECT_EQ(read->button, made.button);
        EXPECT_EQ(read->finger, made.finger);
        EXPECT_FLOAT_EQ(read->x, made.x);
        EXPECT_FLOAT_EQ(read->y, made.y);
        EXPECT_EQ(read->key, made.key);
        EXPECT_EQ(read->alt, made.alt);
    }
}

TEST(SdlEventsTest, MouseEventsMadeUpFromTouchesAreDropped) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    // SDL marks the mouse events it makes from touches with this id. Letting them through would
    // count one tap twice, as a finger and as a mouse.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    EXPECT_FALSE(platform::sdl::Translate(e).has_value()) << "a touch arrives as a touch only";
    e.type = SDL_MOUSEMOTION;
    // SDL_Event is a union, so the id is set again through the member that belongs to the new
    // type.
    e.motion.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(platform::sdl::Translate(e).has_value());
}

}  // namespace
}  // namespace tessarin
