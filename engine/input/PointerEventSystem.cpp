/*
 * Runs a small press, drag and release state machine for the mouse and for each touch, using the
 * state Input has gathered for the frame. Process feeds positions and phases into Press, Move and
 * Release, which ask RaycastAt what lies under the point and look from the hit object up through
 * its parents for one that handles the callback. The objects chosen at the press are kept with the
 * pointer until the release, so later callbacks go to them wherever the pointer has moved.
 */
#include "engine/input/PointerEventSystem.h"

#include <glm/geometric.hpp>
#include <map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/CameraRaycaster.h"
#include "engine/input/ExecuteEvents.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"

namespace tessarin {
namespace {

// Lives across frames, since a release has to know what its press found.
struct Pointer {
    PointerEventData data;
    bool pressed = false;
};

// `pointers` is keyed by pointer id: -1 for the mouse, the touch's fingerId otherwise. Being a
// map, it keeps references to one pointer valid while others are added.
struct SystemState {
    std::vector<std::pair<PointerEventSystem::RaycasterId, PointerEventSystem::Raycaster>> interface;
    PointerEventSystem::Raycaster scene = RaycastFromMainCamera;
    PointerEventSystem::RaycasterId nextId = 0;
    float dragThreshold = 10.0f;
    std::uint32_t sceneEventMask = Physics::AllLayers;
    std::map<int, Pointer> pointers;
};

SystemState& S() {
    static SystemState state;
    return state;
}

// The object on the pointer's path (the hit one or a parent) with a handler of type H.
template <typename H>
GameObject* HandlerObject(GameObject* start) {
    for (GameObject* at = start; at;
         at = at->GetTransform().Parent() ? &at->GetTransform().Parent()->Owner() : nullptr)
        for (const auto& component : at->Components())
            if (component && component->IsActiveAndEnabled() && dynamic_cast<H*>(component.get())) return at;
    // Nothing was hit, or nobody up to the root has an active handler of this type.
    return nullptr;
}

template <typename H, typename Call>
void Execute(const Ref<GameObject>& target, Call call) {
    ExecuteEvents::Execute<H>(target.Get(), call, "pointer callback");
}

void Press(Pointer& pointer, glm::vec2 position) {
    PointerEventData& data = pointer.data;
    pointer.pressed = true;
    data.position = data.pressPosition = position;
    data.delta = glm::vec2(0.0f);
    data.dragging = false;
    data.eligibleForClick = true;
    data.pointerCurrentRaycast = data.pointerPressRaycast = PointerEventSystem::RaycastAt(position);
    GameObject* hit = data.pointerCurrentRaycast ? data.pointerCurrentRaycast->object.Get() : nullptr;
    GameObject* press = HandlerObject<IPointerDownHandler>(hit);
    // An object that only handles clicks must still be remembered as the press target, or Release
    // would have nothing to match the click against.
    if (!press) press = HandlerObject<IPointerClickHandler>(hit);
    data.pointerPress = press;
    // Looked up separately from the press, so the two can differ: a press can go to a child while
    // its parent takes the drag.
    data.pointerDrag = HandlerObject<IDragHandler>(hit);
    Execute<IPointerDownHandler>(data.pointerPress, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void Move(Pointer& pointer, glm::vec2 position) {
    PointerEventData& data = pointer.data;
    data.delta = position - data.position;
    data.position = position;
    // Without a drag handler the press never becomes a drag, so however far it travels it stays
    // eligible for a click.
    if (!pointer.pressed || !data.pointerDrag) return;
    // The distance is measured from the press point, not summed along the path. With the default
    // of 10, a press at (100, 100) starts dragging at (106, 108), which is exactly 10 away.
    if (!data.dragging && glm::distance(position, data.pressPosition) >= S().dragThreshold) {
        data.dragging = true;
        data.eligibleForClick = false;
        Execute<IBeginDragHandler>(data.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    }
    // Runs in the same call that began the drag, so OnBeginDrag is followed at once by the first
    // OnDrag. A pointer at rest sends none.
    if (data.dragging && data.delta != glm::vec2(0.0f)) {
        data.pointerCurrentRaycast = PointerEventSystem::RaycastAt(position);
        Execute<IDragHandler>(data.pointerDrag, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void Release(Pointer& pointer, glm::vec2 position, bool cancelled) {
    PointerEventData& data = pointer.data;
    data.delta = position - data.position;
    data.position = position;
    data.pointerCurrentRaycast = PointerEventSystem::RaycastAt(position);
    // The object that took the press hears the release wherever the pointer is now, and also when
    // it was cancelled.
    Execute<IPointerUpHandler>(data.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* over = data.pointerCurrentRaycast ? data.pointerCurrentRaycast->object.Get() : nullptr;
    // A click needs a press that never became a drag and a release over the same object: the click
    // handler found from the release point must be the one stored at the press.
    if (!cancelled && data.eligibleForClick && data.pointerPress &&
        HandlerObject<IPointerClickHandler>(over) == data.pointerPress.Get())
        Execute<IPointerClickHandler>(data.pointerPress,
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    // A drag always gets its end, even when the pointer was cancelled, so
    // nothing is left half way.
    if (data.dragging)
        Execute<IEndDragHandler>(data.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    // Cleared only after the callbacks, which still read these fields through `data`.
    pointer.pressed = false;
    data.dragging = false;
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.pointerDrag = nullptr;
}

void ProcessMouse() {
    Pointer& mouse = S().pointers[-1];
    mouse.data.pointerId = -1;
    const glm::vec2 position = Input::MousePosition();
    // Down, move, up in this order lets a press and release that fall into one frame run through
    // both steps.
    if (Input::GetMouseButtonDown(0) && !mouse.pressed) Press(mouse, position);
    // A held button calls Move even at rest, which brings the delta back to zero.
    if (position != mouse.data.position || mouse.pressed) Move(mouse, position);
    if (Input::GetMouseButtonUp(0) && mouse.pressed) Release(mouse, position, false);
}

void ProcessTouches() {
    for (const Touch& touch : Input::Touches()) {
        Pointer& pointer = S().pointers[touch.fingerId];
        pointer.data.pointerId = touch.fingerId;
        switch (touch.phase) {
            case TouchPhase::Began:
                if (!pointer.pressed) Press(pointer, touch.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // Stationary goes through Move too, so the delta of the previous frame does not
                // linger.
                if (pointer.pressed) Move(pointer, touch.position);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (pointer.pressed) {
                    // The last stretch of travel is handled before the release, so a fast flick
                    // can still cross the threshold and end as a drag instead of a click.
                    Move(pointer, touch.position);
                    Release(pointer, touch.position, touch.phase == TouchPhase::Canceled);
                }
                // Input hands finger ids out again, so the next touch with this id must start from
                // a fresh pointer. `pointer` dangles after this, so nothing may use it below.
                S().pointers.erase(touch.fingerId);
                break;
        }
    }
}

}  // namespace

// Ids start at 1 and count up, so 0 is free to mean no raycaster.
PointerEventSystem::RaycasterId PointerEventSystem::AddInterfaceRaycaster(Raycaster raycaster) {
    const RaycasterId id = ++S().nextId;
    S().interface.emplace_back(id, std::move(raycaster));
    return id;
}

void PointerEventSystem::RemoveInterfaceRaycaster(RaycasterId id) {
    std::erase_if(S().interface, [id](const auto& entry) { return entry.first == id; });
}

void PointerEventSystem::SetSceneRaycaster(Raycaster raycaster) {
    // An empty function is swapped for the default here, which keeps the stored raycaster
    // callable.
    S().scene = raycaster ? std::move(raycaster) : Raycaster(RaycastFromMainCamera);
}

std::uint32_t PointerEventSystem::SceneEventMask() {
    return S().sceneEventMask;
}
void PointerEventSystem::SetSceneEventMask(std::uint32_t layers) {
    S().sceneEventMask = layers;
}

float PointerEventSystem::DragThreshold() {
    return S().dragThreshold;
}
void PointerEventSystem::SetDragThreshold(float pixels) {
    S().dragThreshold = pixels;
}

std::optional<RaycastHit> PointerEventSystem::RaycastAt(glm::vec2 screenPoint) {
    const auto raycasters = S().interface;  // a raycaster may add or remove others
    // Asked in the order they were added; the first hit wins, whatever its distance.
    for (const auto& [id, raycaster] : raycasters)
        if (auto hit = raycaster(screenPoint)) return hit;
    if (S().scene) return S().scene(screenPoint);
    return std::nullopt;
}

void PointerEventSystem::Process() {
    ProcessMouse();
    ProcessTouches();
}

// The scene raycaster, the drag threshold and the id counter survive, so an id from before the
// reset cannot match a raycaster added after it.
void PointerEventSystem::Reset() {
    S().pointers.clear();
    S().interface.clear();
    S().sceneEventMask = Physics::AllLayers;
}

}  // namespace tessarin
