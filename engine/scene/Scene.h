#pragma once
// Scenes registered by name with a builder, loaded in place of all others or
// in addition, in the background.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace tessarin {

class GameObject;

class Scene {
public:
    const std::string& Name() const { return _name; }
    std::vector<GameObject*> RootGameObjects() const;
    std::size_t RootCount() const { return _roots.size(); }
    ~Scene();

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;
    friend class SceneGraph;
    friend class SceneAccess;
    friend class CloneAccess;
    friend void DestroyImmediate(GameObject&);
    friend void DontDestroyOnLoad(GameObject&);
    explicit Scene(std::string name);
    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

// A background load: done once the scene's objects exist.
class AsyncOperation {
public:
    bool IsDone() const { return _done; }
    Event<> Completed;

private:
    friend class SceneManager;
    bool _done = false;
};

class SceneManager {
public:
    // The builder creates the scene's objects; it runs with the new scene
    // receiving every object created at the root.
    using Builder = std::function<void()>;

    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    // Replaces every loaded scene (objects kept with DontDestroyOnLoad stay)
    // at the start of the next frame.
    static void LoadScene(const std::string& name);
    // Builds the scene in addition to the loaded ones, in a later frame.
    static std::shared_ptr<AsyncOperation> LoadSceneAdditiveAsync(const std::string& name);
    // Replaces every loaded scene now (start-up, tests).
    static void LoadSceneNow(const std::string& name);

    static Scene* GetSceneByName(const std::string& name);
    // The first loaded scene: where objects created at run time go.
    static Scene* ActiveScene();
    static std::size_t SceneCount();
    // Every loaded scene in load order, the survivors' scene last.
    static std::vector<Scene*> LoadedScenes();
    static Scene& DontDestroyOnLoadScene();

    // Raised after a scene's builder has run through.
    static Event<Scene&>& SceneLoaded();
    // What the first builder to throw said (empty if none did). A failed
    // build leaves no scene behind, cancels pending loads and quits the
    // application after the frame.
    static const std::string& BuildFailure();

    // The frame loop's stage: pending loads.
    static void ProcessLoads();
    // Destroys every scene, survivors included, and forgets pending loads.
    static void UnloadAll();

    // Where a new root object goes.
    static Scene& SceneForNewObjects();
};

}  // namespace tessarin
