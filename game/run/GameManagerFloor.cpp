// The floor layout: a seeded grid of room kinds with doors, then one room
// object per occupied cell, and the discovery helpers of room navigation.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "game/common/ClampedSum.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/RoomGenerator.h"
#include "game/run/AudioManager.h"
#include "game/run/GameManager.h"

namespace game {

namespace {

using V2 = engine::Vector2Int;
using RoomType = GameManager::RoomType;

// A linear scan, which is also how the free list is searched. The lists passed in hold at most
// about one entry per grid cell.
bool Contains(const std::vector<V2>& list, V2 pos) { return std::find(list.begin(), list.end(), pos) != list.end(); }

std::string PointText(V2 p) { return engine::Format("({0}, {1})", p.x, p.y); }

// Opens one's own door toward an adjacent cell.
void OpenToward(GameManager::RoomCell& one, V2 from, V2 to) {
    // Larger y is toward the top. The tests form one chain, so a single call opens at most one
    // door, and equal cells open none. The cells are expected to share a row or column.
    if (to.x < from.x) one.toLeft = true;
    else if (to.x > from.x) one.toRight = true;
    else if (to.y < from.y) one.toDown = true;
    else if (to.y > from.y) one.toTop = true;
}

char KindLetter(RoomType type) {
    // Skill prints as K because S already stands for Shop. A value outside the listed kinds falls
    // through to the question mark.
    switch (type) {
    case RoomType::None: return '.';
    case RoomType::UpStair: return 'U';
    case RoomType::DownStair: return 'D';
    case RoomType::Fight: return 'F';
    case RoomType::Boss: return 'B';
    case RoomType::Grow: return 'G';
    case RoomType::Luck: return 'L';
    case RoomType::Shop: return 'S';
    case RoomType::Challenge: return 'C';
    case RoomType::Skill: return 'K';
    case RoomType::Meet: return 'M';
    case RoomType::Hidden: return 'H';
    case RoomType::Polluted: return 'P';
    }
    return '?';
}

} // namespace

// --- grid helpers ---

std::vector<V2> GameManager::Neighbors(V2 src, V2 min, V2 max, bool includeLeft, bool includeRight,
                                       bool includeDown, bool includeTop) {
    std::vector<V2> found;
    found.reserve(4);
    // min is inclusive and max exclusive, so passing (0, 0) and the floor size keeps results
    // inside the grid. The order left, right, down, top matters: callers index random draws into
    // lists built from it, so reordering these calls would change which floor a seed gives.
    const auto add = [&](bool include, V2 p) {
        if (include && p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y) found.push_back(p);
    };
    add(includeLeft, V2(src.x - 1, src.y));
    add(includeRight, V2(src.x + 1, src.y));
    add(includeDown, V2(src.x, src.y - 1));
    add(includeTop, V2(src.x, src.y + 1));
    return found;
}

bool GameManager::WithinFloor(float x, float y) const {
    const auto setting = GameSetting::instance();
    return x >= 0.0f && y >= 0.0f && x < static_cast<float>(setting->floorWidth) &&
           y < static_cast<float>(setting->floorHeight);
}

// Occupied means taken off the free list, whatever the cell's type says. A position outside the
// grid counts as not occupied, so callers need no bounds test of their own.
bool GameManager::IsOccupied(V2 pos) const {
    if (pos.x < 0 || pos.y < 0 || pos.x >= static_cast<int>(cells.size()) ||
        pos.y >= static_cast<int>(cells[static_cast<size_t>(pos.x)].size()))
        return false;
    return !Contains(validRoomPositions, pos);
}

// Callers read the result as a count less one: -1 stands for no room, 0 for one. The draw uses the
// run's current generator, so adding, dropping or moving a call shifts the later draws of the same
// floor.
int32_t GameManager::CountDraw(const std::vector<int32_t>& weights) {
    return MonsterGenerator::RandomSelect(LotterySelectType::PriorityReverseUseSeed, weights,
                                          GetCurrentRandom().get());
}

// A position already taken is ignored, so CreatePathRoom can pass its two ends again. Erasing
// keeps the order of the remaining cells, on which later indexed draws depend.
void GameManager::RemoveValidRoomPosition(V2 pos) {
    const auto it = std::find(validRoomPositions.begin(), validRoomPositions.end(), pos);
    if (it != validRoomPositions.end()) validRoomPositions.erase(it);
}

// Opens both sides together, so that a door seen from one room also exists in the other.
// LayoutText relies on this pairing, since it reads just the right and down doors.
void GameManager::ConnectRoom(V2 one, V2 another) {
    OpenToward(CellAt(one), one, another);
    OpenToward(CellAt(another), another, one);
}

// --- free-cell choice ---

V2 GameManager::TakeDrawn(const std::vector<V2>& candidates) {
    // The list must not be empty, because the drawn index has to fall inside it. Each call costs
    // one draw and marks the cell occupied, so the choice functions that end here both pick and
    // reserve.
    const V2 pos = candidates[static_cast<size_t>(GetCurrentRandom()->Next(static_cast<int>(candidates.size())))];
    RemoveValidRoomPosition(pos);
    return pos;
}

std::optional<V2> GameManager::RandomValidRoomPosition() {
    // A full grid yields no value and uses no draw.
    if (validRoomPositions.empty()) return std::nullopt;
    return TakeDrawn(std::vector<V2>(validRoomPositions));
}

V2 GameManager::RandomValidRoomPositionExcept(const std::vector<V2>& except) {
    std::vector<V2> candidates;
    for (const V2& p : validRoomPositions)
        if (!Contains(except, p)) candidates.push_back(p);
    // When nothing is left outside the list, the answer is (0, 0), with no draw and nothing
    // reserved. That is also a real cell, so the caller must check beforehand that a candidate
    // exists, as CreateDownStairRoom does.
    if (candidates.empty()) return V2(0, 0);
    return TakeDrawn(candidates);
}

bool GameManager::RandomValidRoomPositionConnectTargetPoint(V2& pos) {
    const auto setting = GameSetting::instance();
    std::vector<V2> candidates;
    for (const V2& n : Neighbors(targetPoint, V2(0, 0), V2(setting->floorWidth, setting->floorHeight)))
        if (Contains(validRoomPositions, n)) candidates.push_back(n);
    // On failure pos is left as it was and no draw is used.
    if (candidates.empty()) return false;
    pos = TakeDrawn(candidates);
    return true;
}

bool GameManager::RandomValidRoomPositionConnectMainAndExcept(const std::vector<V2>& except, V2& pos) {
    const auto setting = GameSetting::instance();
    const V2 max(setting->floorWidth, setting->floorHeight);
    std::vector<V2> candidates;
    for (const V2& p : validRoomPositions)
        for (const V2& n : Neighbors(p, V2(0, 0), max))
            if (IsOccupied(n) && !Contains(except, n)) {
                // The break enters a free cell once however many accepted neighbours it has, so a
                // cell touching three rooms is no likelier to be drawn than a cell touching one.
                candidates.push_back(p);
                break;
            }
    if (candidates.empty()) return false;
    pos = TakeDrawn(candidates);
    return true;
}

bool GameManager::RandomValidRoomPositionConnectWith(const std::vector<V2>& connectWith, V2& one, V2& another) {
    const auto setting = GameSetting::instance();
    const V2 max(setting->floorWidth, setting->floorHeight);
    std::vector<std::pair<V2, V2>> pairs;
    for (const V2& p : validRoomPositions)
        for (const V2& n : Neighbors(p, V2(0, 0), max))
            if (Contains(connectWith, n)) {
                // A free cell is paired with the first listed neighbour in the order left, right,
                // down, top. The draw is therefore among free cells, and the partner follows from
                // it. Only the new cell is taken off the free list, as the partner was taken
                // earlier.
                pairs.emplace_back(p, n);
                break;
            }
    if (pairs.empty()) return false;
    const auto& picked = pairs[static_cast<size_t>(GetCurrentRandom()->Next(static_cast<int>(pairs.size())))];
    one = picked.first;
    another = picked.second;
    RemoveValidRoomPosition(one);
    return true;
}

bool GameManager::RandomValidRoomPositionWithMoreConnectAndExcept(const std::vector<V2>& except, V2& pos) {
    const auto setting = GameSetting::instance();
    const V2 max(setting->floorWidth, setting->floorHeight);
    std::vector<V2> best;
    int bestCount = 0;
    for (const V2& p : validRoomPositions) {
        int k = 0;
        for (const V2& n : Neighbors(p, V2(0, 0), max))
            if (IsOccupied(n) && !Contains(except, n)) ++k;
        // A higher count discards the ties gathered so far. With counts 1, 2, 2, 1 the list holds
        // the first cell, is cleared at the second, gains the third and skips the fourth, leaving
        // two cells to draw from.
        if (k > bestCount) {
            bestCount = k;
            best.clear();
        }
        // The test for at least one neighbour keeps isolated cells out while bestCount is still 0.
        // Without it they would tie with that starting value.
        if (k == bestCount && k >= 1) best.push_back(p);
    }
    if (best.empty()) return false;
    pos = TakeDrawn(best);
    return true;
}

// --- layout ---

GameManager::Grid GameManager::Initialize(int32_t level, int32_t floorNumber) {
    const auto setting = GameSetting::instance();
    const int32_t width = std::max(setting->floorWidth, 0);
    const int32_t height = std::max(setting->floorHeight, 0);
    Grid grid(static_cast<size_t>(width), std::vector<RoomCell>(static_cast<size_t>(height)));
    // The free list is rebuilt row by row from y = 0, so a grid 3 wide starts (0,0), (1,0), (2,0),
    // (0,1). Random draws index this order. The grid itself is indexed x first, then y.
    validRoomPositions.clear();
    validRoomPositions.reserve(static_cast<size_t>(width * height));
    pollutedPoint.reset();
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            RoomCell& cell = grid[static_cast<size_t>(x)][static_cast<size_t>(y)];
            cell.x = x;
            cell.y = y;
            validRoomPositions.emplace_back(x, y);
        }
    // No current room exists until one is entered, hence the -1 pair. The new grid is returned
    // rather than stored, so the caller must assign it to cells before any helper that uses
    // CellAt.
    curX = curY = -1;
    save->curLevel = level;
    save->curFloor = floorNumber;
    return grid;
}

