#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/io/AssetRef.h"

namespace engine {

// The state a layer plays, as the game reads it.
struct AnimatorStateInfo {
    int shortNameHash = 0;
    int fullPathHash = 0;
    int tagHash = 0;
    // Whole part: completed loops; a clip that does not loop keeps counting past 1.
    float normalizedTime = 0.0f;
    // Seconds one pass takes at the state's speed (infinite at speed 0).
    float length = 0.0f;
    float speed = 1.0f;
    float speedMultiplier = 1.0f;
    bool loop = false;

    // By short name ("Attack") or full path ("Base Layer.Attack").
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
};

struct AnimatorClipInfo {
    const AnimationClip* clip = nullptr;
    float weight = 0.0f;
};

ENGINE_ENUM_AT_NAMESPACE(AnimatorUpdateMode, int, Numbers, Normal = 0, AnimatePhysics = 1, UnscaledTime = 2);

// Plays an animator controller: its parameters, the current state of each
// layer, the transitions and the clip events. Stepped once per frame after
// Update and the routines (AnimationSystem), by the frame's game time (or
// unscaled time, by update mode) times speed.
//
// A parameter is named or given by its hash (StringToHash). Setting or reading
// one the controller does not have, or of another type, logs a warning once
// per animator and parameter and changes nothing (reads give the default).
// Triggers stay set until a transition consumes them or ResetTrigger.
//
// Transitions: while a layer is not crossfading, at the start of a step a
// transition whose conditions hold (and whose exit time, if any, has passed)
// is taken, any-state transitions first, then the state's own in order; then
// time advances and a transition with an exit time is taken at the exact
// point its exit time is crossed, the rest of the step going to the next
// state, so a long frame plays through as many states as it covers. A
// crossfade (duration > 0) advances both states and fires both clips'
// events; the current state is the source until it ends.
//
// Disabling the animator resets it to its default states and parameters
// unless keepAnimatorStateOnDisable is set, as the engine does.
class Animator : public Component {
public:
    // CRC-32 (IEEE 802.3, reflected, initial and final xor all ones) of the
    // name's bytes, as a signed int: stable across runs and builds, and a
    // constant expression for the game's class-wide ids.
    static constexpr int StringToHash(std::string_view name) {
        uint32_t crc = 0xFFFFFFFFu;
        for (char ch : name) {
            crc ^= static_cast<uint8_t>(ch);
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return static_cast<int>(~crc);
    }

    Animator();
    ~Animator() override;

    const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_.shared(); }
    // Starts the controller from its default states and parameters.
    void SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller);
    bool isInitialized() const { return controller_ != nullptr; }

    float speed() const { return speed_; }
    void SetSpeed(float value) { speed_ = value; }
    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
    bool keepAnimatorStateOnDisable() const { return keepStateOnDisable_; }
    void SetKeepAnimatorStateOnDisable(bool value) { keepStateOnDisable_ = value; }
    bool fireEvents() const { return fireEvents_; }
    void SetFireEvents(bool value) { fireEvents_ = value; }

    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    // By a hash the caller keeps, named as StringToHash(name) was (a warning names it).
    void SetFloat(int id, std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    int parameterCount() const;
    const AnimatorControllerParameter* GetParameter(int index) const;

    int layerCount() const;
    std::string GetLayerName(int layerIndex) const;
    int GetLayerIndex(std::string_view layerName) const;
    float GetLayerWeight(int layerIndex) const;
    void SetLayerWeight(int layerIndex, float weight);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
    // The destination of a running crossfade; all zero when none runs.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const;
    bool IsInTransition(int layerIndex) const;
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layerIndex) const;
    bool HasState(int layerIndex, int stateId) const;

    // Jumps to a state (on the first layer that has it when layer is -1) at a
    // normalized time; without a time, a state already playing goes on and
    // another starts at 0. Takes effect at once; events at the start time fire
    // on the next step.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    void Play(int stateNameHash, int layer = -1, float normalizedTime = kKeepTime);

    // Back to the default states at time 0 and the parameters' defaults.
    void Rebind();

