/*
 * Builds a room's terrain plan in two independent parts: a layered grid parsed from the layout
 * text, and a one-layer fill computed from noise, road and falloff values. GenerateRoomData runs
 * both and returns the grids. Along the way the parser also records which lottery belongs to each
 * monster or clear-reward cell in monsterLotteryMaps, which LotteryAt reads afterwards, so a
 * lookup makes sense only once the layout has been loaded. ReadLayout goes through the same parser
 * without touching any component state.
 */
#include "game/dungeon/RoomGenerator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/dungeon/Room.h"
#include "game/projectiles/Bullet.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/SettingBounds.h"

namespace game {

namespace {

using Kind = VoxelSetting::VoxelType;

// The pieces are views into text, so the text must outlive them. There is always at least one
// piece, even for empty text, and a trailing separator yields a final empty one: "a,b," gives "a",
// "b" and "".
std::vector<std::string_view> Split(std::string_view text, char at) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(at, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Layer, row and column serve only the error message. The whole trimmed piece must be one integer:
// an empty cell, trailing characters as in "3x", and a number too large for 32 bits all throw.
int32_t ParseCell(std::string_view piece, int32_t layer, std::size_t row, std::size_t column) {
    const std::string_view s = Trim(piece);
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        throw std::runtime_error("layout layer " + std::to_string(layer) + " row " + std::to_string(row) + " cell " +
                                 std::to_string(column) + ": \"" + std::string(s.substr(0, 16)) + "\" is no tile index");
    return value;
}

} // namespace

// Runs once per constructed generator, as the initialiser of seed. Since Fields does not list
// seed, reading the component's data leaves the drawn number in place.
int32_t RoomGenerator::DrawSeed() { return engine::Random::Range(0, 100000000); }

Kind RoomGenerator::MapEditorTileIndexToVoxelType(int32_t index) {
    static constexpr Kind table[] = {Kind::Hole,        Kind::BoundWall,     Kind::SolidWall,       Kind::HollowWall,
                                     Kind::Monster,     Kind::ClearReward,   Kind::DontFill,        Kind::Spikes,
                                     Kind::SpeedUp,     Kind::Ice,           Kind::Fire,            Kind::RollingStone,
                                     Kind::Portal,      Kind::Mist,          Kind::CrackedGround,   Kind::HollowWallBomb,
                                     Kind::RedSpikes,   Kind::RollingStoneMetal, Kind::PortalRandom};
    // The table is one-based: 1 gives Hole, 5 gives Monster, 19 gives PortalRandom. A new kind
    // needs both a table entry and a higher upper bound here.
    if (index < 1 || index > 19) return Kind::None;
    return table[index - 1];
}

RoomData RoomGenerator::GenerateRoomData(const std::string* room, const RoomSetting::Variety* variety,
                                         const RoomSetting* settings) {
    RoomData data;
    data.editorMap = RoomGrid<Kind>(width, height, Room::RoomLayerCount, Kind::None);
    // Without a layout, or with useEditor off, the editor grid stays entirely None and no lottery
    // is recorded. The fill is generated either way.
    if (room && useEditor) LoadEditorMap(data.editorMap, *room, variety, settings);
    data.fillMap = RoomGrid<Kind>(width, height, 1, Kind::None);
    GenerateFillMap(data.fillMap, useNoise, useFalloff, useRoad);
    return data;
}

void RoomGenerator::SetLottery(int32_t x, int32_t y, Kind kind, const RoomSetting* settings, int32_t layer,
                               MonsterLotteryMap* lotteries) {
    // The layer is the digit from the layout text and may exceed the authored layers; such a layer
    // simply has no lottery.
    if (!lotteries || !settings || layer >= static_cast<int32_t>(settings->layers.size())) return;
    const auto& entry = settings->layers[static_cast<std::size_t>(layer)];
    if (!entry) return;
    const std::pair<float, float> cell(static_cast<float>(x), static_cast<float>(y));
    // A later call for the same cell replaces the earlier lottery, while kinds other than these
    // two leave an existing entry alone.
    if (kind == Kind::Monster) (*lotteries)[cell] = entry->monster.shared();
    else if (kind == Kind::ClearReward) (*lotteries)[cell] = entry->clearReward.shared();
}

std::shared_ptr<MonsterLotterySetting> RoomGenerator::LotteryAt(int32_t x, int32_t y) const {
    // The float keys compare exactly here because they are converted from whole cell coordinates
    // in the same way as in SetLottery.
    const auto it = monsterLotteryMaps.find({static_cast<float>(x), static_cast<float>(y)});
    return it == monsterLotteryMaps.end() ? nullptr : it->second;
}

void RoomGenerator::LoadEditorMap(RoomGrid<Kind>& editorMap, const std::string& room,
                                  const RoomSetting::Variety* variety, const RoomSetting* settings) {
    ReadEditorMap(editorMap, room, variety, settings, &monsterLotteryMaps);
}

RoomGrid<Kind> RoomGenerator::ReadLayout(const std::string& room, int32_t width, int32_t height) {
    RoomGrid<Kind> editorMap(width, height, Room::RoomLayerCount, Kind::None);
    // Without a variety there are no flips or clones, and without a lottery map SetLottery returns
    // at once, so this stays free of component state.
    ReadEditorMap(editorMap, room, nullptr, nullptr, nullptr);
    return editorMap;
}

void RoomGenerator::OnAfterRead(engine::JsonReader& reader) {
    // These three fields set the cost of a build: width and height fix the cell count of every
    // grid, and octaves is passed on to the noise.
    SettingBounds::kRoomCells.Check(reader, "width", width);
    SettingBounds::kRoomCells.Check(reader, "height", height);
    SettingBounds::kNoiseOctaves.Check(reader, "octaves", octaves);
}

void RoomGenerator::ReadEditorMap(RoomGrid<Kind>& editorMap, const std::string& room,
                                  const RoomSetting::Variety* variety, const RoomSetting* settings,
                                  MonsterLotteryMap* lotteries) {
    const int32_t w = editorMap.width(), h = editorMap.height();
    if (w <= 0 || h <= 0) return;
    const std::vector<std::string_view> pieces = Split(room, '\t');
    // The editor writes layers in descending order: read backwards, layer 0 first.
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        // Trimming removes line breaks around a block, so the layer digit is its first character.
        // Blocks holding only whitespace, such as after a trailing tab, are skipped.
        const std::string_view block = Trim(*piece);
        if (block.empty()) continue;
        if (block.front() < '0' || block.front() > '9')
            throw std::runtime_error(std::string("layout layer mark '") + block.front() + "' is no digit");
        const int32_t b = block.front() - '0';
        // Marks above the top grid layer share that layer. With two layers, mark 3 writes into
        // layer 1, while its lottery still comes from settings layer 3.
        const int32_t s = std::min(b, Room::RoomLayerCount - 1);
        const std::vector<std::string_view> rows = Split(block.substr(1), '\n');
        const std::size_t rowCount = std::min(rows.size(), static_cast<std::size_t>(h));
        for (std::size_t i = 0; i < rowCount; ++i) {
            // Split never returns an empty list, so the subtraction below cannot wrap: a blank row
            // gives one piece and therefore zero cells.
            const std::vector<std::string_view> cells = Split(rows[i], ',');
            // The piece after the last comma is no cell.
            const std::size_t cellCount = std::min(cells.size() - 1, static_cast<std::size_t>(w));
            for (std::size_t j = 0; j < cellCount; ++j) {
                const int32_t tile = ParseCell(cells[j], b, i, j);
                // Layout tiles count from zero, so tile 4 becomes index 5, Monster. Tile -1
                // becomes 0 and so None, which leaves whatever the cell already holds.
                const Kind kind = MapEditorTileIndexToVoxelType(tile + 1);
                if (kind == Kind::None) continue;
                const auto ii = static_cast<int32_t>(i), jj = static_cast<int32_t>(j);
                // The text lists rows from the top, while y grows upwards: in a room 10 high, row
                // 0 lands on y 9. With verticalFlip it lands on y 0, and with horizontalFlip in a
                // room 10 wide, column 2 lands on x 7.
                int32_t x = jj, y = h - 1 - ii;
                if (variety) {
                    x = variety->horizontalFlip ? w - 1 - jj : jj;
                    y = variety->verticalFlip ? ii : h - 1 - ii;
                }
                x = std::clamp(x, 0, w - 1);
                y = std::clamp(y, 0, h - 1);
                editorMap.at(x, y, s) = kind;
                SetLottery(x, y, kind, settings, b, lotteries);
            }
        }
        // The mirroring below indexes the grid with the unclamped mark, so marks beyond the last
        // layer must stop here.
        if (!variety || b >= Room::RoomLayerCount) continue;
        // Clone flips mirror the authored half onto the other half.
        std::vector<RoomGrid<Kind>> copies;
        // All copies are taken before any is merged, so the mirrors do not compound. In a 10 by 10
        // room, cell (2, 3) goes to (7, 3), (2, 6) or (7, 6), the last only through
        // crossCloneFlip.
        const auto copy = [&](auto&& target) {
            RoomGrid<Kind> grid(w, h, 1, Kind::None);
            for (int32_t x = 0; x < w; ++x)
                for (int32_t y = 0; y < h; ++y) {
                    const auto [tx, ty] = target(x, y);
                    grid.at(tx, ty) = editorMap.at(x, y, b);
                }
            copies.push_back(std::move(grid));
        };
        if (variety->horizontalCloneFlip) copy([&](int32_t x, int32_t y) { return std::pair(w - 1 - x, y); });
        if (variety->verticalCloneFlip) copy([&](int32_t x, int32_t y) { return std::pair(x, h - 1 - y); });
        if (variety->crossCloneFlip) copy([&](int32_t x, int32_t y) { return std::pair(w - 1 - x, h - 1 - y); });
        for (const RoomGrid<Kind>& grid : copies)
            for (int32_t x = 0; x < w; ++x)
                for (int32_t y = 0; y < h; ++y) {
                    const Kind d = grid.at(x, y);
                    Kind& cell = editorMap.at(x, y, b);
                    // Blank mirrored cells never erase authored ones, and DontFill only claims a
                    // cell that is still None. Any other mirrored kind overwrites.
                    if (static_cast<int32_t>(d) > 0 && (d != Kind::DontFill || cell == Kind::None)) cell = d;
                    // Uses the cell's kind after the merge, so a mirrored monster or reward cell
                    // gets its layer's lottery too.
                    SetLottery(x, y, cell, settings, b, lotteries);
                }
    }
}

void RoomGenerator::GenerateFillMap(RoomGrid<Kind>& fillMap, bool noiseOn, bool falloffOn, bool roadOn) const {
    const int32_t w = fillMap.width(), h = fillMap.height();
    RoomGrid<float> noise(w, h, 1, 0.0f), road(w, h, 1, 0.0f), falloff(w, h, 1, 0.0f);
    if (noiseOn)
        Noise::GenerateNoiseMap(noise, w, h, seed, noiseScale, octaves, persistance, lacunarity, offset, normalizeMode);
    if (roadOn) GenerateRoadMap(road, w, h, toLeft, toTop, toRight, toDown);
    if (falloffOn) GenerateFalloffMap(falloff, w, h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // With noise off, every cell starts from the flat middle value 0.5.
            float v = noiseOn ? noise.at(x, y) : 0.5f;
            // A road cell ignores both noise and falloff, so the border falloff cannot close an
            // exit.
            if (roadOn && road.at(x, y) > 0.0f) {
                v = std::clamp(road.at(x, y), 0.0f, 1.0f);
            } else if (falloffOn) {
                v = std::clamp(v - falloff.at(x, y), 0.0f, 1.0f);
            }
            for (const TerrainType& region : regions) {
                // The last band reached wins, which relies on ascending heights: with bands at 0,
                // 0.4 and 0.7, a value of 0.5 takes the second. A value below the first band
                // leaves None.
                if (v < region.height) break;
                fillMap.at(x, y) = region.voxel;
            }
        }
    }
}

