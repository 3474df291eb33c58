/*
 * Owns a scene's root objects and its systems, and keeps the systems sorted by Order.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <atomic>

#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Roots go first, so the systems still exist while the objects are destroyed.
    roots_.clear();
    systems_.clear();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

size_t Scene::NextSystemSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

void Scene::AddSystem(std::unique_ptr<SceneSystem> system) {
    system->scene = this;
    // A remembered "none" may be wrong once this system joins.
    found_.clear();
    systems_.push_back(std::move(system));
    // Stable, so systems of equal Order keep the order they joined in.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
}

} // namespace engine