    // One step of deltaTime seconds (times speed), as the frame loop does;
    // the engine's Animator.Update.
    void Step(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

    // Stored fields (templates, copies of live objects).
    template <class V>
    void Fields(V& v) {
        v("runtimeAnimatorController", controller_);
        v("speed", speed_);
        v("updateMode", updateMode_);
        v("keepAnimatorStateOnDisable", keepStateOnDisable_);
        v("fireEvents", fireEvents_);
    }
    template <class R>
    void OnAfterRead(R&) {
        if (controller_.get() != boundController_) Rebind();
    }

private:
    friend class AnimationSystem;

    struct ParamValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    // What every step reads of a layer: its state, time and whether it crossfades.
    struct LayerState {
        int state = -1;
        bool fresh = false;   // events at `time` itself are still due
        bool inTransition = false;
        double time = 0.0;    // normalized
    };
    // What only a crossfade and the layer's weight read.
    struct LayerBlend {
        int next = -1;
        float weight = 1.0f;
        bool nextFresh = false;
        double nextTime = 0.0;
        double transitionElapsed = 0.0;
        double transitionDuration = 0.0;
    };
    struct PendingEvent {
        std::shared_ptr<AnimationClip> clip;
        size_t index;
    };

    int ParamIndex(int id, std::string_view name, bool (*fits)(AnimatorControllerParameterType)) const;
    void Warn(int key, const std::string& text) const;
    std::string ParamLabel(int id, std::string_view name) const;
    void SetBoolAt(int id, std::string_view name, bool value, bool asTrigger);
    bool Holds(const AnimatorCondition& c) const;
    bool ConditionsHold(const AnimatorStateTransition& t) const;
    double StateRate(const AnimatorState& s) const;
    float SpeedMultiplier(const AnimatorState& s) const;
    AnimatorStateInfo InfoOf(int layerIndex, int stateIndex, double time) const;
    bool ValidLayer(int layerIndex) const;
    void StepLayer(size_t layerIndex, double seconds);
    const AnimatorStateTransition* FindReady(const AnimatorControllerLayer& layer, const LayerState& L) const;
    void Begin(size_t layerIndex, const AnimatorStateTransition& t);
    void Advance(const AnimatorState& s, double& time, bool& fresh, double seconds);
    // Moves a state's normalized time to `to`, collecting the events crossed.
    void AdvanceTo(const AnimatorState& s, double& time, bool& fresh, double to);
    void FirePending();
    void Queue(const std::shared_ptr<AnimationClip>& clip, size_t index) {
        pending_.push_back({clip, index});
        queued_ = true;
    }

    // The layers' and parameters' state of a controller of up to these many
    // lives inside the animator; one with more keeps all of it on the heap.
    static constexpr size_t kInlineLayers = 1;
    static constexpr size_t kInlineParams = 8;
    size_t LayerCount() const { return layerCount_ <= kInlineLayers ? layerCount_ : moreLayers_.size(); }
    LayerState& Layer(size_t i) { return layerCount_ <= kInlineLayers ? layerSlots_[i] : moreLayers_[i]; }
    const LayerState& Layer(size_t i) const { return const_cast<Animator*>(this)->Layer(i); }
    LayerBlend& Blend(size_t i) { return layerCount_ <= kInlineLayers ? blendSlots_[i] : moreBlends_[i]; }
    const LayerBlend& Blend(size_t i) const { return const_cast<Animator*>(this)->Blend(i); }
    // A parameter's value by its index, wherever the values live.
    float& FloatParam(int i) { return paramCount_ <= kInlineParams ? paramFloats_[i] : moreParams_[static_cast<size_t>(i)].f; }
    int& IntParam(int i) { return paramCount_ <= kInlineParams ? paramInts_[i] : moreParams_[static_cast<size_t>(i)].i; }
    bool& BoolParam(int i) { return paramCount_ <= kInlineParams ? paramBools_[i] : moreParams_[static_cast<size_t>(i)].b; }
    float FloatParam(int i) const { return const_cast<Animator*>(this)->FloatParam(i); }
    int IntParam(int i) const { return const_cast<Animator*>(this)->IntParam(i); }
    bool BoolParam(int i) const { return const_cast<Animator*>(this)->BoolParam(i); }

    // What only warnings and clip events read, before the line a step reads.
    mutable std::vector<int> warned_;
    AnimationEventSender sender_;
    // What the system and a step read, on one line of their own: the first
    // layer's state and time, the update mode, speed, whether events are
    // queued, the counts, the bools and triggers (a step tests them each
    // frame), the bound controller, the registration and the controller.
    alignas(64) LayerState layerSlots_[kInlineLayers];
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    float speed_ = 1.0f;
    bool fireEvents_ = true;
    bool queued_ = false;      // pending_ holds events to fire
    uint16_t layerCount_ = 0;  // in the slots; above kInlineLayers when they are on the heap
    uint16_t paramCount_ = 0;  // in the slots; above kInlineParams when they are on the heap
    bool paramBools_[kInlineParams] = {};
    const AnimatorController* boundController_ = nullptr;  // the one the layers and parameters were built for
    uint32_t registration_ = 0;  // which AnimationSystem entry is live
    AssetRef<AnimatorController> controller_;
    // What a state's pace, a crossfade and the rest read, after it.
    float paramFloats_[kInlineParams] = {};
    int paramInts_[kInlineParams] = {};
    LayerBlend blendSlots_[kInlineLayers];
    bool keepStateOnDisable_ = false;
    std::vector<PendingEvent> pending_;
    std::vector<LayerState> moreLayers_;
    std::vector<LayerBlend> moreBlends_;
    std::vector<ParamValue> moreParams_;
};

} // namespace engine