void GameManager::CreateTarget(Grid&, RoomType type) {
    const std::optional<V2> pos = RandomValidRoomPosition();
    if (!pos) {
        engine::Log::Error("no free cell for the floor's target room");
        return;
    }
    targetPoint = *pos;
    CellAt(targetPoint).type = type;
}

void GameManager::CreatePollutedRoom(Grid&) {
    const auto fs = GetCurrentFloorSetting();
    // Any result other than -1 asks for the room, so a floor gets at most one however large the
    // drawn value is.
    if (CountDraw(fs ? fs->pollutedRoomCount : std::vector<int32_t>{}) == -1) return;
    V2 pos;
    if (!RandomValidRoomPositionConnectTargetPoint(pos)) return;
    CellAt(pos).type = RoomType::Polluted;
    // The position is remembered because the path must go around it and branch rooms must not
    // attach to it. At this stage its one door leads to the target.
    pollutedPoint = pos;
    ConnectRoom(pos, targetPoint);
}

void GameManager::CreateDownStairRoom(Grid&) {
    const auto setting = GameSetting::instance();
    const std::vector<V2> around = Neighbors(targetPoint, V2(0, 0), V2(setting->floorWidth, setting->floorHeight));
    std::optional<V2> pos;
    // Three or more neighbours leave the target a way out even if the polluted room takes one. In
    // a corner there are at most two: with the polluted room on one and the source on the other,
    // just the one-move path would remain, so the source is kept away from both while another cell
    // is free.
    if (around.size() >= 3) {
        pos = RandomValidRoomPosition();
    } else {
        const bool spare = std::any_of(validRoomPositions.begin(), validRoomPositions.end(),
                                       [&](const V2& p) { return !Contains(around, p); });
        // The source never takes an occupied cell: with only the corner
        // target's neighbours free, it goes beside the target.
        pos = spare ? std::optional<V2>(RandomValidRoomPositionExcept(around)) : RandomValidRoomPosition();
    }
    if (!pos) {
        engine::Log::Error("no free cell for the floor's source room");
        // With no cell left the two ends share a position, and the target keeps its type.
        sourcePoint = targetPoint;
        return;
    }
    sourcePoint = *pos;
    CellAt(sourcePoint).type = RoomType::DownStair;
}

