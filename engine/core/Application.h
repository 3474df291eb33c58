#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"

namespace engine {

class Component;
class GameObject;
class Scene;
struct RoutineState;

// Drives frames deterministically: the starts of new components, fixed
// physics steps accumulated from scaled time, Update, routines, the scene
// systems, LateUpdate and the end of the frame (end-of-frame waits,
// destruction, scene changes). One application runs at a time; tests make
// their own. Headless, a frame is a fixed delta unless the caller gives one.
class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current();
    static Application& Get();  // aborts with a clear message when none runs

    // One frame of the given unscaled length (the headless default 1/60 s).
    void Frame();
    void Frame(float unscaledDelta);
    void RunFrames(int frames);
    // Runs frames until the unscaled clock has advanced by seconds.
    void RunFor(float seconds);
    // Runs until the predicate holds (checked after each frame); false when
    // maxFrames passed first.
    bool RunUntil(const std::function<bool()>& predicate, int maxFrames = 1000000);

    float frameDelta = 1.0f / 60.0f;

    // Process-wide hooks run at the start of every frame, before anything
    // else (the input state advances there). Registered once, e.g. from a
    // static initialiser; they live as long as the program.
    static void AddFrameStartHook(std::function<void()> hook);

    // The assets folder: the GAME_ASSETS variable, else "assets" beside the
    // working folder, else the source tree's.
    static std::string AssetsRoot();

    // Application services.
    static void Quit();
    bool quitRequested() const { return quitRequested_; }
    static void OpenURL(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    static void SetPaused(bool paused);  // OnApplicationPause to every live component
    // OnApplicationQuit to every live component; the destructor does it too.
    void Shutdown();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    std::string persistentDataPath;

    Scene* activeScene() const { return active_; }
    Scene* survivorScene() const { return survivors_.get(); }
    // The loaded scenes, the active one first: a small fixed list held by
    // value, so a frame walks it without allocating.
    class SceneList {
    public:
        Scene* const* begin() const { return scenes_.data(); }
        Scene* const* end() const { return scenes_.data() + count_; }
        size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        Scene* operator[](size_t i) const { return scenes_[i]; }

    private:
        friend class Application;
        std::array<Scene*, 2> scenes_{};
        size_t count_ = 0;
    };
    SceneList LoadedScenes() const;

    // Counts of what the loop dispatches (for reports and benchmarks).
    size_t UpdateListSize() const;
    size_t RoutineCount() const;
    // Pass counter: a wait that began in an earlier pass is due in this one.
    uint64_t passSerial() const { return passSerial_; }
    long long frameIndex() const { return clock_.frameCount; }
    double gameTime() const { return clock_.time; }
    double realTime() const { return clock_.realtime; }

private:
    friend class Time;
    friend class Component;
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend void Destroy(Object*, float);
    friend void DestroyImmediate(Object*);
    friend void DontDestroyOnLoad(GameObject*);
    friend class Scheduler;

    struct Clock {
        // Clocks accumulate in double so long runs don't drift; read as float.
        double time = 0, unscaledTime = 0, fixedTime = 0, accumulator = 0, levelLoadTime = 0, realtime = 0;
        float deltaTime = 0, unscaledDeltaTime = 0;
        float fixedDeltaTime = 0.02f, timeScale = 1, maximumDeltaTime = 1.0f / 3.0f;
        int frameCount = 0;
        long long fixedStepCount = 0;
        bool inFixedStep = false;
        int targetFrameRate = 60;
    };
    struct Invocation {
        Ref<Component> target;
        uint32_t message;
        double at;
        float repeat;  // <= 0: once
        uint64_t serial;
    };
    struct PendingDestroy {
        Ref<Object> object;
        double at;
    };
    struct PendingLoad {
        int buildIndex = -1;
        std::shared_ptr<AsyncOperation> operation;
    };

    // Per-frame dispatch lists; a removed slot is nulled and compacted after the pass.
    struct UpdateList {
        std::vector<Component*> items;
        bool holes = false;
        int iterating = 0;
        void Add(Component* c, int& slot);
        void Remove(int& slot);
        void Compact(int which);
    };

    void Register(Component* c);
    void Unregister(Component* c);
    void QueueStart(Component* c);
    void RunStarts();
    void RunList(int which);
    void RunRoutines(int phase);
    void RunInvocations();
    void EndOfFrame();
    void FreeObject(Object* object);
    void QueueDestroy(Object* object, float delay);
    void MoveToSurvivors(GameObject* object);
    void ProcessLoads();
    void BuildScene(int buildIndex);
    void AddRoutine(std::shared_ptr<RoutineState> state);
    uint64_t NextPassSerial() { return ++passSerial_; }
    void TeardownScene(Scene& scene);
    static void RunDisable(GameObject* go);
    static void RunDestroy(GameObject* go);
    void ForEachLive(const std::function<void(Component*)>& fn);

    Clock clock_;
    std::unique_ptr<Scene> activeOwned_;
    Scene* active_ = nullptr;
    std::unique_ptr<Scene> survivors_;
    UpdateList lists_[3];  // Update, LateUpdate, FixedUpdate
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<Component>> startSpare_;  // the queue's spare, kept with its room
    // A started routine as the loop walks it: its record, and the wait it was
    // at when last seen, so a waiting routine's due check reads neither.
    struct RoutineEntry {
        std::shared_ptr<RoutineState> state;
        double until = 0;      // a timed wait's end
        long long stamp = 0;   // the pass (fixed-step and end-of-frame waits) or the frame the wait began in
        uint8_t kind = 0;      // the wait's kind
        bool known = false;    // the three above hold the routine's wait
    };
    std::vector<RoutineEntry> routines_;
    // A routine ended outside the loop's own steps (stopped, or done at its
    // start) since the last pass began: the next pass reads every record.
    bool routinesStopped_ = false;
    std::vector<Invocation> invocations_;
    uint64_t invocationSerial_ = 0;
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<std::string> openedUrls_;
    uint64_t passSerial_ = 0;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    Application* previous_ = nullptr;
};

} // namespace engine
