/*
 * Turns JSON into an animator controller whose names are linked to hashes and indices, and writes
 * a controller back to JSON. ReadController fills in names and values and throws on malformed
 * data; Resolve must run next, because the integer links between states, transitions and
 * parameters exist only after it. Broken references between names found by Resolve are reported
 * and worked around, so they do not fail a load. FromJson and LoadFile log a failure and return
 * null, while ReadFrom fills an existing object and throws to its caller. Both routes share
 * ReadController, so they accept the same format, which is also the one WriteTo produces.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/anim/AnimJson.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace engine {

// Accepts the hash of the short name or of the full path, so "Attack" and "Base Layer.Attack" find
// the same state. The first match wins when names repeat, and -1 means none. The hashes compared
// are those Resolve stored, so a state added or renamed later is not found until Resolve runs
// again.
int AnimatorControllerLayer::FindState(int hash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
    return -1;
}

// The index returned is a position in parameters, so inserting or removing parameters makes stored
// indices stale until Resolve is run again.
int AnimatorController::FindParameter(int hash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].nameHash == hash) return static_cast<int>(i);
    return -1;
}

// Compares the names themselves, so it works before Resolve too. The controller keeps ownership of
// the clip returned; the earliest clip of that name wins, and empty entries are skipped.
const AnimationClip* AnimatorController::FindClip(std::string_view clipName) const {
    for (const auto& c : animationClips)
        if (c && c->name == clipName) return c.get();
    return nullptr;
}

namespace {

const char* TypeText(AnimatorControllerParameterType t) {
    switch (t) {
    case AnimatorControllerParameterType::Float: return "Float";
    case AnimatorControllerParameterType::Int: return "Int";
    case AnimatorControllerParameterType::Bool: return "Bool";
    case AnimatorControllerParameterType::Trigger: return "Trigger";
    }
    return "?";
}

// Equals and NotEqual fit Int alone: a Float can only be tested with Greater or Less, and a
// Trigger is tested like a Bool.
bool ModeFits(AnimatorConditionMode mode, AnimatorControllerParameterType type) {
    using T = AnimatorControllerParameterType;
    switch (mode) {
    case AnimatorConditionMode::If:
    case AnimatorConditionMode::IfNot: return type == T::Bool || type == T::Trigger;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less: return type == T::Float || type == T::Int;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual: return type == T::Int;
    }
    return false;
}

} // namespace

// Rebuilds the links from the stored names, so it can be run again after an edit. The order
// matters: parameter hashes first, then a layer's state hashes, then the transitions that look
// both up. Dropped transitions are erased from the controller for good and will not be in what
// WriteTo writes. The texts returned have already been logged.
std::vector<std::string> AnimatorController::Resolve(std::string_view file) {
    std::vector<std::string> problems;
    auto report = [&](std::string text) {
        Log::Error(text);
        problems.push_back(std::move(text));
    };
    // The prefix of each problem text: the file if one is given, otherwise the controller's own
    // name, so a controller built in memory can still be identified.
    const std::string where = file.empty() ? "animator controller '" + name + "'" : std::string(file);
    for (auto& p : parameters) p.nameHash = Animator::StringToHash(p.name);

    // Checks one transition; false when it must be dropped.
    auto resolveTransition = [&](AnimatorControllerLayer& layer, AnimatorStateTransition& t, const std::string& from) {
        const std::string label = where + ": layer '" + layer.name + "', transition '" + from + "' -> '" +
                                  t.destinationState + "'";
        // The search covers this layer only, so a transition cannot lead into another layer. The
        // name may be short or a full path.
        t.destination = layer.FindState(Animator::StringToHash(t.destinationState));
        if (t.destination < 0) {
            report(label + ": unknown state '" + t.destinationState + "'; the transition is dropped");
            return false;
        }
        for (auto& c : t.conditions) {
            c.parameterIndex = FindParameter(Animator::StringToHash(c.parameter));
            // A condition that cannot be tested is kept with index -1 rather than removed.
            // Removing it would leave fewer conditions to meet, and the transition could then be
            // taken when it was not meant to be.
            if (c.parameterIndex < 0) {
                report(label + ": unknown parameter '" + c.parameter + "'; the condition never holds");
            } else if (!ModeFits(c.mode, parameters[static_cast<size_t>(c.parameterIndex)].type)) {
                report(label + ": parameter '" + c.parameter + "' of type " +
                           TypeText(parameters[static_cast<size_t>(c.parameterIndex)].type) +
                           " cannot be tested by this condition mode; the condition never holds");
                c.parameterIndex = -1;
            }
        }
        // Conditions marked -1 above still count here, so a transition whose only condition is
        // broken stays in the list. One with neither an exit time nor a condition has nothing to
        // say when it should be taken.
        if (!t.hasExitTime && t.conditions.empty()) {
            report(label + ": a transition needs an exit time or a condition; the transition is dropped");
            return false;
        }
        return true;
    };

    for (auto& layer : layers) {
        // A pass of its own, before any transition is resolved: the first state may lead to the
        // last one, whose hash must already be there to be found.
        for (auto& s : layer.states) {
            s.nameHash = Animator::StringToHash(s.name);
            s.fullPathHash = Animator::StringToHash(layer.name + "." + s.name);
            s.tagHash = Animator::StringToHash(s.tag);
        }
        for (auto& s : layer.states) {
            // Cleared first so that a second run leaves no index from an earlier speedParameter or
            // parameter list.
            s.speedParameterIndex = -1;
            if (!s.speedParameter.empty()) {
                const int p = FindParameter(Animator::StringToHash(s.speedParameter));
                if (p < 0 || parameters[static_cast<size_t>(p)].type != AnimatorControllerParameterType::Float)
                    report(where + ": layer '" + layer.name + "', state '" + s.name + "': speed parameter '" +
                               s.speedParameter + "' is not a float parameter; the state plays at its own speed");
                else
                    s.speedParameterIndex = p;
            }
            // The predicate links the transition as well as judging it, so those that remain are
            // ready to use. They keep their relative order, which decides which one is tried
            // first.
            std::erase_if(s.transitions, [&](AnimatorStateTransition& t) { return !resolveTransition(layer, t, s.name); });
        }
        std::erase_if(layer.anyStateTransitions,
                      [&](AnimatorStateTransition& t) { return !resolveTransition(layer, t, "AnyState"); });
        // Index 0 stands when no default is named or the named one is unknown. ReadController
        // refuses a layer without states, so in a controller read from JSON it refers to a real
        // state.
        layer.defaultStateIndex = 0;
        if (!layer.defaultState.empty()) {
            const int d = layer.FindState(Animator::StringToHash(layer.defaultState));
            if (d < 0)
                report(where + ": layer '" + layer.name + "': unknown default state '" + layer.defaultState +
                           "'; the first state is the default");
            else
                layer.defaultStateIndex = d;
        }
    }
    // Every clip a state plays is one of the controller's clips.
    for (const auto& layer : layers)
        for (const auto& s : layer.states)
            if (s.motion && std::find(animationClips.begin(), animationClips.end(), s.motion) == animationClips.end())
                animationClips.push_back(s.motion);
    return problems;
}

namespace {
using namespace AnimJson;

// The spellings are case sensitive and must stay the same as those TypeText returns, or a written
// controller could not be read back.
AnimatorControllerParameterType ParseType(const std::string& s, const std::string& path) {
    if (s == "Float") return AnimatorControllerParameterType::Float;
    if (s == "Int") return AnimatorControllerParameterType::Int;
    if (s == "Bool") return AnimatorControllerParameterType::Bool;
    if (s == "Trigger") return AnimatorControllerParameterType::Trigger;
    throw Error(path, "unknown parameter type '" + s + "' (Float, Int, Bool or Trigger)");
}

// The counterpart of ModeText; a new mode needs an entry in both and a rule in ModeFits.
AnimatorConditionMode ParseMode(const std::string& s, const std::string& path) {
    if (s == "If") return AnimatorConditionMode::If;
    if (s == "IfNot") return AnimatorConditionMode::IfNot;
    if (s == "Greater") return AnimatorConditionMode::Greater;
    if (s == "Less") return AnimatorConditionMode::Less;
    if (s == "Equals") return AnimatorConditionMode::Equals;
    if (s == "NotEqual") return AnimatorConditionMode::NotEqual;
    throw Error(path, "unknown condition mode '" + s + "' (If, IfNot, Greater, Less, Equals or NotEqual)");
}

// An absent key reads as the empty default, so a missing name and an empty one raise the same
// error at the key's path.
template <class J>
std::string Required(const J& j, const char* key, const std::string& path) {
    std::string s = String(j, key, "", path);
    if (s.empty()) throw Error(Join(path, key), "missing");
    return s;
}

// Reads names and numbers only: the destination and the parameter indices are left for Resolve,
// since the target state may not have been read yet.
template <class J>
AnimatorStateTransition ReadTransition(const J& j, const std::string& path) {
    ExpectObject(j, path);
    AnimatorStateTransition t;
    t.destinationState = Required(j, "to", path);
    t.hasExitTime = Bool(j, "hasExitTime", false, path);
    // The exit time is read even when this is false, so the value survives a read and write though
    // it is not in use.
    t.exitTime = Float(j, "exitTime", 0.75f, path);
    t.duration = Float(j, "duration", 0.0f, path);
    if (t.duration < 0) throw Error(Join(path, "duration"), "a duration cannot be negative");
    t.hasFixedDuration = Bool(j, "hasFixedDuration", true, path);
    t.offset = Float(j, "offset", 0.0f, path);
    t.canTransitionToSelf = Bool(j, "canTransitionToSelf", true, path);
    if (const J* conds = Array(j, "conditions", path)) {
        const std::string base = Join(path, "conditions");
        for (size_t i = 0; i < conds->size(); ++i) {
            const J& cj = (*conds)[i];
            const std::string at = Index(base, i);
            ExpectObject(cj, at);
            AnimatorCondition c;
            // Both "parameter" and the shorter "param" are accepted, the longer one taking
            // precedence. With neither present, the error names "param".
            c.parameter = Find(cj, "parameter") ? Required(cj, "parameter", at) : Required(cj, "param", at);
            // The default suits a Bool or Trigger. A condition on a Float parameter that gives
            // only a threshold therefore becomes If, which ModeFits refuses, and Resolve reports
            // it.
            c.mode = ParseMode(String(cj, "mode", "If", at), Join(at, "mode"));
            c.threshold = Float(cj, "threshold", 0.0f, at);
            t.conditions.push_back(std::move(c));
        }
    }
    return t;
}

// Reads parameters, then clips, then layers; clips must precede layers because states look them up
// by name. Entries are appended to the lists in c, so c should start with empty ones. If this
// throws, c is left partly filled. Clip references go through resolve, which lets the two load
// routes fetch assets in different ways.
template <class J>
void ReadController(const J& j, AnimatorController& c, const ResolveAsset& resolve) {
    AnimatorController* ctrl = &c;
    ExpectObject(j, "");
    ctrl->name = String(j, "name", ctrl->name, "");
    if (const J* params = Array(j, "parameters", "")) {
        for (size_t i = 0; i < params->size(); ++i) {
            const J& pj = (*params)[i];
            const std::string at = Index("parameters", i);
            ExpectObject(pj, at);
            AnimatorControllerParameter p;
            p.name = Required(pj, "name", at);
            p.type = ParseType(String(pj, "type", "Float", at), Join(at, "type"));
            p.defaultFloat = Float(pj, "defaultFloat", 0.0f, at);
            p.defaultInt = Int(pj, "defaultInt", 0, at);
            p.defaultBool = Bool(pj, "defaultBool", false, at);
            ctrl->parameters.push_back(std::move(p));
        }
    }
    if (const J* clips = Array(j, "clips", "")) {
        for (size_t i = 0; i < clips->size(); ++i) {
            const J& cj = (*clips)[i];
            const std::string at = Index("clips", i);
            std::shared_ptr<AnimationClip> clip;
            if (cj.is_string()) {
                // A clip asset of its own, by resource path.
                clip = std::dynamic_pointer_cast<AnimationClip>(resolve(cj.template get<std::string>(), at));
                // The cast gives null for an asset of another kind, so a path to something that is
                // not a clip stops the read here.
                if (!clip) throw Error(at, "'" + cj.template get<std::string>() + "' is not an animation clip");
            } else {
                clip = std::make_shared<AnimationClip>();
                ReadClip(cj, at, *clip, resolve);
                // States refer to clips by name, so an inline clip without one could not be played
                // by any state.
                if (clip->name.empty()) throw Error(Join(at, "name"), "missing");
            }
            ctrl->animationClips.push_back(std::move(clip));
        }
    }
    const J* layers = Array(j, "layers", "");
    if (!layers || layers->empty()) throw Error("layers", "a controller needs at least one layer");
    for (size_t li = 0; li < layers->size(); ++li) {
        const J& lj = (*layers)[li];
        const std::string lpath = Index("layers", li);
        ExpectObject(lj, lpath);
        AnimatorControllerLayer layer;
        // Unnamed layers are named by position: the first is "Base Layer", the second "Layer 1",
        // the third "Layer 2". The name matters beyond display, as it is part of the full path
        // hash of the layer's states.
        layer.name = String(lj, "name", li == 0 ? "Base Layer" : "Layer " + std::to_string(li), lpath);
        layer.defaultState = String(lj, "defaultState", "", lpath);
        // Without a stated weight only the first layer has full weight; later ones start at 0.
        layer.defaultWeight = Float(lj, "defaultWeight", li == 0 ? 1.0f : 0.0f, lpath);
        const J* states = Array(lj, "states", lpath);
        if (!states || states->empty()) throw Error(Join(lpath, "states"), "a layer needs at least one state");
        for (size_t si = 0; si < states->size(); ++si) {
            const J& sj = (*states)[si];
            const std::string spath = Index(Join(lpath, "states"), si);
            ExpectObject(sj, spath);
            AnimatorState s;
            s.name = Required(sj, "name", spath);
            s.tag = String(sj, "tag", "", spath);
            s.speed = Float(sj, "speed", 1.0f, spath);
            s.speedParameter = String(sj, "speedParameter", "", spath);
            const std::string clipName = String(sj, "clip", "", spath);
            // A state may have no clip, in which case motion stays null. A name that is given must
            // match a clip read above.
            if (!clipName.empty()) {
                // The search does not stop at a match, so of two clips with the same name the
                // later one is used, whereas FindClip returns the earlier.
                for (const auto& c : ctrl->animationClips)
                    if (c->name == clipName) s.motion = c;
                if (!s.motion) throw Error(Join(spath, "clip"), "unknown clip '" + clipName + "'");
            }
            if (const J* ts = Array(sj, "transitions", spath))
                for (size_t ti = 0; ti < ts->size(); ++ti)
                    s.transitions.push_back(ReadTransition((*ts)[ti], Index(Join(spath, "transitions"), ti)));
            layer.states.push_back(std::move(s));
        }
        // A second way to write transitions: one list for the layer, with the source state in
        // "from". It is handled after all states are read so that "from" can name any of them.
        // These are appended behind the transitions listed in the state itself, and so come later
        // in order.
        if (const J* ts = Array(lj, "transitions", lpath)) {
            for (size_t ti = 0; ti < ts->size(); ++ti) {
                const std::string tpath = Index(Join(lpath, "transitions"), ti);
                auto t = ReadTransition((*ts)[ti], tpath);
                const std::string from = Required((*ts)[ti], "from", tpath);
                auto it = std::find_if(layer.states.begin(), layer.states.end(),
                                       [&](const AnimatorState& s) { return s.name == from; });
                // The source is matched by short name only, not by full path. An unknown source
                // ends the load, since there is no state to hold the transition, while an unknown
                // "to" is left for Resolve to report and drop.
                if (it == layer.states.end()) throw Error(Join(tpath, "from"), "unknown state '" + from + "'");
                it->transitions.push_back(std::move(t));
            }
        }
        if (const J* ts = Array(lj, "anyStateTransitions", lpath))
            for (size_t ti = 0; ti < ts->size(); ++ti)
                layer.anyStateTransitions.push_back(ReadTransition((*ts)[ti], Index(Join(lpath, "anyStateTransitions"), ti)));
        ctrl->layers.push_back(std::move(layer));
    }
}

// Resolves clip and event references through Resources outside a load (FromJson).
std::shared_ptr<Asset> LoadOutside(const std::string& resourcePath, const std::string& field) {
    // Loaded as the base type because the caller knows which kind it needs and checks it with its
    // own cast.
    auto asset = Resources::Load<Asset>(resourcePath);
    if (!asset) throw Error(field, "cannot load '" + resourcePath + "'");
    return asset;
}

// The controller is handed out only when reading succeeds, so a partly filled one never reaches
// the caller. Problems found by Resolve do not count as failure: they are logged there, which is
// why its result is ignored here.
template <class J>
std::shared_ptr<AnimatorController> Load(const J& json, const std::string& file) {
    try {
        auto ctrl = std::make_shared<AnimatorController>();
        ReadController(json, *ctrl, LoadOutside);
        ctrl->Resolve(file);
        return ctrl;
    } catch (const Error& e) {
        // The DataError is built only for its text, which joins the file to the field path; it is
        // not thrown.
        Log::Error(DataError(file, e.path, e.message).what());
    } catch (const nlohmann::json::exception& e) {
        // The JSON library's own exceptions carry no field path of ours, so only the file and
        // their message are reported.
        Log::Error(DataError(file, "", e.what()).what());
    }
    return nullptr;
}

} // namespace

// The file is used only in messages and may be empty.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& json, std::string file) {
    return Load(json, file);
}
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::ordered_json& json, std::string file) {
    return Load(json, file);
}

// Only failures to read or parse the file are handled here; errors in the content are logged by
// Load. Either way the caller gets null.
std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& path) {
    nlohmann::ordered_json json;
    try {
        json = ParseJson(ReadDataFile(path), path);
    } catch (const DataError& e) {
        Log::Error(std::string(e.what()) + " (animator controller)");
        return nullptr;
    }
    return FromJson(json, path);
}

// Fills this object in place, so whoever already holds it sees the loaded data. A malformed
// controller is thrown on with the reader's file added, instead of being logged as in Load.
void AnimatorController::ReadFrom(JsonReader& reader, const JsonValue& json) {
    try {
        ReadController(json, *this, [&](const std::string& resourcePath, const std::string&) {
            return Resources::LoadReference(resourcePath, reader);
        });
    } catch (const Error& e) {
        throw DataError(reader.file(), e.path, e.message);
    }
    // Resolve runs whether or not problems are being collected, because the links depend on it.
    // Its texts already name the file and the place, so the file and path of the DataError are
    // left empty.
    for (auto& problem : Resolve(reader.file()))
        if (reader.collecting()) reader.AddProblem(DataError({}, {}, problem));
}

namespace {
const char* ModeText(AnimatorConditionMode m) {
    switch (m) {
    case AnimatorConditionMode::If: return "If";
    case AnimatorConditionMode::IfNot: return "IfNot";
    case AnimatorConditionMode::Greater: return "Greater";
    case AnimatorConditionMode::Less: return "Less";
    case AnimatorConditionMode::Equals: return "Equals";
    case AnimatorConditionMode::NotEqual: return "NotEqual";
    }
    // A value outside the enum is written as the mode ParseMode's caller assumes by default, so
    // the output can still be read.
    return "If";
}

// Writes names and never the resolved indices, which Resolve works out again after a read.
// Conditions are written with the long key "parameter", even if they were read from "param".
JsonValue TransitionJson(const AnimatorStateTransition& t) {
    JsonValue out = JsonValue::object();
    out["to"] = t.destinationState;
    out["hasExitTime"] = t.hasExitTime;
    out["exitTime"] = t.exitTime;
    out["duration"] = t.duration;
    out["hasFixedDuration"] = t.hasFixedDuration;
    out["offset"] = t.offset;
    out["canTransitionToSelf"] = t.canTransitionToSelf;
    JsonValue conds = JsonValue::array();
    for (const auto& c : t.conditions)
        conds.push_back(JsonValue{{"parameter", c.parameter}, {"mode", ModeText(c.mode)}, {"threshold", c.threshold}});
    out["conditions"] = std::move(conds);
    return out;
}
} // namespace

// Replaces whatever out held.
void AnimatorController::WriteTo(JsonWriter&, JsonValue& out) const {
    out = JsonValue::object();
    out["name"] = name;
    JsonValue params = JsonValue::array();
    for (const auto& p : parameters)
        params.push_back(JsonValue{{"name", p.name}, {"type", TypeText(p.type)}, {"defaultFloat", p.defaultFloat},
                                   {"defaultInt", p.defaultInt}, {"defaultBool", p.defaultBool}});
    out["parameters"] = std::move(params);
    JsonValue clips = JsonValue::array();
    for (const auto& c : animationClips) {
        // A clip with a resource path is written as that string, any other as a full object.
        // ReadController tells the two apart by the same test, string or object.
        if (!c->resourcePath().empty()) clips.push_back(c->resourcePath());
        else clips.push_back(c->ToJson());
    }
    out["clips"] = std::move(clips);
    JsonValue layersJson = JsonValue::array();
    for (const auto& layer : layers) {
        JsonValue lj = JsonValue::object();
        lj["name"] = layer.name;
        lj["defaultState"] = layer.defaultState;
        lj["defaultWeight"] = layer.defaultWeight;
        JsonValue states = JsonValue::array();
        for (const auto& s : layer.states) {
            JsonValue sj = JsonValue::object();
            sj["name"] = s.name;
            if (!s.tag.empty()) sj["tag"] = s.tag;
            // The name alone is enough to find the clip again, because Resolve adds the clips that
            // states play to animationClips, and those are written above.
            if (s.motion) sj["clip"] = s.motion->name;
            sj["speed"] = s.speed;
            if (!s.speedParameter.empty()) sj["speedParameter"] = s.speedParameter;
            // Transitions that came from a layer's "from" list are written here under their source
            // state, in the order they are tried; the layer-wide list itself is not written.
            JsonValue ts = JsonValue::array();
            for (const auto& t : s.transitions) ts.push_back(TransitionJson(t));
            sj["transitions"] = std::move(ts);
            states.push_back(std::move(sj));
        }
        lj["states"] = std::move(states);
        JsonValue any = JsonValue::array();
        for (const auto& t : layer.anyStateTransitions) any.push_back(TransitionJson(t));
        lj["anyStateTransitions"] = std::move(any);
        layersJson.push_back(std::move(lj));
    }
    out["layers"] = std::move(layersJson);
}

} // namespace engine

ENGINE_REGISTER_ASSET_AS(engine::AnimatorController, "AnimatorController")