std::vector<GameManager::Path> GameManager::FindPaths(V2 fm, V2 to, int32_t step, std::vector<V2> constraint,
                                                      size_t maxPaths) const {
    std::vector<Path> paths;
    const auto setting = GameSetting::instance();
    const V2 max(setting->floorWidth, setting->floorHeight);
    // A step is one move, so a path of n steps lists n + 1 cells, both ends included. A maxPaths
    // of 0 means no limit.
    if (step < 1) return paths;
    if (step == 1) {
        const bool adjacent = std::abs(fm.x - to.x) + std::abs(fm.y - to.y) == 1 && to.x >= 0 && to.y >= 0 &&
                              to.x < max.x && to.y < max.y;
        // For a single move the constraint list is not consulted, and identical ends are accepted
        // as a path of two equal entries.
        if (fm == to || adjacent) paths.push_back({fm, to});
        return paths;
    }
    // A path longer than the grid has cells cannot avoid itself.
    if (step >= max.x * max.y) return paths;
    Path prefix{fm};
    // The copied constraint list doubles as the visited list. Adding the start stops the walk from
    // returning to it, and the caller lists the end too, so that it is not crossed before the last
    // move.
    constraint.insert(constraint.begin(), fm);
    // Depth-first in the order left, right, down, top; branches that cannot
    // reach the end in the moves left (too far, or the wrong parity) are
    // skipped, which changes neither the paths nor their order.
    const auto walk = [&](auto&& self, V2 at, int32_t left) -> void {
        if (maxPaths != 0 && paths.size() >= maxPaths) return;
        if (left == 1) {
            // The end is tested by distance alone, not against the constraint list, because the
            // caller has put the end in that list.
            if (std::abs(at.x - to.x) + std::abs(at.y - to.y) == 1) {
                prefix.push_back(to);
                paths.push_back(prefix);
                prefix.pop_back();
            }
            return;
        }
        for (const V2& n : Neighbors(at, V2(0, 0), max)) {
            if (Contains(constraint, n)) continue;
            const int32_t distance = std::abs(n.x - to.x) + std::abs(n.y - to.y);
            // Every move changes the distance by exactly one, so the spare moves must be even in
            // number. With left = 4, three moves remain after n: distance 1 leaves two spare and
            // goes on, distance 2 leaves one and is skipped, distance 5 is too far.
            if (distance > left - 1 || (left - 1 - distance) % 2 != 0) continue;
            prefix.push_back(n);
            constraint.push_back(n);
            self(self, n, left - 1);
            // Both lists work as stacks. Undoing the pushes before the limit test frees the cell
            // for sibling branches and leaves the lists balanced on an early return.
            constraint.pop_back();
            prefix.pop_back();
            if (maxPaths != 0 && paths.size() >= maxPaths) return;
        }
    };
    walk(walk, fm, step);
    return paths;
}

