/*
 * Moves interface paths between settings and JSON, with null and the empty string both meaning no
 * path. Of "ui/a", "/ui/a" and "ui\a", only the first has the accepted form.
 */
#include "game/settings/SettingRefs.h"

namespace engine {

void JsonAdapter<::game::AssetPath>::Read(JsonReader& reader, const JsonValue& json, ::game::AssetPath& value) {
    if (JsonReader::IsNull(json)) {
        value = ::game::AssetPath();
        return;
    }
    const std::string& path = reader.ReadString(json);
    // A resource path names a file under the assets root, without extension.
    if (!path.empty() && (path.front() == '/' || path.find('\\') != std::string::npos))
        reader.Fail("expected a resource path relative to the assets root, got '" + path + "'");
    value = ::game::AssetPath(path);
}

// An empty path is written as null, so one read from "" comes back out as null.
void JsonAdapter<::game::AssetPath>::Write(JsonWriter&, JsonValue& out, const ::game::AssetPath& value) {
    if (value.empty())
        JsonWriter::SetNull(out);
    else
        JsonWriter::SetString(out, value.path());
}

} // namespace engine
