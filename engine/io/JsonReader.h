#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/io/Fields.h"

namespace engine {

class Asset;
class GameObject;

// What a Ref<T> field accepts, for the context that resolves object references.
struct ObjectQuery {
    const std::type_info* type;
    bool (*accepts)(Object*);
    bool wantsGameObject;  // the field is a Ref<GameObject>
};

// Resolves references while a value is read. The default resolves asset
// paths through Resources and refuses object references (only templates and
// copies of live objects carry them; their contexts resolve them).
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // value is the stored reference, not null and not an empty string. Fails
    // (reader.Fail) on a missing asset, a reference cycle or a broken asset.
    virtual std::shared_ptr<Asset> ResolveAsset(const JsonValue& value, JsonReader& reader);
    // value is the stored object reference, not null. Returns an object the
    // query accepts, or fails.
    virtual Object* ResolveObject(const JsonValue& value, const ObjectQuery& query, JsonReader& reader);
    // The shared default.
    static ReadContext& Default();
};

// Reads values from JSON through their field declarations. A member missing
// from the JSON keeps the value it has (a record's constructor default);
// unknown members are ignored. Every error names the file and the field path
// ("Settings/GameSetting.json: monsterMap[2].rank: expected integer, got string")
// and is thrown as DataError, or, when collecting, recorded while reading
// goes on (the faulty field keeps its value).
class JsonReader {
public:
    explicit JsonReader(std::string file = {}, ReadContext* context = nullptr);

    void SetCollecting(bool collect) { collecting_ = collect; }
    // The save form writes NaN and infinities as null; authored data never
    // does, so null in a number field is refused unless this is set.
    void SetNullAsNaN(bool accept) { nullAsNaN_ = accept; }
    bool collecting() const { return collecting_; }
    const std::vector<DataError>& problems() const { return problems_; }
    std::vector<DataError> TakeProblems() { return std::exchange(problems_, {}); }

    // Reads a whole value: a record from an object, or any supported type.
    template <class T>
    void Read(const JsonValue& json, T& value);
    // Parses the text (malformed text is a DataError naming the file) and reads it.
    template <class T>
    void ReadText(std::string_view text, T& value);

    // The visitor call inside Fields: reads the member of that name when present.
    template <class T>
    void operator()(std::string_view name, T& field);

    // Building blocks for adapters (JsonAdapter<T>::Read).
    template <class T>
    void ReadValue(const JsonValue& json, T& value);  // at the current path
    template <class T>
    void ReadRecord(const JsonValue& json, T& record);  // an object through T::Fields and its hooks
    // Reads an object member by member through `fields(reader)`, e.g. a lambda calling reader("x", v.x).
    template <class F>
    void ReadFieldsWith(const JsonValue& json, F&& fields);
    // A child value under a path segment: "name", "[index]" or "[\"key\"]".
    template <class T>
    void ReadMember(std::string_view name, const JsonValue& json, T& value);
    template <class T>
    void ReadElement(std::size_t index, const JsonValue& json, T& value);
    template <class T>
    void ReadKeyed(const std::string& key, const JsonValue& json, T& value);

    // An error at the current path: always thrown (a collecting reader
    // records it at the enclosing field and goes on).
    [[noreturn]] void Fail(const std::string& message) const;
    // Thrown, or recorded when collecting (reading goes on from here).
    void Report(const std::string& message);
    DataError ErrorHere(const std::string& message) const;
    // Adds a problem found elsewhere (a nested reader): recorded when collecting, else thrown.
    void AddProblem(DataError problem) {
        if (!collecting_) throw problem;
        Record(std::move(problem));
    }
    std::string Path() const;
    const std::string& file() const { return file_; }
    ReadContext& context() { return *context_; }
    // The object whose fields are being visited (null outside Fields).
    const JsonValue* currentObject() const { return current_; }

