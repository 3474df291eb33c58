#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Fields.h"

namespace engine {

class Asset;

// Writes references. The default writes an asset reference as its resource
// path (null for none or for an asset made in code) and an object reference
// as null (only templates and copies of live objects store those).
class WriteContext {
public:
    virtual ~WriteContext() = default;
    virtual void WriteAsset(JsonValue& out, const std::shared_ptr<Asset>& asset, const std::string& path,
                            JsonWriter& writer);
    virtual void WriteObject(JsonValue& out, Object* object, JsonWriter& writer);
    static WriteContext& Default();
};

// Writes values to JSON through their field declarations: every field, in
// declaration order. Floats are written at their shortest round-trip text
// (0.1f as 0.1); NaN and infinities as null.
class JsonWriter {
public:
    struct Options {
        // Enumerations with named entries (EnumTraits) as their member names
        // (flag combinations joined by ", "), as the save file stores them;
        // otherwise as their integer values, as assets store them.
        bool enumsAsNames = false;
    };

    explicit JsonWriter(WriteContext* context = nullptr) : JsonWriter(context, Options{}) {}
    JsonWriter(WriteContext* context, Options options);

    // Replaces out with the value's JSON. The value is taken as const, but a
    // record's OnBeforeWrite/OnBeforeSerialize hook may refresh its
    // serialized mirror (that is what those hooks are for).
    template <class T>
    void Write(JsonValue& out, const T& value);
    // The value's JSON text: compact (indent < 0) or pretty.
    template <class T>
    std::string WriteText(const T& value, int indent = -1);

    // The visitor call inside Fields.
    template <class T>
    void operator()(std::string_view name, T& field);

    // Building blocks for adapters (JsonAdapter<T>::Write).
    template <class T>
    void WriteValue(JsonValue& out, const T& value);
    template <class T>
    void WriteRecord(JsonValue& out, T& record);
    // Writes an object member by member through `fields(writer)`.
    template <class F>
    void WriteFieldsWith(JsonValue& out, F&& fields);

    WriteContext& context() { return *context_; }
    const Options& options() const { return options_; }

    static void SetNull(JsonValue& out);
    static void SetBool(JsonValue& out, bool value);
    static void SetSigned(JsonValue& out, int64_t value);
    static void SetUnsigned(JsonValue& out, uint64_t value);
    static void SetFloat(JsonValue& out, float value);
    static void SetDouble(JsonValue& out, double value);
    static void SetString(JsonValue& out, std::string_view value);
    static void MakeArray(JsonValue& out);
    static JsonValue& PushBack(JsonValue& array);
    static void MakeObject(JsonValue& out);
    // Appends a member (callers write it before appending the next).
    static JsonValue& AddMember(JsonValue& object, std::string_view name);

private:
    friend class FieldCopy;  // runs the same hooks around a direct copy
    template <class E>
    void WriteEnum(JsonValue& out, E value);
    template <class K>
    static std::string KeyText(const K& key);
    template <class T>
    void CallBeforeWrite(T& record);
    static std::string TextOf(const std::function<void(JsonValue&)>& write, int indent);

