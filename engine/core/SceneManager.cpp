/*
 * Keeps the table of scene builders and turns load calls into queued requests. A load by name is
 * resolved to a build index, checked against the table and appended to the application's pending
 * loads; no builder runs here. The application later fetches the builder through FindSceneBuilder,
 * so a scene must be registered before its load is requested.
 */
#include "engine/core/SceneManager.h"

#include <map>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
struct SceneEntry {
    std::string name;
    SceneManager::Builder builder;
};
// Built on first use, so scenes can register from static initialisers in whatever order those run.
std::map<int, SceneEntry>& Entries() {
    static std::map<int, SceneEntry> entries;
    return entries;
}
} // namespace

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
    // Registering an index again replaces both its name and its builder.
    Entries()[buildIndex] = SceneEntry{std::move(name), std::move(builder)};
}

bool SceneManager::IsRegistered(int buildIndex) { return Entries().count(buildIndex) > 0; }

int SceneManager::BuildIndexOf(std::string_view name) {
    // The map is walked in ascending index order, so if two scenes share a name the lowest index
    // wins.
    for (const auto& [index, entry] : Entries())
        if (entry.name == name) return index;
    return -1;
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Entries().size()); }

void SceneManager::LoadScene(int buildIndex) {
    if (!IsRegistered(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
        return;
    }
    // The null operation marks a load that nobody tracks; LoadSceneAsync queues a real one.
    Application::Get().pendingLoads_.push_back({buildIndex, nullptr});
}

void SceneManager::LoadScene(std::string_view name) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
        return;
    }
    LoadScene(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (!IsRegistered(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    // The queue and the caller share the operation, so the caller may drop its pointer without
    // ending the load.
    Application::Get().pendingLoads_.push_back({buildIndex, op});
    // Callers must check for null, which is what an unregistered scene gives.
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
        return nullptr;
    }
    return LoadSceneAsync(index);
}

Scene* SceneManager::GetActiveScene() { return Application::Get().activeScene(); }
Scene* SceneManager::GetSurvivorScene() { return Application::Get().survivorScene(); }

Event<Scene*>& SceneManager::sceneLoaded() {
    static Event<Scene*> event;
    return event;
}

// The builder of a build index, for the application's load step.
const SceneManager::Builder* FindSceneBuilder(int buildIndex, std::string* name) {
    auto it = Entries().find(buildIndex);
    if (it == Entries().end()) return nullptr;
    if (name) *name = it->second.name;
    // Points into the table: std::map keeps entries in place as others are added, but registering
    // this index again changes the builder behind the pointer.
    return &it->second.builder;
}

} // namespace engine
