#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/io/Asset.h"

namespace engine {

// Loads assets by resource path (relative to the assets root, without
// extension): "Settings/GameSetting" reads <root>/Settings/GameSetting.json,
// whose top object carries "$type": "GameSetting" (a file without "$type" is
// read as the requested type). The cache owns a shared reference to every
// loaded asset: the same path gives the same object until Unload/ClearCache.
//
// Failures return none and log one error: a missing file ("asset not found:
// path"), another type ("path.json: asset is a RoomSetting, not a GameSetting"),
// a malformed asset (its DataError text, naming the file and field path). A
// failed load leaves nothing in the cache, neither for the asset nor for the
// assets it loaded on the way. References between assets (AssetRef fields) are
// loaded in the same pass; a cycle of references is an error.
//
// Main thread only.
// A requested asset type, checked against what a file holds.
struct AssetType {
    const std::type_info* type;
    bool (*isA)(const Asset*);
    template <class T>
    static AssetType Of() {
        return AssetType{&typeid(T), [](const Asset* a) { return dynamic_cast<const T*>(a) != nullptr; }};
    }
};

class Resources {
public:
    // Sets the assets root and clears the cache. The default is the GAME_ASSETS
    // variable, else "assets" (see Application::AssetsRoot).
    static void SetRoot(std::string directory);
    static const std::string& Root();

    template <class T>
    static std::shared_ptr<T> Load(std::string_view path);
    // Any asset type: the one its file names (a JSON asset, else a text asset).
    static std::shared_ptr<Asset> Load(std::string_view path) { return LoadTyped(path, AssetType::Of<Asset>()); }
    // Reads every problem at once (the settings check): returns the asset even
    // when problems were found (faulty fields keep their defaults), but caches
    // it only when there were none. Problems of referenced assets are included.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path, std::vector<DataError>& problems);
    // Like Load, but a failure throws the DataError instead of logging it.
    template <class T>
    static std::shared_ptr<T> LoadOrThrow(std::string_view path);

    // The text of a text asset (".txt", ".bytes", any other extension, or the
    // exact file name); none when there is no such file.
    static std::optional<std::string> LoadText(std::string_view path);
    // Every asset of that type directly in a folder, in file-name order.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder);

    static bool IsCached(std::string_view path);
    static std::size_t CachedCount();
    static void Unload(std::string_view path);
    static void ClearCache();

    // Reads a JSON asset from text as if it were the file at path (tools and
    // tests); not cached. Throws DataError.
    static std::shared_ptr<Asset> ReadAsset(std::string_view json, std::string_view path,
                                            AssetType type = AssetType::Of<Asset>());

    // Writes an asset's file content: "$type" followed by its fields.
    static std::string WriteAsset(Asset& asset, int indent = 2);

    // For references while another asset is read (the default ReadContext):
    // the asset at path, loaded in the current pass; fails the reader on a
    // missing asset, a cycle or a broken referenced asset.
    static std::shared_ptr<Asset> LoadReference(const std::string& path, JsonReader& reader);

    // Gives an asset made by a loader its resource path and name.
    static void SetPathOf(Asset& asset, const std::string& path);

private:
    static std::shared_ptr<Asset> LoadTyped(std::string_view path, AssetType type);
    static std::shared_ptr<Asset> LoadTypedOrThrow(std::string_view path, AssetType type,
                                                   std::vector<DataError>* problems);
    static std::vector<std::string> AssetPathsIn(std::string_view folder);
};

template <class T>
std::shared_ptr<T> Resources::Load(std::string_view path) {
    return std::static_pointer_cast<T>(LoadTyped(path, AssetType::Of<T>()));
}

template <class T>
std::shared_ptr<T> Resources::Load(std::string_view path, std::vector<DataError>& problems) {
    try {
        return std::static_pointer_cast<T>(LoadTypedOrThrow(path, AssetType::Of<T>(), &problems));
    } catch (const DataError& e) {
        problems.push_back(e);
        return nullptr;
    }
}

template <class T>
std::shared_ptr<T> Resources::LoadOrThrow(std::string_view path) {
    return std::static_pointer_cast<T>(LoadTypedOrThrow(path, AssetType::Of<T>(), nullptr));
}

template <class T>
std::vector<std::shared_ptr<T>> Resources::LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<T>> out;
    for (const std::string& path : AssetPathsIn(folder)) {
        // Files of other types in the folder are skipped, not errors.
        if (auto asset = std::dynamic_pointer_cast<T>(Load(path))) out.push_back(std::move(asset));
    }
    return out;
}

} // namespace engine
