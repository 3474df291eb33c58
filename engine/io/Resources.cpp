/*
 * Turns resource paths into asset objects read from files under one root, and keeps them in a
 * process-wide cache so a path keeps giving the same object. A load normalizes the path to a key,
 * tries the cache, then opens a session on its own call stack and reads the file. Reading a JSON
 * asset can call back into LoadReference, which finds the open session through the shared state
 * and adds to it instead of starting another. The session's assets are copied to the cache at the
 * end, so a load that throws midway leaves the cache as it was. Nothing here locks the shared
 * state.
 */
#include "engine/io/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// One top-level load and every load its references start. What it loads
// reaches the cache only when the whole pass succeeds.
struct Session {
    // ReadJsonAsset keeps a key here just while that asset's fields are read; text assets hold no
    // references and are not entered.
    std::vector<std::string> stack;  // keys being read, for cycles
    // Uses the same keys as the cache, with the text suffix on text assets, so entries can be
    // copied over unchanged.
    std::unordered_map<std::string, std::shared_ptr<Asset>> loaded;
    // Null unless the caller passed a list; ReadJsonAsset switches its reader to collecting by
    // this pointer.
    std::vector<DataError>* problems = nullptr;  // collecting
};

struct State {
    std::string root;
    bool rootSet = false;
    std::unordered_map<std::string, std::shared_ptr<Asset>> cache;
    // Points at a local of LoadTypedOrThrow or ReadAsset, so both must put the old value back on
    // return and on throw, or it would dangle.
    Session* session = nullptr;
};

// Built on first call, so it can be used during static initialization too.
State& S() {
    static State s;
    return s;
}

// "\Settings\GameSetting" becomes "Settings/GameSetting". Leading slashes must go because joining
// an absolute path to the root with fs::path's operator/ would drop the root. Doubled inner
// slashes and letter case stay, so such spellings are separate cache keys.
std::string Normalize(std::string_view path) {
    std::string key(path);
    std::replace(key.begin(), key.end(), '\\', '/');
    while (!key.empty() && key.front() == '/') key.erase(key.begin());
    return key;
}

