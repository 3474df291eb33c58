/*
 * Lays out dungeon floors from seeded saves and checks the grid of cells that comes out: its
 * doors, its path from source to target, its special rooms and the random generators behind it. A
 * test sets the level table and a save, calls InitRandoms and then lays out or generates a floor.
 * That order matters, because the generators depend on the save's seed and on the floor counts of
 * the levels. One checker walks the finished grid for the seed sweeps, while the other tests pin
 * single rules with small tables.
 */
#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "game/data/DataManager.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/RoomGenerator.h"
#include "game/player/PlayerController.h"
#include "game/support/RunFixture.h"

namespace game::testing {
namespace {

using V2 = engine::Vector2Int;
using Type = GameManager::RoomType;

// A floor ends in one of these three kinds, and CheckFloor demands exactly one such cell. Which
// kind it is depends on the floor number and the luck flag.
bool IsTarget(Type t) { return t == Type::UpStair || t == Type::Boss || t == Type::Meet; }

// What every laid-out floor must satisfy; failures name the seed.
void CheckFloor(const GameManager& run, int seed) {
    // Cells are indexed by column first, then by row. An empty grid gives height 0 without
    // touching cells[0], skips the loops and then fails on the count of sources.
    const auto& cells = run.cells;
    const int width = static_cast<int>(cells.size());
    const int height = width ? static_cast<int>(cells[0].size()) : 0;
    int sources = 0, targets = 0;
    V2 source{-1, -1}, target{-1, -1};
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            const auto& c = cells[static_cast<size_t>(x)][static_cast<size_t>(y)];
            // The comma keeps both assignments under the if, so the position kept is that of the
            // last source found; the count below makes sure it was the only one.
            if (c.type == Type::DownStair) ++sources, source = V2(x, y);
            if (IsTarget(c.type)) ++targets, target = V2(x, y);
            // Every door has its partner on the other side, never off the grid.
            const auto at = [&](int nx, int ny) -> const GameManager::RoomCell* {
                // The bounds are tested before the grid is indexed, so a door leading off the edge
                // yields a null pointer and a failed assertion, not a read outside the vectors.
                return nx >= 0 && ny >= 0 && nx < width && ny < height
                           ? &cells[static_cast<size_t>(nx)][static_cast<size_t>(ny)]
                           : nullptr;
            };
            if (c.toLeft) {
                ASSERT_TRUE(at(x - 1, y) && at(x - 1, y)->toRight) << "seed " << seed;
            }
            if (c.toRight) {
                ASSERT_TRUE(at(x + 1, y) && at(x + 1, y)->toLeft) << "seed " << seed;
            }
            // Down leads to y - 1 and top to y + 1, so y grows upward; swapping the two would
            // break each vertical pair.
            if (c.toDown) {
                ASSERT_TRUE(at(x, y - 1) && at(x, y - 1)->toTop) << "seed " << seed;
            }
            if (c.toTop) {
                ASSERT_TRUE(at(x, y + 1) && at(x, y + 1)->toDown) << "seed " << seed;
            }
            // An empty cell must not carry a door flag, or a room could be joined to nothing.
            if (c.type == Type::None) {
                ASSERT_FALSE(c.toLeft || c.toRight || c.toDown || c.toTop) << "seed " << seed;
            }
        }
    // These have to hold before the walk below, which uses the source as an index; the starting
    // value of -1 would turn into a huge number. A failed ASSERT leaves only this function, so
    // callers test HasFatalFailure themselves.
    ASSERT_EQ(sources, 1) << "seed " << seed;
    ASSERT_EQ(targets, 1) << "seed " << seed;
    EXPECT_EQ(run.sourcePoint, source) << "seed " << seed;
    EXPECT_EQ(run.targetPoint, target) << "seed " << seed;
    if (run.pollutedPoint) {
        const V2 p = *run.pollutedPoint;
        EXPECT_EQ(cells[static_cast<size_t>(p.x)][static_cast<size_t>(p.y)].type, Type::Polluted) << "seed " << seed;
        // The polluted room must share an edge with the target: the distances along x and y add up
        // to 1, so a diagonal neighbour, with 2, is not accepted.
        EXPECT_EQ(std::abs(p.x - target.x) + std::abs(p.y - target.y), 1) << "seed " << seed;
    }
    // Every room but the hidden ones is reached from the source through doors.
    std::set<std::pair<int, int>> seen{{source.x, source.y}};
    // A breadth-first walk from the source. It indexes neighbours without a bounds check, which is
    // sound only because the loop above has proved that no door leaves the grid.
    std::deque<V2> queue{source};
    while (!queue.empty()) {
        const V2 at = queue.front();
        queue.pop_front();
        const auto& c = cells[static_cast<size_t>(at.x)][static_cast<size_t>(at.y)];
        const std::pair<bool, V2> sides[] = {{c.toLeft, V2(at.x - 1, at.y)},
                                             {c.toRight, V2(at.x + 1, at.y)},
                                             {c.toDown, V2(at.x, at.y - 1)},
                                             {c.toTop, V2(at.x, at.y + 1)}};
        // The insert both marks a cell and tells whether it was new, so each cell is queued at
        // most once and the walk ends even where rooms form a ring.
        for (const auto& [open, n] : sides)
            if (open && seen.insert({n.x, n.y}).second) queue.push_back(n);
    }
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            const Type t = cells[static_cast<size_t>(x)][static_cast<size_t>(y)].type;
            // Hidden rooms are exempt because they may lie without an open door until they are
            // found.
            if (t != Type::None && t != Type::Hidden) {
                ASSERT_TRUE(seen.count({x, y})) << "seed " << seed << ": room at (" << x << ", " << y
                                                << ") unreachable\n"
                                                << run.LayoutText();
            }
        }
}

