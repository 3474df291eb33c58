// The animators of a crowded room: every monster's animator stepped once per
// frame (target: 1,000 in at most 0.5 ms), walking, attacking on a trigger
// and firing its attack clip's events.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

// Receives the attack clip's event: the clip sends the message name "Attack", the receiver table
// below maps that name to Attack(), and the count proves afterwards that the events were
// delivered. The string in the table and the event's functionName have to stay the same.
class Shooter : public Component {
    ENGINE_DECLARE_MESSAGES()
public:
    int shots = 0;
    void Attack() { ++shots; }
};
ENGINE_MESSAGES(Shooter, Component, ENGINE_RECEIVER(Shooter, "Attack", Attack))

// The species controller: idle and walk loop, any state attacks on the
// trigger, the attack's end returns to idle.
std::shared_ptr<AnimatorController> SpeciesController() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Species";
    using T = AnimatorControllerParameterType;
    // Transitions and state speeds refer to these entries by name, so a renamed parameter must be
    // renamed there too. No state or transition of this controller uses "hurt" or "dead"; they
    // only bring the table to six entries.
    c->parameters = {{"moving", 0, T::Bool, 0, 0, false},
                     {"attack", 0, T::Trigger, 0, 0, false},
                     {"speed", 0, T::Float, 1, 0, false},
                     {"attackspeed", 0, T::Float, 1, 0, false},
                     {"hurt", 0, T::Trigger, 0, 0, false},
                     {"dead", 0, T::Trigger, 0, 0, false}};
    auto idle = AnimationClip::Create("idle", 1.0f, true);
    auto walk = AnimationClip::Create("walk", 0.6f, true);
    auto attack = AnimationClip::Create("attack", 0.5f);
    AnimationEvent shot;
    shot.functionName = "Attack";
    // At 60 steps a second 0.3 s is 18 steps, well before the clip's end at 0.5 s (30 steps), so
    // the event is reached before the exit back to idle.
    shot.time = 0.3f;
    attack->AddEvent(shot);

    AnimatorControllerLayer layer;
    layer.name = "Base Layer";
    auto state = [](const char* name, std::shared_ptr<AnimationClip> clip) {
        AnimatorState s;
        s.name = name;
        s.motion = std::move(clip);
        return s;
    };
    auto when = [](const char* param, AnimatorConditionMode mode) {
        AnimatorCondition cond;
        cond.parameter = param;
        cond.mode = mode;
        return cond;
    };
    auto to = [](const char* dest) {
        AnimatorStateTransition t;
        t.destinationState = dest;
        return t;
    };
    AnimatorState s0 = state("idle", idle);
    AnimatorStateTransition startWalk = to("walk");
    startWalk.conditions.push_back(when("moving", AnimatorConditionMode::If));
    s0.transitions.push_back(startWalk);
    AnimatorState s1 = state("walk", walk);
    s1.speedParameter = "speed";
    AnimatorStateTransition stopWalk = to("idle");
    stopWalk.conditions.push_back(when("moving", AnimatorConditionMode::IfNot));
    // The benchmarks set "moving" once and leave it, so a walking monster has this condition
    // tested while it walks but does not take the transition.
    stopWalk.duration = 0.1f;
    s1.transitions.push_back(stopWalk);
    AnimatorState s2 = state("Attack", attack);
    s2.speedParameter = "attackspeed";
    AnimatorStateTransition back = to("idle");
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    s2.transitions.push_back(back);
    // The layer receives copies. A transition added to s0, s1 or s2 below this line would not
    // reach the controller.
    layer.states = {s0, s1, s2};
    AnimatorStateTransition attackNow = to("Attack");
    attackNow.conditions.push_back(when("attack", AnimatorConditionMode::If));
    layer.anyStateTransitions.push_back(attackNow);
    c->layers.push_back(layer);
    // Comes last because states, parameters and destinations are tied together only by their names
    // until here, and every one of them must already be in place.
    c->Resolve();
    return c;
}

// Builds the scene shared by the three benchmarks. The application is the first member, so it
// exists before any object is created and is destroyed after the list of borrowed animator
// pointers.
struct Room {
    Application app;
    std::vector<Animator*> animators;
    AnimationSystem* system = nullptr;

    explicit Room(int count) {
        // One controller serves every animator, so the controller is built once and not once per
        // monster.
        auto controller = SpeciesController();
        for (int i = 0; i < count; ++i) {
            GameObject* go = GameObject::Create("Monster");
            go->AddComponent<Shooter>();
            auto* a = go->AddComponent<Animator>();
            a->SetRuntimeAnimatorController(controller);
            // Even indices walk and odd ones idle: of 1,000 monsters, 500 each.
            a->SetBool("moving", i % 2 == 0);
            animators.push_back(a);
        }
        // One untimed frame keeps the work of a first frame out of the measurement and precedes
        // the lookup of the animation system.
        app.Frame();
        system = AnimationSystem::Current();
    }
};

} // namespace

// 1,000 animators, half walking, one frame of stepping.
static void BM_StepAnimators(benchmark::State& state) {
    Room room(static_cast<int>(state.range(0)));
    // Calls the system directly with a fixed step, so the rest of the frame loop is not measured
    // and the result does not depend on real elapsed time.
    for (auto _ : state) room.system->AfterUpdate(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StepAnimators)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same, each monster attacking every 40 frames (trigger, transition, the
// attack clip's event 18 frames in, the exit back to idle).
static void BM_StepAnimatorsAttacking(benchmark::State& state) {
    Room room(static_cast<int>(state.range(0)));
    // Hashed at compile time, so the timed loop sets the trigger by number and does no string
    // hashing.
    static constexpr int kAttack = Animator::StringToHash("attack");
    size_t next = 0;
    for (auto _ : state) {
        // With 1,000 animators this triggers 25 a frame, and the wrapping index returns to the
        // same monster after 40 frames, later than the 30 steps its attack clip lasts. A room of
        // fewer than 40 would give 0 here and nobody would attack.
        for (size_t k = 0; k < room.animators.size() / 40; ++k) {
            room.animators[next]->SetTrigger(kAttack);
            next = (next + 1) % room.animators.size();
        }
        room.system->AfterUpdate(1.0f / 60.0f);
    }
    int shots = 0;
    for (Animator* a : room.animators) shots += a->GetComponent<Shooter>()->shots;
    // A check on the workload more than a timing: 25 triggers a frame with one event each should
    // bring this close to 25 over a long run, a little less over a short one because the last
    // attacks have not reached their event.
    state.counters["shots/frame"] = static_cast<double>(shots) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StepAnimatorsAttacking)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A whole frame of the loop with 1,000 animated objects, for scale.
static void BM_FrameWithAnimators(benchmark::State& state) {
    Room room(static_cast<int>(state.range(0)));
    for (auto _ : state) room.app.Frame();
}
BENCHMARK(BM_FrameWithAnimators)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
