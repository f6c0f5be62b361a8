#pragma once
// Base of every behaviour attached to a GameObject. The engine calls the
// lifecycle entry points at fixed moments:
//   OnCreate   once, when the object is first active (or when added to an active object)
//   OnEnable   each time the component becomes enabled on an active object
//   Start      once, before its first Update
//   Update     each frame, LateUpdate late in each frame
//   OnDisable  each time it stops being enabled and active
//   OnDestroy  once, when it or its object is destroyed
// A failure escaping any of them is logged and the frame goes on.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Task.h"
#include "engine/scene/Object.h"

namespace tessarin {

class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    // Copies carry authored values only; engine state starts fresh.
    Component(const Component& other) : Object(other), _enabled(other._enabled) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject& Owner() const { return *_owner; }
    Transform& GetTransform() const;
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return _enabledState; }
    // Its Start has run (it runs before the first Update).
    bool Started() const { return _started; }

    template <typename T>
    Ref<T> GetComponent() const;

    // Runs the task up to its first wait now; the frame loop resumes it later.
    TaskId StartTask(Task task, const char* label = "");
    void StopTask(TaskId id) const;
    void StopAllTasks() const;

    // A readable name for the log: the dynamic type.
    std::string TypeName() const;

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class ComponentRegistry;
    friend class CloneAccess;
    friend void DestroyImmediate(GameObject&);
    friend void DestroyImmediate(Component&);
    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    // Engine side of the lifecycle; each guards the call and logs failures.
    void CallCreate();
    void RefreshEnabledState();
    void CallDestroy();

    GameObject* _owner = nullptr;
    Cloner _cloner = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _started = false;
    bool _enabledState = false;
    bool _destroyed = false;
    std::int64_t _registryIndex = -1;
};

// The live components, in creation order, that the frame loop walks.
class ComponentRegistry {
public:
    static void Add(Component* component);
    static void Remove(Component* component);
    static void RunStartAndUpdate();
    static void RunLateUpdate();
    static std::size_t Count();

private:
    static void Compact();
};

}  // namespace tessarin