class FloorLayoutTest : public RunFixture {};

TEST_F(FloorLayoutTest, AThousandSeedsKeepTheFloorInvariants) {
    // Long paths, branches with extra doors, hidden rooms and polluted rooms.
    auto floor = Floor({1000, 800, 500, 300}, {1000, 600}, {1000, 500}, {500});
    floor->challengeRoomCount = {400};
    floor->shopRoomCount = {1000};
    floor->extraBranchRoomDoorProbability = 500;
    UseLevels({{floor, floor, floor}});
    for (int seed = 1; seed <= 1000; ++seed) {
        run->save = NewSave(seed);
        // The remainder spreads the seeds over the three floors: seed 1 takes floor 2, seed 2
        // floor 3 and seed 3 floor 1. The last floor, which ends at the boss, is covered as often
        // as the others.
        run->save->curFloor = 1 + seed % 3;
        run->InitRandoms();
        run->LayoutFloor(1, run->save->curFloor);
        CheckFloor(*run, seed);
        // Stops at the first broken seed, whose number is in the message, instead of repeating the
        // failure for the rest.
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST_F(FloorLayoutTest, TheTargetFollowsTheFloorNumber) {
    auto floor = Floor({});
    UseLevels({{floor, floor, floor, floor}});
    struct Case {
        int floor;
        bool luck;
        Type target;
    };
    // With four floors, the fourth ends at the boss with or without luck. The third ends in a
    // meeting only when luck is on, and luck does not change the second.
    const Case cases[] = {{1, false, Type::UpStair}, {3, false, Type::UpStair}, {3, true, Type::Meet},
                          {4, true, Type::Boss},     {4, false, Type::Boss},    {2, true, Type::UpStair}};
    for (const Case& c : cases) {
        // The seed is the same in each case, so only the floor number and the luck flag can
        // account for a different target.
        run->save = NewSave(7);
        run->save->enableLuck = c.luck;
        run->InitRandoms();
        run->LayoutFloor(1, c.floor);
        const V2 t = run->targetPoint;
        EXPECT_EQ(run->cells[static_cast<size_t>(t.x)][static_cast<size_t>(t.y)].type, c.target) << "floor " << c.floor;
    }
}

TEST_F(FloorLayoutTest, FindPathsCountsAndOrdersOnAThreeByThreeGrid) {
    setting->floorWidth = 3;
    setting->floorHeight = 3;
    using Path = GameManager::Path;
    // step counts moves, so a path holds step + 1 cells. constraint lists cells that may not be
    // walked through; both ends stand in it in each case and must still be allowed as ends. first
    // and last pin the order of the search, which tries moves along x before moves along y.
    struct Case {
        V2 fm, to;
        int step;
        std::vector<V2> constraint;
        size_t count;
        Path first, last;
    };
    // From corner to corner in 4 moves there are two steps right and two up in some order, which
    // makes 6 paths. Each detour adds two moves, so 5 moves cannot reach a cell whose distance is
    // even.
    const Case cases[] = {
        {{0, 0}, {2, 2}, 4, {{0, 0}, {2, 2}}, 6,
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {{0, 0}, {2, 2}, 6, {{0, 0}, {2, 2}}, 4,
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {2, 2}}, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 2}}},
        {{0, 0}, {2, 2}, 8, {{0, 0}, {2, 2}}, 2,
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}, {0, 2}, {1, 2}, {2, 2}},
         {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 1}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        {{0, 0}, {2, 2}, 5, {{0, 0}, {2, 2}}, 0, {}, {}},  // wrong parity
        {{0, 0}, {2, 0}, 4, {{0, 0}, {2, 0}}, 3,
         {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 0}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 0}}},
        // A polluted cell in the constraint is walked around.
        {{0, 0}, {2, 0}, 4, {{0, 0}, {2, 0}, {1, 0}}, 1,
         {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}}, {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}}},
        {{1, 1}, {0, 0}, 2, {{1, 1}, {0, 0}}, 2, {{1, 1}, {0, 1}, {0, 0}}, {{1, 1}, {1, 0}, {0, 0}}},
        {{0, 0}, {1, 0}, 1, {{0, 0}, {1, 0}}, 1, {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}},
        {{0, 0}, {2, 0}, 1, {{0, 0}, {2, 0}}, 0, {}, {}},
        {{0, 0}, {2, 2}, 40, {{0, 0}, {2, 2}}, 0, {}, {}},  // longer than the grid has cells
    };
    for (const Case& c : cases) {
        const std::vector<Path> paths = run->FindPaths(c.fm, c.to, c.step, c.constraint);
        // This has to stop the test on a wrong count, because front() and back() below are
        // undefined on an empty list.
        ASSERT_EQ(paths.size(), c.count) << "step " << c.step;
        if (c.count == 0) continue;
        EXPECT_EQ(paths.front(), c.first) << "step " << c.step;
        EXPECT_EQ(paths.back(), c.last) << "step " << c.step;
        for (const Path& p : paths) EXPECT_EQ(p.size(), static_cast<size_t>(c.step) + 1);
    }
}

