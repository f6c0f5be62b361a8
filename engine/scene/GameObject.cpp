/*
 * Builds, clones, activates, destroys and looks up scene objects, which live in an ownership tree:
 * a scene owns its roots, and each object owns its children and components. New and cloned objects
 * both enter through Adopt, which links them first and then lets RefreshActiveInHierarchy trigger
 * the lifecycle calls from the top down. Cloning copies a whole subtree silently, redirects the
 * handles inside it, and only then adopts it. Deferred destruction collects weak handles in two
 * queues, which FlushDestroyQueue drains through DestroyImmediate. Layer names sit in a separate
 * table shared by the whole process.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace tessarin {

// ---- cloning context: handles copied during Instantiate ----
namespace detail {
namespace {
// Non-null only while Instantiate is copying a tree on this thread; IsCloning reads it as the
// switch.
thread_local std::vector<RefBase*>* t_copiedRefs = nullptr;
}
// Call only while IsCloning() is true, since the list is not checked here. The recorded address
// must stay valid until Instantiate has retargeted it.
void RegisterCopiedRef(RefBase* ref) {
    t_copiedRefs->push_back(ref);
}
bool IsCloning() {
    return t_copiedRefs != nullptr;
}
}  // namespace detail

namespace {

// Holds weak handles, so an entry whose object was freed before the flush reads null and is
// skipped.
std::vector<Ref<GameObject>>& DestroyQueue() {
    static auto* queue = new std::vector<Ref<GameObject>>();  // process-long: outlives every scene
    return *queue;
}

std::vector<Ref<Component>>& ComponentDestroyQueue() {
    static auto* queue = new std::vector<Ref<Component>>();
    return *queue;
}

// Parents come before their children, so DestroyImmediate runs a parent's callbacks ahead of those
// of its descendants.
void CollectPreOrder(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    Transform& t = object.GetTransform();
    for (std::size_t i = 0; i < t.ChildCount(); ++i) CollectPreOrder(t.GetChild(i).Owner(), out);
}

}  // namespace

GameObject::GameObject(std::string name, bool isTemplate) : _name(std::move(name)), _isTemplate(isTemplate) {}

// The explicit order matters: members are destroyed in reverse declaration order, which would free
// the components before the children held by _transform.
GameObject::~GameObject() {
    // Children first, then components, so that no component outlives its object's subtree.
    _transform._children.clear();
    _components.clear();
}

Ref<GameObject> GameObject::Create(std::string name, Transform* parent) {
    // An object created under a template becomes part of that template and so never goes active.
    const bool isTemplate = parent && parent->Owner().IsTemplate();
    return Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name), isTemplate)), parent);
}

// The object must be linked before the refresh, because its active state depends on its parent and
// callbacks may ask for its parent or scene.
Ref<GameObject> GameObject::Adopt(std::unique_ptr<GameObject> object, Transform* parent) {
    GameObject* raw = object.get();
    if (parent) {
        raw->_transform._parent = parent;
        parent->_children.push_back(std::move(object));
    } else {
        Scene& scene = SceneManager::SceneForNewObjects();
        raw->_scene = &scene;
        scene._roots.push_back(std::move(object));
    }
    raw->RefreshActiveInHierarchy();
    return Ref<GameObject>(raw);
}

void GameObject::SetLayer(int layer) {
    // The range matches the 32 bits of the masks built by LayerMask::GetMask.
    if (layer < 0 || layer > 31) throw ArgumentOutOfRangeError("layer", std::to_string(layer));
    _layer = layer;
}

// Only roots store a scene, so this climbs to the root first. Moving a root to another scene
// therefore needs no update in its descendants.
Scene* GameObject::GetScene() const {
    const Transform* at = &_transform;
    while (at->Parent()) at = at->Parent();
    return at->Owner()._scene;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActiveInHierarchy();
}

// Recomputes the effective state from the parent's, which must already be up to date; hence the
// recursion after this object's own change. If a parent is switched on, a child with _activeSelf
// true follows, while one with _activeSelf false stays inactive along with everything below it.
void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = _transform.Parent();
    const bool should =
        !_isTemplate && !_beingDestroyed && _activeSelf && (!parent || parent->Owner()._activeInHierarchy);
    if (should != _activeInHierarchy) {
        // Stored before the callbacks run, so that a component added from one of them sees the new
        // state in Attach.
        _activeInHierarchy = should;
        // Index loops: a callback may add components or children.
        for (std::size_t i = 0; i < _components.size(); ++i) {
            Component* component = _components[i].get();
            if (!component) continue;
            if (should) component->CallCreate();
            // Deactivation ends the component's tasks, and switching the object on again does not
            // resume them here.
            if (!should) TaskScheduler::StopAllOf(component);
            component->RefreshEnabledState();
        }
    }
    for (std::size_t i = 0; i < _transform._children.size(); ++i)
        _transform._children[i]->RefreshActiveInHierarchy();
}

// On an inactive object only the ownership is recorded; OnCreate and OnEnable wait for
// RefreshActiveInHierarchy. The owner is set first because callbacks reach it through Owner(). A
// null cloner marks a type that cannot be copied, which makes Instantiate throw.
Component& GameObject::Attach(std::unique_ptr<Component> component, Component::Cloner cloner) {
    Component* raw = component.get();
    raw->_owner = this;
    raw->_cloner = cloner;
    _components.push_back(std::move(component));
    if (_activeInHierarchy) {
        raw->CallCreate();
        raw->RefreshEnabledState();
    }
    return *raw;
}

// ---- templates ----

std::shared_ptr<Template> Template::Create(std::string name) {
    std::shared_ptr<Template> result(new Template());
    // Built directly instead of through Adopt, so the root belongs to the Template and enters no
    // scene.
    result->_root.reset(new GameObject(std::move(name), true));
    return result;
}

Template::~Template() = default;

// ---- cloning ----

namespace {

// Maps the identity cell of each original object and component to the cell of its copy.
struct CloneMaps {
    std::unordered_map<const detail::ObjectCell*, std::shared_ptr<detail::ObjectCell>> cells;
};

std::unique_ptr<GameObject> CloneTree(const GameObject& original, bool isTemplate, CloneMaps& maps);

}  // namespace

class CloneAccess {
public:
    // Copies one object and, through CloneTree, its descendants. Fields are written directly and
    // no lifecycle call is made, so the tree stays inert until Adopt.
    static std::unique_ptr<GameObject> Make(const GameObject& original, bool isTemplate, CloneMaps& maps) {
        std::unique_ptr<GameObject> copy(new GameObject(original._name, isTemplate));
        copy->_tag = original._tag;
        copy->_layer = original._layer;
        copy->_activeSelf = original._activeSelf;
        copy->_transform._localPosition = original._transform._localPosition;
        copy->_transform._localRotation = original._transform._localRotation;
        copy->_transform._localScale = original._transform._localScale;
        maps.cells[original.Cell().get()] = copy->Cell();
        for (const auto& component : original._components) {
            // A skipped component gets no map entry, so copied handles to it are left as they are.
            if (!component || component->_destroyed) continue;
            // Throwing here leaves the scene untouched: the partial copy is still held by
            // unique_ptrs and is freed on the way out.
            if (!component->_cloner)
                throw NotImplementedError("component " + component->TypeName() + " on '" + original._name +
                                          "' cannot be cloned");
            // Runs the component's copy constructor, during which its Ref members register
            // themselves for retargeting.
            std::unique_ptr<Component> clone = component->_cloner(*component);
            maps.cells[component->Cell().get()] = clone->Cell();
            // Component's copy constructor leaves owner and cloner null. Setting the cloner again
            // lets the copy be cloned in turn.
            clone->_owner = copy.get();
            clone->_cloner = component->_cloner;
            copy->_components.push_back(std::move(clone));
        }
        for (const auto& child : original._transform._children) {
            std::unique_ptr<GameObject> childCopy = CloneTree(*child, isTemplate, maps);
            childCopy->_transform._parent = &copy->_transform;
            copy->_transform._children.push_back(std::move(childCopy));
        }
        return copy;
    }
};

namespace {
std::unique_ptr<GameObject> CloneTree(const GameObject& original, bool isTemplate, CloneMaps& maps) {
    return CloneAccess::Make(original, isTemplate, maps);
}
}  // namespace

Ref<GameObject> Instantiate(const GameObject& original, Transform* parent) {
    const bool isTemplate = parent && parent->Owner().IsTemplate();
    CloneMaps maps;
    std::vector<detail::RefBase*> copiedRefs;
    std::unique_ptr<GameObject> copy;
    {
        // Ends recording even when cloning throws, and before Adopt, so that handles copied in
        // lifecycle callbacks are not collected.
        struct Scope {
            explicit Scope(std::vector<detail::RefBase*>* refs) { detail::t_copiedRefs = refs; }
            ~Scope() { detail::t_copiedRefs = nullptr; }
        } scope(&copiedRefs);
        copy = CloneAccess::Make(original, isTemplate, maps);
    }
    // Point references into the original's tree at the copies.
    for (detail::RefBase* ref : copiedRefs) {
        // Say A has a child B and a component holding handles to B and to an outside object C. B's
        // cell is in the map, so that handle moves to B's copy; C's is not, so it still points to
        // C. This precedes Adopt so that OnCreate already sees the copies.
        auto it = maps.cells.find(ref->Cell().get());
        if (it != maps.cells.end()) ref->Retarget(it->second);
    }
    return GameObject::Adopt(std::move(copy), parent);
}

Ref<GameObject> Instantiate(const Template& original, Transform* parent) {
    return Instantiate(original.Root(), parent);
}

// ---- destruction ----

bool GameObject::IsDestroyPending() const {
    for (const GameObject* object = this; object;
         object = object->_transform.Parent() ? &object->_transform.Parent()->Owner() : nullptr)
        if (object->_destroyQueued || object->_beingDestroyed) return true;
    return false;
}

// Repeated calls queue the object once. Until the flush it stays active and keeps its place in the
// tree.
void Destroy(GameObject& object) {
    if (object._destroyQueued || object._beingDestroyed) return;
    if (object.IsTemplate()) throw std::invalid_argument("template objects are not destroyed from scenes");
    object._destroyQueued = true;
    DestroyQueue().emplace_back(&object);
}

// Components have no queued flag, so one may be queued twice; the second handle reads null once
// the first has been processed.
void Destroy(Component& component) {
    ComponentDestroyQueue().emplace_back(&component);
}

void DestroyImmediate(GameObject& object) {
    if (object._beingDestroyed) return;
    std::vector<GameObject*> subtree;
    CollectPreOrder(object, subtree);
    // The whole subtree is marked before any callback runs, so a nested DestroyImmediate on a
    // member returns at once and no member can become active again.
    for (GameObject* member : subtree) member->_beingDestroyed = true;
    // A callback may destroy an ancestor and free these objects, so each is reached through a
    // handle instead of the raw pointer.
    std::vector<Ref<GameObject>> handles(subtree.begin(), subtree.end());
    for (auto& handle : handles) {
        GameObject* member = handle.Get();
        if (!member) continue;
        for (std::size_t i = 0; i < member->_components.size(); ++i)
            if (Component* component = member->_components[i].get()) component->CallDestroy();
        // Cleared after the callbacks, which can still read the earlier active state.
        member->_activeInHierarchy = false;
    }
    if (!handles.front()) return;  // a callback already freed it
    // Hand the object over to a local owner, then let it go.
    Transform* parent = object._transform.Parent();
    std::vector<std::unique_ptr<GameObject>>* holder = nullptr;
    if (parent)
        holder = &parent->_children;
    else if (Scene* scene = object._scene)
        holder = &scene->_roots;
    // A template's root has neither parent nor scene, so there is no list to remove it from.
    if (!holder) return;
    auto it = std::find_if(holder->begin(), holder->end(), [&](const auto& p) { return p.get() == &object; });
    if (it == holder->end()) return;
    // Taken out of the list before it is freed, so destructors never run while the list is being
    // erased from.
    std::unique_ptr<GameObject> doomed = std::move(*it);
    holder->erase(it);
    doomed.reset();
}

void DestroyImmediate(Component& component) {
    GameObject& owner = component.Owner();
    // Runs while the component is still attached, so OnDestroy can reach its owner and siblings.
    // The position is looked up afterwards because callbacks may change the list.
    component.CallDestroy();
    auto& list = owner._components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
    if (it != list.end()) {
        std::unique_ptr<Component> doomed = std::move(*it);
        list.erase(it);
    }
}

void SceneGraph::FlushDestroyQueue() {
    // Destroying may queue more (OnDestroy calling Destroy): drain until empty.
    while (!DestroyQueue().empty() || !ComponentDestroyQueue().empty()) {
        // Each pass works on a batch moved out of the queue, so callbacks can queue more without
        // disturbing the loop. The clear() is needed because a moved-from vector has unspecified
        // contents.
        auto components = std::move(ComponentDestroyQueue());
        ComponentDestroyQueue().clear();
        for (auto& component : components)
            if (Component* live = component.Get()) DestroyImmediate(*live);
        auto objects = std::move(DestroyQueue());
        DestroyQueue().clear();
        for (auto& object : objects)
            if (GameObject* live = object.Get()) DestroyImmediate(*live);
    }
}

void DontDestroyOnLoad(GameObject& object) {
    if (object.GetTransform().Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects; '" + object.Name() + "' has a parent");
        return;
    }
    Scene* from = object._scene;
    Scene& to = SceneManager::DontDestroyOnLoadScene();
    if (!from || from == &to) return;
    auto it = std::find_if(from->_roots.begin(), from->_roots.end(),
                           [&](const auto& p) { return p.get() == &object; });
    if (it == from->_roots.end()) return;
    // Only the owning pointer moves. The object keeps its address, so handles and child links stay
    // valid, and no lifecycle call is made.
    to._roots.push_back(std::move(*it));
    from->_roots.erase(it);
    object._scene = &to;
}

// ---- lookups ----

std::vector<GameObject*> SceneGraph::AllObjects(bool includeInactive) {
    std::vector<GameObject*> all;
    // Skipping an inactive object skips its subtree too, which loses nothing because its
    // descendants are inactive as well. Objects merely queued by Destroy are still listed. The
    // lambda receives itself as `self` in order to recurse.
    auto visit = [&](auto& self, GameObject& object) -> void {
        if (!includeInactive && !object.ActiveInHierarchy()) return;
        if (object.IsBeingDestroyed()) return;
        all.push_back(&object);
        Transform& t = object.GetTransform();
        for (std::size_t i = 0; i < t.ChildCount(); ++i) self(self, t.GetChild(i).Owner());
    };
    for (Scene* scene : SceneManager::LoadedScenes())
        for (auto& root : scene->_roots) visit(visit, *root);
    return all;
}

// With several matches, the first in scene order wins, parents before children.
Ref<GameObject> FindWithTag(const std::string& tag) {
    for (GameObject* object : SceneGraph::AllObjects(false))
        if (object->CompareTag(tag)) return Ref<GameObject>(object);
    return nullptr;
}

std::vector<Ref<GameObject>> FindGameObjectsWithTag(const std::string& tag) {
    std::vector<Ref<GameObject>> found;
    for (GameObject* object : SceneGraph::AllObjects(false))
        if (object->CompareTag(tag)) found.emplace_back(object);
    return found;
}

Ref<GameObject> FindGameObject(const std::string& name) {
    for (GameObject* object : SceneGraph::AllObjects(false))
        if (object->Name() == name) return Ref<GameObject>(object);
    return nullptr;
}

// ---- layers ----

namespace {
// An empty entry marks a free layer.
std::array<std::string, 32>& LayerNames() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> initial;
        initial[0] = "Default";
        return initial;
    }();
    return names;
}
}  // namespace

// Looking up an unknown name claims a layer for it. Starting from the initial table, "Enemies"
// gets 1, "Walls" gets 2, and asking for "Enemies" again returns 1. The full search comes first so
// that a known name is not given a second layer.
int LayerMask::NameToLayer(const std::string& name) {
    auto& names = LayerNames();
    for (int i = 0; i < 32; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    for (int i = 1; i < 32; ++i)
        if (names[static_cast<std::size_t>(i)].empty()) {
            names[static_cast<std::size_t>(i)] = name;
            return i;
        }
    throw std::length_error("no free layer for '" + name + "': all 32 are named");
}

std::string LayerMask::LayerToName(int layer) {
    // Out of range gives the same empty result as a layer without a name.
    if (layer < 0 || layer > 31) return "";
    return LayerNames()[static_cast<std::size_t>(layer)];
}

// With "Default" at 0 and "Enemies" at 1, the mask is 1 | 2 = 3. Unknown names are assigned layers
// on the way. The shift is unsigned so that layer 31 fits.
std::uint32_t LayerMask::GetMask(std::initializer_list<const char*> names) {
    std::uint32_t mask = 0;
    for (const char* name : names) mask |= 1u << NameToLayer(name);
    return mask;
}

}  // namespace tessarin
