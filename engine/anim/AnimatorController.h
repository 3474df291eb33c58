#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/io/Asset.h"

namespace engine {

// The engine's stored values.
enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorControllerParameter {
    std::string name;
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
    // Index into the controller's parameters; -1 when unknown or of a type the
    // mode cannot test, and then the condition never holds.
    int parameterIndex = -1;
};

struct AnimatorStateTransition {
    std::string destinationState;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0.75f;           // normalized time of the source state
    float duration = 0.0f;            // seconds, or of the source state's length when not fixed
    bool hasFixedDuration = true;
    float offset = 0.0f;              // normalized start time in the destination
    bool canTransitionToSelf = true;  // any-state transitions only
    int destination = -1;             // state index in the layer, filled by Resolve
};

struct AnimatorState {
    std::string name;
    std::string tag;
    std::shared_ptr<AnimationClip> motion;
    float speed = 1.0f;
    // A float parameter that multiplies the speed ("attackspeed"); empty for none.
    std::string speedParameter;
    std::vector<AnimatorStateTransition> transitions;

    int nameHash = 0;      // short name
    int fullPathHash = 0;  // "Layer.State"
    int tagHash = 0;
    int speedParameterIndex = -1;
};

struct AnimatorControllerLayer {
    std::string name;
    std::string defaultState;  // the first state when empty
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;
    float defaultWeight = 1.0f;

    int defaultStateIndex = 0;
    int FindState(int hash) const;  // by short or full-path hash; -1 when none
};

// An authored animator controller: parameters, layers of states, their clips
// and the transitions between them. Shared by every animator that plays it.
//
// JSON:
// {"name": "Monster",
//  "parameters": [{"name": "attack", "type": "Trigger"},
//                 {"name": "moving", "type": "Bool", "defaultBool": false},
//                 {"name": "speed", "type": "Float", "defaultFloat": 1},
//                 {"name": "rank", "type": "Int", "defaultInt": 0}],
//  "clips": [{clip JSON, see AnimationClip} or "resource/path/of/a/clip", ...],
//  "layers": [{"name": "Base Layer", "defaultState": "idle",
//              "states": [{"name": "idle", "clip": "idle", "speed": 1},
//                         {"name": "Attack", "clip": "attack", "speedParameter": "attackspeed",
//                          "tag": "attack"}],
//              "transitions": [{"from": "Attack", "to": "idle", "hasExitTime": true,
//                               "exitTime": 1, "duration": 0}],
//              "anyStateTransitions": [{"to": "Attack", "duration": 0, "canTransitionToSelf": true,
//                                       "conditions": [{"parameter": "attack", "mode": "If"}]}]}]}
// A condition names its parameter as "parameter" (or "param"); modes are
// If, IfNot (bool, trigger), Greater, Less (float, int), Equals, NotEqual (int),
// with a "threshold". "duration" is in seconds unless "hasFixedDuration" is false.
// As a resource its file carries "$type": "AnimatorController".
class AnimatorController : public Asset {
public:
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;
    // Every clip the states play (the engine's animationClips).
    std::vector<std::shared_ptr<AnimationClip>> animationClips;

    // Fills hashes and indices from the names. A transition or speed naming
    // an unknown parameter, or a condition whose mode cannot test its
    // parameter, is logged and never holds; a transition to an unknown state
    // is logged and dropped. `file` names the asset in the messages, which
    // are also returned.
    std::vector<std::string> Resolve(std::string_view file = {});

    int FindParameter(int hash) const;  // index, -1 when none
    const AnimationClip* FindClip(std::string_view clipName) const;

    // A controller from its JSON; malformed data (a wrong type, a missing
    // name) is logged with the file and field and gives none.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& json, std::string file);
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::ordered_json& json, std::string file);
    // Reads and parses a JSON file; none (logged) when it cannot.
    static std::shared_ptr<AnimatorController> LoadFile(const std::string& path);

    // The stored form, for Resources: a malformed file throws DataError; the
    // problems Resolve finds are logged, and recorded when the reader collects.
    void ReadFrom(JsonReader& reader, const JsonValue& json);
    void WriteTo(JsonWriter& writer, JsonValue& out) const;
};

} // namespace engine
