#pragma once
// An ordered list of listeners. Listeners may add or remove listeners (even
// themselves) while the event is being invoked: removed ones are skipped,
// added ones wait for the next invocation.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tessarin {

using ListenerHandle = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    // Copying a component (cloning a template) does not copy runtime listeners:
    // they usually capture the original object.
    Event(const Event&) : Event() {}
    Event& operator=(const Event&) { return *this; }

    ListenerHandle Add(Listener listener) {
        const ListenerHandle handle = ++_nextHandle;
        _listeners.push_back(std::make_shared<Slot>(Slot{handle, std::move(listener), false}));
        return handle;
    }

    void Remove(ListenerHandle handle) {
        for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
            if ((*it)->handle != handle) continue;
            (*it)->removed = true;
            _listeners.erase(it);
            return;
        }
    }

    std::size_t Count() const { return _listeners.size(); }

    // Listener failures propagate to the caller, which is a handler the frame
    // loop guards; later listeners do not run, as with any failing handler.
    void Invoke(Args... args) const {
        if (_listeners.empty()) return;
        const auto snapshot = _listeners;
        for (const auto& slot : snapshot)
            if (!slot->removed) slot->function(args...);
    }

private:
    struct Slot {
        ListenerHandle handle;
        Listener function;
        bool removed;
    };

    std::vector<std::shared_ptr<Slot>> _listeners;
    ListenerHandle _nextHandle = 0;
};

}  // namespace tessarin