    // Primitive reads (public for adapters); each fails with the kind expected.
    static bool IsNull(const JsonValue& json);
    static bool IsString(const JsonValue& json);
    static bool IsObject(const JsonValue& json);
    static bool IsArray(const JsonValue& json);
    bool ReadBool(const JsonValue& json) const;
    int64_t ReadSigned(const JsonValue& json, int64_t min, int64_t max, const char* typeName) const;
    uint64_t ReadUnsigned(const JsonValue& json, uint64_t max, const char* typeName) const;
    double ReadDouble(const JsonValue& json) const;
    float ReadFloat(const JsonValue& json) const;
    const std::string& ReadString(const JsonValue& json) const;  // null reads as ""
    std::size_t ArraySize(const JsonValue& json) const;          // fails unless an array
    static const JsonValue& ArrayAt(const JsonValue& json, std::size_t index);
    std::size_t ObjectSize(const JsonValue& json) const;  // fails unless an object
    static const std::string& ObjectKeyAt(const JsonValue& json, std::size_t index);
    static const JsonValue& ObjectValueAt(const JsonValue& json, std::size_t index);
    // A member of an object, or null when absent.
    static const JsonValue* FindMember(const JsonValue& object, std::string_view name);

private:
    friend class FieldCopy;  // runs the same hooks around a direct copy
    struct Segment {
        enum class Kind : uint8_t { Name, Index, Key } kind;
        std::string_view name;
        std::size_t index = 0;
        std::string key;
        static Segment Named(std::string_view n) { return Segment{Kind::Name, n, 0, {}}; }
        static Segment At(std::size_t i) { return Segment{Kind::Index, {}, i, {}}; }
        static Segment Keyed(const std::string& k) { return Segment{Kind::Key, {}, 0, k}; }
    };
    struct SegmentGuard {
        JsonReader& reader;
        ~SegmentGuard() { reader.path_.pop_back(); }
    };
    struct ObjectGuard {
        JsonReader& reader;
        const JsonValue* savedObject;
        std::size_t savedCursor;
        ~ObjectGuard() {
            reader.current_ = savedObject;
            reader.cursor_ = savedCursor;
        }
    };

    template <class T>
    void Guarded(Segment segment, const JsonValue& json, T& value);
    template <class T>
    void ReadInteger(const JsonValue& json, T& value);
    template <class E>
    void ReadEnum(const JsonValue& json, E& value);
    template <class E>
    int64_t ParseEnumText(const std::string& text);
    template <class E>
    E CheckedEnum(int64_t raw) const;
    template <class K>
    K ParseKey(const std::string& key);
    template <class T>
    void CallAfterRead(T& record);
    void ExpectObject(const JsonValue& json) const;
    const JsonValue* FindCurrentMember(std::string_view name);
    void Record(DataError error) { problems_.push_back(std::move(error)); }
    void ReadParsed(std::string_view text, const std::function<void(const JsonValue&)>& read);
    [[noreturn]] void FailHook(const char* hook, const std::exception& e) const;
    // Reference checks out of line (Asset is not complete here).
    [[noreturn]] void FailAssetType(const Asset* asset, const std::type_info& wanted) const;
    static std::string AssetPathOf(const JsonValue& json, const Asset* asset);
    static int64_t KeyInteger(const std::string& key, bool& ok);

    std::string file_;
    ReadContext* context_;
    bool collecting_ = false;
    bool nullAsNaN_ = false;
    std::vector<DataError> problems_;
    std::vector<Segment> path_;
    const JsonValue* current_ = nullptr;
    std::size_t cursor_ = 0;
};

namespace fields {
template <class T>
constexpr const char* IntegerName() {
    if constexpr (std::is_signed_v<T>) {
        if constexpr (sizeof(T) == 1) return "int8";
        else if constexpr (sizeof(T) == 2) return "int16";
        else if constexpr (sizeof(T) == 4) return "int32";
        else return "int64";
    } else {
        if constexpr (sizeof(T) == 1) return "uint8";
        else if constexpr (sizeof(T) == 2) return "uint16";
        else if constexpr (sizeof(T) == 4) return "uint32";
        else return "uint64";
    }
}
template <class T>
bool Accepts(Object* object) {
    return dynamic_cast<T*>(object) != nullptr;
}
} // namespace fields

// ---- definitions ----

template <class T>
void JsonReader::Read(const JsonValue& json, T& value) {
    if (!collecting_) {
        ReadValue(json, value);
        return;
    }
    try {
        ReadValue(json, value);
    } catch (const DataError& e) {
        Record(e);
    }
}

template <class T>
void JsonReader::ReadText(std::string_view text, T& value) {
    ReadParsed(text, [&](const JsonValue& json) { Read(json, value); });
}

template <class T>
void JsonReader::operator()(std::string_view name, T& field) {
    if (const JsonValue* member = FindCurrentMember(name)) Guarded(Segment::Named(name), *member, field);
}

template <class T>
void JsonReader::ReadMember(std::string_view name, const JsonValue& json, T& value) {
    Guarded(Segment::Named(name), json, value);
}

template <class T>
void JsonReader::ReadElement(std::size_t index, const JsonValue& json, T& value) {
    Guarded(Segment::At(index), json, value);
}

template <class T>
void JsonReader::ReadKeyed(const std::string& key, const JsonValue& json, T& value) {
    Guarded(Segment::Keyed(key), json, value);
}