void GameManager::CreatePathRoom(Grid&) {
    const auto fs = GetCurrentFloorSetting();
    const auto setting = GameSetting::instance();
    // Bounded by the cells: no self-avoiding path has more moves than cells.
    const int32_t limit = std::min(MaxPathStep, std::max(setting->floorWidth * setting->floorHeight - 1, 1));
    // Enough to choose among on any authored grid; keeps a wide step's enumeration bounded.
    constexpr size_t kMaxPaths = 1u << 16;
    // A draw of k gives k + 2 moves and so k + 1 rooms between the ends. A draw of -1 gives a
    // single move, which fits only when target and source touch.
    int32_t step = CountDraw(fs ? fs->pathRoomCount : std::vector<int32_t>{}) + 2;
    std::vector<Path> paths;
    // The length grows by one until some path fits. Odd and even lengths cannot both join the same
    // two cells: at distance 3, a drawn step of 2 finds nothing and step 3 is tried next. The
    // limit is tested after the search, so a drawn step at or above it still gets one attempt.
    for (;;) {
        std::vector<V2> constraint{targetPoint, sourcePoint};
        if (pollutedPoint) constraint.push_back(*pollutedPoint);
        paths = FindPaths(targetPoint, sourcePoint, step, constraint, kMaxPaths);
        if (!paths.empty() || step >= limit) break;
        ++step;
    }
    Path path;
    if (paths.empty()) {
        engine::Log::Error(engine::Format("gen path failed! start = {0}, end = {1}, polluted = {2}",
                                          PointText(sourcePoint), PointText(targetPoint),
                                          pollutedPoint ? PointText(*pollutedPoint) : std::string("none")));
        // A floor must still join its target to its source: the shortest way
        // over free cells, and past the polluted room when it blocks.
        const auto shortest = [&](bool avoidPolluted) {
            const V2 max(setting->floorWidth, setting->floorHeight);
            // Holds the cell from which each cell was reached, with -1 for unreached. The target
            // is its own predecessor, which marks it as visited.
            std::vector<std::vector<V2>> from(static_cast<size_t>(max.x), std::vector<V2>(static_cast<size_t>(max.y), V2(-1, -1)));
            std::vector<V2> queue{targetPoint};
            from[static_cast<size_t>(targetPoint.x)][static_cast<size_t>(targetPoint.y)] = targetPoint;
            for (size_t head = 0; head < queue.size(); ++head) {
                // Copied by value because the push_back below may reallocate the queue and leave a
                // reference dangling. Reading the queue in order makes the search breadth-first,
                // so the first arrival at the source uses the fewest moves.
                const V2 at = queue[head];
                if (at == sourcePoint) break;
                for (const V2& n : Neighbors(at, V2(0, 0), max)) {
                    V2& back = from[static_cast<size_t>(n.x)][static_cast<size_t>(n.y)];
                    if (back.x >= 0) continue;
                    // The source left the free list when it was placed, so it has to be admitted
                    // by name. Other placed rooms stay closed, except the polluted one on the
                    // second attempt.
                    const bool open = n == sourcePoint || Contains(validRoomPositions, n) ||
                                      (!avoidPolluted && pollutedPoint && n == *pollutedPoint);
                    if (!open) continue;
                    back = at;
                    queue.push_back(n);
                }
            }
            Path found;
            if (from[static_cast<size_t>(sourcePoint.x)][static_cast<size_t>(sourcePoint.y)].x < 0) return found;
            // Walks back from the source and inserts at the front, so the result runs from target
            // to source like those of FindPaths. The loop that assigns room kinds depends on that
            // direction.
            for (V2 at = sourcePoint; at != targetPoint; at = from[static_cast<size_t>(at.x)][static_cast<size_t>(at.y)])
                found.insert(found.begin(), at);
            found.insert(found.begin(), targetPoint);
            return found;
        };
        path = shortest(true);
        if (path.empty() && pollutedPoint) {
            path = shortest(false);
            if (!path.empty()) {
                // The polluted room gives way to the path.
                RoomCell& polluted = CellAt(*pollutedPoint);
                // Clearing the type lets the loop below give the cell a path kind, since it fills
                // only cells of type None.
                polluted.type = RoomType::None;
                polluted.toLeft = polluted.toTop = polluted.toRight = polluted.toDown = false;
                RoomCell& target = CellAt(targetPoint);
                const V2 p = *pollutedPoint;
                // Closes the target's door that faced the polluted cell. With the polluted cell at
                // (1,2) and the target at (2,2), toLeft is cleared. If the path uses that side,
                // the loop below opens it again.
                if (p.x < targetPoint.x) target.toLeft = false;
                if (p.x > targetPoint.x) target.toRight = false;
                if (p.y < targetPoint.y) target.toDown = false;
                if (p.y > targetPoint.y) target.toTop = false;
                // From here on the cell is an ordinary path room, and CreateBranchRoom may attach
                // rooms to it.
                pollutedPoint.reset();
            }
        }
        if (path.empty()) return;
    } else {
        engine::Log::Info(engine::Format("path solutions:{0} for step {1}", static_cast<int32_t>(paths.size()), step));
        path = paths[static_cast<size_t>(GetCurrentRandom()->Next(static_cast<int>(paths.size())))];
    }
    for (size_t i = 0; i < path.size(); ++i) {
        RoomCell& cell = CellAt(path[i]);
        // The ends already have a type and keep it. A path of four cells becomes target,
        // Challenge, Fight, source. On a path of one move index 1 is the source itself, so no
        // Challenge room is added.
        if (cell.type == RoomType::None) cell.type = i == 1 ? RoomType::Challenge : RoomType::Fight;
        RemoveValidRoomPosition(path[i]);
        // Each cell opens toward its predecessor and its successor, so every link is opened from
        // both sides without ConnectRoom.
        if (i > 0) OpenToward(cell, path[i], path[i - 1]);
        if (i + 1 < path.size()) OpenToward(cell, path[i], path[i + 1]);
    }
}

