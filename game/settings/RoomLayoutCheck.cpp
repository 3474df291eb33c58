/*
 * Checks a level's room setup without building a run and returns what it finds as a list of
 * problems. For each floor it works out the kinds of room the floor can lay out, finds the level's
 * templates for each kind, and follows the floor's lottery of that kind down to the room settings
 * it can reach. Helpers answer with a reason string in which empty means nothing is wrong, and
 * CheckRoomLayouts turns a non-empty reason into a problem on the floor's path. Nothing is kept
 * between calls and the level is not changed.
 */
#include "game/settings/RoomLayoutCheck.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/io/Template.h"
#include "game/settings/FloorSetting.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/RoomSetting.h"

namespace game {

namespace {

using RoomType = GameSettingLevelTypes::Level::Room::Type;
using LotteryRef = AssetRef<RoomLotterySetting>;

constexpr int kMaxNesting = 16;  // nested room lotteries followed at most

// True when at least one entry is above zero: {0, 5} counts, while {0, 0} and an empty list do
// not.
bool Drawn(const std::vector<int32_t>& counts) {
    return std::any_of(counts.begin(), counts.end(), [](int32_t chance) { return chance > 0; });
}

// The floor's lotteries for a kind, with the field's name; none for the
// kinds whose rooms read only their template's own lottery.
std::pair<const char*, std::vector<LotteryRef>> FloorLotteries(const FloorSetting& floor, RoomType type) {
    // Grow, Luck and Meet already hold a list on the floor; the others are wrapped into a list of
    // one so the caller has a single loop. A null name tells the caller that the floor has no
    // field for the kind, which differs from a field whose list is empty.
    switch (type) {
    case RoomType::Fight: return {"room", {floor.room}};
    case RoomType::Challenge: return {"roomChallenge", {floor.roomChallenge}};
    case RoomType::Boss: return {"roomBoss", {floor.roomBoss}};
    case RoomType::Shop: return {"roomShop", {floor.roomShop}};
    case RoomType::Skill: return {"roomSkill", {floor.roomSkill}};
    case RoomType::Hidden: return {"roomHidden", {floor.roomHidden}};
    case RoomType::Polluted: return {"roomPolluted", {floor.roomPolluted}};
    case RoomType::Grow: return {"roomGrow", floor.roomGrow};
    case RoomType::Luck: return {"roomLuck", floor.roomLuck};
    case RoomType::Meet: return {"roomMeet", floor.roomMeet};
    default: return {nullptr, {}};
    }
}

// The kinds the floor can lay out: its authored cells, or the target, the
// source, the main path (its first room a challenge) and the branch and
// hidden rooms its counts can give.
std::vector<RoomType> KindsOf(const FloorSetting& floor, size_t number, size_t floors) {
    std::vector<RoomType> kinds;
    // Authored cells replace the counted layout entirely, so the counts below are not consulted.
    // Each kind is kept once, in order of first appearance, and cells of kind None are passed
    // over.
    if (!floor.definedRooms.empty()) {
        for (const auto& cell : floor.definedRooms)
            if (cell.type != RoomType::None && std::find(kinds.begin(), kinds.end(), cell.type) == kinds.end())
                kinds.push_back(cell.type);
        return kinds;
    }
    // number starts at 1, so it equals floors on the last floor: of 3 floors, floors 1 and 2 get
    // UpStair and floor 3 gets Boss.
    kinds = {number == floors ? RoomType::Boss : RoomType::UpStair, RoomType::DownStair, RoomType::Fight,
             RoomType::Challenge};
    // The third floor adds a Meet room unless it is also the last: floor 3 of 5 gets one, floor 3
    // of 3 does not.
    if (number == 3 && number != floors) kinds.push_back(RoomType::Meet);
    // None of these kinds is among those already added, so the result holds no duplicates. The
    // pointers avoid copying the count lists, which floor keeps alive.
    const std::pair<RoomType, const std::vector<int32_t>*> counted[] = {
        {RoomType::Grow, &floor.growRoomCount},     {RoomType::Shop, &floor.shopRoomCount},
        {RoomType::Luck, &floor.luckRoomCount},     {RoomType::Skill, &floor.skillRoomCount},
        {RoomType::Hidden, &floor.hiddenRoomCount}, {RoomType::Polluted, &floor.pollutedRoomCount}};
    for (const auto& [type, counts] : counted)
        if (Drawn(*counts)) kinds.push_back(type);
    return kinds;
}

// The template's own room lottery, when its room component names one.
bool OwnLottery(const engine::Template& room) {
    const engine::JsonValue& root = room.description();
    const auto components = root.find("components");
    if (components == root.end() || !components->is_array()) return false;
    // A non-empty string under "lottery" in whichever component comes first decides it; the
    // component's type is not looked at.
    for (const engine::JsonValue& component : *components) {
        const auto lottery = component.find("lottery");
        if (lottery != component.end() && lottery->is_string() && !lottery->get<std::string>().empty()) return true;
    }
    return false;
}

// The first room setting the lottery reaches that has no layout, as a
// reason; empty when every one has one and at least one is reached.
std::string MissingLayout(const LotteryRef& lottery, int depth = 0) {
    if (!lottery) return "no room lottery";
    // The outermost lottery is depth 0, so depth 16 is still examined and 17 is reported. This
    // also ends the recursion when lotteries refer to each other in a ring.
    if (depth > kMaxNesting) return fmt::format("{} nests too deep", lottery.path());
    bool reached = false;
    for (const RoomLotterySetting::Select& select : lottery->selects) {
        if (select.room) {
            reached = true;
            // The reference has to be tested before its size is asked for; a map of zero bytes
            // counts as no layout.
            if (!select.room->bin || select.room->bin->size() == 0)
                return fmt::format("{} has no layout", select.room.path());
        }
        if (select.lottery) {
            const std::string inner = MissingLayout(select.lottery, depth + 1);
            // The inner reason is passed up unchanged, so the message names the asset at fault and
            // not the outer lottery.
            if (!inner.empty()) return inner;
            reached = true;
        }
    }
    // A lottery without selects, or whose selects name neither a room nor a lottery, ends here
    // with reached still false.
    return reached ? std::string() : fmt::format("{} holds no room", lottery.path());
}

} // namespace

std::vector<engine::DataError> CheckRoomLayouts(const GameSettingLevelTypes::Level& level) {
    std::vector<engine::DataError> problems;
    for (const auto& rank : level.ranks) {
        // Null ranks and floors are skipped without a problem of their own.
        if (!rank) continue;
        for (size_t i = 0; i < rank->floors.size(); ++i) {
            const AssetRef<FloorSetting>& floor = rank->floors[i];
            if (!floor) continue;
            for (const RoomType type : KindsOf(*floor, i + 1, rank->floors.size())) {
                const std::string_view kind = EnumTraits<RoomType>::Name(type);
                // Takes the first entry of the kind; a later entry of the same kind is not
                // examined.
                const auto entry = std::find_if(level.rooms.begin(), level.rooms.end(),
                                                [type](const auto& room) { return room.type == type; });
                if (entry == level.rooms.end() || entry->templates.empty()) {
                    problems.emplace_back(floor.path(), "", fmt::format("{} rooms: the level has no room template", kind));
                    continue;
                }
                const auto [field, lotteries] = FloorLotteries(*floor, type);
                for (const TemplateRef& room : entry->templates) {
                    // A template with its own lottery does not read the floor's, so the floor's
                    // lotteries are not held against it.
                    if (!room || OwnLottery(*room)) continue;
                    if (!field) {
                        problems.emplace_back(floor.path(), "",
                                              fmt::format("{} rooms: {} names no room lottery", kind, room.path()));
                        continue;
                    }
                    // An empty list becomes one null reference, so MissingLayout answers "no room
                    // lottery"; looping over the empty list would report nothing. Problems add up
                    // per template and lottery: 2 templates and 3 failing lotteries give 6.
                    for (const LotteryRef& lottery : lotteries.empty() ? std::vector<LotteryRef>{LotteryRef()} : lotteries) {
                        const std::string missing = MissingLayout(lottery);
                        if (!missing.empty())
                            problems.emplace_back(floor.path(), field,
                                                  fmt::format("{} rooms ({}) have no room layout: {}", kind, room.path(), missing));
                    }
                }
            }
        }
    }
    return problems;
}

} // namespace game
