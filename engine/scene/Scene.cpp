/*
 * Keeps the registry of scene builders and the scenes built from them, and decides which scene
 * owns each new root object. Requests go into a pending queue; ProcessLoads drains it once per
 * frame, first replacing everything if a replacing load was asked for, then adding background
 * scenes that have waited a frame. Build sets the shared building pointer while a builder runs,
 * and SceneForNewObjects reads it to route objects. Survivors and the fallback live outside the
 * loaded list, so replacing scenes never destroys the survivors.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace tessarin {
namespace {

struct PendingLoad {
    std::string name;
    bool additive;
    // Compared with the current frame in ProcessLoads to hold back additive loads; replacing loads
    // ignore it.
    std::int64_t requestedFrame;
    // Null for replacing loads, which nobody can wait on.
    std::shared_ptr<AsyncOperation> operation;
};

struct Scenes {
    std::map<std::string, SceneManager::Builder> builders;
    std::vector<std::unique_ptr<Scene>> loaded;  // in load order
    std::unique_ptr<Scene> survivors;
    std::unique_ptr<Scene> fallback;  // objects created while nothing is loaded
    // Takes precedence over every other scene for new root objects; set while a scene is built or
    // torn down, null otherwise.
    Scene* building = nullptr;
    std::vector<PendingLoad> pending;
    Event<Scene&> sceneLoaded;
    std::string buildFailure;
};

Scenes& S() {
    // Never destroyed: objects left at exit must not outlive the registries they unregister from.
    static auto* scenes = new Scenes();
    return *scenes;
}

}  // namespace

// Scene's constructor is private and this class is its friend. New hands ownership to the loaded
// list, while Make leaves it with the caller, for scenes that must not count as loaded.
class SceneAccess {
public:
    static Scene* New(const std::string& name) {
        S().loaded.push_back(std::unique_ptr<Scene>(new Scene(name)));
        return S().loaded.back().get();
    }
    static std::unique_ptr<Scene> Make(const std::string& name) {
        return std::unique_ptr<Scene>(new Scene(name));
    }
};

Scene::Scene(std::string name) : _name(std::move(name)) {}
// Defined here because destroying the owned roots needs the full GameObject type, which the header
// only declares.
Scene::~Scene() = default;

// Returns a snapshot, so the caller can iterate while roots are added or removed, but a pointer in
// it does not keep its object alive.
std::vector<GameObject*> Scene::RootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& root : _roots) roots.push_back(root.get());
    return roots;
}

void SceneManager::Register(const std::string& name, Builder builder) {
    // Registering a name again replaces its builder.
    S().builders[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) {
    return S().builders.count(name) != 0;
}

namespace {

// Makes an unknown name fail in the caller that asked for it, not in a later frame when the queue
// is processed.
void RequireRegistered(const std::string& name) {
    if (!SceneManager::IsRegistered(name))
        throw std::invalid_argument("no scene named '" + name + "' is registered");
}

void DestroyScene(Scene& scene) {
    // Destroy each root now; callbacks may create objects, so loop until empty.
    while (scene.RootCount() > 0) DestroyImmediate(*scene.RootGameObjects().front());
}

// A scene whose builder throws is taken down again and never announced: half
// of a scene (no bar, no pause, nothing that answers) is no place to leave a
// player. The application quits after this frame with the failure on record.
bool Build(const std::string& name) {
    // The scene joins the loaded list before its builder runs, so code in the builder can already
    // find it by name.
    Scene* scene = SceneAccess::New(name);
    Scene* previous = S().building;
    S().building = scene;
    std::string failure;
    try {
        S().builders.at(name)();
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "unknown failure";
    }
    if (!failure.empty()) {
        // The building pointer still names this scene here, so objects created by destruction
        // callbacks land in it and are caught by the loop. It is put back before the scene is
        // freed, so it never dangles.
        DestroyScene(*scene);
        S().building = previous;
        std::erase_if(S().loaded,
                      [scene](const std::unique_ptr<Scene>& loaded) { return loaded.get() == scene; });
        Log::Error("scene '" + name + "' could not be built: " + failure);
        // The first failure is kept; later ones are only logged.
        if (S().buildFailure.empty()) S().buildFailure = failure;
        S().pending.clear();
        Application::Quit();
        return false;
    }
    S().building = previous;
    // Listeners run with the building pointer already restored. After an additive load of B beside
    // A, a root object created by a listener therefore goes to A, the first loaded scene.
    S().sceneLoaded.Invoke(*scene);
    return true;
}

void ReplaceAll(const std::string& name) {
    // Unload from the newest: additive scenes usually depend on the first.
    while (!S().loaded.empty()) {
        // Taken out of the list first, so lookups made by destruction callbacks no longer find a
        // scene that is going away. The Scene itself is freed at the end of the pass, after the
        // building pointer is cleared.
        std::unique_ptr<Scene> scene = std::move(S().loaded.back());
        S().loaded.pop_back();
        S().building = scene.get();  // objects created while unloading die with it
        DestroyScene(*scene);
        S().building = nullptr;
    }
    // Nothing is loaded or building at this point, so objects created by these callbacks return to
    // the fallback and the loop destroys them too.
    if (S().fallback) DestroyScene(*S().fallback);
    Build(name);
}

}  // namespace

void SceneManager::LoadScene(const std::string& name) {
    RequireRegistered(name);
    S().pending.push_back({name, false, Time::FrameCount(), nullptr});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAdditiveAsync(const std::string& name) {
    RequireRegistered(name);
    auto operation = std::make_shared<AsyncOperation>();
    S().pending.push_back({name, true, Time::FrameCount(), operation});
    return operation;
}

// Does not touch the queue: loads already pending still run at the next ProcessLoads, unless this
// build fails and clears them.
void SceneManager::LoadSceneNow(const std::string& name) {
    RequireRegistered(name);
    ReplaceAll(name);
}

void SceneManager::ProcessLoads() {
    auto& pending = S().pending;
    // A load in place of all cancels the background loads asked for before it.
    auto lastSingle =
        std::find_if(pending.rbegin(), pending.rend(), [](const PendingLoad& p) { return !p.additive; });
    if (lastSingle != pending.rend()) {
        // Copied because the erase below destroys the entry, and the builder may queue more loads.
        const std::string name = lastSingle->name;
        // base() is one past the entry found, so the replacing load goes too. With A additive, B
        // replacing, C additive, B is at index 1, the range 0 to 2 is erased and C stays. The
        // operations of cancelled loads never become done.
        pending.erase(pending.begin(), lastSingle.base());
        ReplaceAll(name);
    }
    // Background loads come alive at least one frame after they were asked for.
    const std::int64_t frame = Time::FrameCount();
    // Due loads are moved out before any is built, since builders and listeners may add to the
    // queue and a failed build clears it.
    std::vector<PendingLoad> due;
    std::erase_if(pending, [&](PendingLoad& p) {
        // A load asked for in frame 10 is built in frame 11 at the earliest. A replacing load
        // queued by the builder just run waits for the next call.
        if (!p.additive || p.requestedFrame >= frame) return false;
        due.push_back(std::move(p));
        return true;
    });
    for (auto& load : due) {
        // A failed build has asked the application to quit, so the remaining due loads are dropped
        // as well.
        if (!Build(load.name)) return;
        // Set before the event, so listeners see IsDone as true.
        load.operation->_done = true;
        load.operation->Completed.Invoke();
    }
}

// With duplicate names the one loaded first is returned; the fallback and survivors' scenes are
// not searched.
Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (const auto& scene : S().loaded)
        if (scene->Name() == name) return scene.get();
    return nullptr;
}

Scene* SceneManager::ActiveScene() {
    return S().loaded.empty() ? nullptr : S().loaded.front().get();
}

// Leaves out the fallback and survivors' scenes, so it can be less than the size of LoadedScenes.
std::size_t SceneManager::SceneCount() {
    return S().loaded.size();
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> scenes;
    if (S().fallback) scenes.push_back(S().fallback.get());
    for (const auto& scene : S().loaded) scenes.push_back(scene.get());
    if (S().survivors) scenes.push_back(S().survivors.get());
    return scenes;
}

Scene& SceneManager::DontDestroyOnLoadScene() {
    if (!S().survivors) S().survivors = SceneAccess::Make("DontDestroyOnLoad");
    return *S().survivors;
}

Event<Scene&>& SceneManager::SceneLoaded() {
    return S().sceneLoaded;
}

Scene& SceneManager::SceneForNewObjects() {
    if (S().building) return *S().building;
    if (!S().loaded.empty()) return *S().loaded.front();
    if (!S().fallback) S().fallback = SceneAccess::Make("Untitled");
    return *S().fallback;
}

const std::string& SceneManager::BuildFailure() {
    return S().buildFailure;
}

void SceneManager::UnloadAll() {
    S().pending.clear();
    S().buildFailure.clear();
    while (!S().loaded.empty()) {
        std::unique_ptr<Scene> scene = std::move(S().loaded.back());
        S().loaded.pop_back();
        S().building = scene.get();
        DestroyScene(*scene);
        S().building = nullptr;
    }
    for (auto* extra : {&S().survivors, &S().fallback}) {
        if (!*extra) continue;
        Scene* scene = extra->get();
        // Keeps objects created by callbacks in the scene being emptied; otherwise, with nothing
        // loaded, they would go to the fallback.
        S().building = scene;
        DestroyScene(*scene);
        S().building = nullptr;
        extra->reset();
    }
}

}  // namespace tessarin