void GameManager::CreateBranchRoom(Grid&) {
    const auto fs = GetCurrentFloorSetting();
    static const std::vector<int32_t> none;
    const float a = GetGrowAbsCount();
    const float m = GetGrowMonCount();
    // The kinds are collected first and placed afterwards in the same order. When space runs
    // short, the kinds added last are the ones that find no cell.
    std::vector<RoomType> kinds;
    const auto addKind = [&](RoomType type, const std::vector<int32_t>& counts) {
        for (int32_t added = 0;; ++added) {
            // The count is drawn again before each room rather than once per kind. Draws of 1 and
            // then 0 add one room: 0 >= 2 fails, then 1 >= 1 ends the loop.
            if (added >= CountDraw(counts) + 1) break;
            kinds.push_back(type);
        }
    };
    addKind(RoomType::Fight, fs ? fs->branchRoomCount : none);
    addKind(RoomType::Challenge, fs ? fs->challengeRoomCount : none);
    // An odd floor needs the save's flag. With a at 1 or more the test passes without using a
    // random number. Below that it is a chance, so 0.25 passes for draws under 0.25.
    if ((save->enableGrowAtOddFloor || save->totalFloor % 2 == 0) &&
        (a >= 1.0f || GetCurrentRandom()->NextDouble() < static_cast<double>(a)))
        addKind(RoomType::Grow, fs ? fs->growRoomCount : none);
    addKind(RoomType::Shop, fs ? fs->shopRoomCount : none);
    // A luck room needs the feature enabled and a pool of at least two monsters. These checks come
    // first, so a failed one uses no random number.
    if (save->enableLuck && save->pools.monsters && save->pools.monsters->size() > 1 &&
        (m >= 1.0f || GetCurrentRandom()->NextDouble() < static_cast<double>(m)))
        addKind(RoomType::Luck, fs ? fs->luckRoomCount : none);
    if (save->enableSkill) addKind(RoomType::Skill, fs ? fs->skillRoomCount : none);

    const auto setting = GameSetting::instance();
    const V2 max(setting->floorWidth, setting->floorHeight);
    // Measured in thousandths, as it is compared with a draw from 0 to 999. The fallback of 200 is
    // one chance in five.
    const int32_t doorChance = fs ? fs->extraBranchRoomDoorProbability : 200;
    std::vector<V2> placed;
    // Rooms in this list do not count as places to attach to. Each branch room placed by the first
    // test joins it, so that test keeps looking for cells beside the path or the source.
    std::vector<V2> except{targetPoint};
    if (pollutedPoint) except.push_back(*pollutedPoint);
    for (const RoomType kind : kinds) {
        V2 c;
        V2 other;
        if (RandomValidRoomPositionConnectMainAndExcept(except, c)) {
            placed.push_back(c);
            except.push_back(c);
            CellAt(c).type = kind;
            std::vector<V2> doors;
            for (const V2& n : Neighbors(c, V2(0, 0), max))
                if (IsOccupied(n) && !Contains(except, n)) doors.push_back(n);
            if (doors.empty()) continue;
            const size_t first = static_cast<size_t>(GetCurrentRandom()->Next(static_cast<int>(doors.size())));
            // One door is certain, which ties the room to the floor. Each other neighbour gets its
            // own draw: with three neighbours and a chance of 200, the remaining two each open one
            // time in five.
            ConnectRoom(c, doors[first]);
            for (size_t i = 0; i < doors.size(); ++i)
                if (i != first && GetCurrentRandom()->Next(1000) < doorChance) ConnectRoom(c, doors[i]);
        } else if (RandomValidRoomPositionConnectWith(placed, c, other)) {
            // Reached when no free cell touches the main rooms: the new room then hangs off an
            // earlier branch room by a single door.
            CellAt(c).type = kind;
            ConnectRoom(c, other);
        } else {
            engine::Log::Info("can't found valid position for branch room");
        }
    }
}

