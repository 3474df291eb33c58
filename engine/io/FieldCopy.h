#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/io/JsonReader.h"
#include "engine/io/JsonWriter.h"

namespace engine {

class Asset;

// Specialise for a type with a stored form of its own (a JsonAdapter) that
// can be copied without its JSON:
//   static bool Copy(const T& from, T& to);
// It answers false, leaving `to` as it was, when the value would not come
// back from its JSON as it is (a NaN, say); that value then goes through the
// writer and the reader.
template <class T>
struct DirectCopy;

namespace fields {
template <class T>
concept HasDirectCopy = requires(const T& from, T& to) {
    { DirectCopy<T>::Copy(from, to) } -> std::convertible_to<bool>;
};

// A value whose JSON reads back as the value itself: every finite one (the
// stored form has no NaN or infinity).
inline bool StoredExactly(float value) { return std::isfinite(value); }
inline bool StoredExactly(double value) { return std::isfinite(value); }

// An optional or shared value of a type with a stored form of its own.
template <class T>
struct HoldsAdapted : std::false_type {};
template <class T>
struct HoldsAdapted<std::optional<T>> : std::bool_constant<HasAdapter<T>> {};
template <class T>
struct HoldsAdapted<std::shared_ptr<T>> : std::bool_constant<HasAdapter<T>> {};
} // namespace fields

// Copies a live record field by field through its Fields declaration into
// another record of the same type, giving what writing it to JSON and
// reading that back gives (the live copy of Instantiate). Each field of the
// source is found at the same place in the target; containers are rebuilt
// as the reader rebuilds them (elements default-made, then filled), shared
// records are copied anew, asset references are shared, and object
// references go where `Targets` maps them. A value without a direct copy
// goes through the writer and the reader, with the same targets.
class FieldCopy {
public:
    // Where object references of the copied tree go.
    class Targets {
    public:
        virtual ~Targets() = default;
        // The copy of an object of the original tree (none for a part that
        // was not copied); an object outside the tree itself.
        virtual Object* Map(Object* original) = 0;
    };

    // `file` names the copy in the problems it reports.
    FieldCopy(Targets& targets, std::string file);
    ~FieldCopy();
    FieldCopy(const FieldCopy&) = delete;
    FieldCopy& operator=(const FieldCopy&) = delete;

    // A record whose Fields visit something that is not a member of it: the
    // whole record then goes through the writer and the reader.
    struct NotAMember {};

    // Copies a whole record (a component); its hooks run as when it is
    // written and read. Throws NotAMember (nothing reported).
    template <class T>
    void CopyRecord(T& to, T& from);
    // A record through the writer and the reader.
    template <class T>
    void CopyRecordThroughJson(T& to, T& from);

    // The visitor call inside Fields (walking the source).
    template <class T>
    void operator()(std::string_view name, T& field);

    template <class T>
    void CopyValue(T& to, const T& from);

    JsonReader& reader() { return reader_; }
    JsonWriter& writer() { return writer_; }

    // References of values that go through the writer and the reader:
    // written as places in side tables ({"$asset": n}, {"$object": n}),
    // read back through the targets. The JSON form of a whole live copy
    // writes its assets the same way.
    class WriteSide : public WriteContext {
    public:
        std::vector<Object*> objects;
        std::vector<std::shared_ptr<Asset>> assets;
        void WriteAsset(JsonValue& out, const std::shared_ptr<Asset>& asset, const std::string& path,
                        JsonWriter& writer) override;
        void WriteObject(JsonValue& out, Object* object, JsonWriter& writer) override;
    };
    // The asset a place written by WriteSide names (anything else as a path).
    static std::shared_ptr<Asset> ResolveAssetPlace(const JsonValue& value, const WriteSide& written,
                                                    JsonReader& reader);

private:
    class ReadSide final : public ReadContext {
    public:
        ReadSide(const WriteSide& written, Targets& targets) : written_(written), targets_(targets) {}
        std::shared_ptr<Asset> ResolveAsset(const JsonValue& value, JsonReader& reader) override;
        Object* ResolveObject(const JsonValue& value, const ObjectQuery& query, JsonReader& reader) override;

    private:
        const WriteSide& written_;
        Targets& targets_;
    };

    template <class T>
    void ThroughJson(T& to, const T& from);
    template <class T>
    static bool KeyCopies(const T& key);
    // Whether the writer gives null for the value (an optional or shared
    // record holding it then reads back as none).
    template <class T>
    static bool WritesNull(const T& value);
    // Writes `from` into a JSON value and reads `to` from it.
    void RoundTrip(void* to, void* from, void (*write)(JsonWriter&, JsonValue&, void*),
                   void (*read)(JsonReader&, const JsonValue&, void*));
    static std::shared_ptr<Asset> SharedAsset(std::shared_ptr<Asset> asset, std::string& path);

