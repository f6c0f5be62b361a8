/*
 * Routes the keyboard to interface widgets and tracks which one is selected and which is under the
 * mouse. Process runs a fixed order each time: hover, a change of top panel, Escape, Tab and
 * arrows, then submit, so each step sees the selection left by the one before. The top modal panel
 * limits navigation to the widgets it holds. Selection changes are announced through deselect and
 * select events, and the shared state also holds the cancel handlers that Escape tries around the
 * panels.
 */
#include "engine/ui/EventSystem.h"

#include "engine/input/ExecuteEvents.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Keys.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvents.h"
#include "engine/ui/UISystem.h"

namespace tessarin {
namespace {

struct CancelEntry {
    int id;
    EventSystem::CancelStage stage;
    EventSystem::CancelHandler handler;
};

struct SelectionState {
    Ref<GameObject> selected;
    Ref<Selectable> hovered;
    // The panel on top when last checked; FollowTopPanel compares it with the current one to
    // notice a change.
    Ref<ModalPanel> top;
    std::vector<CancelEntry> cancelHandlers;
    int nextCancelId = 0;
};

SelectionState& S() {
    static SelectionState state;
    return state;
}

template <typename H, typename Call>
void Send(GameObject* object, Call call) {
    ExecuteEvents::Execute<H>(object, call, "interface event");
}

// Covers the top panel's limit as well, so tab order and key input leave out widgets beneath it.
bool Navigable(const Selectable* selectable) {
    return selectable && selectable->IsActiveAndEnabled() && selectable->IsInteractable() &&
           selectable->Navigation != Selectable::NavigationMode::None &&
           EventSystem::InNavigationScope(*selectable);
}

// Reading order: rows from the top of the screen, left to right within a row.
std::vector<Selectable*> TabOrder() {
    std::vector<Selectable*> order;
    for (Selectable* selectable : Selectable::AllSelectables())
        if (Navigable(selectable)) order.push_back(selectable);
    const auto center = [](const Selectable* s) {
        const auto rect = s->GetComponent<RectTransform>();
        // Widgets without a rectangle sort as if centred at the origin.
        return rect ? rect->ScreenRect().Center() : glm::vec2(0.0f);
    };
    std::stable_sort(order.begin(), order.end(), [&](const Selectable* a, const Selectable* b) {
        const glm::vec2 ca = center(a), cb = center(b);
        // Rounding puts centres at 499.8 and 500.2 in the same row, so x decides between them. y
        // grows upwards, hence the larger row comes first.
        const float rowA = std::round(ca.y), rowB = std::round(cb.y);
        if (rowA != rowB) return rowA > rowB;
        return ca.x < cb.x;
    });
    return order;
}

// Null when the selected object is hidden, disabled or outside the top panel, so keys do not act
// on it even though it is still stored as selected.
Selectable* SelectedSelectable() {
    GameObject* selected = S().selected.Get();
    if (!selected || !selected->ActiveInHierarchy()) return nullptr;
    auto selectable = selected->GetComponent<Selectable>();
    return Navigable(selectable.Get()) ? selectable.Get() : nullptr;
}

void Step(int by) {
    const auto order = TabOrder();
    if (order.empty()) return;
    Selectable* current = SelectedSelectable();
    const auto at = std::find(order.begin(), order.end(), current);
    const int count = static_cast<int>(order.size());
    // With no usable selection, stepping forward starts at the first widget and backward at the
    // last.
    int next = by > 0 ? 0 : count - 1;
    // The second modulo handles negative results: from index 0 of 5 stepping by -1, -1 % 5 is -1,
    // plus 5 is 4, the last widget.
    if (at != order.end()) next = ((static_cast<int>(at - order.begin()) + by) % count + count) % count;
    order[static_cast<std::size_t>(next)]->Select();
}

void Move(MoveDirection direction) {
    Selectable* current = SelectedSelectable();
    // The first arrow press without a selection only selects the first widget, whatever the
    // direction.
    if (!current) {
        Step(1);
        return;
    }
    bool used = false;
    // The call stands left of ||, so every handler gets the move even after one has used it. A
    // used move does not change the selection.
    Send<IMoveHandler>(&current->Owner(), [&](IMoveHandler& h) { used = h.OnMove(direction) || used; });
    if (used) return;
    if (Selectable* next = current->FindSelectable(direction)) next->Select();
}

// A panel coming on top selects its first widget, or the one selected when it
// was covered; one that already holds the selection keeps it.
void FollowTopPanel() {
    ModalPanel* top = ModalPanel::Top();
    if (top == S().top.Get()) return;
    // Only a panel that is still enabled was covered; one that closed has no selection to come
    // back to.
    if (ModalPanel* covered = S().top.Get(); covered && covered->IsActiveAndEnabled())
        covered->SelectedWhenCovered = S().selected;
    S().top = top;
    if (!top) return;
    GameObject* selected = S().selected.Get();
    if (selected && top->Holds(*selected) && SelectedSelectable()) return;
    GameObject* remembered = top->SelectedWhenCovered.Get();
    // Used once; the next covering stores it anew.
    top->SelectedWhenCovered = nullptr;
    if (remembered && remembered->ActiveInHierarchy()) {
        auto selectable = remembered->GetComponent<Selectable>();
        if (Navigable(selectable.Get())) {
            selectable->Select();
            return;
        }
    }
    const auto order = TabOrder();
    // An empty panel clears the selection, so no widget beneath it stays selected.
    EventSystem::SetSelectedGameObject(order.empty() ? nullptr : &order.front()->Owner());
}

void UpdateHover() {
    // Cleared first, so each early return below means nothing is hovered.
    S().hovered = nullptr;
    if (!Input::MousePresent()) return;
    const auto hit = UISystem::Raycast(Input::MousePosition());
    if (!hit || !hit->object) return;
    auto selectable = hit->object->GetComponentInParent<Selectable>();
    if (selectable && selectable->IsInteractable()) S().hovered = selectable;
}

}  // namespace

GameObject* EventSystem::CurrentSelectedGameObject() {
    return S().selected.Get();
}

// The new selection is stored before the events go out, so handlers asking for it get the new
// object. The old object hears first, and both events carry the new one. Selecting the same object
// again sends nothing.
void EventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* previous = S().selected.Get();
    if (previous == object) return;
    S().selected = object;
    BaseEventData data{object};
    Send<IDeselectHandler>(previous, [&](IDeselectHandler& h) { h.OnDeselect(&data); });
    Send<ISelectHandler>(object, [&](ISelectHandler& h) { h.OnSelect(&data); });
}