void GameManager::CreateHiddenRoom(Grid&) {
    const auto fs = GetCurrentFloorSetting();
    const int32_t c = CountDraw(fs ? fs->hiddenRoomCount : std::vector<int32_t>{});
    // A draw of -1 means no hidden room. Otherwise c + 1 attempts follow, and each reserves its
    // cell before the next looks.
    if (c + 1 <= 0) return;
    const auto setting = GameSetting::instance();
    const V2 max(setting->floorWidth, setting->floorHeight);
    std::vector<V2> hidden;
    for (int32_t attempt = 0; attempt < c + 1; ++attempt) {
        V2 pos;
        // Passing the hidden rooms as exceptions means they do not raise a cell's neighbour count,
        // so the choice favours cells enclosed by other rooms.
        if (!RandomValidRoomPositionWithMoreConnectAndExcept(hidden, pos)) {
            engine::Log::Info("can't found valid position for hidden room");
            continue;
        }
        CellAt(pos).type = RoomType::Hidden;
        hidden.push_back(pos);
        // Opens a door to every occupied neighbour except polluted and hidden ones, with no chance
        // involved. This runs last in the layout, so path and branch rooms are already there to be
        // joined.
        for (const V2& n : Neighbors(pos, V2(0, 0), max))
            if (IsOccupied(n) && CellAt(n).type != RoomType::Polluted && !Contains(hidden, n)) ConnectRoom(pos, n);
    }
}

void GameManager::LayoutFloor(int32_t level, int32_t floorNumber) {
    // Must come first: CellAt and IsOccupied read cells, and the steps below draw from the free
    // list that Initialize fills.
    cells = Initialize(level, floorNumber);
    const auto fs = GetCurrentFloorSetting();
    // An authored floor is copied cell by cell, doors included, and uses none of the random steps
    // below. Entries outside the grid are dropped. If several cells qualify as target or source,
    // the last one listed wins.
    if (fs && !fs->definedRooms.empty()) {
        const auto setting = GameSetting::instance();
        for (const RoomCell& d : fs->definedRooms) {
            if (d.x < 0 || d.y < 0 || d.x >= setting->floorWidth || d.y >= setting->floorHeight) continue;
            CellAt(V2(d.x, d.y)) = d;
            RemoveValidRoomPosition(V2(d.x, d.y));
            if (d.type == RoomType::UpStair || d.type == RoomType::Boss || d.type == RoomType::Meet)
                targetPoint = V2(d.x, d.y);
            else if (d.type == RoomType::DownStair)
                sourcePoint = V2(d.x, d.y);
        }
        return;
    }
    const auto* floors = GetCurrentFloorSettings();
    // Floors count from 1, so in a level of five the boss is on floor 5. This test precedes the
    // one for floor 3, so a level of three floors ends with its boss and has no meet room.
    if (floors && floorNumber == static_cast<int32_t>(floors->size())) CreateBossRoom(cells);
    else if (floorNumber == 3 && save->enableLuck) CreateMeetRoom(cells);
    else CreateUpStairRoom(cells);
    // The order is fixed by what each step reads: the polluted room needs the target, the source
    // avoids taken cells, the path needs both ends and goes around the polluted room, and branches
    // grow from the path.
    CreatePollutedRoom(cells);
    CreateDownStairRoom(cells);
    CreatePathRoom(cells);
    CreateBranchRoom(cells);
    CreateHiddenRoom(cells);
}