    Targets& targets_;
    WriteSide writeSide_;
    ReadSide readSide_;
    JsonWriter writer_;
    JsonReader reader_;
    // The record being walked: the source's bytes and the target's.
    const unsigned char* from_ = nullptr;
    unsigned char* to_ = nullptr;
    std::size_t size_ = 0;
};

// Direct copies for live copies (engine/io/FieldCopy.h): member by member,
// as the stored form lists them, when every member reads back as it is.
#define ENGINE_DIRECT_COPY(Type, ...)                                                         \
    template <>                                                                               \
    struct DirectCopy<Type> {                                                                 \
        static bool Copy(const Type& from, Type& to) {                                        \
            const auto exact = [](auto m) {                                                   \
                if constexpr (std::is_floating_point_v<decltype(m)>) return fields::StoredExactly(m); \
                else return true;                                                             \
            };                                                                                \
            const auto each = [&](auto&& f) { __VA_ARGS__; };                                 \
            bool ok = true;                                                                   \
            each([&](const auto& src, auto&) { ok = ok && exact(src); });                     \
            if (!ok) return false;                                                            \
            each([](const auto& src, auto& dst) { dst = src; });                              \
            return true;                                                                      \
        }                                                                                     \
    };

ENGINE_DIRECT_COPY(Vector2, f(from.x, to.x); f(from.y, to.y))
ENGINE_DIRECT_COPY(Vector3, f(from.x, to.x); f(from.y, to.y); f(from.z, to.z))
ENGINE_DIRECT_COPY(Vector4, f(from.x, to.x); f(from.y, to.y); f(from.z, to.z); f(from.w, to.w))
ENGINE_DIRECT_COPY(Vector2Int, f(from.x, to.x); f(from.y, to.y))
ENGINE_DIRECT_COPY(Vector3Int, f(from.x, to.x); f(from.y, to.y); f(from.z, to.z))
ENGINE_DIRECT_COPY(Quaternion, f(from.x, to.x); f(from.y, to.y); f(from.z, to.z); f(from.w, to.w))
ENGINE_DIRECT_COPY(Color, f(from.r, to.r); f(from.g, to.g); f(from.b, to.b); f(from.a, to.a))
ENGINE_DIRECT_COPY(Color32, f(from.r, to.r); f(from.g, to.g); f(from.b, to.b); f(from.a, to.a))
ENGINE_DIRECT_COPY(Rect, f(from.x, to.x); f(from.y, to.y); f(from.width, to.width); f(from.height, to.height))
ENGINE_DIRECT_COPY(Keyframe, f(from.time, to.time); f(from.value, to.value); f(from.inTangent, to.inTangent);
                   f(from.outTangent, to.outTangent))

#undef ENGINE_DIRECT_COPY

template <>
struct DirectCopy<Bounds> {
    static bool Copy(const Bounds& from, Bounds& to);
};
template <>
struct DirectCopy<AnimationCurve> {
    static bool Copy(const AnimationCurve& from, AnimationCurve& to);
};
template <>
struct DirectCopy<LayerMask> {
    static bool Copy(const LayerMask& from, LayerMask& to) {
        to = LayerMask(from.value);
        return true;
    }
};

// ---- definitions ----

template <class T>
void FieldCopy::CopyRecord(T& to, T& from) {
    writer_.CallBeforeWrite(from);
    const unsigned char* savedFrom = from_;
    unsigned char* savedTo = to_;
    const std::size_t savedSize = size_;
    from_ = reinterpret_cast<const unsigned char*>(std::addressof(from));
    to_ = reinterpret_cast<unsigned char*>(std::addressof(to));
    size_ = sizeof(T);
    struct Restore {
        FieldCopy& c;
        const unsigned char* from;
        unsigned char* to;
        std::size_t size;
        ~Restore() {
            c.from_ = from;
            c.to_ = to;
            c.size_ = size;
        }
    } restore{*this, savedFrom, savedTo, savedSize};
    from.Fields(*this);
    reader_.CallAfterRead(to);
}

template <class T>
void FieldCopy::CopyRecordThroughJson(T& to, T& from) {
    RoundTrip(
        &to, &from, [](JsonWriter& w, JsonValue& json, void* f) { w.WriteRecord(json, *static_cast<T*>(f)); },
        [](JsonReader& r, const JsonValue& json, void* t) { r.ReadRecord(json, *static_cast<T*>(t)); });
}

template <class T>
void FieldCopy::operator()(std::string_view, T& field) {
    // The field's place in the source record is its place in the target.
    const auto at = reinterpret_cast<std::uintptr_t>(std::addressof(field));
    const auto base = reinterpret_cast<std::uintptr_t>(from_);
    if (at < base || at - base > size_ || size_ - (at - base) < sizeof(T)) throw NotAMember{};
    T& target = *reinterpret_cast<T*>(to_ + (at - base));
    // As the reader does per field: a problem is recorded and the copy goes on.
    try {
        CopyValue(target, field);
    } catch (const DataError& e) {
        reader_.AddProblem(e);
    }
}

template <class T>
bool FieldCopy::KeyCopies(const T& key) {
    // The reader's check of a stored enumeration value.
    if constexpr (std::is_enum_v<T>)
        return EnumTraits<T>::IsValid(static_cast<int32_t>(static_cast<int64_t>(static_cast<std::underlying_type_t<T>>(key))));
    else
        return true;
}

template <class T>
bool FieldCopy::WritesNull(const T& value) {
    using namespace fields;
    if constexpr (std::is_floating_point_v<T>) {
        return !std::isfinite(value);
    } else if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        return !value || WritesNull(*value);
    } else if constexpr (IsAssetRef<T>::value) {
        return !value.shared();
    } else if constexpr (IsRef<T>::value) {
        using O = std::remove_cvref_t<decltype(*value)>;
        if constexpr (std::is_base_of_v<Object, O>) return value.get() == nullptr;
        else return dynamic_cast<Object*>(value.get()) == nullptr;
    } else {
        return false;
    }
}

