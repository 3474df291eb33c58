#include "engine/core/GameObject.h"

#include <deque>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Passkey, std::string n) { name = std::move(n); }

GameObject::~GameObject() {
    // Children go first (they live in the transform), then the other
    // components in reverse order of addition, the transform last.
    if (transform_) transform_->children_.clear();
    while (components_.size() > 1) {
        ComponentsChanged();  // before the component's own destructor can ask
        components_.pop_back();
    }
    ComponentsChanged();
    components_.clear();
}

void GameObject::ComponentsChanged() {
    ++componentsVersion_;
    typed_.fill(TypedAnswer{});
    receiverIds_.fill(0);
    for (size_t r = 0; r < kKeptLists; ++r) KeptReceivers(r) = ReceiverList{};
    recency_ = kFreshRecency;  // the next message learnt takes the list beside the flags
}

size_t GameObject::LearnReceivers(MessageId id) {
    ReceiverList found;
    ReceiverPlaces places{};
    // Places are kept in a byte; a longer list is not kept.
    if (components_.size() > 255) return kKeptLists;
    size_t count = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (MessageThunk thunk = c->Messages().Find(id)) {
            if (count == kKeptReceivers) return kKeptLists;
            places[count] = static_cast<uint8_t>(i);
            found.component[count] = c;
            found.thunk[count] = thunk;
            ++count;
        }
    }
    // The list used longest ago is the one a new message takes.
    const size_t list = recency_ >> 4;
    UseReceivers(list);
    receiverIds_[list] = id;
    receiverSizes_[list] = static_cast<uint8_t>(components_.size());
    KeptReceivers(list) = found;
    KeptPlaces(list) = places;
    return list;
}

int GameObject::ChildCount() const { return transform_->childCount(); }
GameObject* GameObject::ChildAt(int index) const { return transform_->children_[static_cast<size_t>(index)].get(); }
GameObject* GameObject::ParentObject() const {
    Transform* p = transform_->parent();
    return p ? p->gameObject() : nullptr;
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return CreateWith<Transform>(std::move(name), parent);
}