TEST_F(FloorLayoutTest, TheSameSeedGivesTheSameFloorAndGenerators) {
    auto floor = Floor({1000, 500}, {1000, 500}, {700});
    // The levels have 2 and 3 floors, which makes the 5 generators expected below. Level 2 floor 2
    // comes after level 1's two floors and has index 2 + 1 = 3.
    UseLevels({{floor, floor}, {floor, floor, floor}});
    // Each call starts from a fresh save and fresh generators, so nothing drawn for an earlier
    // layout can leak into the next one.
    const auto layout = [&](int seed) {
        run->save = NewSave(seed);
        run->save->curLevel = 2;
        run->save->curFloor = 2;
        run->InitRandoms();
        run->LayoutFloor(2, 2);
        return run->LayoutText();
    };
    const std::string first = layout(42);
    const auto generators = run->randoms;
    std::vector<engine::SeededRandom> seeds;
    for (const auto& r : generators) seeds.push_back(*r);
    // Another seed gives another floor, then the first seed the first again.
    EXPECT_NE(layout(43), first);
    EXPECT_EQ(layout(42), first);
    ASSERT_EQ(run->randoms.size(), 5u);
    // Rebuilds by hand how the generators are seeded: one master takes the save's seed, spends one
    // draw on each level slot and then gives each floor's generator its seed in order. An extra
    // draw anywhere in that chain would change every later floor of existing saves.
    engine::SeededRandom master(42);
    master.Next();  // one level choice per slot
    master.Next();
    for (size_t k = 0; k < run->randoms.size(); ++k) {
        engine::SeededRandom expected(master.Next());
        // Generator 3 has moved on from its first state by drawing this layout, so it no longer
        // equals a fresh one; the other four must be untouched.
        if (k != 3) {  // 3 drew the layout
            EXPECT_TRUE(*run->randoms[k] == expected) << "generator " << k;
        }
    }
}