void GameManager::GenerateFloor(int32_t level, int32_t floorNumber, bool backup) {
    leavingFloor_ = false;
    if (backup) {
        // The checkpoint is written before the floor's first draw.
        Initialize(level, floorNumber);
        // Adds the time since the last mark and moves the mark to now, so no span is counted
        // twice. From a mark of 100 at time 130, 30 is added and the mark becomes 130. It precedes
        // the backup so that the save includes it.
        const float now = engine::Time::time();
        save->gameTime += now - gameStartTime;
        gameStartTime = now;
        BackupGameSave(nullptr);
    }
    LayoutFloor(level, floorNumber);
    GenerateRooms(cells);
    if (initingRooms <= 0) {
        // Nothing will report back: the set-up goes on at once.
        engine::Log::Warning("the floor has no room to build");
        initingRooms = 1;
        InitedRoom();
    }
    static constexpr std::array<AudioManager::BMG, 4> tracks{AudioManager::BMG::Scene1, AudioManager::BMG::Scene2,
                                                             AudioManager::BMG::Scene3, AudioManager::BMG::Scene4};
    // Levels 1 to 4 map to indices 0 to 3. Any other level falls back to the menu track instead of
    // reading outside the array.
    const AudioManager::BMG track = save->curLevel >= 1 && save->curLevel <= 4
                                        ? tracks[static_cast<size_t>(save->curLevel - 1)]
                                        : AudioManager::BMG::Menu;
    if (AudioManager* music = audio ? audio : AudioManager::instance()) music->SetBMG(track, 1.0f);
}

// --- room objects ---

void GameManager::GenerateRooms(Grid& grid) {
    if (engine::GameObject* old = floor.get()) engine::Destroy(old);
    engine::Transform* parent = nullptr;
    if (player && player->transform()->parent()) parent = player->transform()->parent();
    else if (game) parent = game->transform();
    floor = engine::GameObject::Create("Floor", parent);
    const auto setting = GameSetting::instance();
    initingRooms = 0;
    const engine::Ref<GameManager> self(this);
    // The guard avoids reading grid[0] when the width is 0. Rows form the outer loop, the same
    // order as the free list, and template draws follow it.
    for (size_t y = 0; y < (grid.empty() ? 0 : grid[0].size()); ++y)
        for (size_t x = 0; x < grid.size(); ++x) {
            RoomCell& cell = grid[x][y];
            if (cell.type == RoomType::None) continue;
            Room* room = CreateRandomRoomAt(cell, 10.0f * static_cast<float>(x) * static_cast<float>(setting->roomWidth),
                                            10.0f * static_cast<float>(y) * static_cast<float>(setting->roomHeight));
            // A failed creation leaves a null room while the cell keeps its type, which is why the
            // discovery helpers test the room and not the type.
            cell.room = room;
            if (!room) continue;
            // Counted before GenerateRoom is called, so a callback that runs at once already finds
            // its own room in the count.
            ++initingRooms;
            room->position = V2(static_cast<int>(x), static_cast<int>(y));
            cell.discover = debug.discover;
            // Only fight, boss and challenge rooms start uncleared.
            cell.cleared = cell.type != RoomType::Fight && cell.type != RoomType::Boss && cell.type != RoomType::Challenge;
            if (RoomGenerator* generator = room->GetGenerator()) {
                // The size has to be in place before GenerateRoom below. The doors were already
                // copied by CreateRandomRoomAt.
                generator->width = setting->roomWidth;
                generator->height = setting->roomHeight;
            }
            // The room's own draws happen now, on this thread, in grid order.
            room->GenerateRoom([self] {
                if (GameManager* run = self.get()) run->InitedRoom();
            });
        }
}

Room* GameManager::CreateRandomRoomAt(const RoomCell& cell, float x, float y) {
    engine::GameObject* made = CreateRandomRoomOf(cell.type);
    if (!made) return nullptr;
    Room* room = made->GetComponent<Room>();
    if (!room) {
        engine::Log::Error("room template without a room: " + made->name);
        // The instance was already created, so it is destroyed here rather than left behind under
        // the floor.
        engine::DestroyImmediate(made);
        return nullptr;
    }
    made->transform()->SetParent(floor ? floor->transform() : nullptr, false);
    made->transform()->SetLocalPosition(engine::Vector3(x, y, 0.0f));
    // A lottery set on the template wins, and the cell's value only fills a gap.
    if (!room->lottery) room->lottery = cell.lottery;
    if (RoomGenerator* generator = room->GetGenerator()) {
        generator->toLeft = cell.toLeft;
        generator->toTop = cell.toTop;
        generator->toRight = cell.toRight;
        generator->toDown = cell.toDown;
    }
    return room;
}