void RoomGenerator::GenerateRoadMap(RoomGrid<float>& map, int32_t w, int32_t h, bool left, bool top, bool right,
                                    bool down) {
    // An odd size has one middle cell, an even size two: size 9 gives 4, size 10 gives 4 and 5.
    // Each road reaches three cells inwards from its border.
    const auto middle = [](int32_t size, int32_t i) { return size % 2 == 1 ? i == size / 2 : (i == size / 2 - 1 || i == size / 2); };
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            bool isRoad = false;
            if (middle(w, x) && ((top && y >= h - 3) || (down && y <= 2))) isRoad = true;
            if (middle(h, y) && ((right && x >= w - 3) || (left && x < 3))) isRoad = true;
            if (isRoad) map.at(x, y) = 0.5f;
        }
}

// Expects 0 to 1, where the two powers are never both zero, so the division is defined. The curve
// is steep: 0.9 gives about 0.002, 30/31 gives 0.5 and 1 gives 1.
float RoomGenerator::Evaluate(float value) {
    const float a = std::pow(value, 5.0f);
    const float b = std::pow(30.0f - 30.0f * value, 5.0f);
    return a / (a + b);
}

void RoomGenerator::GenerateFalloffMap(RoomGrid<float>& map, int32_t w, int32_t h) {
    // A size of one cell has no border to fall towards: its term stays 0.
    const auto term = [](int32_t i, int32_t size) {
        return size > 1 ? std::fabs(2.0f * static_cast<float>(i) / static_cast<float>(size - 1) - 1.0f) : 0.0f;
    };
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) map.at(x, y) = Evaluate(std::max(term(x, w), term(y, h)));
}

void RoomGenerator::OnParticleCollision(engine::GameObject* other) {
    if (!other) return;
    // Objects without a Bullet component are ignored; a bullet is told it hit this generator's
    // object.
    if (Bullet* const shot = other->GetComponent<Bullet>()) shot->Hit(gameObject());
}

ENGINE_MESSAGES(RoomGenerator, engine::Component,
                ENGINE_RECEIVER(RoomGenerator, "OnParticleCollision", OnParticleCollision))

ENGINE_REGISTER_COMPONENT(RoomGenerator)

} // namespace game