GameObject* GameObject::Place(std::unique_ptr<GameObject> go, Transform* parent) {
    GameObject* raw = go.get();
    if (parent) {
        raw->scene_ = parent->gameObject()->scene_;
        raw->transform_->parent_ = parent;
        raw->transform_->ForgetWorldPlacement();  // world values read before it had a parent
        parent->children_.push_back(std::move(go));
    } else {
        Scene* scene = Application::Get().activeScene();
        raw->scene_ = scene;
        scene->roots_.push_back(std::move(go));
    }
    raw->RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
    return raw;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    const Transform* parent = transform_->parent();
    RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
    const bool active = parentActive && activeSelf_;
    if (active == activeInHierarchy_) return;
    activeInHierarchy_ = active;
    // Components added by these callbacks get their own callbacks when added.
    const size_t count = components_.size();
    for (size_t i = 0; i < count && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (active && !c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        c->RefreshLive();
        if (activeInHierarchy_ != active) return;  // a callback flipped us again
    }
    for (size_t i = 0; i < transform_->children_.size(); ++i)
        transform_->children_[i]->RefreshActive(activeInHierarchy_);
}

void GameObject::SetLayerRecursively(int newLayer) {
    layer = newLayer;
    for (auto& child : transform_->children_) child->SetLayerRecursively(newLayer);
}

Component* GameObject::Adopt(std::unique_ptr<Component> c, uint8_t mask) {
    Component* raw = c.get();
    raw->Attach(this, mask);
    components_.push_back(std::move(c));
    ComponentsChanged();
    if (activeInHierarchy_ && !freeing_) {
        raw->awoken_ = true;
        raw->Awake();
        raw->RefreshLive();
    }
    return raw;
}

Component* GameObject::AddComponent(std::string_view className) {
    const ComponentRegistry::Entry* entry = ComponentRegistry::Find(className);
    if (!entry) {
        Log::Error("unknown component class: " + std::string(className));
        return nullptr;
    }
    return Adopt(entry->create(), entry->callbackMask);
}

void GameObject::Dispatch(MessageId id, MessageArg* arg, Route route) {
    if (!activeInHierarchy_) return;
    // Components added during dispatch are not called; removed ones are
    // skipped. A kept list was learnt from the list as it is now, so its
    // length is the list's.
    size_t list = 0;
    while (list < kKeptLists && receiverIds_[list] != id) ++list;
    if (list < kKeptLists) UseReceivers(list);
    else list = LearnReceivers(id);
    const bool kept = list < kKeptLists;
    const size_t count = kept ? receiverSizes_[list] : components_.size();
    size_t next = 0;  // where a walk of the live list goes on
    if (kept) {
        // Copies: a receiver may send another message here and evict the list.
        const ReceiverList receivers = KeptReceivers(list);
        const ReceiverPlaces places = KeptPlaces(list);
        const uint32_t version = componentsVersion_;
        next = count;
        for (size_t k = 0; k < kKeptReceivers && receivers.component[k]; ++k) {
            // The list is as learnt until the version moves: its component is the one at its place.
            receivers.thunk[k](receivers.component[k], arg);
            if (componentsVersion_ != version) {
                // The list changed under the walk: on as the live walk would.
                next = places[k] + 1u;
                break;
            }
        }
    }
    for (size_t i = next; i < count && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (MessageThunk thunk = c->Messages().Find(id)) thunk(c, arg);
    }
    if (route == Route::Down) {
        // The children as they were, in a kept list per depth of the walk
        // (a deque keeps each list in place while deeper ones are added).
        thread_local std::deque<std::vector<GameObject*>> kept;
        thread_local size_t depth = 0;
        if (kept.size() <= depth) kept.emplace_back();
        std::vector<GameObject*>& children = kept[depth];
        struct Level {
            size_t& depth;
            std::vector<GameObject*>& list;
            ~Level() {
                list.clear();
                --depth;
            }
        } level{++depth, children};
        children.clear();
        for (auto& child : transform_->children_) children.push_back(child.get());
        Ref<GameObject> self(this);
        for (GameObject* child : children) {
            if (!self) return;
            child->Dispatch(id, arg, route);
        }
    } else if (route == Route::Up) {
        if (Transform* p = transform_->parent()) p->gameObject()->Dispatch(id, arg, route);
    }
}

namespace {
GameObject* FindIn(Transform* t, std::string_view name) {
    if (!t->gameObject()->activeInHierarchy()) return nullptr;
    if (t->gameObject()->name == name) return t->gameObject();
    for (int i = 0; i < t->childCount(); ++i)
        if (GameObject* g = FindIn(t->GetChild(i), name)) return g;
    return nullptr;
}
void CollectTagged(Transform* t, std::string_view tag, std::vector<GameObject*>& out) {
    if (!t->gameObject()->activeInHierarchy()) return;
    if (t->gameObject()->tag == tag) out.push_back(t->gameObject());
    for (int i = 0; i < t->childCount(); ++i) CollectTagged(t->GetChild(i), tag, out);
}
} // namespace

GameObject* GameObject::Find(std::string_view name) {
    Application* app = Application::Current();
    if (!app || name.empty()) return nullptr;
    if (name.front() == '/') name.remove_prefix(1);
    const auto slash = name.find('/');
    for (Scene* scene : app->LoadedScenes()) {
        for (GameObject* root : scene->GetRootGameObjects()) {
            if (slash == std::string_view::npos) {
                if (GameObject* g = FindIn(root->transform(), name)) return g;
                continue;
            }
            // A path names a root first, then children below it.
            if (root->name != name.substr(0, slash)) continue;
            if (Transform* t = root->transform()->Find(name.substr(slash + 1)))
                if (t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    if (Application* app = Application::Current())
        for (Scene* scene : app->LoadedScenes())
            for (GameObject* root : scene->GetRootGameObjects()) CollectTagged(root->transform(), tag, out);
    return out;
}

} // namespace engine
