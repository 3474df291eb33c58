#pragma once
#include <string>
#include <utility>

#include "engine/io/Asset.h"
#include "engine/io/AssetRef.h"
#include "engine/io/JsonReader.h"
#include "engine/io/JsonWriter.h"
#include "engine/io/Template.h"
#include "engine/audio/AudioClip.h"
#include "engine/bt/BehaviorTreeAsset.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "game/common/EnumTraits.h"

// The kinds of reference the settings hold, in one place so that a kind whose
// asset type arrives later changes here only.

namespace game {

template <class T>
using AssetRef = engine::AssetRef<T>;

// A reference by resource path to something that is no asset of its own (an
// element of the interface, which lives in a scene): the path is kept and
// checked for form, and the owning screen resolves it. Stored as the path
// string; null or "" is none.
class AssetPath {
public:
    AssetPath() = default;
    explicit AssetPath(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    bool empty() const { return path_.empty(); }
    explicit operator bool() const { return !path_.empty(); }
    friend bool operator==(const AssetPath&, const AssetPath&) = default;

private:
    std::string path_;
};

// Object templates (the engine's prefabs) are JSON assets of their own.
using TemplateRef = AssetRef<engine::Template>;
using SpriteRef = AssetRef<engine::Sprite>;
using MaterialRef = AssetRef<engine::Material>;
using AudioClipRef = AssetRef<engine::AudioClip>;
using BehaviorTreeRef = AssetRef<engine::bt::BehaviorTreeAsset>;
using InterfaceRectRef = AssetPath;
using TextAssetRef = AssetRef<engine::TextAsset>;

using Curve = engine::AnimationCurve;
using Color = engine::Color;

} // namespace game

namespace engine {

template <>
struct JsonAdapter<::game::AssetPath> {
    static void Read(JsonReader& reader, const JsonValue& json, ::game::AssetPath& value);
    static void Write(JsonWriter& writer, JsonValue& out, const ::game::AssetPath& value);
};

} // namespace engine