TEST_F(FloorLayoutTest, GeneratorsFollowTheRealFloorCountsOfTheChosenLevels) {
    auto floor = Floor({});
    UseLevels({{floor, floor, floor}, {floor, floor, floor, floor, floor}});
    run->save = NewSave(9);
    run->InitRandoms();
    // Three floors and five floors make eight generators, one for each floor.
    ASSERT_EQ(run->randoms.size(), 8u);
    struct Case {
        int level, floor, index;
    };
    // Level 2 floor 1 follows level 1's three floors; past a level's floors no index.
    const Case cases[] = {{1, 1, 0}, {1, 3, 2}, {2, 1, 3}, {2, 5, 7}, {1, 4, -1}, {2, 6, -1}, {3, 1, -1}, {0, 1, -1}};
    for (const Case& c : cases) {
        run->save->curLevel = c.level;
        run->save->curFloor = c.floor;
        EXPECT_EQ(run->CurrentRandomIndex(), c.index) << c.level << "-" << c.floor;
        if (c.index >= 0) {
            EXPECT_EQ(run->GetCurrentRandom(), run->randoms[static_cast<size_t>(c.index)]);
        }
    }
    // A floor past them still gets a seeded generator: the same one on every
    // call, and the same sequence for the same seed in another run.
    run->save->curLevel = 2;
    run->save->curFloor = 6;
    const auto extra = run->GetCurrentRandom();
    ASSERT_TRUE(extra);
    EXPECT_EQ(run->GetCurrentRandom(), extra);
    // Borrowing one of the eight would move the sequence of a real floor, so the extra generator
    // must be a separate one.
    for (const auto& r : run->randoms) EXPECT_NE(r, extra);
    auto* other = engine::GameObject::Create("Other")->AddComponent<GameManager>();
    // Keeps the second run from setting itself up. It never calls InitRandoms either, so its
    // generator can only follow from what its save holds.
    other->setUpOnFirstFrame = false;
    other->save = NewSave(9);
    other->save->curLevel = 2;
    other->save->curFloor = 6;
    // Nothing has been drawn from either generator yet, so this compares the first number of both
    // sequences.
    EXPECT_EQ(other->GetCurrentRandom()->Next(), extra->Next());
}

TEST_F(FloorLayoutTest, APathThatCannotAvoidThePollutedRoomStillJoinsTargetAndSource) {
    // One row of three: the corner target's only neighbour may be polluted.
    setting->floorWidth = 3;
    // In a single row there is no way around a polluted room beside the target, so a path search
    // that avoids it has to fail for some seeds. The layout must then still pass all checks of
    // CheckFloor.
    setting->floorHeight = 1;
    UseLevels({{Floor({}, {}, {}, {1000})}});
    for (int seed = 1; seed <= 200; ++seed) {
        run->save = NewSave(seed);
        run->InitRandoms();
        run->LayoutFloor(1, 1);
        CheckFloor(*run, seed);
        if (::testing::Test::HasFatalFailure()) return;
    }
    // The message proves that at least one of the 200 seeds reached the blocked case; without it
    // the loop could pass without testing it.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "gen path failed! start = "));
}

TEST_F(FloorLayoutTest, BranchCountsRepeatWhileTheDrawAllows) {
    struct Case {
        std::vector<int32_t> counts;
        int shops;
    };
    // An entry of 1000 is sure to come up and one of 0 never does. The count equals the position
    // of the last entry that comes up: {1000, 0} gives 1, while {0, 1000, 1000} gives 3 and not 2,
    // so a leading zero does not end the draw.
    const Case cases[] = {{{}, 0}, {{0}, 0}, {{1000}, 1}, {{1000, 0}, 1}, {{1000, 1000}, 2}, {{0, 1000, 1000}, 3}};
    for (const Case& c : cases) {
        auto floor = Floor({});
        floor->shopRoomCount = c.counts;
        UseLevels({{floor}});
        // A new save with the same seed for each case, so only the list of counts differs.
        run->save = NewSave(5);
        run->InitRandoms();
        run->LayoutFloor(1, 1);
        int shops = 0;
        for (const auto& column : run->cells)
            for (const auto& cell : column) shops += cell.type == Type::Shop;
        EXPECT_EQ(shops, c.shops) << c.counts.size();
    }
}

