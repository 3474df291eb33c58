#pragma once
#include "engine/io/JsonReader.h"
#include "engine/io/JsonWriter.h"
#include "game/settings/MonsterControllerTypes.h"

// The stored form of the drop record's bullet entry, which the settings fill
// (monster lotteries). Its owner declares no fields yet; once it does, this
// adapter can go.
namespace engine {

template <>
struct JsonAdapter<::game::MonsterControllerTypes::DropInfo::Bullet> {
    using Bullet = ::game::MonsterControllerTypes::DropInfo::Bullet;
    static void Read(JsonReader& reader, const JsonValue& json, Bullet& value) {
        reader.ReadFieldsWith(json, [&](JsonReader& r) {
            r("probability", value.probability);
            r("count", value.count);
        });
    }
    static void Write(JsonWriter& writer, JsonValue& out, const Bullet& value) {
        Bullet copy = value;
        writer.WriteFieldsWith(out, [&](JsonWriter& w) {
            w("probability", copy.probability);
            w("count", copy.count);
        });
    }
};

} // namespace engine