engine::GameObject* GameManager::CreateRandomRoomOf(RoomType type) {
    const auto* rooms = GetCurrentRoomData();
    if (rooms)
        for (const GameSetting::Level::Room& entry : *rooms) {
            // The first entry of the kind decides, and later entries of the same kind are not
            // considered. The template is drawn from the run's generator, so room choice also
            // depends on the draws made during layout.
            if (entry.type != type) continue;
            // A kind with no template is as missing as an absent kind.
            if (entry.templates.empty()) break;
            const auto& picked =
                entry.templates[static_cast<size_t>(GetCurrentRandom()->Next(static_cast<int>(entry.templates.size())))];
            const auto asset = picked.shared();
            return asset ? engine::Instantiate(*asset, floor ? floor->transform() : nullptr, false) : nullptr;
        }
    engine::Log::Error(engine::Format("invalid room type: {0}", std::string(EnumTraits<RoomType>::Name(type))));
    return nullptr;
}

// --- discovery ---

void GameManager::DiscoverNeighbors(const RoomCell& cell) {
    // Doors come from the cell but positions from curX and curY, so the cell passed in must be the
    // current one.
    const std::array<std::pair<bool, V2>, 4> sides{{{cell.toLeft, V2(curX - 1, curY)},
                                                    {cell.toRight, V2(curX + 1, curY)},
                                                    {cell.toDown, V2(curX, curY - 1)},
                                                    {cell.toTop, V2(curX, curY + 1)}}};
    for (const auto& [open, at] : sides) {
        if (!open || !IsInside(at)) continue;
        RoomCell& neighbour = CellAt(at);
        if (neighbour.room && neighbour.room->RoomShouldDiscoverWhenEnterNeighbors()) DiscoverCell(neighbour);
    }
}

void GameManager::DiscoverCell(RoomCell& cell) {
    // A second call does nothing, so a hidden room is counted once and OnDiscover is not repeated.
    if (cell.discover) return;
    if (cell.type == RoomType::Hidden) {
        save->continueDiscoverHiddenRoom = ClampedSum(save->continueDiscoverHiddenRoom, 1);
        RecordTaskData("ContinueDiscoverHiddenRoomMax", save->continueDiscoverHiddenRoom,
                       DataManagerTypes::RecordMergeType::MAX, 0, true);
    }
    // Set before OnDiscover, so a call that comes back here for the same cell returns at the first
    // test.
    cell.discover = true;
    if (Room* room = cell.room.get()) room->OnDiscover();
}

std::vector<GameManager::RoomCell> GameManager::GetNeighborCells() const {
    // Returns copies, so changing an entry does not change the floor. Neighbours count when a door
    // leads to them and their room object exists, whether discovered or not.
    std::vector<RoomCell> found;
    const RoomCell* here = CurrentCell();
    if (!here) return found;
    const std::array<std::pair<bool, V2>, 4> sides{{{here->toLeft, V2(curX - 1, curY)},
                                                    {here->toRight, V2(curX + 1, curY)},
                                                    {here->toDown, V2(curX, curY - 1)},
                                                    {here->toTop, V2(curX, curY + 1)}}};
    for (const auto& [open, at] : sides)
        if (open && IsInside(at)) {
            const RoomCell& neighbour = cells[static_cast<size_t>(at.x)][static_cast<size_t>(at.y)];
            if (neighbour.room) found.push_back(neighbour);
        }
    return found;
}

std::string GameManager::LayoutText() const {
    if (cells.empty() || cells[0].empty()) return {};
    const size_t width = cells.size();
    const size_t height = cells[0].size();
    std::string text;
    // Rows run from the highest y down, so the top of the floor prints first. Decrementing inside
    // the test lets the unsigned index reach 0 and stop without wrapping.
    for (size_t row = height; row-- > 0;) {
        std::string line;
        std::string below;
        for (size_t x = 0; x < width; ++x) {
            const RoomCell& cell = cells[x][row];
            line += KindLetter(cell.type);
            // Each cell takes two characters, its letter and then a door mark or line end, and the
            // row below uses the same spacing so that bars line up. U at (0,1) joined to F at
            // (1,1), itself joined to D at (1,0), prints U-F, then a bar under the F, then a dot,
            // a space and D.
            line += x + 1 < width ? (cell.toRight ? '-' : ' ') : '\n';
            below += row > 0 && cell.toDown ? '|' : ' ';
            below += x + 1 < width ? ' ' : '\n';
        }
        text += line;
        if (row > 0) text += below;
    }
    return text;
}

} // namespace game
