#pragma once
#include <cstdint>
#include <vector>

#include "game/settings/VoxelSetting.h"

namespace game {

// A grid indexed [x, y] or [x, y, layer], x fastest.
template <class T>
class RoomGrid {
public:
    RoomGrid() = default;
    RoomGrid(int32_t width, int32_t height, int32_t layers = 1, T fill = T{})
        : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height), layers_(layers < 1 ? 1 : layers),
          cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * static_cast<std::size_t>(layers_),
                 fill) {}

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t layers() const { return layers_; }
    bool Contains(int32_t x, int32_t y, int32_t z = 0) const {
        return x >= 0 && y >= 0 && z >= 0 && x < width_ && y < height_ && z < layers_;
    }
    T& at(int32_t x, int32_t y, int32_t z = 0) { return cells_[Index(x, y, z)]; }
    const T& at(int32_t x, int32_t y, int32_t z = 0) const { return cells_[Index(x, y, z)]; }
    friend bool operator==(const RoomGrid&, const RoomGrid&) = default;

private:
    std::size_t Index(int32_t x, int32_t y, int32_t z) const {
        return (static_cast<std::size_t>(z) * static_cast<std::size_t>(height_) + static_cast<std::size_t>(y)) *
                   static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t layers_ = 1;
    std::vector<T> cells_;
};

// The terrain plan a room generator computes off the main thread: the
// layout (after mirroring and clone flips) and the procedural fill.
struct RoomData {
    RoomGrid<VoxelSetting::VoxelType> editorMap;  // [width, height, layers]; None where the layout says nothing
    RoomGrid<VoxelSetting::VoxelType> fillMap;    // [width, height]; used for layer-1 cells the layout leaves None
};

} // namespace game
