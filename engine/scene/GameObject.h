#pragma once
// A named object in a scene: transform, tag, layer, active flag, components.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace tessarin {

class Scene;
class Template;

class GameObject : public Object {
public:
    // A new active object at the scene root (or under `parent`), in the scene
    // being built, else the active scene.
    static Ref<GameObject> Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    // The scene of this object's root; nullptr for template objects.
    Scene* GetScene() const;
    bool IsTemplate() const { return _isTemplate; }
    bool IsBeingDestroyed() const { return _beingDestroyed; }
    // Destroy was called on this object or one above it: it goes at the end of
    // the frame, and is no longer drawn in the meantime.
    bool IsDestroyPending() const;

    template <typename T, typename... Args>
    Ref<T> AddComponent(Args&&... args);
    template <typename T>
    Ref<T> GetComponent() const;
    template <typename T>
    std::vector<Ref<T>> GetComponents() const;
    // Depth first, this object included.
    template <typename T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
    // This object, then its parents.
    template <typename T>
    Ref<T> GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend class Template;
    friend class SceneGraph;
    friend class CloneAccess;
    friend void Destroy(GameObject&);
    friend void DestroyImmediate(GameObject&);
    friend void DestroyImmediate(Component&);
    friend void DontDestroyOnLoad(GameObject&);
    friend Ref<GameObject> Instantiate(const GameObject&, Transform*);
    GameObject(std::string name, bool isTemplate);
    // Puts a new object under `parent` (or at the root of the scene taking new objects) and brings it to
    // life.
    static Ref<GameObject> Adopt(std::unique_ptr<GameObject> object, Transform* parent);

    Component& Attach(std::unique_ptr<Component> component, Component::Cloner cloner);
    void RefreshActiveInHierarchy();

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _isTemplate = false;
    bool _beingDestroyed = false;
    bool _destroyQueued = false;
    Scene* _scene = nullptr;  // for roots only
    Transform _transform{*this};
    std::vector<std::unique_ptr<Component>> _components;
};

// An authored object that is never live itself, only cloned into scenes. Its
// components get no lifecycle calls.
class Template {
public:
    static std::shared_ptr<Template> Create(std::string name);
    GameObject& Root() const { return *_root; }
    ~Template();

private:
    Template() = default;
    std::unique_ptr<GameObject> _root;
};

// Clones an object (live or template) with its components, their values and
// its children. References between objects inside the original are pointed
// at the matching copies. The copy keeps the original's local placement.
Ref<GameObject> Instantiate(const GameObject& original, Transform* parent = nullptr);
Ref<GameObject> Instantiate(const Template& original, Transform* parent = nullptr);

// Destroys at the end of the frame (after late updates and end-of-frame tasks).
void Destroy(GameObject& object);
void Destroy(Component& component);
template <typename T>
void Destroy(const Ref<T>& object) {
    if (T* live = object.Get()) Destroy(*live);
}
// Destroys now: OnDisable and OnDestroy run, then every handle reads absent.
void DestroyImmediate(GameObject& object);
void DestroyImmediate(Component& component);
// Keeps a root object alive across LoadScene.
void DontDestroyOnLoad(GameObject& object);

// Lookups across every loaded scene, active objects only.
Ref<GameObject> FindWithTag(const std::string& tag);
std::vector<Ref<GameObject>> FindGameObjectsWithTag(const std::string& tag);
Ref<GameObject> FindGameObject(const std::string& name);
template <typename T>
Ref<T> FindObjectOfType();
template <typename T>
std::vector<Ref<T>> FindObjectsOfType();

// Layers by name, as the physics and cameras select them.
class LayerMask {
public:
    // Gives each new name the next free layer; "Default" is 0. Up to 32 layers.
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    static std::uint32_t GetMask(std::initializer_list<const char*> names);
};

// Walks every object of every loaded scene (not templates), depth first.
class SceneGraph {
public:
    template <typename F>
    static void ForEach(F&& visit, bool includeInactive);
    static std::vector<GameObject*> AllObjects(bool includeInactive);
    // Runs the destruction queued with Destroy; the frame loop calls it.
    static void FlushDestroyQueue();
};

// ---- template definitions ----

template <typename T, typename... Args>
Ref<T> GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    Component::Cloner cloner = nullptr;
    if constexpr (std::is_copy_constructible_v<T>)
        cloner = [](const Component& source) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(source));
        };
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component), cloner);
    return Ref<T>(raw);
}

template <typename T>
Ref<T> GameObject::GetComponent() const {
    for (const auto& component : _components)
        if (component && !component->_destroyed)
            if (auto* match = dynamic_cast<T*>(component.get())) return Ref<T>(match);
    return nullptr;
}

template <typename T>
std::vector<Ref<T>> GameObject::GetComponents() const {
    std::vector<Ref<T>> found;
    for (const auto& component : _components)
        if (component && !component->_destroyed)
            if (auto* match = dynamic_cast<T*>(component.get())) found.emplace_back(match);
    return found;
}

template <typename T>
Ref<T> GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy && !_isTemplate) return nullptr;
    if (auto own = GetComponent<T>()) return own;
    for (const auto& child : _transform._children)
        if (auto found = child->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <typename T>
std::vector<Ref<T>> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Ref<T>> found;
    if (!includeInactive && !_activeInHierarchy && !_isTemplate) return found;
    for (auto& own : GetComponents<T>()) found.push_back(own);
    for (const auto& child : _transform._children)
        for (auto& below : child->GetComponentsInChildren<T>(includeInactive)) found.push_back(below);
    return found;
}

template <typename T>
Ref<T> GameObject::GetComponentInParent() const {
    for (const Transform* at = &_transform; at; at = at->Parent())
        if (auto found = at->Owner().GetComponent<T>()) return found;
    return nullptr;
}

template <typename T>
Ref<T> Component::GetComponent() const {
    return _owner->GetComponent<T>();
}

template <typename F>
void SceneGraph::ForEach(F&& visit, bool includeInactive) {
    for (GameObject* object : AllObjects(includeInactive)) visit(*object);
}

template <typename T>
Ref<T> FindObjectOfType() {
    for (GameObject* object : SceneGraph::AllObjects(false))
        if (auto found = object->GetComponent<T>()) return found;
    return nullptr;
}

template <typename T>
std::vector<Ref<T>> FindObjectsOfType() {
    std::vector<Ref<T>> all;
    for (GameObject* object : SceneGraph::AllObjects(false))
        for (auto& found : object->GetComponents<T>()) all.push_back(found);
    return all;
}

}  // namespace tessarin
