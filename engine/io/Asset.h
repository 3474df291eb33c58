#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/io/JsonReader.h"
#include "engine/io/JsonWriter.h"

namespace engine {

// Base of loadable assets (settings, templates, text). An asset type declares
// its stored fields with Fields and registers its type name, the "$type" its
// files carry:
//
//   class GameSetting : public engine::Asset {
//   public:
//       int roomWidth = 0;
//       template <class V> void Fields(V& v) { v("roomWidth", roomWidth); }
//   };
//   ENGINE_REGISTER_ASSET(GameSetting)            // in the .cpp; "$type": "GameSetting"
//   ENGINE_REGISTER_ASSET_AS(Settings::AbilitySetting, "AbilitySetting")
//
// Object::name is the last segment of the resource path.
class Asset : public Object {
public:
    Asset() = default;
    ~Asset() override;

    // "Settings/GameSetting"; empty for an asset made in code.
    const std::string& resourcePath() const { return resourcePath_; }
    // The registered type name ("GameSetting"), or the C++ name when unregistered.
    std::string TypeName() const;

private:
    friend class Resources;
    std::string resourcePath_;
};

// Asset types by the name their files carry in "$type".
class AssetRegistry {
public:
    struct Entry {
        std::string name;
        std::type_index type;
        std::function<std::shared_ptr<Asset>()> create;
        // Reads the asset's fields from its file's top object.
        void (*read)(Asset& asset, JsonReader& reader, const JsonValue& json);
        // Writes its fields (without "$type").
        void (*write)(Asset& asset, JsonWriter& writer, JsonValue& out);
    };

    template <class T>
    static void Register(std::string name);

    static const Entry* Find(std::string_view name);
    static const Entry* Find(std::type_index type);
    // The registered name of a type, or its C++ name when unregistered.
    static std::string NameOf(const std::type_info& type);
    static std::vector<std::string> Names();
    // The part after the last "::".
    static std::string ShortName(std::string_view qualified);

private:
    static void Add(Entry entry);
};

// Text and byte assets: any file that is not a JSON asset (".txt", ".bytes",
// or any extension). text() is the file's bytes as UTF-8 text.
class TextAsset : public Asset {
public:
    TextAsset() = default;
    explicit TextAsset(std::string content) : content_(std::move(content)) {}

    const std::string& text() const { return content_; }
    std::vector<uint8_t> bytes() const { return {content_.begin(), content_.end()}; }
    std::size_t size() const { return content_.size(); }

private:
    friend class Resources;
    std::string content_;
};

template <class T>
void AssetRegistry::Register(std::string name) {
    static_assert(std::is_base_of_v<Asset, T>, "an asset type derives from engine::Asset");
    Entry entry{std::move(name), std::type_index(typeid(T)), [] { return std::static_pointer_cast<Asset>(std::make_shared<T>()); },
                nullptr, nullptr};
    if constexpr (requires(T& t, JsonReader& r, JsonWriter& w, const JsonValue& in, JsonValue& out) {
                      t.ReadFrom(r, in);
                      t.WriteTo(w, out);
                  }) {
        // An asset with its own stored form (templates).
        entry.read = [](Asset& asset, JsonReader& reader, const JsonValue& json) {
            static_cast<T&>(asset).ReadFrom(reader, json);
        };
        entry.write = [](Asset& asset, JsonWriter& writer, JsonValue& out) { static_cast<T&>(asset).WriteTo(writer, out); };
    } else if constexpr (fields::DeclaresFields<T, JsonReader>) {
        entry.read = [](Asset& asset, JsonReader& reader, const JsonValue& json) {
            reader.ReadRecord(json, static_cast<T&>(asset));
        };
        entry.write = [](Asset& asset, JsonWriter& writer, JsonValue& out) {
            writer.WriteRecord(out, static_cast<T&>(asset));
        };
    }
    Add(std::move(entry));
}

} // namespace engine

#define ENGINE_ASSET_CONCAT_(a, b) a##b
#define ENGINE_ASSET_CONCAT(a, b) ENGINE_ASSET_CONCAT_(a, b)

// In a source file: registers an asset type under a "$type" name at start-up.
#define ENGINE_REGISTER_ASSET_AS(Class, Name)                                                        \
    namespace {                                                                                      \
    const bool ENGINE_ASSET_CONCAT(registeredAsset_, __LINE__) =                                     \
        (::engine::AssetRegistry::Register<Class>(Name), true);                                      \
    }
// Registers under the class's own name without namespaces ("game::GameSetting" -> "GameSetting").
#define ENGINE_REGISTER_ASSET(Class) ENGINE_REGISTER_ASSET_AS(Class, ::engine::AssetRegistry::ShortName(#Class))