template <class T>
void JsonReader::Guarded(Segment segment, const JsonValue& json, T& value) {
    path_.push_back(std::move(segment));
    SegmentGuard guard{*this};
    if (!collecting_) {
        ReadValue(json, value);
        return;
    }
    try {
        ReadValue(json, value);
    } catch (const DataError& e) {
        Record(e);
    }
}

template <class T>
void JsonReader::ReadValue(const JsonValue& json, T& value) {
    using namespace fields;
    if constexpr (HasAdapter<T>) {
        JsonAdapter<T>::Read(*this, json, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        value = ReadBool(json);
    } else if constexpr (std::is_integral_v<T>) {
        ReadInteger(json, value);
    } else if constexpr (std::is_floating_point_v<T>) {
        if constexpr (std::is_same_v<T, float>) value = ReadFloat(json);
        else value = static_cast<T>(ReadDouble(json));
    } else if constexpr (std::is_enum_v<T>) {
        ReadEnum(json, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        value = ReadString(json);
    } else if constexpr (IsVector<T>::value) {
        const std::size_t n = ArraySize(json);
        value.clear();
        value.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            if constexpr (std::is_same_v<T, std::vector<bool>>) {
                bool b = false;
                ReadElement(i, ArrayAt(json, i), b);
                value[i] = b;
            } else {
                ReadElement(i, ArrayAt(json, i), value[i]);
            }
        }
    } else if constexpr (IsStdArray<T>::value) {
        const std::size_t n = ArraySize(json);
        if (n > value.size())
            Fail("expected at most " + std::to_string(value.size()) + " elements, got " + std::to_string(n));
        for (std::size_t i = 0; i < n; ++i) ReadElement(i, ArrayAt(json, i), value[i]);
    } else if constexpr (IsMap<T>::value) {
        const std::size_t n = ObjectSize(json);
        value.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const std::string& key = ObjectKeyAt(json, i);
            typename T::mapped_type item{};
            ReadKeyed(key, ObjectValueAt(json, i), item);
            path_.push_back(Segment::Keyed(key));
            SegmentGuard guard{*this};
            value.insert_or_assign(ParseKey<typename T::key_type>(key), std::move(item));
        }
    } else if constexpr (IsOptional<T>::value) {
        if (IsNull(json)) {
            value.reset();
        } else {
            value.emplace();
            ReadValue(json, *value);
        }
    } else if constexpr (IsSharedPtr<T>::value) {
        if (IsNull(json)) {
            value.reset();
        } else {
            auto made = std::make_shared<typename T::element_type>();
            ReadValue(json, *made);
            value = std::move(made);
        }
    } else if constexpr (IsAssetRef<T>::value) {
        using A = std::remove_cvref_t<decltype(*value)>;
        if (IsNull(json) || (IsString(json) && ReadString(json).empty())) {
            value.reset();
            return;
        }
        std::shared_ptr<Asset> asset = context_->ResolveAsset(json, *this);
        std::shared_ptr<A> typed = std::dynamic_pointer_cast<A>(asset);
        if (!typed) FailAssetType(asset.get(), typeid(A));
        std::string path = AssetPathOf(json, asset.get());
        value = T(std::move(typed), std::move(path));
    } else if constexpr (IsRef<T>::value) {
        using O = std::remove_cvref_t<decltype(*value)>;
        if (IsNull(json)) {
            value.reset();
            return;
        }
        const ObjectQuery query{&typeid(O), &fields::Accepts<O>, std::is_same_v<O, GameObject>};
        Object* object = context_->ResolveObject(json, query, *this);
        value = T(dynamic_cast<O*>(object));
    } else if constexpr (DeclaresFields<T, JsonReader>) {
        ReadRecord(json, value);
    } else {
        static_assert(DeclaresFields<T, JsonReader>,
                      "this type cannot be read: declare `template <class V> void Fields(V&)` or specialise "
                      "engine::JsonAdapter");
    }
}

template <class T>
void JsonReader::ReadRecord(const JsonValue& json, T& record) {
    ReadFieldsWith(json, [&](JsonReader& reader) { record.Fields(reader); });
    CallAfterRead(record);
}

template <class F>
void JsonReader::ReadFieldsWith(const JsonValue& json, F&& fields) {
    ExpectObject(json);
    ObjectGuard guard{*this, current_, cursor_};
    current_ = &json;
    cursor_ = 0;
    fields(*this);
}

