/*
 * Turns platform events into a per-frame snapshot of mouse, touches, keys and pad buttons that the
 * getters read. HandleEvent and the poll callback only append to one queue; Update first clears
 * what belonged to the last frame, then lets the pump or the poll fill the queue, and finally runs
 * each queued event through Apply. Held state lives across frames, while the Down and Up records
 * last until the next Update. All of it sits in one function-local static with no locking, so
 * feeding and reading belong on one thread.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/Errors.h"
#include "engine/platform/Keys.h"
#include "engine/platform/Platform.h"

namespace tessarin {
namespace {

// An end or cancel that arrived while its touch was still Began. It waits here for one frame so
// readers get to see the Began phase first.
struct PendingTouch {
    bool pendingEnd = false;
    bool pendingCancel = false;
};

// `buttons`, `keys` and `pad` hold what is down now; the Down and Up members hold this frame's
// changes. A quick tap can therefore be in keysDown and keysUp while absent from `keys`.
struct InputState {
    glm::vec2 mouse{0.0f};
    bool mousePresent = false;
    std::array<bool, 3> buttons{};
    std::array<bool, 3> buttonsDown{};
    std::array<bool, 3> buttonsUp{};
    std::set<std::int32_t> keys, keysDown, keysUp;
    std::set<PadButton> pad, padDown;
    bool wentToBackground = false;
    std::vector<Touch> touches;
    std::vector<PendingTouch> pending;      // parallel to touches
    std::map<std::int64_t, int> fingerIds;  // the platform's finger -> our small id
    glm::ivec2 screen{1280, 720};
    std::vector<PlatformEvent> queued;  // fed between frames, applied at the next input stage
    std::function<void()> pump;
};

InputState& S() {
    static InputState state;
    return state;
}

// The key a pad button stands in for, or 0.
std::int32_t KeyOf(PadButton button) {
    switch (button) {
        case PadButton::DpadUp:
            return Keys::Up;
        case PadButton::DpadDown:
            return Keys::Down;
        case PadButton::DpadLeft:
            return Keys::Left;
        case PadButton::DpadRight:
            return Keys::Right;
        case PadButton::A:
            return Keys::Return;
        case PadButton::B:
        case PadButton::Start:
            return Keys::Escape;
        default:
            return 0;
    }
}

// Shared by real keys and by the pad buttons that KeyOf maps. Both are sets, so a second press of
// a held key adds nothing to `keys`.
void KeyDown(std::int32_t key) {
    S().keys.insert(key);
    S().keysDown.insert(key);
}

void KeyUp(std::int32_t key) {
    S().keys.erase(key);
    S().keysUp.insert(key);
}

// Window units to drawable pixels (they differ on high-DPI screens), flipping y.
glm::vec2 WindowToPixels(bool inWindow, float x, float y) {
    // With a 1280x720 window on a 2560x1440 drawable the scale is 2, so the window point (100, 50)
    // becomes (200, 1440 - 100) = (200, 1340). The size checks keep a zero-sized window from
    // dividing by zero.
    if (inWindow && platform::WindowOpen()) {
        const glm::ivec2 window = platform::WindowSize(), drawable = platform::DrawableSize();
        if (window.x > 0 && window.y > 0 && drawable.x > 0 && drawable.y > 0) {
            const float sx = static_cast<float>(drawable.x) / static_cast<float>(window.x);
            const float sy = static_cast<float>(drawable.y) / static_cast<float>(window.y);
            return {x * sx, static_cast<float>(drawable.y) - y * sy};
        }
    }
    // No window to scale by: the units are taken as pixels already and only y is flipped, so y 20
    // on a 720 high screen becomes 700.
    return {x, static_cast<float>(S().screen.y) - y};
}

// Fingers arrive as fractions of the surface with y down: (0.25, 0.25) on 1280x720 gives (320,
// 540).
glm::vec2 NormalizedToPixels(bool inWindow, float x, float y) {
    glm::ivec2 size = S().screen;
    if (inWindow && platform::WindowOpen()) size = platform::DrawableSize();
    return {x * static_cast<float>(size.x), (1.0f - y) * static_cast<float>(size.y)};
}

// Returns an index into `touches` and `pending`, or -1 for an unknown finger. The index holds only
// until a touch is added or removed.
int FindTouch(std::int64_t finger) {
    auto it = S().fingerIds.find(finger);
    if (it == S().fingerIds.end()) return -1;
    for (std::size_t i = 0; i < S().touches.size(); ++i)
        if (S().touches[i].fingerId == it->second) return static_cast<int>(i);
    return -1;
}

// With ids 0 and 2 in the list this gives 1. An ended touch keeps its id taken until BeginFrame
// removes it, so two touches in one frame never share an id.
int LowestFreeFingerId() {
    for (int id = 0;; ++id) {
        const bool used = std::any_of(S().touches.begin(), S().touches.end(),
                                      [id](const Touch& t) { return t.fingerId == id; });
        if (!used) return id;
    }
}

// Drops the last frame's changes but leaves held buttons and keys alone. It has to run before new
// events are applied, or it would wipe their presses and releases.
void BeginFrame() {
    auto& s = S();
    s.buttonsDown.fill(false);
    s.buttonsUp.fill(false);
    s.keysDown.clear();
    s.keysUp.clear();
    s.padDown.clear();
    s.wentToBackground = false;
    // Ended and cancelled touches were seen for one frame; now they go.
    for (std::size_t i = s.touches.size(); i-- > 0;) {
        // The walk goes from the back, so erasing an entry does not shift the ones still to be
        // visited.
        const TouchPhase phase = s.touches[i].phase;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
            // The finger mapping goes first because the comparison reads touches[i], which the
            // next statement erases. `touches` and `pending` must lose the same index to stay
            // parallel.
            std::erase_if(s.fingerIds,
                          [&](const auto& entry) { return entry.second == s.touches[i].fingerId; });
            s.touches.erase(s.touches.begin() + static_cast<std::ptrdiff_t>(i));
            s.pending.erase(s.pending.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (std::size_t i = 0; i < s.touches.size(); ++i) {
        Touch& touch = s.touches[i];
        // FingerMotion and FingerUp add to the delta, so it has to start each frame at zero.
        touch.deltaPosition = glm::vec2(0.0f);
        // A touch that began and ended within one frame ends in the next.
        if (s.pending[i].pendingCancel)
            touch.phase = TouchPhase::Canceled;
        else if (s.pending[i].pendingEnd)
            touch.phase = TouchPhase::Ended;
        else
            touch.phase = TouchPhase::Stationary;
        // Used up once: the phase set above now carries the end, and the next BeginFrame removes
        // the touch.
        s.pending[i] = {};
    }
}

void FingerDown(const PlatformEvent& e) {
    auto& s = S();
    // A repeated down for a finger already in the list would otherwise create a second touch for
    // it.
    if (FindTouch(e.finger) >= 0) return;
    Touch touch;
    touch.fingerId = LowestFreeFingerId();
    touch.position = NormalizedToPixels(e.inWindow, e.x, e.y);
    touch.phase = TouchPhase::Began;
    s.fingerIds[e.finger] = touch.fingerId;
    s.touches.push_back(touch);
    s.pending.push_back({});
}

void FingerMotion(const PlatformEvent& e) {
    const int index = FindTouch(e.finger);
    if (index < 0) return;
    Touch& touch = S().touches[static_cast<std::size_t>(index)];
    // A finished touch stays where it ended, even if late motion arrives before it is removed.
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) return;
    const glm::vec2 position = NormalizedToPixels(e.inWindow, e.x, e.y);
    // Several motions in one frame add up: steps of 5 and 7 pixels report a delta of 12.
    touch.deltaPosition += position - touch.position;
    touch.position = position;
    // Began outranks Moved, so a touch that starts and moves within one frame is still seen as
    // starting.
    if (touch.phase != TouchPhase::Began) touch.phase = TouchPhase::Moved;
}

void FingerUp(const PlatformEvent& e) {
    const int index = FindTouch(e.finger);
    if (index < 0) return;
    Touch& touch = S().touches[static_cast<std::size_t>(index)];
    const glm::vec2 position = NormalizedToPixels(e.inWindow, e.x, e.y);
    touch.deltaPosition += position - touch.position;
    touch.position = position;
    // Down and up in frame 1 show as Began in frame 1 and Ended in frame 2, and the touch is gone
    // in frame 3. The position above is already the final one in frame 1.
    if (touch.phase == TouchPhase::Began)
        S().pending[static_cast<std::size_t>(index)].pendingEnd = true;
    else
        touch.phase = TouchPhase::Ended;
}

}  // namespace

glm::vec2 Input::MousePosition() {
    return S().mouse;
}
bool Input::MousePresent() {
    return S().mousePresent;
}

// An index outside 0 to 2 reads as not pressed; the range is tested before the cast, so a negative
// value never indexes the array.
bool Input::GetMouseButton(int button) {
    return button >= 0 && button < 3 && S().buttons[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < 3 && S().buttonsDown[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < 3 && S().buttonsUp[static_cast<std::size_t>(button)];
}

int Input::TouchCount() {
    return static_cast<int>(S().touches.size());
}

// The reference points into the live list, so copy the touch if it must outlast this frame.
const Touch& Input::GetTouch(int index) {
    if (index < 0 || index >= TouchCount())
        throw IndexOutOfRangeError("touch " + std::to_string(index) + " of " + std::to_string(TouchCount()));
    return S().touches[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::Touches() {
    return S().touches;
}

bool Input::GetKey(std::int32_t key) {
    return S().keys.count(key) != 0;
}
bool Input::GetKeyDown(std::int32_t key) {
    return S().keysDown.count(key) != 0;
}
bool Input::GetKeyUp(std::int32_t key) {
    return S().keysUp.count(key) != 0;
}

// Removes only the press record; GetKey still reports the key as held.
bool Input::UseKeyDown(std::int32_t key) {
    return S().keysDown.erase(key) != 0;
}

bool Input::GetPadButton(PadButton button) {
    return S().pad.count(button) != 0;
}
bool Input::GetPadButtonDown(PadButton button) {
    return S().padDown.count(button) != 0;
}

// Update overwrites this with the drawable size for as long as a window is open.
void Input::SetScreenSize(glm::ivec2 pixels) {
    S().screen = pixels;
}
glm::ivec2 Input::ScreenSize() {
    return S().screen;
}

void Input::Update() {
    BeginFrame();
    // Events that name no window are measured against the window being drawn.
    if (platform::WindowOpen()) S().screen = platform::DrawableSize();
    if (S().pump)
        S().pump();
    else
        platform::PollEvents([](const PlatformEvent& event) { S().queued.push_back(event); });
    // The batch is taken out before it is applied, so an event queued meanwhile waits for the next
    // Update instead of growing the vector being walked. A moved-from vector has unspecified
    // contents, hence the clear.
    const auto events = std::move(S().queued);
    S().queued.clear();
    for (const PlatformEvent& event : events) Apply(event);
}

void Input::HandleEvent(const PlatformEvent& event) {
    S().queued.push_back(event);
}

void Input::SetEventPump(std::function<void()> pump) {
    S().pump = std::move(pump);
}

void Input::Apply(const PlatformEvent& event) {
    auto& s = S();
    using Type = PlatformEvent::Type;
    switch (event.type) {
        case Type::Quit:
            Application::Quit();
            break;
        case Type::MouseMove:
            s.mouse = WindowToPixels(event.inWindow, event.x, event.y);
            s.mousePresent = true;
            break;
        case Type::MouseDown:
        case Type::MouseUp: {
            if (event.button < 0 || event.button >= 3) break;
            const auto index = static_cast<std::size_t>(event.button);
            s.mouse = WindowToPixels(event.inWindow, event.x, event.y);
            s.mousePresent = true;
            const bool down = event.type == Type::MouseDown;
            // A second down or up without a change of state still moves the mouse but records no
            // new press or release.
            if (s.buttons[index] == down) break;
            // A press and release within one frame leaves the button up here, yet sets both change
            // flags, so the click is not lost.
            s.buttons[index] = down;
            (down ? s.buttonsDown : s.buttonsUp)[index] = true;
            break;
        }
        case Type::FingerDown:
            FingerDown(event);
            break;
        case Type::FingerMove:
            FingerMotion(event);
            break;
        case Type::FingerUp:
            FingerUp(event);
            break;
        case Type::KeyDown:
            // Auto-repeat must not count as a fresh press, or GetKeyDown would fire again while
            // the key is held.
            if (event.repeat) break;
            KeyDown(event.key);
            break;
        case Type::KeyUp:
            KeyUp(event.key);
            break;
        case Type::PadDown:
        case Type::PadUp: {
            const bool down = event.type == Type::PadDown;
            // Skips events that change nothing: a down for a held button or an up for one that is
            // not held.
            if ((s.pad.count(event.pad) != 0) == down) break;
            const std::int32_t key = KeyOf(event.pad);
            if (down) {
                s.pad.insert(event.pad);
                s.padDown.insert(event.pad);
                if (key) KeyDown(key);
            } else {
                s.pad.erase(event.pad);
                if (key) KeyUp(key);
            }
            break;
        }
        case Type::PadRemoved:
            // Whatever it held is let go.
            for (const PadButton button : std::set<PadButton>(s.pad)) {
                // The loop walks a copy of the set because this erase would invalidate its
                // iterator.
                s.pad.erase(button);
                if (const std::int32_t key = KeyOf(button)) KeyUp(key);
            }
            break;
        case Type::FocusLost:
            // Losing focus also lets go of everything held, while being minimised or hidden only
            // raises the flag.
            CancelAll();
            s.wentToBackground = true;
            break;
        case Type::Minimized:
        case Type::Hidden:
            s.wentToBackground = true;
            break;
        case Type::PointerLeft:
            // A pointer that leaves the window mid-press is released there.
            for (std::size_t b = 0; b < 3; ++b)
                if (s.buttons[b]) {
                    s.buttons[b] = false;
                    s.buttonsUp[b] = true;
                }
            break;
        default:
            break;
    }
}

bool Input::WentToBackground() {
    return S().wentToBackground;
}

// A touch still in Began is cancelled next frame through `pending`, where a cancel wins over a
// waiting end; an Ended touch stays Ended. Buttons get an Up record, whereas keys and pad buttons
// are dropped without one, so this call does not make GetKeyUp true.
void Input::CancelAll() {
    auto& s = S();
    for (std::size_t b = 0; b < 3; ++b)
        if (s.buttons[b]) {
            s.buttons[b] = false;
            s.buttonsUp[b] = true;
        }
    for (std::size_t i = 0; i < s.touches.size(); ++i) {
        if (s.touches[i].phase == TouchPhase::Began)
            s.pending[i].pendingCancel = true;
        else if (s.touches[i].phase != TouchPhase::Ended)
            s.touches[i].phase = TouchPhase::Canceled;
    }
    s.keys.clear();
    s.pad.clear();
}

// Everything goes, including queued events, except the screen size and the pump, which are set
// from outside and would not be supplied again.
void Input::Reset() {
    const glm::ivec2 screen = S().screen;
    auto pump = std::move(S().pump);
    S() = InputState{};
    S().screen = screen;
    S().pump = std::move(pump);
}

}  // namespace tessarin
