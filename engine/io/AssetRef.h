#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class Asset;

// A reference from one asset (or a component) to another asset, stored as the
// resource path ("Settings/Rooms/Fight01") and resolved through Resources when
// the owner is read, so the same path gives the same object. An empty path
// (or JSON null) is none. Holds the asset strongly: an asset lives while
// something references it, even after Resources::ClearCache.
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::nullptr_t) {}
    // An asset made in code keeps an empty path unless one is given.
    AssetRef(std::shared_ptr<T> asset, std::string path = {}) : asset_(std::move(asset)), path_(std::move(path)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    AssetRef(const AssetRef<U>& other) : asset_(other.shared()), path_(other.path()) {}

    T* get() const { return asset_.get(); }
    T* operator->() const { return asset_.get(); }
    T& operator*() const { return *asset_; }
    explicit operator bool() const { return asset_ != nullptr; }
    const std::shared_ptr<T>& shared() const { return asset_; }
    // The resource path it was read from (or given); empty for none or a code-made asset.
    const std::string& path() const { return path_; }
    void reset() {
        asset_.reset();
        path_.clear();
    }

    friend bool operator==(const AssetRef& a, const AssetRef& b) { return a.asset_ == b.asset_; }
    friend bool operator==(const AssetRef& a, std::nullptr_t) { return a.asset_ == nullptr; }

private:
    std::shared_ptr<T> asset_;
    std::string path_;
};

} // namespace engine