template <class T>
void JsonReader::CallAfterRead(T& record) {
    try {
        if constexpr (requires { record.OnAfterDeserialize(); }) record.OnAfterDeserialize();
        if constexpr (requires { record.OnAfterRead(*this); }) record.OnAfterRead(*this);
    } catch (const DataError&) {
        throw;
    } catch (const std::exception& e) {
        FailHook("OnAfterRead", e);
    }
}

template <class T>
void JsonReader::ReadInteger(const JsonValue& json, T& value) {
    if constexpr (std::is_signed_v<T>) {
        value = static_cast<T>(ReadSigned(json, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                                          fields::IntegerName<T>()));
    } else {
        value = static_cast<T>(ReadUnsigned(json, std::numeric_limits<T>::max(), fields::IntegerName<T>()));
    }
}

template <class E>
E JsonReader::CheckedEnum(int64_t raw) const {
    static_assert(fields::EnumChecksValues<E>,
                  "a stored enumeration declares engine::EnumTraits<E>::IsValid, so any integer is not taken");
    using U = std::underlying_type_t<E>;
    // Checked before narrowing, so a value past the type does not wrap onto a member.
    if (raw < static_cast<int64_t>(std::numeric_limits<U>::min()) ||
        raw > static_cast<int64_t>(std::numeric_limits<U>::max()) || !EnumTraits<E>::IsValid(static_cast<int32_t>(raw)))
        Fail("enumeration value out of range: " + std::to_string(raw));
    return static_cast<E>(static_cast<U>(raw));
}

template <class E>
void JsonReader::ReadEnum(const JsonValue& json, E& value) {
    using U = std::underlying_type_t<E>;
    int64_t raw = 0;
    if constexpr (fields::EnumHasNames<E>) {
        if (IsString(json)) raw = ParseEnumText<E>(ReadString(json));
        else raw = ReadSigned(json, std::numeric_limits<U>::min(), std::numeric_limits<U>::max(), fields::IntegerName<U>());
    } else {
        raw = ReadSigned(json, std::numeric_limits<U>::min(), std::numeric_limits<U>::max(), fields::IntegerName<U>());
    }
    value = CheckedEnum<E>(raw);
}

// A member name, several joined by ", " (flag sets only), or a number as text.
template <class E>
int64_t JsonReader::ParseEnumText(const std::string& text) {
    int64_t raw = 0;
    std::string_view rest = text;
    if constexpr (!fields::EnumIsFlags<E>) {
        if (rest.find(',') != std::string_view::npos)
            Fail("'" + text + "' joins several members of an enumeration that is not a flag set");
    }
    while (true) {
        const auto comma = rest.find(',');
        std::string_view token = rest.substr(0, comma);
        while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
        while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
        bool found = false;
        for (const auto& entry : EnumTraits<E>::entries) {
            if (std::string_view(entry.name) == token) {
                raw |= static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(static_cast<E>(entry.value)));
                found = true;
                break;
            }
        }
        if (!found) {
            bool ok = false;
            const int64_t number = KeyInteger(std::string(token), ok);
            if (!ok) Fail("unknown enumeration member '" + std::string(token) + "'");
            using U = std::underlying_type_t<E>;
            if (number < static_cast<int64_t>(std::numeric_limits<U>::min()) ||
                number > static_cast<int64_t>(std::numeric_limits<U>::max()))
                Fail("enumeration value out of range: " + std::string(token));
            raw |= number;
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return raw;
}

template <class K>
K JsonReader::ParseKey(const std::string& key) {
    if constexpr (std::is_same_v<K, std::string>) {
        return key;
    } else if constexpr (std::is_enum_v<K>) {
        bool ok = false;
        const int64_t n = KeyInteger(key, ok);
        if (!ok) Fail("expected an integer key, got '" + key + "'");
        return CheckedEnum<K>(n);
    } else if constexpr (std::is_integral_v<K>) {
        bool ok = false;
        const int64_t n = KeyInteger(key, ok);
        if (!ok) Fail("expected an integer key, got '" + key + "'");
        // Refused rather than cut down, so two keys never land on one entry.
        if constexpr (std::is_unsigned_v<K>) {
            if (n < 0 || static_cast<uint64_t>(n) > std::numeric_limits<K>::max())
                Fail("key " + key + " out of range for " + fields::IntegerName<K>());
        } else {
            if (n < std::numeric_limits<K>::min() || n > std::numeric_limits<K>::max())
                Fail("key " + key + " out of range for " + fields::IntegerName<K>());
        }
        return static_cast<K>(n);
    } else {
        static_assert(std::is_same_v<K, std::string>, "map keys are strings, integers or enumerations");
    }
}

} // namespace engine

#include "engine/io/JsonMath.h"
