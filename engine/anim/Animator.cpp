/*
 * Runs an animator controller: it holds parameter values and a playhead per layer, and moves them
 * on by time. Playheads are in normalized time, where 1.0 is one pass of the clip and the whole
 * part counts loops. Step advances the layers one after another, taking transitions on the way,
 * and the events passed over are only queued; FirePending delivers them once the layers are done,
 * since a receiver may change or free the animator. Rebind puts parameters and layers back to the
 * controller's defaults and must run before a new controller is stepped.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/LentList.h"
#include "engine/core/Log.h"

namespace engine {

// Either form matches: the bare state name or its full path.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int h = Animator::StringToHash(name);
    return h == shortNameHash || h == fullPathHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const { return Animator::StringToHash(tag) == tagHash; }

Animator::Animator() = default;
// Counts as a leave, so the system's next pass checks its handles instead of trusting the raw
// pointers it keeps beside them.
Animator::~Animator() { AnimationSystem::Left(); }

namespace {
using PT = AnimatorControllerParameterType;
// The bool accessors also accept a trigger, while SetTrigger and ResetTrigger accept nothing but a
// trigger.
bool IsBoolLike(PT t) { return t == PT::Bool || t == PT::Trigger; }
bool IsTrigger(PT t) { return t == PT::Trigger; }
bool IsInt(PT t) { return t == PT::Int; }
bool IsFloat(PT t) { return t == PT::Float; }

// The longest chain of states one step may pass through; guards against
// authored cycles of zero-length states.
constexpr int kMaxHops = 16;
// Loop cycles whose events one advance fires at most.
constexpr int kMaxEventCycles = 64;
// A state without a clip (or with an empty one) runs as one second.
double ClipSeconds(const AnimatorState& s) {
    return s.motion && s.motion->length > 0 ? static_cast<double>(s.motion->length) : 1.0;
}
} // namespace

// ---- controller and lifecycle ----------------------------------------------------

void Animator::SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
    // Setting the controller already in use changes nothing, so states and parameters run on. A
    // different one drops the queued events, which belong to the old controller's clips.
    if (controller == controller_.shared()) return;
    std::string path = controller ? controller->resourcePath() : std::string();
    controller_ = AssetRef<AnimatorController>(std::move(controller), std::move(path));
    pending_.clear();
    queued_ = false;
    Rebind();
}

// Values sit in inline slots while they fit and in the vectors otherwise. The stored counts are
// capped at one past the inline capacity, which is enough to tell that the vectors are in use.
void Animator::Rebind() {
    paramCount_ = 0;
    layerCount_ = 0;
    moreParams_.clear();
    moreLayers_.clear();
    moreBlends_.clear();
    // Recorded even when null, so that Step does not rebind again each frame while there is no
    // controller.
    boundController_ = controller_.get();
    if (!controller_) return;
    const size_t paramCount = controller_->parameters.size();
    paramCount_ = static_cast<uint16_t>(std::min<size_t>(paramCount, kInlineParams + 1));
    if (paramCount > kInlineParams) moreParams_.resize(paramCount);
    for (size_t i = 0; i < paramCount; ++i) {
        const auto& p = controller_->parameters[i];
        const int k = static_cast<int>(i);
        FloatParam(k) = p.defaultFloat;
        IntParam(k) = p.defaultInt;
        // A trigger starts unset even if the controller stores a default of true for it.
        BoolParam(k) = p.type == PT::Bool && p.defaultBool;
    }
    const size_t layerCount = controller_->layers.size();
    layerCount_ = static_cast<uint16_t>(std::min<size_t>(layerCount, kInlineLayers + 1));
    if (layerCount > kInlineLayers) {
        moreLayers_.resize(layerCount);
        moreBlends_.resize(layerCount);
    } else {
        // The vectors were cleared and get new elements on resize; the inline slots still hold the
        // old run and are reset by hand.
        std::fill_n(layerSlots_, layerCount, LayerState{});
        std::fill_n(blendSlots_, layerCount, LayerBlend{});
    }
    for (size_t i = 0; i < layerCount; ++i) {
        const auto& layer = controller_->layers[i];
        LayerState& L = Layer(i);
        // A layer without states gets -1, which StepLayer skips and InfoOf answers with an empty
        // info.
        L.state = layer.states.empty() ? -1 : layer.defaultStateIndex;
        L.time = 0.0;
        // Fresh means that nothing at the playhead itself has fired yet, so events at time 0 are
        // still due on the first advance.
        L.fresh = true;
        Blend(i).weight = layer.defaultWeight;
    }
}

// Without a running application there is no system to join, and the animator is not stepped by
// one.
void Animator::OnEnable() {
    if (AnimationSystem* system = AnimationSystem::Current()) system->Add(this);
}

void Animator::OnDisable() {
    // AnimationSystem hands out no registration of 0, so the entry listed for this animator goes
    // stale at once and is swept after the pass. Enabling again adds a new entry at the end of the
    // order.
    registration_ = 0;
    AnimationSystem::Left();
    if (!keepStateOnDisable_) {
        pending_.clear();
        queued_ = false;
        Rebind();
    }
}

// ---- parameters ------------------------------------------------------------------

void Animator::Warn(int key, const std::string& text) const {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Log::Warning(text);
}

std::string Animator::ParamLabel(int id, std::string_view name) const {
    return name.empty() ? "Hash " + std::to_string(id) : std::string(name);
}

// Turns a hash into an index, or -1 after a warning when the controller or parameter is missing or
// the type does not fit. Setters then do nothing and getters return false or 0. The name serves
// only the warning text and is empty for callers that have just the hash.
int Animator::ParamIndex(int id, std::string_view name, bool (*fits)(PT)) const {
    // The object's name is copied only for a warning: a found parameter costs no text.
    const auto object = [this] { return gameObject() ? gameObject()->name : std::string(); };
    if (!controller_) {
        Warn(0, "Animator is not playing an AnimatorController (object '" + object() + "')");
        return -1;
    }
    const int index = controller_->FindParameter(id);
    if (index < 0) {
        Warn(id, "Parameter '" + ParamLabel(id, name) + "' does not exist. (object '" + object() + "')");
        return -1;
    }
    if (!fits(controller_->parameters[static_cast<size_t>(index)].type)) {
        Warn(id, "Parameter type '" + ParamLabel(id, name) + "' does not match. (object '" + object() + "')");
        return -1;
    }
    return index;
}

// The flag picks the type check alone; bools and triggers share the same storage.
void Animator::SetBoolAt(int id, std::string_view name, bool value, bool asTrigger) {
    const int i = ParamIndex(id, name, asTrigger ? IsTrigger : IsBoolLike);
    if (i >= 0) BoolParam(i) = value;
}

void Animator::SetBool(std::string_view name, bool value) { SetBoolAt(StringToHash(name), name, value, false); }
void Animator::SetBool(int id, bool value) { SetBoolAt(id, {}, value, false); }
bool Animator::GetBool(std::string_view name) const {
    const int i = ParamIndex(StringToHash(name), name, IsBoolLike);
    return i >= 0 && BoolParam(i);
}
bool Animator::GetBool(int id) const {
    const int i = ParamIndex(id, {}, IsBoolLike);
    return i >= 0 && BoolParam(i);
}
void Animator::SetTrigger(std::string_view name) { SetBoolAt(StringToHash(name), name, true, true); }
void Animator::SetTrigger(int id) { SetBoolAt(id, {}, true, true); }
void Animator::ResetTrigger(std::string_view name) { SetBoolAt(StringToHash(name), name, false, true); }
void Animator::ResetTrigger(int id) { SetBoolAt(id, {}, false, true); }

void Animator::SetInteger(std::string_view name, int value) {
    const int i = ParamIndex(StringToHash(name), name, IsInt);
    if (i >= 0) IntParam(i) = value;
}
void Animator::SetInteger(int id, int value) {
    const int i = ParamIndex(id, {}, IsInt);
    if (i >= 0) IntParam(i) = value;
}
int Animator::GetInteger(std::string_view name) const {
    const int i = ParamIndex(StringToHash(name), name, IsInt);
    return i >= 0 ? IntParam(i) : 0;
}
int Animator::GetInteger(int id) const {
    const int i = ParamIndex(id, {}, IsInt);
    return i >= 0 ? IntParam(i) : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int i = ParamIndex(StringToHash(name), name, IsFloat);
    if (i >= 0) FloatParam(i) = value;
}
void Animator::SetFloat(int id, float value) {
    const int i = ParamIndex(id, {}, IsFloat);
    if (i >= 0) FloatParam(i) = value;
}
// For callers that hold a ready hash but still want the name shown in a warning.
void Animator::SetFloat(int id, std::string_view name, float value) {
    const int i = ParamIndex(id, name, IsFloat);
    if (i >= 0) FloatParam(i) = value;
}
float Animator::GetFloat(std::string_view name) const {
    const int i = ParamIndex(StringToHash(name), name, IsFloat);
    return i >= 0 ? FloatParam(i) : 0.0f;
}
float Animator::GetFloat(int id) const {
    const int i = ParamIndex(id, {}, IsFloat);
    return i >= 0 ? FloatParam(i) : 0.0f;
}

int Animator::parameterCount() const { return controller_ ? static_cast<int>(controller_->parameters.size()) : 0; }

// The pointer leads into the controller's own list and is not a copy; an index out of range gives
// null.
const AnimatorControllerParameter* Animator::GetParameter(int index) const {
    if (index < 0 || index >= parameterCount()) return nullptr;
    return &controller_->parameters[static_cast<size_t>(index)];
}

// ---- layers and states -----------------------------------------------------------

int Animator::layerCount() const { return static_cast<int>(LayerCount()); }

bool Animator::ValidLayer(int layerIndex) const {
    if (layerIndex >= 0 && layerIndex < layerCount()) return true;
    // Keyed by a hash of the index text, so each bad index is reported once on its own.
    Warn(StringToHash("layer:" + std::to_string(layerIndex)),
         "Invalid Layer Index '" + std::to_string(layerIndex) + "' (object '" +
             (gameObject() ? gameObject()->name : std::string()) + "')");
    return false;
}

std::string Animator::GetLayerName(int layerIndex) const {
    return ValidLayer(layerIndex) ? controller_->layers[static_cast<size_t>(layerIndex)].name : std::string();
}

// The first exact match wins; -1 when there is none, without a warning.
int Animator::GetLayerIndex(std::string_view layerName) const {
    for (int i = 0; i < layerCount(); ++i)
        if (controller_->layers[static_cast<size_t>(i)].name == layerName) return i;
    return -1;
}

float Animator::GetLayerWeight(int layerIndex) const {
    return ValidLayer(layerIndex) ? Blend(static_cast<size_t>(layerIndex)).weight : 0.0f;
}

void Animator::SetLayerWeight(int layerIndex, float weight) {
    if (ValidLayer(layerIndex)) Blend(static_cast<size_t>(layerIndex)).weight = weight;
}

float Animator::SpeedMultiplier(const AnimatorState& s) const {
    return s.speedParameterIndex >= 0 ? FloatParam(s.speedParameterIndex) : 1.0f;
}

// Normalized time per second. Speed 2 with a multiplier of 1.5 on a clip of 0.5 seconds gives 3 /
// 0.5 = 6 passes a second. Negative when the speeds make the state run backwards.
double Animator::StateRate(const AnimatorState& s) const {
    return static_cast<double>(s.speed * SpeedMultiplier(s)) / ClipSeconds(s);
}

AnimatorStateInfo Animator::InfoOf(int layerIndex, int stateIndex, double time) const {
    AnimatorStateInfo info;
    if (stateIndex < 0) return info;
    const AnimatorState& s = controller_->layers[static_cast<size_t>(layerIndex)].states[static_cast<size_t>(stateIndex)];
    info.shortNameHash = s.nameHash;
    info.fullPathHash = s.fullPathHash;
    info.tagHash = s.tagHash;
    info.normalizedTime = static_cast<float>(time);
    info.speed = s.speed;
    info.speedMultiplier = SpeedMultiplier(s);
    const float pace = std::fabs(info.speed * info.speedMultiplier);
    const float seconds = static_cast<float>(ClipSeconds(s));
    // Seconds one pass really takes, whatever the direction: a clip of 1.2 seconds at speed -2
    // gives 0.6. A state standing still never ends, hence infinity.
    info.length = pace > 0 ? seconds / pace : std::numeric_limits<float>::infinity();
    info.loop = s.motion && s.motion->isLooping();
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
    if (!ValidLayer(layerIndex)) return {};
    const LayerState& L = Layer(static_cast<size_t>(layerIndex));
    return InfoOf(layerIndex, L.state, L.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layerIndex) const {
    if (!ValidLayer(layerIndex)) return {};
    const LayerBlend& B = Blend(static_cast<size_t>(layerIndex));
    // The blend slot is read only during a transition, as next is -1 outside one.
    return Layer(static_cast<size_t>(layerIndex)).inTransition ? InfoOf(layerIndex, B.next, B.nextTime) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layerIndex) const {
    return ValidLayer(layerIndex) && Layer(static_cast<size_t>(layerIndex)).inTransition;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layerIndex) const {
    std::vector<AnimatorClipInfo> out;
    if (!ValidLayer(layerIndex)) return out;
    const LayerState& L = Layer(static_cast<size_t>(layerIndex));
    const LayerBlend& B = Blend(static_cast<size_t>(layerIndex));
    if (L.state < 0) return out;
    const AnimatorState& s = controller_->layers[static_cast<size_t>(layerIndex)].states[static_cast<size_t>(L.state)];
    if (!s.motion) return out;
    // Only the outgoing state's clip is listed, with what is left of its weight: 0.1 seconds into
    // a transition of 0.4 gives 1 - 0.25 = 0.75.
    const float blend = L.inTransition && B.transitionDuration > 0
                            ? static_cast<float>(B.transitionElapsed / B.transitionDuration)
                            : 0.0f;
    out.push_back({s.motion.get(), 1.0f - blend});
    return out;
}

// Checks the range itself instead of using ValidLayer, so asking about a missing layer logs
// nothing.
bool Animator::HasState(int layerIndex, int stateId) const {
    return layerIndex >= 0 && layerIndex < layerCount() &&
           controller_->layers[static_cast<size_t>(layerIndex)].FindState(stateId) >= 0;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    const int hash = StringToHash(stateName);
    // The search is made here first because only this overload knows the name for the warning.
    // Without a controller it falls through to the hash overload, which reports that.
    if (controller_ && (layer < 0 ? std::none_of(controller_->layers.begin(), controller_->layers.end(),
                                                 [&](const auto& l) { return l.FindState(hash) >= 0; })
                                  : !HasState(layer, hash))) {
        Warn(hash, "Animator.GotoState: State could not be found: '" + std::string(stateName) + "' (object '" +
                       (gameObject() ? gameObject()->name : std::string()) + "')");
        return;
    }
    Play(hash, layer, normalizedTime);
}

// A negative layer means the first layer that has the state, and only that layer is changed. The
// state starts on the next step with no blend, and a transition under way is abandoned.
void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    const std::string object = gameObject() ? gameObject()->name : std::string();
    if (!controller_) {
        Warn(0, "Animator is not playing an AnimatorController (object '" + object + "')");
        return;
    }
    const int first = layer < 0 ? 0 : layer;
    const int last = layer < 0 ? layerCount() - 1 : layer;
    for (int li = first; li <= last && li < layerCount(); ++li) {
        const int index = controller_->layers[static_cast<size_t>(li)].FindState(stateNameHash);
        if (index < 0) continue;
        LayerState& L = Layer(static_cast<size_t>(li));
        // Negative infinity stands for no time given: a state already playing outside a transition
        // is left alone, and otherwise the state starts at 0.
        if (std::isinf(normalizedTime) && normalizedTime < 0) {
            if (L.state == index && !L.inTransition) return;
            normalizedTime = 0.0f;
        }
        L.state = index;
        // Whole passes may be included: 1.25 starts a quarter into the second loop.
        L.time = normalizedTime;
        L.fresh = true;
        L.inTransition = false;
        Blend(static_cast<size_t>(li)).next = -1;
        return;
    }
    Warn(stateNameHash, "Animator.GotoState: State could not be found: 'Hash " + std::to_string(stateNameHash) +
                            "' (object '" + object + "')");
}

// ---- stepping --------------------------------------------------------------------

bool Animator::Holds(const AnimatorCondition& c) const {
    // A condition whose parameter was not resolved never holds, which also blocks its transition.
    if (c.parameterIndex < 0) return false;
    const int k = c.parameterIndex;
    const bool isFloat = controller_->parameters[static_cast<size_t>(k)].type == PT::Float;
    switch (c.mode) {
    case AnimatorConditionMode::If: return BoolParam(k);
    case AnimatorConditionMode::IfNot: return !BoolParam(k);
    case AnimatorConditionMode::Greater: return isFloat ? FloatParam(k) > c.threshold : static_cast<float>(IntParam(k)) > c.threshold;
    case AnimatorConditionMode::Less: return isFloat ? FloatParam(k) < c.threshold : static_cast<float>(IntParam(k)) < c.threshold;
    case AnimatorConditionMode::Equals: return static_cast<float>(IntParam(k)) == c.threshold;
    case AnimatorConditionMode::NotEqual: return static_cast<float>(IntParam(k)) != c.threshold;
    }
    return false;
}

// An empty list holds, so a transition with neither conditions nor an exit time is ready at once.
bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
    for (const auto& c : t.conditions)
        if (!Holds(c)) return false;
    return true;
}

namespace {
// Exit time checked once per loop: a looping clip with an exit time below 1.
bool ExitsEachLoop(const AnimatorState& s, const AnimatorStateTransition& t) {
    return s.motion && s.motion->isLooping() && t.exitTime < 1.0f;
}
} // namespace

// Finds a transition that can start where the playhead stands now; exit points still ahead are
// left to StepLayer. Transitions from any state come before the state's own, and within a list the
// first ready one wins.
const AnimatorStateTransition* Animator::FindReady(const AnimatorControllerLayer& layer, const LayerState& L) const {
    const AnimatorState& s = layer.states[static_cast<size_t>(L.state)];
    auto ready = [&](const AnimatorStateTransition& t) {
        if (t.hasExitTime) {
            if (ExitsEachLoop(s, t)) {
                // Only exactly at an exit point (a state entered there).
                const double frac = L.time - std::floor(L.time);
                // With exit time 0.75, a playhead at 2.75 qualifies only while fresh. One that has
                // already moved off or onto that point was dealt with by the advance, and waits
                // for the next loop.
                if (!(L.fresh && frac == static_cast<double>(t.exitTime))) return false;
            } else if (L.time < static_cast<double>(t.exitTime)) {
                // Here the exit time is a threshold passed once: at 1.3 with exit time 0.9 the
                // transition stays open until its conditions hold.
                return false;
            }
        }
        return ConditionsHold(t);
    };
    for (const auto& t : layer.anyStateTransitions) {
        if (!t.canTransitionToSelf && t.destination == L.state) continue;
        if (ready(t)) return &t;
    }
    for (const auto& t : s.transitions)
        if (ready(t)) return &t;
    return nullptr;
}

void Animator::Begin(size_t layerIndex, const AnimatorStateTransition& t) {
    // Taking the transition uses up the triggers it tested, so one trigger does not open a second
    // transition later. Triggers it did not test stay set.
    for (const auto& c : t.conditions)
        if (c.parameterIndex >= 0 && controller_->parameters[static_cast<size_t>(c.parameterIndex)].type == PT::Trigger)
            BoolParam(c.parameterIndex) = false;
    LayerState& L = Layer(layerIndex);
    LayerBlend& B = Blend(layerIndex);
    const AnimatorControllerLayer& layer = controller_->layers[layerIndex];
    double seconds = t.duration;
    if (!t.hasFixedDuration) {
        // A duration that is not fixed is a share of the outgoing state's pass. With 0.25 and a
        // clip of 2 seconds at speed 1, the rate is 0.5 and the blend lasts 0.5 seconds. A state
        // standing still has no pass to measure by and switches at once.
        const AnimatorState& from = layer.states[static_cast<size_t>(L.state)];
        const double rate = std::fabs(StateRate(from));
        seconds = rate > 0 ? t.duration / rate : 0.0;
    }
    if (seconds <= 0) {
        L.state = t.destination;
        L.time = t.offset;
        L.fresh = true;
        L.inTransition = false;
        B.next = -1;
        return;
    }
    // The old state remains the current one until the blend has run out; the new one advances
    // beside it in the blend slot.
    L.inTransition = true;
    B.next = t.destination;
    B.nextTime = t.offset;
    B.nextFresh = true;
    B.transitionElapsed = 0.0;
    B.transitionDuration = seconds;
}

void Animator::Advance(const AnimatorState& s, double& time, bool& fresh, double seconds) {
    AdvanceTo(s, time, fresh, time + seconds * StateRate(s));
}

// Moves the playhead to b and queues the events in the range after a up to and including b, so
// consecutive steps neither repeat nor miss one on their border. An event exactly at a is included
// only while the playhead is fresh.
void Animator::AdvanceTo(const AnimatorState& s, double& time, bool& fresh, double b) {
    const double a = time;
    // A state whose rate overflows stays where it is rather than reach infinity.
    if (!std::isfinite(b)) return;
    time = b;
    // Moving backwards or not at all queues nothing and leaves fresh set, so a step of zero does
    // not use up the events at the start.
    if (!(b > a)) return;
    const bool includeStart = fresh;
    fresh = false;
    if (!fireEvents_ || !s.motion || s.motion->events().empty()) return;
    const AnimationClip& clip = *s.motion;
    const auto& events = clip.events();
    const double len = clip.length;
    auto due = [&](double p) { return (p > a || (includeStart && p == a)) && p <= b; };
    if (clip.isLooping()) {
        // One step fires the events of at most kMaxEventCycles cycles (the
        // last ones): a huge speed would otherwise queue events without end.
        const double k0 = std::max(0.0, std::floor(a));
        const double k1 = std::floor(b);
        // From 0 to 1000 the span is cut from 1000 to 63, so the loop covers the 64 cycles from
        // 937 to 1000.
        const double span = std::min(k1 - k0, static_cast<double>(kMaxEventCycles - 1));
        const int cycles = static_cast<int>(span) + 1;
        for (int n = 0; n < cycles; ++n) {
            const double k = k1 - span + n;
            for (size_t i = 0; i < events.size(); ++i)
                if (due(k + (len > 0 ? events[i].time / len : 0.0))) Queue(s.motion, i);
        }
    } else {
        // Time runs on past 1 without wrapping, so each event has a single place and is passed
        // once per play.
        for (size_t i = 0; i < events.size(); ++i)
            if (due(len > 0 ? events[i].time / len : 0.0)) Queue(s.motion, i);
    }
}

// Spends the step's seconds as a budget: each hop uses some on a blend or on a stretch of one
// state, and the rest goes to what follows. Events are queued and not fired here, so the
// references into layers and controller stay good throughout. Time left after the last permitted
// hop is dropped.
void Animator::StepLayer(size_t layerIndex, double seconds) {
    LayerState& L = Layer(layerIndex);
    if (L.state < 0) return;
    const AnimatorControllerLayer& layer = controller_->layers[layerIndex];
    double remaining = seconds;

    // A transition ready at the start of the step: one per step, so states
    // whose conditions hold together do not chase each other within a frame.
    if (!L.inTransition)
        if (const AnimatorStateTransition* t = FindReady(layer, L)) Begin(layerIndex, *t);

    for (int hop = 0; hop < kMaxHops; ++hop) {
        if (L.inTransition) {
            LayerBlend& B = Blend(layerIndex);
            const AnimatorState& from = layer.states[static_cast<size_t>(L.state)];
            const AnimatorState& to = layer.states[static_cast<size_t>(B.next)];
            // Takes no more than the blend still needs. With 0.2 of 0.3 seconds elapsed and 0.5 in
            // the budget, it uses 0.1 and leaves 0.4 for the new state.
            const double use = std::clamp(B.transitionDuration - B.transitionElapsed, 0.0, std::max(remaining, 0.0));
            Advance(from, L.time, L.fresh, use);
            Advance(to, B.nextTime, B.nextFresh, use);
            B.transitionElapsed += use;
            remaining -= use;
            if (B.transitionElapsed < B.transitionDuration) return;
            // The new state takes over its playhead and fresh flag as they are, so events queued
            // during the blend do not come again and those still due are not lost.
            L.state = B.next;
            L.time = B.nextTime;
            L.fresh = B.nextFresh;
            L.inTransition = false;
            B.next = -1;
            continue;
        }
        // A step of zero or less moves no playhead, though a transition that was ready at its
        // start has already begun.
        if (remaining <= 0) return;
        const AnimatorState& s = layer.states[static_cast<size_t>(L.state)];
        const double rate = StateRate(s);
        // A state that stands still or runs backwards crosses no exit point ahead of it; it can
        // leave only through FindReady at the start of a step.
        if (rate <= 0) {
            Advance(s, L.time, L.fresh, remaining);
            return;
        }
        // The earliest exit point crossed by this advance, whose conditions hold.
        const double target = L.time + remaining * rate;
        const AnimatorStateTransition* chosen = nullptr;
        double at = 0.0;
        auto consider = [&](const AnimatorStateTransition& t) {
            if (!t.hasExitTime) return;
            double p;
            if (ExitsEachLoop(s, t)) {
                // The exit point in the current loop, or in the next one if already passed: at 2.4
                // with exit time 0.25 the point 2.25 is behind, so it becomes 3.25.
                p = std::floor(L.time) + t.exitTime;
                if (p < L.time || (p == L.time && !L.fresh)) p += 1.0;
            } else {
                // An exit time already passed counts as reached now, so the transition starts
                // without further advance once its conditions hold.
                p = std::max(static_cast<double>(t.exitTime), L.time);
            }
            // On a tie the one considered first stays, which puts transitions from any state ahead
            // of the state's own.
            if (p > target || (chosen && p >= at) || !ConditionsHold(t)) return;
            chosen = &t;
            at = p;
        };
        for (const auto& t : layer.anyStateTransitions)
            if (t.canTransitionToSelf || t.destination != L.state) consider(t);
        for (const auto& t : s.transitions) consider(t);
        if (!chosen) {
            Advance(s, L.time, L.fresh, remaining);
            return;
        }
        // Must come before the playhead moves. Going from 0.5 to 0.75 at a rate of 0.5 costs 0.5
        // seconds.
        remaining -= (at - L.time) / rate;
        AdvanceTo(s, L.time, L.fresh, at);  // exactly onto the exit point, events there included
        // The next hop spends the remaining time in the blend, or directly in the new state if the
        // switch was immediate.
        Begin(layerIndex, *chosen);
    }
}

void Animator::Step(float deltaTime) {
    // Catches a controller that was put in place without the setter; its states must not be
    // stepped with the old indices.
    if (controller_.get() != boundController_) Rebind();
    if (!controller_) return;
    const double seconds = static_cast<double>(deltaTime) * static_cast<double>(speed_);
    // Scaled by the animator's own speed, on top of each state's speed in StateRate.
    for (size_t i = 0, n = LayerCount(); i < n; ++i) StepLayer(i, seconds);
    FirePending();
}

void Animator::FirePending() {
    if (!queued_) return;
    // Receivers may play, rebind or free this animator: fire from a list of
    // our own, a kept one (not a member: this may be freed) whose capacity
    // the pending list takes in exchange, so neither allocates again.
    static std::vector<PendingEvent> kept;
    LentList<std::vector<PendingEvent>> fire(kept);
    // The pending list is empty from here on, so events queued while receivers run wait for a
    // later call.
    fire.list().swap(pending_);
    queued_ = false;
    Ref<Animator> self(this);
    for (const PendingEvent& p : fire.list()) {
        // Tested before each event, as the sender and the remaining members are gone once a
        // receiver frees this animator.
        if (!self) return;
        sender_.Fire(this, p.clip->events()[p.index], p.clip->name, true);
    }
}

ENGINE_REGISTER_COMPONENT(Animator)

} // namespace engine