Selectable* EventSystem::Hovered() {
    return S().hovered.Get();
}

bool EventSystem::InNavigationScope(const Selectable& selectable) {
    const ModalPanel* top = ModalPanel::Top();
    return !top || top->Holds(selectable.Owner());
}

int EventSystem::AddCancelHandler(CancelStage stage, CancelHandler handler) {
    // Ids start at 1, which leaves 0 free to mean no handler; removing an unknown id does nothing.
    const int id = ++S().nextCancelId;
    S().cancelHandlers.push_back({id, stage, std::move(handler)});
    return id;
}

void EventSystem::RemoveCancelHandler(int id) {
    std::erase_if(S().cancelHandlers, [id](const CancelEntry& entry) { return entry.id == id; });
}

bool EventSystem::Cancel() {
    // A copy: a handler may add or remove handlers (a panel it closes, a scene it loads).
    const auto handlers = S().cancelHandlers;
    const auto run = [&](CancelStage stage) {
        // Handlers of a stage run in the order added, until one returns true.
        for (const auto& entry : handlers)
            if (entry.stage == stage && entry.handler && entry.handler()) return true;
        return false;
    };
    if (run(CancelStage::BeforePanels)) return true;
    if (ModalPanel* top = ModalPanel::Top()) {
        // A panel takes Escape even with nothing to do: what lies beneath it is not reachable.
        if (top->OnCancel) top->OnCancel();
        return true;
    }
    return run(CancelStage::AfterPanels);
}

void EventSystem::Process() {
    UpdateHover();
    FollowTopPanel();
    // A key the interface acted on is taken, so later readers in the frame (a
    // level's own keys) do not act on it a second time.
    if (Input::GetKeyDown(Keys::Escape) && Cancel()) {
        Input::UseKeyDown(Keys::Escape);
        // The cancel may have closed or opened a panel; the selection has to follow before the
        // keys below use it.
        FollowTopPanel();
    }
    const bool shift = Input::GetKey(Keys::LeftShift) || Input::GetKey(Keys::RightShift);
    if (Input::GetKeyDown(Keys::Tab)) Step(shift ? -1 : 1);
    if (Input::GetKeyDown(Keys::Left)) Move(MoveDirection::Left);
    if (Input::GetKeyDown(Keys::Right)) Move(MoveDirection::Right);
    if (Input::GetKeyDown(Keys::Up)) Move(MoveDirection::Up);
    if (Input::GetKeyDown(Keys::Down)) Move(MoveDirection::Down);
    if (Input::GetKeyDown(Keys::Return) || Input::GetKeyDown(Keys::KeypadEnter) ||
        Input::GetKeyDown(Keys::Space)) {
        // With nothing usable selected, the keys are left for later readers.
        if (Selectable* selected = SelectedSelectable()) {
            BaseEventData data{&selected->Owner()};
            Send<ISubmitHandler>(&selected->Owner(), [&](ISubmitHandler& h) { h.OnSubmit(&data); });
            // All three are taken, whichever was pressed, so one submit cannot also act elsewhere
            // through another of them.
            for (const std::int32_t key : {Keys::Return, Keys::KeypadEnter, Keys::Space})
                Input::UseKeyDown(key);
        }
    }
}

}  // namespace tessarin
