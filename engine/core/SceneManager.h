#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace engine {

class Scene;

// A scene load in progress. Progress climbs to 0.9 while loading; with
// activation held back it stays there until allowSceneActivation is set, and
// the scene is activated at the end of a later frame.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    Event<AsyncOperation*> completed;

private:
    friend class SceneManager;
    friend class Application;
    float progress_ = 0.0f;
    bool done_ = false;
    int buildIndex_ = -1;
    int framesLoading_ = 0;
};

// Scenes by build index and name. A scene is a builder that creates its root
// objects; loading replaces the active scene at the end of the frame, keeping
// the objects that survive scene loads.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    static void Register(int buildIndex, std::string name, Builder builder);
    static bool IsRegistered(int buildIndex);
    static int BuildIndexOf(std::string_view name);  // -1 when unknown

    static void LoadScene(int buildIndex);
    static void LoadScene(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

    static Scene* GetActiveScene();
    // The scene that holds the objects surviving scene loads.
    static Scene* GetSurvivorScene();
    static int sceneCountInBuildSettings();

    // Raised after a scene has been built and activated.
    static Event<Scene*>& sceneLoaded();
};

} // namespace engine
