#pragma once
#include <array>
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/io/AssetRef.h"
#include "engine/io/EnumList.h"
#include "engine/io/Json.h"

// One field declaration per type serves every reader and writer:
//
//   struct Room {
//       int width = 10;
//       std::vector<Door> doors;
//       template <class V> void Fields(V& v) { v("width", width); v("doors", doors); }
//   };
//
// Names are the stored member names; declaration order is the written order.
// A derived type calls its base first: `Base::Fields(v); v("extra", extra);`.
//
// Optional hooks a type may declare (all are found by name):
//   void OnAfterRead(JsonReader&)     after its fields were read; reader.Fail/Report name the record
//   void OnBeforeWrite(JsonWriter&)   before its fields are written
//   void OnAfterDeserialize()         the engine's names, for types that mirror
//   void OnBeforeSerialize()          their state into serialized lists
// An exception thrown by a hook becomes a DataError at the record's path.

namespace engine {

class JsonReader;
class JsonWriter;

// Specialise for an enumeration stored by value to have stored values checked
// and (optionally) written by name:
//   static bool IsValid(int32_t raw);             an invalid value is "enumeration value out of range"
//   static constexpr ... entries;                  iterable of {value, name}: names accepted when read
//   static std::string Text(E value);              name text written when enums are written by name
//   static constexpr bool flags = true;            a flag set: "A, B" reads as A | B
// Every enumeration that is read declares IsValid (EnumRange below serves a
// plain run of members from 0).
template <class E>
struct EnumTraits {};

// An enumeration declared by ENGINE_ENUM takes its traits from its list:
// stored by number, only its members are valid; stored by name (or as a flag
// set) its names are read and written too.
template <ListedEnum E>
    requires(EnumListTraits<E>::store == EnumStore::Numbers)
struct EnumTraits<E> {
    static constexpr bool IsValid(int32_t raw) { return EnumListTraits<E>::IsValid(raw); }
};
template <ListedEnum E>
    requires(EnumListTraits<E>::store != EnumStore::Numbers)
struct EnumTraits<E> : EnumListTraits<E> {
    static_assert(sizeof(E) == sizeof(int32_t), "an enumeration stored by name is 32 bits wide");
};

// Traits of an enumeration whose members run from 0 to Last.
template <class E, E Last>
struct EnumRange {
    static constexpr bool IsValid(int32_t raw) { return raw >= 0 && raw <= static_cast<int32_t>(Last); }
};

// Traits of an enumeration with the listed members only.
template <class E, E... Members>
struct EnumMembers {
    static constexpr bool IsValid(int32_t raw) { return ((raw == static_cast<int32_t>(Members)) || ...); }
};

// Specialise for a type with its own stored form (takes precedence over Fields):
//   static void Read(JsonReader&, const JsonValue&, T&);
//   static void Write(JsonWriter&, JsonValue&, const T&);
template <class T>
struct JsonAdapter;

namespace fields {

template <class T, class V>
concept DeclaresFields = requires(T& t, V& v) { t.Fields(v); };

template <class T>
concept HasAdapter = requires(JsonReader& r, JsonWriter& w, const JsonValue& in, JsonValue& out, T& t) {
    JsonAdapter<T>::Read(r, in, t);
    JsonAdapter<T>::Write(w, out, t);
};

template <class E>
concept EnumChecksValues = requires(int32_t raw) {
    { EnumTraits<E>::IsValid(raw) } -> std::convertible_to<bool>;
};

// A flag set (EnumTraits<E>::flags is true) may join several names by commas.
template <class E>
concept EnumIsFlags = requires {
    requires static_cast<bool>(EnumTraits<E>::flags);
};

template <class E>
concept EnumHasNames = requires {
    { EnumTraits<E>::entries.begin()->name } -> std::convertible_to<std::string_view>;
    { EnumTraits<E>::entries.begin()->value } -> std::convertible_to<E>;
};

template <class E>
concept EnumHasText = requires(E e) {
    { EnumTraits<E>::Text(e) } -> std::convertible_to<std::string>;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};

template <class T>
struct IsUnorderedMap : std::false_type {};
template <class K, class V, class H, class E, class A>
struct IsUnorderedMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

} // namespace fields
} // namespace engine