// The grow counts: the run save's count plus the player's own tag sum when it
// carries the tag, else the run's global sum with the lottery bonuses.
TEST_F(FloorLayoutTest, GrowCountsAddThePlayersOrTheRunsTags) {
    auto* player = engine::GameObject::Create("Player")->AddComponent<PlayerController>();
    struct Case {
        const char* name;
        bool withPlayer;
        std::optional<int32_t> carried;  // the player's saved tag, standing in while the run is restored
        float count;
    };
    // Without the player's tag the sum is 1 from the save, 2 from the lottery bonus and 1 from the
    // global tag. With the tag it is 1 plus the player's value, so 5 gives 6. A tag carried at 0
    // gives 1 and not 4: its presence decides, not its value.
    const Case cases[] = {
        {"count, bonus and global tag", false, std::nullopt, 4.0f},
        {"a player without the tag", true, std::nullopt, 4.0f},
        {"a player carrying the tag", true, 5, 6.0f},
        {"a player carrying it at 0", true, 0, 1.0f},
    };
    for (const Case& c : cases) {
        run->player = c.withPlayer ? player : nullptr;
        // Starts an empty list for each case, so tags added by the case before are gone.
        player->temporarilyTags.emplace();
        if (c.carried) {
            player->temporarilyTags->emplace_back("NumOfGrowAb", *c.carried);
            player->temporarilyTags->emplace_back("NumOfGrowMon", *c.carried);
        }
        run->save->growAbsCount = 1.0f;
        run->save->growMonCount = 1.0f;
        run->save->monLotteryBonus = {{"NumOfGrowAb", 2}, {"NumOfGrowMon", 2}};
        Settings::AbilitySetting::Effect::Tag ab, mon;
        ab.key = "NumOfGrowAb";
        ab.val = 1;
        mon.key = "NumOfGrowMon";
        mon.val = 1;
        run->save->globalTags = {ab, mon};
        EXPECT_FLOAT_EQ(run->GetGrowAbsCount(), c.count) << c.name;
        EXPECT_FLOAT_EQ(run->GetGrowMonCount(), c.count) << c.name;
    }
    run->player = nullptr;
}

TEST_F(FloorLayoutTest, RoomsAreBuiltAtTenRoomSizesAndReportBack) {
    UseLevels({{Floor({1000, 500}, {1000}), Floor({1000})}});
    run->save = NewSave(3);
    run->InitRandoms();
    // Lays the floor out and builds its rooms within the call; the rooms are checked below before
    // a frame has run.
    run->GenerateFloor(1, 1, false);
    int rooms = 0;
    for (size_t x = 0; x < run->cells.size(); ++x)
        for (size_t y = 0; y < run->cells[x].size(); ++y) {
            const auto& cell = run->cells[x][y];
            if (cell.type == Type::None) continue;
            Room* room = cell.room.get();
            // The room is dereferenced right after this, so a missing one has to stop the test
            // here.
            ASSERT_TRUE(room) << x << "," << y;
            ++rooms;
            const engine::Vector3 p = room->transform()->localPosition();
            // Rooms stand ten room sizes apart: the cell at x = 2 lies at 20 times the room width.
            EXPECT_EQ(p.x, 10.0f * static_cast<float>(x) * static_cast<float>(setting->roomWidth));
            EXPECT_EQ(p.y, 10.0f * static_cast<float>(y) * static_cast<float>(setting->roomHeight));
            EXPECT_EQ(room->position, V2(static_cast<int>(x), static_cast<int>(y)));
            RoomGenerator* generator = room->GetGenerator();
            ASSERT_TRUE(generator);
            EXPECT_EQ(generator->width, setting->roomWidth);
            EXPECT_EQ(generator->toLeft, cell.toLeft);
            EXPECT_EQ(generator->toTop, cell.toTop);
            // Rooms with a fight in them start uncleared; the other kinds count as cleared from
            // the beginning.
            EXPECT_EQ(cell.cleared, cell.type != Type::Fight && cell.type != Type::Challenge && cell.type != Type::Boss);
        }
    // Every room is counted before the first one reports, a frame later.
    EXPECT_EQ(run->initingRooms, rooms);
    app.Frame();
    EXPECT_LE(run->initingRooms, 0);
    // Once the rooms have reported, the run must stand in the source cell, where the player
    // enters.
    EXPECT_EQ(run->curX, run->sourcePoint.x);
    EXPECT_EQ(run->curY, run->sourcePoint.y);
}