// Why a key cannot name a file under the assets folder (a ".." part or a NUL
// would reach outside it), or empty when it can.
std::string Refusal(const std::string& key) {
    if (key.find('\0') != std::string::npos) return "asset path holds a NUL character";
    std::string_view rest = key;
    while (true) {
        const auto slash = rest.find('/');
        // Whole parts are compared: "a/../b" is refused at its second part, while "a..b" passes.
        // With no slash left, substr takes the rest, so the last part is tested before the loop
        // ends.
        if (rest.substr(0, slash) == "..") return "asset path '" + key + "' leaves the assets folder";
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return {};
}

// The key of a path, or a DataError when it would leave the assets folder.
std::string CheckedKey(std::string_view path) {
    std::string key = Normalize(path);
    if (const std::string why = Refusal(key); !why.empty()) throw DataError("", "", why);
    return key;
}

// Lets a JSON asset and a text asset of one key live side by side in the maps, as "Intro" and
// "Intro#text".
const std::string kTextSuffix = "#text";

bool WantsText(const AssetType& type) { return *type.type == typeid(TextAsset); }

std::string LastSegment(const std::string& key) {
    const auto slash = key.rfind('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

// A regular file, or a name whose status cannot be read for another reason
// than its absence (a link in a loop): its read then says why.
bool Present(const fs::path& path) {
    std::error_code ec;
    // A directory is no regular file and sets no error, so it counts as absent.
    return fs::is_regular_file(path, ec) || (ec && ec != std::errc::no_such_file_or_directory);
}

// The file of a text asset: .txt, .bytes, any other extension, or the exact name.
std::optional<fs::path> FindTextFile(const std::string& key) {
    const fs::path base = fs::path(Resources::Root()) / key;
    for (const char* ext : {".txt", ".bytes"}) {
        fs::path p = base;
        // Appending keeps dots that belong to the key: "v1.2" becomes "v1.2.txt", where
        // replace_extension would give "v1.txt".
        p += ext;
        if (Present(p)) return p;
    }
    std::error_code ec;
    const fs::path dir = base.parent_path();
    if (fs::is_directory(dir, ec)) {
        std::vector<fs::path> matches;
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.path().stem() == base.filename() && entry.path().has_extension() && Present(entry.path()))
                matches.push_back(entry.path());
        // Directory order is unspecified, so sorting makes the choice repeatable: of Intro.csv and
        // Intro.md the first is taken. The scan accepts .json as well, so asking for the text of a
        // key that has just a JSON file gives that file's raw text.
        std::sort(matches.begin(), matches.end());
        if (!matches.empty()) return matches.front();
    }
    if (Present(base)) return base;
    return std::nullopt;
}

std::optional<fs::path> FindJsonFile(const std::string& key) {
    fs::path p = fs::path(Resources::Root()) / key;
    p += ".json";
    if (Present(p)) return p;
    return std::nullopt;
}

// Named as found under the root: no link is followed to name it.
std::string ReadFileText(const fs::path& path) {
    return ReadDataFile(path.string(), path.lexically_relative(Resources::Root()).string());
}

std::string TypeText(const AssetType& type) { return AssetRegistry::NameOf(*type.type); }

// Uses the type's dynamic_cast test, so a derived asset passes for its base. The file serves the
// message alone.
void CheckType(const std::shared_ptr<Asset>& asset, const AssetType& type, const std::string& file) {
    if (!type.isA(asset.get()))
        throw DataError(file, "", "asset is a " + asset->TypeName() + ", not a " + TypeText(type));
}

// Rebuilds the file label for errors about an asset already loaded; a text asset does not keep its
// extension, so its bare key is used.
std::string FileOf(const std::string& key, const std::shared_ptr<Asset>& asset) {
    if (dynamic_cast<const TextAsset*>(asset.get())) return key;
    return key + ".json";
}

// Reads a JSON asset from its parsed text; nested references load in the current session.
std::shared_ptr<Asset> ReadJsonAsset(const JsonValue& json, const std::string& key, const std::string& file,
                                     const AssetType& type) {
    const AssetRegistry::Entry* entry = nullptr;
    if (!json.is_object()) throw DataError(file, "", std::string("expected object, got ") + JsonTypeName(json));
    if (const JsonValue* typeName = JsonReader::FindMember(json, "$type")) {
        if (!typeName->is_string()) throw DataError(file, "$type", "expected string, got " + std::string(JsonTypeName(*typeName)));
        entry = AssetRegistry::Find(typeName->get<std::string>());
        if (!entry) throw DataError(file, "$type", "unknown asset type '" + typeName->get<std::string>() + "'");
    } else {
        // Without "$type" the requested type decides, so such a file loads when the caller asks
        // for a registered concrete type. A "$type" that is present wins here and is compared with
        // the request later, in CheckType.
        entry = AssetRegistry::Find(std::type_index(*type.type));
        if (!entry) throw DataError(file, "", "missing \"$type\"");
    }
    if (!entry->read) throw DataError(file, "$type", "asset type '" + entry->name + "' is not read from JSON");
    std::shared_ptr<Asset> asset = entry->create();
    // Set before the fields are read, so the read function already finds the path and name in
    // place.
    Resources::SetPathOf(*asset, key);

    // Needs an open session; the pointer is not checked here.
    Session& session = *S().session;
    session.stack.push_back(key);
    // Takes the key off even when the read throws. A key left behind would make a later reference
    // to it in the same pass look like a cycle.
    struct Pop {
        Session& s;
        ~Pop() { s.stack.pop_back(); }
    } pop{session};
    JsonReader reader(file);
    reader.SetCollecting(session.problems != nullptr);
    entry->read(*asset, reader, json);
    // Each asset has its own reader. Referenced assets finish inside the read call above, so their
    // problems come before those of the asset that refers to them.
    if (session.problems)
        for (auto& problem : reader.TakeProblems()) session.problems->push_back(std::move(problem));
    return asset;
}

// Loads one key within the open session: an asset already loaded in this pass is reused, else a
// JSON file is preferred to a text file. With both Intro.json and Intro.txt present, a request for
// Asset reads the JSON and a request for TextAsset reads Intro.txt.
std::shared_ptr<Asset> LoadInSession(const std::string& key, const AssetType& type) {
    Session& session = *S().session;
    const bool text = WantsText(type);
    const std::string cacheKey = text ? key + kTextSuffix : key;
    if (auto it = session.loaded.find(cacheKey); it != session.loaded.end()) {
        CheckType(it->second, type, FileOf(key, it->second));
        return it->second;
    }
    std::optional<fs::path> jsonFile = text ? std::nullopt : FindJsonFile(key);
    std::shared_ptr<Asset> asset;
    std::string file;
    if (jsonFile) {
        file = key + ".json";
        asset = ReadJsonAsset(ParseJson(ReadFileText(*jsonFile), file), key, file, type);
    } else {
        std::optional<fs::path> textFile = FindTextFile(key);
        if (!textFile) throw DataError("", "", "asset not found: " + key);
        file = key;
        auto textAsset = std::make_shared<TextAsset>(ReadFileText(*textFile));
        Resources::SetPathOf(*textAsset, key);
        asset = textAsset;
    }
    CheckType(asset, type, file);
    const bool isText = dynamic_cast<const TextAsset*>(asset.get()) != nullptr;
    // The key follows what was found, not what was asked: a request for Asset that ended at a text
    // file is stored with the suffix. Storing comes after the nested reads, so an asset still
    // being read is not found here, and cycles need the stack.
    session.loaded[isText ? key + kTextSuffix : key] = asset;
    return asset;
}

// Does not check the type of a hit under the plain key; LoadTypedOrThrow does that. Just a request
// for exactly Asset falls back to the text entry, with the JSON entry first.
std::shared_ptr<Asset> FindCached(const std::string& key, const AssetType& type) {
    auto& cache = S().cache;
    if (WantsText(type)) {
        auto it = cache.find(key + kTextSuffix);
        return it == cache.end() ? nullptr : it->second;
    }
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    if (*type.type == typeid(Asset))
        if (auto it = cache.find(key + kTextSuffix); it != cache.end()) return it->second;
    return nullptr;
}

} // namespace

void Resources::SetPathOf(Asset& asset, const std::string& key) {
    asset.resourcePath_ = key;
    asset.name = LastSegment(key);
}

void Resources::SetRoot(std::string directory) {
    S().root = std::move(directory);
    S().rootSet = true;
    // Keys are relative to the root, so under a new root a cached key could stand for a different
    // file.
    ClearCache();
}

const std::string& Resources::Root() {
    State& s = S();
    // A flag rather than a test for an empty string, so a root set to "" is kept. The default is
    // fetched once and again never looked up.
    if (!s.rootSet) {
        s.root = Application::AssetsRoot();
        s.rootSet = true;
    }
    return s.root;
}

std::shared_ptr<Asset> Resources::LoadTyped(std::string_view path, AssetType type) {
    try {
        return LoadTypedOrThrow(path, type, nullptr);
    } catch (const DataError& e) {
        // Just DataError becomes a logged null; other exceptions pass through to the caller.
        Log::Error(e.what());
        return nullptr;
    }
}

std::shared_ptr<Asset> Resources::LoadTypedOrThrow(std::string_view path, AssetType type,
                                                   std::vector<DataError>* problems) {
    const std::string key = CheckedKey(path);
    if (key.empty()) throw DataError("", "", "asset not found: (empty path)");
    if (auto cached = FindCached(key, type)) {
        CheckType(cached, type, FileOf(key, cached));
        return cached;
    }
    State& s = S();
    // Joins the outer pass: problems go to that session's list if it has one, and the asset is
    // cached when the outer pass commits.
    if (s.session) return LoadInSession(key, type);  // a load started from inside another

    Session session;
    session.problems = problems;
    // The caller's list may already hold entries, so growth is what counts. With 2 before and 2
    // after, the pass is cached; with 3 after, the asset is returned but nothing from the pass is
    // cached.
    const std::size_t problemsBefore = problems ? problems->size() : 0;
    s.session = &session;
    std::shared_ptr<Asset> asset;
    try {
        asset = LoadInSession(key, type);
    } catch (...) {
        s.session = nullptr;
        throw;
    }
    s.session = nullptr;
    if (!problems || problems->size() == problemsBefore)
        for (auto& [k, loaded] : session.loaded) s.cache[k] = loaded;
    return asset;
}

std::shared_ptr<Asset> Resources::LoadReference(const std::string& path, JsonReader& reader) {
    const std::string key = Normalize(path);
    if (const std::string why = Refusal(key); !why.empty()) reader.Fail(why);
    const AssetType any = AssetType::Of<Asset>();
    // The lookups run from cache to session to cycle test to disk. Two references to one asset in
    // a pass therefore share an object, and files are probed just for keys not met before.
    if (auto cached = FindCached(key, any)) return cached;
    State& s = S();
    if (!s.session) {
        // A reader used on its own (not inside a load): the reference is a load of its own.
        if (!FindJsonFile(key) && !FindTextFile(key)) reader.Fail("missing asset '" + key + "'");
        // Problems are gathered apart and then reported through the caller's reader, as this load
        // has a session of its own.
        std::vector<DataError> nested;
        auto asset = LoadTypedOrThrow(key, any, reader.collecting() ? &nested : nullptr);
        for (auto& problem : nested) reader.Report(problem.what());
        return asset;
    }
    if (auto it = s.session->loaded.find(key); it != s.session->loaded.end()) return it->second;
    if (auto it = s.session->loaded.find(key + kTextSuffix); it != s.session->loaded.end()) return it->second;
    const auto& stack = s.session->stack;
    // If A refers to B, B to C and C back to B, the search stops at B and the message reads "B ->
    // C -> B"; A is not part of the loop and is left out.
    if (auto at = std::find(stack.begin(), stack.end(), key); at != stack.end()) {
        std::string cycle;
        for (auto i = at; i != stack.end(); ++i) cycle += *i + " -> ";
        reader.Fail("reference cycle: " + cycle + key);
    }
    // Tested ahead of LoadInSession so the failure goes through the referring asset's reader;
    // LoadInSession's own error names no referring file.
    if (!FindJsonFile(key) && !FindTextFile(key)) reader.Fail("missing asset '" + key + "'");
    return LoadInSession(key, any);
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    const std::string key = Normalize(path);
    if (const std::string why = Refusal(key); !why.empty()) {
        Log::Error(why);
        return std::nullopt;
    }
    // The cast below holds because a text request looks under the suffixed key alone, where
    // LoadInSession stores text assets. Text read from disk further down is not added to the
    // cache.
    if (auto cached = FindCached(key, AssetType::Of<TextAsset>()))
        return static_cast<const TextAsset&>(*cached).text();
    std::optional<fs::path> file = FindTextFile(key);
    if (!file) file = FindJsonFile(key);
    if (!file) return std::nullopt;
    return ReadFileText(*file);
}

bool Resources::IsCached(std::string_view path) {
    const std::string key = Normalize(path);
    return S().cache.count(key) || S().cache.count(key + kTextSuffix);
}

// A key cached both as JSON and as text counts twice.
std::size_t Resources::CachedCount() { return S().cache.size(); }

// Drops the cache's reference in both forms. Code still holding the asset keeps its object, and
// the next load builds a new one.
void Resources::Unload(std::string_view path) {
    const std::string key = Normalize(path);
    S().cache.erase(key);
    S().cache.erase(key + kTextSuffix);
}

void Resources::ClearCache() { S().cache.clear(); }

std::shared_ptr<Asset> Resources::ReadAsset(std::string_view json, std::string_view path, AssetType type) {
    const std::string key = CheckedKey(path);
    const std::string file = key + ".json";
    State& s = S();
    Session session;
    Session* outer = s.session;
    // The copied stack lets a reference back to an asset the outer load is still reading be caught
    // as a cycle, although this session is new.
    if (outer) session.stack = outer->stack;
    s.session = &session;
    std::shared_ptr<Asset> asset;
    try {
        asset = ReadJsonAsset(ParseJson(json, file), key, file, type);
        CheckType(asset, type, file);
    } catch (...) {
        s.session = outer;
        throw;
    }
    s.session = outer;
    // The assets it referenced are cached as by any load; itself is not.
    for (auto& [k, loaded] : session.loaded) s.cache[k] = loaded;
    return asset;
}

std::string Resources::WriteAsset(Asset& asset, int indent) {
    // typeid on the reference gives the object's dynamic type, so a derived asset finds its own
    // entry. With no entry or no write function the output holds "$type" alone.
    const AssetRegistry::Entry* entry = AssetRegistry::Find(std::type_index(typeid(asset)));
    JsonValue out = JsonValue::object();
    out["$type"] = asset.TypeName();
    if (entry && entry->write) {
        JsonWriter writer;
        JsonValue body;
        entry->write(asset, writer, body);
        if (body.is_object())
            for (auto& [name, value] : body.items()) out[name] = value;
    }
    return DumpJson(out, indent);
}

std::vector<std::string> Resources::AssetPathsIn(std::string_view folder) {
    std::vector<std::string> paths;
    const std::string key = Normalize(folder);
    if (!Refusal(key).empty()) return paths;
    std::error_code ec;
    const fs::path dir = fs::path(Root()) / key;
    if (!fs::is_directory(dir, ec)) return paths;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (std::error_code unreadable; !entry.is_regular_file(unreadable)) continue;
        const std::string stem = entry.path().stem().string();
        paths.push_back(key.empty() ? stem : key + "/" + stem);
    }
    std::sort(paths.begin(), paths.end());
    // Intro.json and Intro.txt both give "Folder/Intro", which must be listed once. unique removes
    // neighbours only, so the sort has to come first.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

} // namespace engine
