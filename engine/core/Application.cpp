/*
 * Runs the game loop: a frame moves the clock, calls queued starts, takes fixed steps, then runs
 * updates, delayed calls, routines and late updates, and ends with due destroys and scene loading.
 * Components enter the update lists once their Start has been called and leave them by nulling
 * their slot, so a pass in progress keeps its indexes. Callbacks may start, stop or destroy things
 * at nearly any point, so passes fix their length first, take due work out of the shared queues
 * before running it, and hold weak references that they test again after user code. Applications
 * nest: each remembers the one before it and restores it when destroyed.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/LentList.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

// A null result makes BuildScene return with the current scene untouched; otherwise name becomes
// the new scene's name.
const SceneManager::Builder* FindSceneBuilder(int buildIndex, std::string* name);

namespace {
// A function-local static is built on first use, so hooks can be added from other static
// initializers whatever their order. The list is shared by all Application instances.
std::vector<std::function<void()>>& FrameStartHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
// Returns a reference to the slot itself, so the constructor and destructor can assign through it.
Application*& CurrentSlot() {
    static Application* current = nullptr;
    return current;
}
enum Phase { kFramePhase = 0, kFixedPhase = 1, kEndPhase = 2 };
// The values index lists_, a component's updateSlot_ and the bits array in Register, so all of
// them must keep this order.
enum List { kUpdate = 0, kLateUpdate = 1, kFixedUpdate = 2 };

// Wraps one component callback at a time, so a throw costs that callback alone and the rest of the
// pass still runs. Frame hooks, scene systems and scene builders are called outside it.
template <class Fn>
void Guarded(Fn&& fn) {
    // As in the engine, a failing callback is logged and the frame goes on.
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("exception: ") + e.what());
    } catch (...) {
        Log::Error("exception: unknown");
    }
}
} // namespace

Application::Application() {
    // The destructor puts this pointer back, so nested applications must be destroyed in the
    // reverse order of their construction.
    previous_ = CurrentSlot();
    CurrentSlot() = this;
    activeOwned_ = std::make_unique<Scene>("Untitled", -1);
    active_ = activeOwned_.get();
    survivors_ = std::make_unique<Scene>("DontDestroyOnLoad", -2);
    const std::string tags = AssetsRoot() + "/ProjectSettings/TagManager.json";
    if (std::filesystem::exists(tags)) LayerMask::LoadFromFile(tags);
}

// Add hooks outside the hook loop in Frame: it walks the vector by iterator, and growth would
// invalidate that.
void Application::AddFrameStartHook(std::function<void()> hook) { FrameStartHooks().push_back(std::move(hook)); }

// A non-empty environment variable wins, then an assets folder under the working directory, then
// the source tree fixed at build time. The second answer is a relative path, so it holds only
// while the working directory stays the same.
std::string Application::AssetsRoot() {
    if (const char* env = std::getenv("GAME_ASSETS"); env && *env) return env;
    if (std::filesystem::is_directory("assets/ProjectSettings")) return "assets";
    return std::string(GAME_SOURCE_DIR) + "/assets";
}

Application::~Application() {
    // Quit callbacks come first, while both scenes are still whole. The slot is restored last,
    // because callbacks during the teardown may still call Get().
    Shutdown();
    if (active_) TeardownScene(*active_);
    if (survivors_) TeardownScene(*survivors_);
    activeOwned_.reset();
    survivors_.reset();
    routines_.clear();
    CurrentSlot() = previous_;
}

Application* Application::Current() { return CurrentSlot(); }

Application& Application::Get() {
    Application* app = CurrentSlot();
    if (!app) {
        std::fprintf(stderr, "fatal: no engine::Application is running\n");
        std::abort();
    }
    return *app;
}

// The active scene comes first, then the survivors. The result is a small copy of pointers, so it
// must not be kept across a scene load, which replaces the active scene.
Application::SceneList Application::LoadedScenes() const {
    SceneList scenes;
    if (active_) scenes.scenes_[scenes.count_++] = active_;
    if (survivors_) scenes.scenes_[scenes.count_++] = survivors_.get();
    return scenes;
}

// Counts nulled slots too, until the next pass over the list compacts it.
size_t Application::UpdateListSize() const { return lists_[kUpdate].items.size(); }
size_t Application::RoutineCount() const { return routines_.size(); }

// ---- the frame --------------------------------------------------------------

void Application::Frame() { Frame(frameDelta); }

void Application::Frame(float unscaledDelta) {
    auto& c = clock_;
    ++c.frameCount;
    // Hooks see the new frame number but still the times of the previous frame.
    for (auto& hook : FrameStartHooks()) hook();
    c.unscaledDeltaTime = unscaledDelta;
    c.unscaledTime += unscaledDelta;
    c.realtime += unscaledDelta;
    // Scaling comes before the cap, and the unscaled clocks ignore both. With unscaledDelta 0.5,
    // timeScale 2 and maximumDeltaTime 0.25, time advances by 0.25 and unscaledTime by 0.5. At
    // timeScale 0 time stands still, yet Update is still called.
    c.deltaTime = std::min(unscaledDelta * c.timeScale, c.maximumDeltaTime);
    c.time += c.deltaTime;

    RunStarts();

    c.accumulator += c.deltaTime;
    // Spends the scaled time in whole steps and carries the rest over. With a step of 0.02 and a
    // deltaTime of 0.05, the first frame takes two steps and leaves 0.01, and the next has 0.06
    // and takes three. The 1e-7 keeps a rounding error from delaying a step by a frame, and the
    // test for a positive step prevents an endless loop.
    while (c.fixedDeltaTime > 0 && c.accumulator + 1e-7 >= c.fixedDeltaTime) {
        c.accumulator -= c.fixedDeltaTime;
        c.fixedTime += c.fixedDeltaTime;
        ++c.fixedStepCount;
        // Stays set for FixedUpdate, the systems' steps and the routines waiting for a fixed step,
        // so all three run under the same flag.
        c.inFixedStep = true;
        RunList(kFixedUpdate);
        for (Scene* scene : LoadedScenes())
            for (size_t i = 0; i < scene->systems_.size(); ++i)
                scene->systems_[i]->FixedStep(c.fixedDeltaTime);
        RunRoutines(kFixedPhase);
        c.inFixedStep = false;
    }

    RunList(kUpdate);
    // Delayed calls follow the Update pass, and routines follow them, so a routine resumed this
    // frame sees the results of both.
    RunInvocations();
    RunRoutines(kFramePhase);
    for (Scene* scene : LoadedScenes())
        for (size_t i = 0; i < scene->systems_.size(); ++i) scene->systems_[i]->AfterUpdate(c.deltaTime);
    RunList(kLateUpdate);
    for (Scene* scene : LoadedScenes())
        for (size_t i = 0; i < scene->systems_.size(); ++i) scene->systems_[i]->AfterLateUpdate(c.deltaTime);
    EndOfFrame();
}

void Application::RunFrames(int frames) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Frame();
}

void Application::RunFor(float seconds) {
    // Measured in unscaled time, so neither timeScale nor the delta cap changes the number of
    // frames. The margin absorbs rounding: one second at a frameDelta of 0.02 is 50 frames even if
    // the sum ends just short of 1. A frameDelta of zero would leave Quit as the only way out.
    const double end = clock_.unscaledTime + seconds - 1e-6;
    while (clock_.unscaledTime < end && !quitRequested_) Frame();
}

bool Application::RunUntil(const std::function<bool()>& predicate, int maxFrames) {
    // The predicate is asked after a frame, never before the first, so a condition that already
    // holds still costs one frame.
    for (int i = 0; i < maxFrames && !quitRequested_; ++i) {
        Frame();
        if (predicate()) return true;
    }
    return false;
}

// ---- dispatch lists ---------------------------------------------------------

void Application::UpdateList::Add(Component* c, int& slot) {
    // A slot of -1 means the component is not in this list; adding it twice changes nothing.
    if (slot >= 0) return;
    slot = static_cast<int>(items.size());
    items.push_back(c);
}

// Leaves a hole rather than erasing, since erasing would shift the items under a running pass and
// make other components' slots wrong.
void Application::UpdateList::Remove(int& slot) {
    if (slot < 0) return;
    items[static_cast<size_t>(slot)] = nullptr;
    holes = true;
    slot = -1;
}

// Closes the holes in order and rewrites the slots: A, null, B becomes A, B, and B's slot goes
// from 2 to 1. Call it only when no pass is walking the list.
void Application::UpdateList::Compact(int which) {
    size_t out = 0;
    for (Component* c : items) {
        if (!c) continue;
        c->updateSlot_[which] = static_cast<int>(out);
        items[out++] = c;
    }
    items.resize(out);
    holes = false;
}

void Application::Register(Component* c) {
    if (!c->started_) return;  // a component joins the loop after its Start
    static constexpr uint8_t bits[3] = {ComponentCallbacks::Update, ComponentCallbacks::LateUpdate,
                                        ComponentCallbacks::FixedUpdate};
    for (int i = 0; i < 3; ++i)
        if (c->callbackMask & bits[i]) lists_[i].Add(c, c->updateSlot_[i]);
}

// The callback mask need not be checked, because Remove ignores a slot of -1.
void Application::Unregister(Component* c) {
    for (int i = 0; i < 3; ++i) lists_[i].Remove(c->updateSlot_[i]);
}

void Application::QueueStart(Component* c) {
    // The flag keeps a component from being queued twice; RunStarts clears it, so one that was not
    // live at its turn can be queued again.
    if (c->startQueued_) return;
    c->startQueued_ = true;
    pendingStarts_.emplace_back(c);
}

void Application::RunStarts() {
    if (pendingStarts_.empty()) return;
    // The queue trades places with an emptied spare, so starts queued by a
    // Start go to a list with room and neither list regrows frame after frame.
    LentList<std::vector<Ref<Component>>> lent(startSpare_);
    std::vector<Ref<Component>>& starts = lent.list();
    // After the swap, a Start that queues others adds them to pendingStarts_, where they wait for
    // the next call rather than extending this one.
    starts.swap(pendingStarts_);
    for (auto& ref : starts) {
        Component* c = ref.get();
        if (!c) continue;
        c->startQueued_ = false;
        if (!c->live_ || c->started_) continue;  // re-queued when enabled again
        // Set before the call, so a Start that throws is not tried again and the component still
        // joins the loop.
        c->started_ = true;
        Guarded([&] { c->Start(); });
        // Start may have destroyed or disabled its own component, so both are tested again.
        if (ref && c->live_) Register(c);
    }
}

void Application::RunList(int which) {
    UpdateList& list = lists_[which];
    ++list.iterating;
    // The length is fixed here, so a component added during the pass waits for the next one. Items
    // are read by index because an addition may move the vector's storage.
    const size_t n = list.items.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        // Removed earlier, possibly by a callback in this same pass.
        if (!c) continue;
        Guarded([&] {
            switch (which) {
            case kUpdate: c->Update(); break;
            case kLateUpdate: c->LateUpdate(); break;
            default: c->FixedUpdate(); break;
            }
        });
    }
    // A callback may start another pass over the same list. Only the outermost one compacts, since
    // moving items in an inner pass would make the outer one skip or repeat some.
    if (--list.iterating == 0 && list.holes) list.Compact(which);
}

// ---- routines and delayed calls ----------------------------------------------

void Application::AddRoutine(std::shared_ptr<RoutineState> state) {
    routines_.push_back(RoutineEntry{std::move(state)});
}

namespace {
// The due check of a wait kind that needs nothing but its stamps: a routine
// waiting so is checked from what the loop's list keeps of its wait.
bool DueBy(Wait::Kind kind, long long frameStamp, uint64_t passStamp, double until, int phase, long long frame,
           uint64_t pass, double time, double realtime) {
    // The strict comparison means a wait stamped with the current pass is not due until a later
    // one.
    switch (kind) {
    case Wait::Kind::FixedUpdate: return phase == kFixedPhase && passStamp < pass;
    case Wait::Kind::EndOfFrame: return phase == kEndPhase && passStamp < pass;
    default: break;
    }
    // Even a wait of zero seconds lasts until a later frame. A Seconds wait stamped in frame 10
    // with until 3.0 is refused in frame 10, refused in frame 11 at time 2.99, and due in frame 12
    // at 3.01.
    if (phase != kFramePhase || frame <= frameStamp) return false;
    switch (kind) {
    case Wait::Kind::Seconds: return time >= until;
    case Wait::Kind::Realtime: return realtime >= until;
    default: return true;  // next frame, or a routine that awaited nothing
    }
}

// Predicates and other routines' handles are asked anew each pass.
bool Asks(Wait::Kind kind) {
    return kind == Wait::Kind::Until || kind == Wait::Kind::While || kind == Wait::Kind::Handle;
}

// An empty predicate counts as due for both Until and While, so such a routine resumes on the next
// frame instead of hanging.
bool Due(const Wait& w, int phase, long long frame, uint64_t pass, double time, double realtime) {
    if (!Asks(w.kind)) return DueBy(w.kind, w.frame, w.pass, w.until, phase, frame, pass, time, realtime);
    if (phase != kFramePhase || frame <= w.frame) return false;
    switch (w.kind) {
    case Wait::Kind::Until: return !w.predicate || w.predicate();
    case Wait::Kind::While: return !w.predicate || !w.predicate();
    default: return !w.handle.Running();
    }
}

bool PassStamped(Wait::Kind kind) { return kind == Wait::Kind::FixedUpdate || kind == Wait::Kind::EndOfFrame; }

// Keeps what the due check reads of a wait, when it needs no more than that.
template <class Entry>
void Keep(Entry& entry, const Wait& w) {
    entry.known = !Asks(w.kind);
    entry.kind = static_cast<uint8_t>(w.kind);
    // One field holds either counter: the pass serial for fixed-step and end-of-frame waits, the
    // frame number for the others. KeptDue passes it as both, and DueBy reads the one that fits
    // the kind.
    entry.stamp = PassStamped(w.kind) ? static_cast<long long>(w.pass) : w.frame;
    entry.until = w.until;
}

template <class Entry>
bool KeptDue(const Entry& e, int phase, long long frame, uint64_t pass, double time, double realtime) {
    const auto kind = static_cast<Wait::Kind>(e.kind);
    return DueBy(kind, e.stamp, static_cast<uint64_t>(e.stamp), e.until, phase, frame, pass, time, realtime);
}
} // namespace

void Application::RunRoutines(int phase) {
    const uint64_t pass = NextPassSerial();
    // Routines started during the pass are appended beyond n and get their first check in a later
    // pass. Nothing is erased before the loop ends, so the indexes hold.
    const size_t n = routines_.size();
    bool anyFinished = false;
    // Every routine found ended leaves at the end of the pass that finds it,
    // so after a pass with no stop since the one before, none has ended: a
    // routine whose kept wait is not due is passed over without reading it.
    const bool stopsBefore = std::exchange(routinesStopped_, false);
    for (size_t i = 0; i < n; ++i) {
        // The flag is read again for each entry because a routine resumed earlier in this pass may
        // have stopped a later one. If it is raised now it stays up, and the next pass reads every
        // entry in full.
        if (routines_[i].known && !stopsBefore && !routinesStopped_ &&
            !KeptDue(routines_[i], phase, clock_.frameCount, pass, clock_.time, clock_.realtime))
            continue;
        RoutineState* state = routines_[i].state.get();
        if (state->finished) {
            anyFinished = true;
            continue;
        }
        if (state->running) continue;
        const Wait& wait = state->routine.Current();
        if (!Due(wait, phase, clock_.frameCount, pass, clock_.time, clock_.realtime)) {
            Keep(routines_[i], wait);
            continue;
        }
        const std::shared_ptr<RoutineState> held = routines_[i].state;  // the list may grow while it runs
        state->running = true;
        bool more = false;
        try {
            more = state->routine.MoveNext();
        } catch (const std::exception& e) {
            Log::Error(std::string("routine failed: ") + e.what());
        } catch (...) {
            Log::Error("routine failed");
        }
        state->running = false;
        // A routine that threw leaves more false and ends like one that ran out. It may also have
        // been marked finished during its own MoveNext; then the host's list is left alone here.
        if (!more || state->finished) {
            if (!state->finished && state->host) std::erase(state->host->routines_, held);
            state->finished = true;
            state->routine = Routine{};
            anyFinished = true;
            routines_[i].known = false;
        } else {
            Keep(routines_[i], state->routine.Current());
        }
    }
    if (anyFinished) std::erase_if(routines_, [](const RoutineEntry& e) { return e.state->finished; });
}

void Application::RunInvocations() {
    if (invocations_.empty()) return;
    // Lists lent per call and kept with their room (a frame's due calls, a
    // frame's due destroys), so a busy frame does not allocate them anew.
    thread_local std::vector<Invocation> keptDue;
    LentList<std::vector<Invocation>> lent(keptDue);
    std::vector<Invocation>& due = lent.list();
    // Due calls are moved out before any of them runs, because a message may add to or cancel from
    // invocations_. A call added with no delay therefore waits for the next frame.
    for (auto it = invocations_.begin(); it != invocations_.end();) {
        if (it->at <= clock_.time) {
            due.push_back(*it);
            it = invocations_.erase(it);
        } else {
            ++it;
        }
    }
    // Runs in order of due time, not of request: a call due at 1.5 precedes one due at 1.6 that
    // was queued earlier. The serial settles equal times.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a.at != b.at ? a.at < b.at : a.serial < b.serial;
    });
    for (auto& inv : due) {
        Component* c = inv.target.get();
        // The call has already left the queue, so an inactive object drops it, and a repeating
        // call ends here as well.
        if (!c || !c->gameObject()->activeInHierarchy()) continue;
        if (inv.repeat > 0) {
            // The next time counts from the planned time, not the current one, so lateness does
            // not add up: due at 1.0 with a repeat of 0.5 and run at 1.02, it is next due at 1.5.
            // It is queued before the message runs, so the message can cancel its own repetition.
            invocations_.push_back({inv.target, inv.message, inv.at + inv.repeat, inv.repeat, ++invocationSerial_});
        }
        if (MessageThunk thunk = c->Messages().Find(inv.message)) {
            Guarded([&] { thunk(c, nullptr); });
        } else {
            Log::Error("Trying to Invoke method: " + c->gameObject()->name + "." +
                       std::string(Message::Name(inv.message)) + " couldn't be called.");
        }
    }
}

// ---- end of frame: destruction and scene changes ------------------------------

void Application::EndOfFrame() {
    // End-of-frame routines run first, while objects due for destruction still exist. Scene
    // loading comes last because it tears down the active scene.
    RunRoutines(kEndPhase);
    if (!pendingDestroy_.empty()) {
        thread_local std::vector<PendingDestroy> keptNow;
        LentList<std::vector<PendingDestroy>> lent(keptNow);
        std::vector<PendingDestroy>& now = lent.list();
        // Taken out first because OnDestroy may queue further destroys, which wait for a later
        // frame's end. The references are tested again below, since freeing a parent also frees
        // children that may be in the list.
        for (auto it = pendingDestroy_.begin(); it != pendingDestroy_.end();) {
            if (it->at <= clock_.time) {
                now.push_back(std::move(*it));
                it = pendingDestroy_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& d : now)
            if (Object* o = d.object.get()) FreeObject(o);
    }
    ProcessLoads();
}

void Application::RunDisable(GameObject* go) {
    // Both marks are set before RefreshLive, so a callback it triggers already finds the object on
    // its way out, and a nested FreeObject on it returns at once.
    go->freeing_ = true;
    go->destroying_ = true;
    for (size_t i = 0; i < go->components_.size(); ++i) go->components_[i]->RefreshLive();
    for (size_t i = 0; i < go->transform_->children_.size(); ++i) RunDisable(go->transform_->children_[i].get());
}

// A second walk, made after RunDisable has covered the whole subtree, so no OnDestroy runs while
// part of the hierarchy is still live. A component that never awoke gets no OnDestroy.
void Application::RunDestroy(GameObject* go) {
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        c->CancelInvoke();
        if (c->awoken_) Guarded([&] { c->OnDestroy(); });
    }
    for (size_t i = 0; i < go->transform_->children_.size(); ++i) RunDestroy(go->transform_->children_[i].get());
}

namespace {
// Must run before the memory goes, since systems receive each object of the subtree by pointer.
void NotifyFreed(GameObject* go) {
    if (Scene* scene = go->scene())
        for (const auto& s : scene->Systems()) s->OnObjectFreed(go);
    for (int i = 0; i < go->transform()->childCount(); ++i) NotifyFreed(go->transform()->GetChild(i)->gameObject());
}
} // namespace

void Application::FreeObject(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->freeing_) return;
        Ref<GameObject> ref(go);
        RunDisable(go);
        RunDestroy(go);
        // The callbacks above are user code and may have led to the object's deletion; the weak
        // reference shows it.
        if (!ref) return;
        NotifyFreed(go);
        // Looked up after the callbacks, because they may have given the object another parent.
        auto& list = go->transform_->SiblingList();
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == go; });
        if (it == list.end()) return;
        // Ownership leaves the list before the destructor runs, so code reached from there no
        // longer finds the object among its siblings.
        std::unique_ptr<GameObject> owned = std::move(*it);
        list.erase(it);
        owned.reset();
        return;
    }
    if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->freeing_) return;
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Can't destroy Transform component of '" + c->gameObject()->name +
                       "'. If you want to destroy the game object, please call 'Destroy' on the game object instead.");
            // Takes back the mark that QueueDestroy may have set, as the Transform stays in use.
            c->destroying_ = false;
            return;
        }
        Ref<Component> ref(c);
        c->freeing_ = true;
        c->destroying_ = true;
        c->RefreshLive();
        c->CancelInvoke();
        if (c->awoken_) Guarded([&] { c->OnDestroy(); });
        if (!ref) return;
        GameObject* owner = c->gameObject_;
        auto& comps = owner->components_;
        auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == c; });
        if (it == comps.end()) return;
        // Out of the list and of what the object kept of it before its own
        // destructor runs: a message sent from there must not reach it.
        std::unique_ptr<Component> leaving = std::move(*it);
        comps.erase(it);
        owner->ComponentsChanged();
        leaving.reset();
        return;
    }
    // Assets belong to their loader; destroying one only marks it.
    object->destroying_ = true;
}

void Application::TeardownScene(Scene& scene) {
    // Every object of the scene gets its disable and destroy callbacks, then is freed.
    while (!scene.roots_.empty()) {
        GameObject* root = scene.roots_.back().get();
        FreeObject(root);
        // FreeObject returns early for a root whose freeing is already under way and leaves it
        // listed. Dropping it here lets the loop move on.
        if (!scene.roots_.empty() && scene.roots_.back().get() == root) scene.roots_.pop_back();
    }
}

void Application::ProcessLoads() {
    if (pendingLoads_.empty()) return;
    // Only the oldest load is looked at, so loads finish in order and one that is held back also
    // holds those behind it.
    PendingLoad& load = pendingLoads_.front();
    if (load.operation) {
        AsyncOperation& op = *load.operation;
        // The first call reports 0.45, the second 0.9, and the third may activate. While
        // activation is not allowed, progress stays at 0.9 and each frame asks again.
        if (op.framesLoading_ < 2) {
            ++op.framesLoading_;
            op.progress_ = 0.45f * static_cast<float>(op.framesLoading_);
            return;
        }
        op.progress_ = 0.9f;
        if (!op.allowSceneActivation) return;
    }
    // Moved out and erased before building, since a scene builder may queue another load and so
    // invalidate the reference into the vector.
    PendingLoad taken = std::move(load);
    pendingLoads_.erase(pendingLoads_.begin());
    BuildScene(taken.buildIndex);
    if (taken.operation) {
        taken.operation->progress_ = 1.0f;
        taken.operation->done_ = true;
        taken.operation->completed.Invoke(taken.operation.get());
    }
}

void Application::BuildScene(int buildIndex) {
    std::string name;
    const SceneManager::Builder* builder = FindSceneBuilder(buildIndex, &name);
    if (!builder) return;
    // The old scene is gone before the new one is built, so the two never overlap. Survivors are
    // not touched.
    if (active_) TeardownScene(*active_);
    activeOwned_ = std::make_unique<Scene>(name, buildIndex);
    active_ = activeOwned_.get();
    // Set before the builder runs, so objects can read the new load time while they are being
    // built.
    clock_.levelLoadTime = clock_.time;
    (*builder)(*active_);
    SceneManager::sceneLoaded().Invoke(active_);
}

// ---- services ------------------------------------------------------------------

void Application::Quit() { Get().quitRequested_ = true; }

void Application::OpenURL(const std::string& url) {
    // Opens nothing itself; the address is kept in the list and logged.
    Get().openedUrls_.push_back(url);
    Log::Info("open url: " + url);
}

void Application::ForEachLive(const std::function<void(Component*)>& fn) {
    // Collects first and calls afterwards, so a callback may create, move or destroy objects
    // without disturbing the walk. Components created meanwhile are not called; one that was
    // merely disabled still is.
    std::vector<Ref<Component>> live;
    std::function<void(GameObject*)> walk = [&](GameObject* go) {
        for (auto& c : go->components_)
            if (c->live_) live.emplace_back(c.get());
        for (auto& child : go->transform_->children_) walk(child.get());
    };
    for (Scene* scene : LoadedScenes())
        for (GameObject* root : scene->GetRootGameObjects()) walk(root);
    for (auto& ref : live)
        if (Component* c = ref.get()) Guarded([&] { fn(c); });
}

void Application::SetPaused(bool paused) {
    Get().ForEachLive([paused](Component* c) { c->OnApplicationPause(paused); });
}

void Application::Shutdown() {
    if (shutDown_) return;
    // Set before the callbacks, so a Shutdown called from one of them, or later by the destructor,
    // does not send the quit message twice.
    shutDown_ = true;
    ForEachLive([](Component* c) { c->OnApplicationQuit(); });
}

int Application::targetFrameRate() { return Get().clock_.targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Get().clock_.targetFrameRate = fps; }

// ---- object lifetime ---------------------------------------------------------------

void Application::QueueDestroy(Object* object, float delay) {
    // A delayed destroy leaves the object unmarked, so it stays in normal use until its time
    // comes.
    if (delay <= 0) object->destroying_ = true;
    // The delay runs on scaled time. Queued at time 10 with a delay of 2, the object goes at the
    // end of the first frame whose time reaches 12; with no delay, at the next end of frame.
    pendingDestroy_.push_back({Ref<Object>(object), clock_.time + std::max(delay, 0.0f)});
}

void Application::MoveToSurvivors(GameObject* object) {
    // Works on the root, so naming a child moves its whole hierarchy.
    GameObject* go = object->transform()->root()->gameObject();
    Scene* from = go->scene();
    if (from == survivors_.get()) return;
    auto it = std::find_if(from->roots_.begin(), from->roots_.end(), [&](const auto& p) { return p.get() == go; });
    if (it == from->roots_.end()) return;
    auto owned = std::move(*it);
    from->roots_.erase(it);
    survivors_->roots_.push_back(std::move(owned));
    Transform::SetSceneOf(go, survivors_.get());
}

void Destroy(Object* object, float delay) {
    if (object) Application::Get().QueueDestroy(object, delay);
}

// Frees within the call instead of at the end of the frame, so raw pointers to a destroyed game
// object or component must not be used afterwards.
void DestroyImmediate(Object* object) {
    if (object) Application::Get().FreeObject(object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (object) Application::Get().MoveToSurvivors(object);
}

} // namespace engine
