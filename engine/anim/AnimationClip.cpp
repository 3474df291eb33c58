/*
 * Builds clips in code or from JSON, keeps their events sorted, and writes them back as JSON. Both
 * ways of reading, the logging FromJson and the throwing ReadFrom, go through AnimJson::ReadClip
 * and differ in how they resolve event objects and report faults. ReadClip sets the plain fields
 * first and hands over the events last, because AddEvent clamps their times to the length already
 * set. ToJson writes the form ReadClip accepts, leaving out event parameters that equal the
 * reader's defaults.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/anim/AnimJson.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace engine {

std::shared_ptr<AnimationClip> AnimationClip::Create(std::string name, float length, bool loop) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    clip->length = length;
    clip->wrapMode = loop ? WrapMode::Loop : WrapMode::Default;
    return clip;
}

// The time is clamped against the length at the moment of the call, so the length must be set
// first; changing it later moves no event. With length 0.8, an event at 1.2 is stored at 0.8. A
// negative length counts as 0, which keeps clamp's bounds in order.
void AnimationClip::AddEvent(AnimationEvent e) {
    e.time = std::clamp(e.time, 0.0f, std::max(length, 0.0f));
    e.functionId = Message::Id(e.functionName);
    // Finds the first event strictly later than this one, so an equal time is inserted after those
    // already there.
    auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events_.insert(at, std::move(e));
}

void AnimationClip::SetEvents(std::vector<AnimationEvent> events) {
    events_.clear();
    for (auto& e : events) AddEvent(std::move(e));
}

namespace {

// ReadWrap compares against these same texts, so a name written by ToJson is one it can read back.
const char* WrapText(WrapMode mode) {
    switch (mode) {
    case WrapMode::Default: return "Default";
    case WrapMode::Once: return "Once";
    case WrapMode::Loop: return "Loop";
    case WrapMode::ClampForever: return "ClampForever";
    }
    return "Default";
}

template <class J>
WrapMode ReadWrap(const J& j, const std::string& path) {
    // "wrapMode" wins over "loop", which is read only when the former is absent. A number is
    // checked before the cast, so no value outside the enum gets in.
    if (const J* w = AnimJson::Find(j, "wrapMode")) {
        if (w->is_number_integer()) {
            const int v = w->template get<int>();
            if (v == 0 || v == 1 || v == 2 || v == 8) return static_cast<WrapMode>(v);
            throw AnimJson::Error(AnimJson::Join(path, "wrapMode"), "unknown wrap mode " + std::to_string(v));
        }
        const std::string s = AnimJson::String(j, "wrapMode", "", path);
        for (WrapMode m : {WrapMode::Default, WrapMode::Once, WrapMode::Loop, WrapMode::ClampForever})
            if (s == WrapText(m)) return m;
        throw AnimJson::Error(AnimJson::Join(path, "wrapMode"),
                              "unknown wrap mode '" + s + "' (Default, Once, Loop or ClampForever)");
    }
    return AnimJson::Bool(j, "loop", false, path) ? WrapMode::Loop : WrapMode::Default;
}

// Resolves event objects through Resources outside a load (FromJson).
std::shared_ptr<Asset> LoadOutside(const std::string& resourcePath, const std::string& field) {
    auto asset = Resources::Load<Asset>(resourcePath);
    if (!asset) throw AnimJson::Error(field, "cannot load '" + resourcePath + "'");
    return asset;
}

template <class J>
std::shared_ptr<AnimationClip> Load(const J& json, const std::string& file) {
    // The clip is local: one left half filled by a fault is dropped and the caller gets null.
    try {
        auto clip = std::make_shared<AnimationClip>();
        AnimJson::ReadClip(json, "", *clip, LoadOutside);
        return clip;
    } catch (const AnimJson::Error& e) {
        Log::Error(DataError(file, e.path, e.message).what());
    } catch (const nlohmann::json::exception& e) {
        Log::Error(DataError(file, "", e.what()).what());
    }
    return nullptr;
}

} // namespace

namespace AnimJson {
template <class J>
void ReadClip(const J& j, const std::string& path, AnimationClip& clip, const ResolveAsset& resolve) {
    ExpectObject(j, path);
    clip.name = String(j, "name", clip.name, path);
    clip.length = Float(j, "length", 1.0f, path);
    if (clip.length < 0) throw Error(Join(path, "length"), "a clip length cannot be negative");
    clip.frameRate = Float(j, "frameRate", 60.0f, path);
    clip.wrapMode = ReadWrap(j, path);
    // Gathered apart from the clip, so a fault in one event leaves the clip's former events in
    // place, though its name, length and other fields are overwritten by then.
    std::vector<AnimationEvent> read;
    if (const J* events = Array(j, "events", path)) {
        const std::string base = Join(path, "events");
        for (size_t i = 0; i < events->size(); ++i) {
            const J& ej = (*events)[i];
            const std::string at = Index(base, i);
            ExpectObject(ej, at);
            AnimationEvent e;
            e.time = Float(ej, "time", 0.0f, at);
            e.functionName = String(ej, "functionName", "", at);
            if (e.functionName.empty()) throw Error(Join(at, "functionName"), "an event needs a function name");
            e.intParameter = Int(ej, "intParameter", 0, at);
            e.floatParameter = Float(ej, "floatParameter", 0.0f, at);
            e.stringParameter = String(ej, "stringParameter", "", at);
            e.objectReferencePath = String(ej, "objectReferenceParameter", "", at);
            // Without a resolver the object stays null, but the path is kept and ToJson can still
            // write it.
            if (!e.objectReferencePath.empty() && resolve)
                e.objectReferenceParameter = resolve(e.objectReferencePath, Join(at, "objectReferenceParameter"));
            read.push_back(std::move(e));
        }
    }
    clip.SetEvents(std::move(read));
}
// The template's body is in this source file, so other sources can link only against the JSON
// types instantiated here.
template void ReadClip(const nlohmann::json&, const std::string&, AnimationClip&, const ResolveAsset&);
template void ReadClip(const nlohmann::ordered_json&, const std::string&, AnimationClip&, const ResolveAsset&);
} // namespace AnimJson

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& json, const std::string& file) {
    return Load(json, file);
}
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::ordered_json& json, const std::string& file) {
    return Load(json, file);
}

void AnimationClip::ReadFrom(JsonReader& reader, const JsonValue& json) {
    try {
        AnimJson::ReadClip(json, "", *this, [&](const std::string& resourcePath, const std::string&) {
            return Resources::LoadReference(resourcePath, reader);
        });
    } catch (const AnimJson::Error& e) {
        // Resources expects DataError, so the field path is joined with the reader's file here.
        throw DataError(reader.file(), e.path, e.message);
    }
}

JsonValue AnimationClip::ToJson() const {
    JsonValue out = JsonValue::object();
    out["name"] = name;
    out["length"] = length;
    out["frameRate"] = frameRate;
    out["wrapMode"] = WrapText(wrapMode);
    JsonValue events = JsonValue::array();
    for (const auto& e : events_) {
        JsonValue ej = JsonValue::object();
        ej["time"] = e.time;
        ej["functionName"] = e.functionName;
        if (e.intParameter != 0) ej["intParameter"] = e.intParameter;
        if (e.floatParameter != 0.0f) ej["floatParameter"] = e.floatParameter;
        if (!e.stringParameter.empty()) ej["stringParameter"] = e.stringParameter;
        // The object is stored by its path alone; one set without a path is not written.
        if (!e.objectReferencePath.empty()) ej["objectReferenceParameter"] = e.objectReferencePath;
        events.push_back(std::move(ej));
    }
    out["events"] = std::move(events);
    return out;
}

void AnimationClip::WriteTo(JsonWriter&, JsonValue& out) const { out = ToJson(); }

} // namespace engine

ENGINE_REGISTER_ASSET_AS(engine::AnimationClip, "AnimationClip")