template <class T>
void FieldCopy::CopyValue(T& to, const T& from) {
    using namespace fields;
    if constexpr (HasAdapter<T>) {
        if constexpr (HasDirectCopy<T>) {
            if (DirectCopy<T>::Copy(from, to)) return;
        }
        ThroughJson(to, from);
    } else if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T>) {
        to = from;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (StoredExactly(from)) to = from;
        else ThroughJson(to, from);
    } else if constexpr (std::is_enum_v<T>) {
        if (KeyCopies(from)) to = from;
        else ThroughJson(to, from);
    } else if constexpr (std::is_same_v<T, std::string>) {
        to = from;
    } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
        to = from;
    } else if constexpr (IsVector<T>::value) {
        to.clear();
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) CopyValue(to[i], from[i]);
    } else if constexpr (IsStdArray<T>::value) {
        for (std::size_t i = 0; i < from.size(); ++i) CopyValue(to[i], from[i]);
    } else if constexpr (IsMap<T>::value) {
        for (const auto& entry : from)
            if (!KeyCopies(entry.first)) return ThroughJson(to, from);
        // The writer puts hash maps in key order, and the reader inserts in file order.
        std::vector<const typename T::value_type*> entries;
        entries.reserve(from.size());
        for (const auto& entry : from) entries.push_back(&entry);
        if constexpr (IsUnorderedMap<T>::value)
            std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
        to.clear();
        for (const auto* entry : entries) {
            typename T::mapped_type item{};
            CopyValue(item, entry->second);
            to.insert_or_assign(entry->first, std::move(item));
        }
    } else if constexpr (HoldsAdapted<T>::value) {
        ThroughJson(to, from);
    } else if constexpr (IsOptional<T>::value) {
        if (WritesNull(from)) {
            to.reset();
        } else {
            to.emplace();
            CopyValue(*to, *from);
        }
    } else if constexpr (IsSharedPtr<T>::value) {
        if (WritesNull(from)) {
            to.reset();
        } else {
            auto made = std::make_shared<typename T::element_type>();
            CopyValue(*made, *from);
            to = std::move(made);
        }
    } else if constexpr (IsAssetRef<T>::value) {
        using A = std::remove_cvref_t<decltype(*from)>;
        if (!from.shared()) {
            to.reset();
            return;
        }
        // Read back, a reference names its asset's own resource path.
        std::string path;
        std::shared_ptr<Asset> asset = SharedAsset(std::static_pointer_cast<Asset>(from.shared()), path);
        to = T(std::static_pointer_cast<A>(std::move(asset)), std::move(path));
    } else if constexpr (IsRef<T>::value) {
        using O = std::remove_cvref_t<decltype(*from)>;
        Object* object = nullptr;
        if (O* p = from.get()) {
            if constexpr (std::is_base_of_v<Object, O>) object = p;
            else object = dynamic_cast<Object*>(p);
        }
        if (!object) {
            to.reset();
            return;
        }
        to = T(dynamic_cast<O*>(targets_.Map(object)));
    } else if constexpr (DeclaresFields<T, JsonWriter>) {
        CopyRecord(to, const_cast<T&>(from));
    } else {
        static_assert(DeclaresFields<T, JsonWriter>, "this type cannot be copied: declare Fields");
    }
}

template <class T>
void FieldCopy::ThroughJson(T& to, const T& from) {
    RoundTrip(
        &to, const_cast<T*>(&from),
        [](JsonWriter& w, JsonValue& json, void* f) { w.WriteValue(json, *static_cast<const T*>(f)); },
        [](JsonReader& r, const JsonValue& json, void* t) { r.Read(json, *static_cast<T*>(t)); });
}

} // namespace engine
