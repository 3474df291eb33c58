#pragma once
#include <string>

#include "engine/io/JsonReader.h"
#include "engine/io/JsonWriter.h"
#include "game/common/SerializableDictionary.h"

// The save file stores a text-keyed dictionary as a JSON object whose member
// names are the keys, in the dictionary's enumeration order.
template <class V>
struct engine::JsonAdapter<game::SerializableDictionary<std::string, V>> {
    using Dict = game::SerializableDictionary<std::string, V>;

    static void Read(JsonReader& reader, const JsonValue& json, Dict& dict) {
        const std::size_t n = reader.ObjectSize(json);
        dict.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const std::string& key = JsonReader::ObjectKeyAt(json, i);
            V item{};
            reader.ReadKeyed(key, JsonReader::ObjectValueAt(json, i), item);
            dict.insert_or_assign(key, std::move(item));
        }
    }

    static void Write(JsonWriter& writer, JsonValue& out, const Dict& dict) {
        JsonWriter::MakeObject(out);
        for (const auto& [key, value] : dict) writer.WriteValue(JsonWriter::AddMember(out, key), value);
    }
};