    WriteContext* context_;
    Options options_;
    JsonValue* current_ = nullptr;
};

// ---- definitions ----

template <class T>
void JsonWriter::Write(JsonValue& out, const T& value) {
    WriteValue(out, value);
}

template <class T>
std::string JsonWriter::WriteText(const T& value, int indent) {
    return TextOf([&](JsonValue& out) { WriteValue(out, value); }, indent);
}

template <class T>
void JsonWriter::operator()(std::string_view name, T& field) {
    JsonValue& member = AddMember(*current_, name);
    WriteValue(member, field);
}

template <class T>
void JsonWriter::WriteValue(JsonValue& out, const T& value) {
    using namespace fields;
    if constexpr (HasAdapter<T>) {
        JsonAdapter<T>::Write(*this, out, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        SetBool(out, value);
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>) SetSigned(out, value);
        else SetUnsigned(out, value);
    } else if constexpr (std::is_same_v<T, float>) {
        SetFloat(out, value);
    } else if constexpr (std::is_floating_point_v<T>) {
        SetDouble(out, static_cast<double>(value));
    } else if constexpr (std::is_enum_v<T>) {
        WriteEnum(out, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        SetString(out, value);
    } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
        MakeArray(out);
        for (const auto& item : value) {
            if constexpr (std::is_same_v<T, std::vector<bool>>) WriteValue(PushBack(out), static_cast<bool>(item));
            else WriteValue(PushBack(out), item);
        }
    } else if constexpr (IsMap<T>::value) {
        MakeObject(out);
        // Hash maps are written in key order so a file does not change from run to run.
        std::vector<const typename T::value_type*> entries;
        entries.reserve(value.size());
        for (const auto& entry : value) entries.push_back(&entry);
        if constexpr (IsUnorderedMap<T>::value) {
            std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
        }
        for (const auto* entry : entries) WriteValue(AddMember(out, KeyText(entry->first)), entry->second);
    } else if constexpr (IsOptional<T>::value) {
        if (value) WriteValue(out, *value);
        else SetNull(out);
    } else if constexpr (IsSharedPtr<T>::value) {
        if (value) WriteValue(out, *value);
        else SetNull(out);
    } else if constexpr (IsAssetRef<T>::value) {
        context_->WriteAsset(out, std::static_pointer_cast<Asset>(value.shared()), value.path(), *this);
    } else if constexpr (IsRef<T>::value) {
        using O = std::remove_cvref_t<decltype(*value)>;
        Object* object = nullptr;
        if (O* p = value.get()) {
            if constexpr (std::is_base_of_v<Object, O>) object = p;
            else object = dynamic_cast<Object*>(p);
        }
        context_->WriteObject(out, object, *this);
    } else if constexpr (DeclaresFields<T, JsonWriter>) {
        WriteRecord(out, const_cast<T&>(value));
    } else {
        static_assert(DeclaresFields<T, JsonWriter>,
                      "this type cannot be written: declare `template <class V> void Fields(V&)` or specialise "
                      "engine::JsonAdapter");
    }
}

template <class T>
void JsonWriter::WriteRecord(JsonValue& out, T& record) {
    CallBeforeWrite(record);
    WriteFieldsWith(out, [&](JsonWriter& writer) { record.Fields(writer); });
}

template <class F>
void JsonWriter::WriteFieldsWith(JsonValue& out, F&& fields) {
    MakeObject(out);
    JsonValue* saved = current_;
    current_ = &out;
    struct Restore {
        JsonWriter& w;
        JsonValue* saved;
        ~Restore() { w.current_ = saved; }
    } restore{*this, saved};
    fields(*this);
}

template <class T>
void JsonWriter::CallBeforeWrite(T& record) {
    if constexpr (requires { record.OnBeforeSerialize(); }) record.OnBeforeSerialize();
    if constexpr (requires { record.OnBeforeWrite(*this); }) record.OnBeforeWrite(*this);
}

template <class E>
void JsonWriter::WriteEnum(JsonValue& out, E value) {
    using U = std::underlying_type_t<E>;
    if constexpr (fields::EnumHasText<E>) {
        if (options_.enumsAsNames) {
            SetString(out, EnumTraits<E>::Text(value));
            return;
        }
    } else if constexpr (fields::EnumHasNames<E>) {
        if (options_.enumsAsNames) {
            for (const auto& entry : EnumTraits<E>::entries) {
                if (static_cast<E>(entry.value) == value) {
                    SetString(out, entry.name);
                    return;
                }
            }
            SetString(out, std::to_string(static_cast<int64_t>(static_cast<U>(value))));
            return;
        }
    }
    if constexpr (std::is_signed_v<U>) SetSigned(out, static_cast<int64_t>(static_cast<U>(value)));
    else SetUnsigned(out, static_cast<uint64_t>(static_cast<U>(value)));
}

template <class K>
std::string JsonWriter::KeyText(const K& key) {
    if constexpr (std::is_same_v<K, std::string>) return key;
    else if constexpr (std::is_enum_v<K>) return std::to_string(static_cast<int64_t>(key));
    else return std::to_string(key);
}

} // namespace engine

#include "engine/io/JsonMath.h"
