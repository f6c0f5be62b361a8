/*
 * Takes components from OnCreate through enabling, Start and the frame updates to OnDestroy, and
 * keeps the list that the frame stages walk. CallCreate enters a component, RefreshEnabledState
 * derives its enabled state from its own flag and its owner's activity, and the stages visit those
 * in that state. Removal leaves a null slot, so hooks may create and destroy components during a
 * walk; Compact closes the gaps afterwards.
 */
#include "engine/scene/Component.h"

#include <typeinfo>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace tessarin {
namespace {

// The pointers do not own. holes counts the null slots, and a component's _registryIndex is its
// slot, negative once removed.
struct Registry {
    std::vector<Component*> live;
    std::size_t holes = 0;
    int walking = 0;  // > 0 while a stage iterates; compaction waits
};

Registry& R() {
    static auto* registry = new Registry();  // process-long: components may die during exit
    return *registry;
}

// A throwing hook is logged and goes no further, so the other components still get their turn.
template <typename F>
void Guarded(Component& component, const char* stage, F&& call) {
    try {
        call();
    } catch (const std::exception& failure) {
        Log::Exception(failure, std::string(stage) + " of " + component.TypeName() + " on '" +
                                    component.Owner().Name() + "'");
    } catch (...) {
        Log::UnknownException(std::string(stage) + " of " + component.TypeName());
    }
}

}  // namespace

Component::~Component() {
    TaskScheduler::StopAllOf(this);
    // Returns at once when CallDestroy has already removed it.
    ComponentRegistry::Remove(this);
}

Transform& Component::GetTransform() const {
    return _owner->GetTransform();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    RefreshEnabledState();
}

// The component's own enabled flag does not matter here, only its object's activity. 0 means no
// task was started.
TaskId Component::StartTask(Task task, const char* label) {
    if (_destroyed || !_owner->ActiveInHierarchy()) {
        // An inactive object's tasks are stopped, so this one would never run.
        Log::Error("StartTask(" + std::string(label) + ") on inactive " + TypeName() + " on '" +
                   _owner->Name() + "'");
        return 0;
    }
    return TaskScheduler::Start(std::move(task), this, label);
}

void Component::StopTask(TaskId id) const {
    TaskScheduler::Stop(id);
}
void Component::StopAllTasks() const {
    TaskScheduler::StopAllOf(this);
}

std::string Component::TypeName() const {
    return Log::Demangle(typeid(*this).name());
}

// OnEnable does not follow from here; it takes a RefreshEnabledState after this.
void Component::CallCreate() {
    if (_created || _destroyed) return;
    _created = true;
    ComponentRegistry::Add(this);
    Guarded(*this, "OnCreate", [this] { OnCreate(); });
}

void Component::RefreshEnabledState() {
    const bool should = _created && !_destroyed && _enabled && _owner->ActiveInHierarchy();
    if (should == _enabledState) return;
    // Stored before the hook, so a SetEnabled inside it compares against the new state.
    _enabledState = should;
    if (should) {
        Guarded(*this, "OnEnable", [this] { OnEnable(); });
    } else {
        Guarded(*this, "OnDisable", [this] { OnDisable(); });
    }
}

void Component::CallDestroy() {
    if (_destroyed) return;
    if (_enabledState) {
        _enabledState = false;
        Guarded(*this, "OnDisable", [this] { OnDisable(); });
    }
    // Comes after OnDisable, which could still start a task. From the next line on StartTask
    // refuses, so OnDestroy cannot leave one behind.
    TaskScheduler::StopAllOf(this);
    _destroyed = true;
    if (_created) Guarded(*this, "OnDestroy", [this] { OnDestroy(); });
    ComponentRegistry::Remove(this);
}

void ComponentRegistry::Add(Component* component) {
    component->_registryIndex = static_cast<std::int64_t>(R().live.size());
    R().live.push_back(component);
}

void ComponentRegistry::Remove(Component* component) {
    if (component->_registryIndex < 0) return;
    R().live[static_cast<std::size_t>(component->_registryIndex)] = nullptr;
    component->_registryIndex = -1;
    ++R().holes;
}

void ComponentRegistry::Compact() {
    auto& registry = R();
    // Moving entries during a walk would shift components to slots already passed, and they would
    // miss their turn.
    if (registry.walking > 0 || registry.holes == 0) return;
    std::size_t write = 0;
    for (Component* component : registry.live) {
        if (!component) continue;
        // write never overtakes the read position, so this works in place: [A, null, C] becomes
        // [A, C], with C's index going from 2 to 1.
        registry.live[write] = component;
        component->_registryIndex = static_cast<std::int64_t>(write);
        ++write;
    }
    registry.live.resize(write);
    registry.holes = 0;
}

void ComponentRegistry::RunStartAndUpdate() {
    auto& registry = R();
    ++registry.walking;
    // Components created during this stage start and update next frame.
    const std::size_t count = registry.live.size();
    // Starts have a pass of their own, so all of them come before this frame's first Update.
    // Walking by index matters: a hook that adds a component may reallocate the list.
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = registry.live[i];
        if (!component || !component->_enabledState || component->_started) continue;
        // Set before the call, so a Start that throws is not repeated.
        component->_started = true;
        Guarded(*component, "Start", [component] { component->Start(); });
    }
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = registry.live[i];
        if (!component || !component->_enabledState || !component->_started) continue;
        Guarded(*component, "Update", [component] { component->Update(); });
    }
    --registry.walking;
    Compact();
}

void ComponentRegistry::RunLateUpdate() {
    auto& registry = R();
    ++registry.walking;
    const std::size_t count = registry.live.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = registry.live[i];
        // A component enabled after the Start pass has not started yet and waits for the next
        // frame.
        if (!component || !component->_enabledState || !component->_started) continue;
        Guarded(*component, "LateUpdate", [component] { component->LateUpdate(); });
    }
    --registry.walking;
    Compact();
}

std::size_t ComponentRegistry::Count() {
    return R().live.size() - R().holes;
}

}  // namespace tessarin
