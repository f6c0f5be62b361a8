#pragma once
// Selection and keyboard events of the interface, and the handlers widgets implement.

namespace tessarin {

class GameObject;

struct BaseEventData {
    GameObject* selected = nullptr;
};

enum class MoveDirection { Left, Up, Right, Down };

struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    // `eventData` may be null when code runs the response directly.
    virtual void OnSelect(BaseEventData* eventData) = 0;
};
struct IDeselectHandler {
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData* eventData) = 0;
};
// Enter or Space on the selected widget.
struct ISubmitHandler {
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(BaseEventData* eventData) = 0;
};
// An arrow key on the selected widget; returns true when the widget used it
// (a slider takes left and right), false to move the selection instead.
struct IMoveHandler {
    virtual ~IMoveHandler() = default;
    virtual bool OnMove(MoveDirection direction) = 0;
};

}  // namespace tessarin
