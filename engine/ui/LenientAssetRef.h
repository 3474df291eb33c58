#pragma once
#include <string>

#include "engine/core/Log.h"
#include "engine/io/AssetRef.h"
#include "engine/io/JsonReader.h"
#include "engine/io/JsonWriter.h"

namespace engine {

// An asset reference of a widget that must not stop its screen from
// loading: an unknown path is logged (naming the file and the field) and
// reads as none, and the widget goes on without it, as the engine shows a
// missing sprite as a blank image.
template <class T>
struct LenientAssetRef {
    AssetRef<T> ref;
};

template <class T>
struct JsonAdapter<LenientAssetRef<T>> {
    static void Read(JsonReader& reader, const JsonValue& json, LenientAssetRef<T>& value) {
        try {
            reader.ReadValue(json, value.ref);
        } catch (const DataError& e) {
            Log::Error(e.file() + ": " + e.path() + ": " + e.message() + "; shown without it");
            value.ref.reset();
        }
    }
    static void Write(JsonWriter& writer, JsonValue& out, const LenientAssetRef<T>& value) {
        writer.WriteValue(out, value.ref);
    }
};

} // namespace engine