TEST_F(FloorLayoutTest, DiscoveringAHiddenRoomCountsOnce) {
    UseLevels({{Floor({})}});
    // A grid of two cells made by hand takes the place of a layout, so the hidden room is certain
    // to exist.
    run->cells.assign(2, std::vector<GameManager::RoomCell>(1));
    auto& hidden = run->cells[1][0];
    hidden.type = Type::Hidden;
    run->DiscoverCell(hidden);
    // The second call must find the cell already discovered and leave both the counter and the
    // task records alone.
    run->DiscoverCell(hidden);
    EXPECT_TRUE(hidden.discover);
    EXPECT_EQ(run->save->continueDiscoverHiddenRoom, 1);
    ASSERT_EQ(run->taskRecords.size(), 1u);
    EXPECT_EQ(run->taskRecords[0].name, "ContinueDiscoverHiddenRoomMax");
    EXPECT_EQ(run->taskRecords[0].merge, DataManagerTypes::RecordMergeType::MAX);
}

TEST_F(FloorLayoutTest, ADefinedFloorIsTakenAsItStands) {
    // The path chance would normally draw extra rooms; the defined rooms below must replace that
    // draw and not add to it.
    auto floor = Floor({1000});
    GameManager::RoomCell a, b, outside;
    a.x = 1, a.y = 1, a.type = Type::DownStair, a.toRight = true;
    b.x = 2, b.y = 1, b.type = Type::Boss, b.toLeft = true;
    // Column 99 lies beyond the grid and must be dropped, not written out of range. The final
    // count of two rooms shows that it was.
    outside.x = 99, outside.y = 0, outside.type = Type::Fight;
    floor->definedRooms = {a, b, outside};
    UseLevels({{floor}});
    run->InitRandoms();
    run->LayoutFloor(1, 1);
    EXPECT_EQ(run->sourcePoint, V2(1, 1));
    EXPECT_EQ(run->targetPoint, V2(2, 1));
    EXPECT_FALSE(run->pollutedPoint);
    int rooms = 0;
    for (const auto& column : run->cells)
        for (const auto& cell : column) rooms += cell.type != Type::None;
    EXPECT_EQ(rooms, 2);
}

// The sample level as a new run lays it out, forty seeds over all its
// floors: every room kind turns up, most of them in most runs.
TEST_F(FloorLayoutTest, TheSampleFloorsLayOutEveryRoomKind) {
    // The numbers are lower bounds on how many seeds show a kind at least once. Kinds that depend
    // on chance get a margin, so a small change in the draws does not fail the test, while a kind
    // that has nearly vanished does.
    const struct {
        Type type;
        int seeds;  // of the forty, at least
    } table[] = {
        {Type::UpStair, 40}, {Type::DownStair, 40}, {Type::Fight, 40}, {Type::Boss, 40},   {Type::Grow, 30},
        {Type::Luck, 30},    {Type::Shop, 30},      {Type::Challenge, 30}, {Type::Skill, 30}, {Type::Meet, 40},
        {Type::Hidden, 20},  {Type::Polluted, 10},
    };
    // Follows the first choice of the first level in the shared settings. at() throws on an empty
    // list, so missing sample data ends the test instead of reading past the end.
    const auto* floors = &setting->levelSetting.levels.at(0)->selects.at(0)->level->ranks.at(0)->floors;
    std::map<Type, int> seen;
    for (int seed = 1; seed <= 40; ++seed) {
        run->save = DataManager::NewGameSave(DataManager::StartGameReq(1), nullptr, seed);
        run->InitRandoms();
        // A set, so a kind counts once per seed however many rooms or floors show it; the highest
        // possible tally is 40.
        std::set<Type> kinds;
        for (int32_t floor = 1; floor <= static_cast<int32_t>(floors->size()); ++floor) {
            // In the first level the floor within the level and the total floor are the same
            // number, so both are set together.
            run->save->curFloor = run->save->totalFloor = floor;
            run->LayoutFloor(1, floor);
            for (const auto& column : run->cells)
                for (const GameManager::RoomCell& cell : column) kinds.insert(cell.type);
        }
        for (const Type kind : kinds) ++seen[kind];
    }
    // Reading a kind that never turned up creates an entry of 0, which fails its bound and names
    // the kind.
    for (const auto& row : table)
        EXPECT_GE(seen[row.type], row.seeds) << EnumTraits<Type>::Name(row.type);
}

} // namespace
} // namespace game::testing
