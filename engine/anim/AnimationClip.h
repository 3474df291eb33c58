#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationEvent.h"
#include "engine/io/Asset.h"

namespace engine {

// How a clip plays past its end (the engine's stored values).
ENGINE_ENUM_AT_NAMESPACE(WrapMode, int, Numbers, Default = 0, Once = 1, Loop = 2, ClampForever = 8);

// An authored clip. Headless it has no curves, only what the game reads: its
// name, length, wrap and the events it fires.
//
// JSON: {"name": "attack", "length": 0.8, "loop": false (or "wrapMode":
// "Once" | "Loop" | "ClampForever"), "frameRate": 60,
//  "events": [{"time": 0.3, "functionName": "Attack", "intParameter": 1,
//              "floatParameter": 0.5, "stringParameter": "x",
//              "objectReferenceParameter": "Audio/Roar"}]}
// As a resource its file carries "$type": "AnimationClip"; an event's object
// is a resource path, loaded with the clip.
class AnimationClip : public Asset {
public:
    AnimationClip() = default;
    static std::shared_ptr<AnimationClip> Create(std::string name, float length, bool loop = false);

    float length = 1.0f;
    float frameRate = 60.0f;
    WrapMode wrapMode = WrapMode::Default;
    bool isLooping() const { return wrapMode == WrapMode::Loop; }

    // Kept in time order (events at one time keep the order they were added);
    // a time outside the clip is clamped into it.
    const std::vector<AnimationEvent>& events() const { return events_; }
    void AddEvent(AnimationEvent e);
    void SetEvents(std::vector<AnimationEvent> events);

    // A clip from its JSON; logs the file and field and gives none when the
    // data is malformed. Event objects are loaded through Resources.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& json, const std::string& file);
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::ordered_json& json, const std::string& file);

    // The stored form, for Resources (a fault throws DataError).
    void ReadFrom(JsonReader& reader, const JsonValue& json);
    void WriteTo(JsonWriter& writer, JsonValue& out) const;
    // This clip's JSON object (also written inline by a controller).
    JsonValue ToJson() const;

private:
    std::vector<AnimationEvent> events_;
};

} // namespace engine
