// The room build: the layout drawn on the main thread, the terrain plan
// computed on a worker, the result consumed on the main thread in the order
// the rooms asked for it.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SeededRandom.h"
#include "engine/core/Transform.h"
#include "engine/core/WorkerPool.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "engine/math/Quaternion.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/common/EnumTraits.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/dungeon/RoomGenerator.h"
#include "game/dungeon/RoomLayoutStream.h"
#include "game/dungeon/Voxel.h"
#include "game/dungeon/Wall.h"
#include "game/dungeon/TerrainCells.h"
#include "game/run/GameManager.h"
#include "game/settings/LotterySetting.h"

namespace game {

// One queue shared by all rooms. RequestRoomData appends to it and DrainBuildQueue takes from its
// front.
std::deque<engine::Ref<Room>>& Room::BuildOrder() {
    static std::deque<engine::Ref<Room>> order;
    return order;
}

RoomGenerator* Room::GetGeneratorQuietly() const {
    if (RoomGenerator* cached = generator_.get()) return cached;
    // A room without one would walk its whole hierarchy at each ask (every
    // path step of every actor): none can join it before a generator is made
    // or an object gets a new parent.
    const GeneratorMiss now{RoomGenerator::Made(), engine::Transform::ParentChanges()};
    // An empty optional equals no value, so the first ask always searches. Later asks skip the
    // walk only while both counters still match those of the last miss.
    if (generatorMiss_ == now) return nullptr;
    ++generatorSearches_;
    RoomGenerator* found = gameObject()->GetComponentInChildren<RoomGenerator>(true);
    if (found) {
        generator_ = found;
        generatorMiss_.reset();
    } else {
        generatorMiss_ = now;
    }
    return found;
}

RoomGenerator* Room::GetGenerator() {
    RoomGenerator* found = GetGeneratorQuietly();
    if (!found) engine::Log::Error("room generator is required");
    return found;
}

// Without a generator both sizes are 0, so InGrid refuses every cell and the terrain lists come
// out empty.
int32_t Room::Width() const {
    const RoomGenerator* g = GetGeneratorQuietly();
    return g ? g->width : 0;
}

int32_t Room::Height() const {
    const RoomGenerator* g = GetGeneratorQuietly();
    return g ? g->height : 0;
}

// The callback is registered before the request and is called from FinishBuild, which then empties
// onReady, so it fires for one build only.
void Room::GenerateRoom(std::function<void()> callback) {
    if (callback) onReady.Add(std::move(callback));
    RequestRoomData([this](RoomData data) { InitRoom(std::move(data)); });
}

void Room::RequestRoomData(std::function<void(RoomData)> callback) {
    RoomGenerator* generator = GetGenerator();
    // Leaving here happens before the room joins BuildOrder, so no other room waits for it.
    if (!generator) return;
    std::string text;
    std::shared_ptr<RoomSetting::Variety> variety;
    std::shared_ptr<RoomSetting> chosen;
    if (generator->useEditor) {
        std::shared_ptr<RoomSetting> layout;
        MonsterGenerator::GenerateRoom(GetLottery(), generator->toLeft, generator->toTop, generator->toRight,
                                       generator->toDown, layout, variety);
        if (layout && layout->bin) {
            const RoomLayoutStream::Result read = RoomLayoutStream::Read(layout->bin->text());
            // A layout that cannot be read still goes on to the worker, with empty text but with
            // its variety and settings.
            if (read.text) text = *read.text;
            else engine::Log::Warning("room layout " + layout->bin->name + ": " + read.error + "; no layout text");
            file = layout->bin->name;
            // The tutorial restarts with the newly chosen layout, since a step number belongs to
            // the layout it was counted in.
            guideStep = 0;
            room = layout;
            chosen = layout;
        }
    }
    // Fixed here, in the order the rooms ask, so no draw of the build
    // depends on which worker finishes first.
    GameManager* run = GameManager::instance();
    buildSeed_ = run ? run->GetCurrentRandom()->Next() : engine::Random::Range(0, 0x7fffffff);
    BuildOrder().emplace_back(this);
    // Looked up here because the search walks the hierarchy and writes the cache; the worker only
    // follows the stored pointer.
    workerGenerator_ = generator;
    {
        std::lock_guard lock(queueLock_);
        // Raised before Submit. If the worker raised it itself, a drain could find an empty queue
        // with nothing in flight and drop this room from the order before its result existed.
        ++inFlight_;
    }
    engine::WorkerPool::Shared().Submit(
        [this, text = std::move(text), variety, chosen, callback = std::move(callback)]() mutable {
            RoomDataThread(std::move(text), std::move(variety), std::move(chosen), std::move(callback));
        });
}

void Room::RoomDataThread(std::string text, std::shared_ptr<RoomSetting::Variety> variety,
                          std::shared_ptr<RoomSetting> settings, std::function<void(RoomData)> callback) {
    MapThreadInfo<RoomData> info;
    info.callback = std::move(callback);
    // Each failure is turned into a text, so the code below still runs. An exception that escaped
    // would leave inFlight_ raised, and the waits in DrainBuildQueue and OnDestroy would not end.
    try {
        info.parameter = workerGenerator_->GenerateRoomData(&text, variety.get(), settings.get());
    } catch (const std::exception& e) {
        info.error = e.what();
    } catch (...) {
        info.error = "unknown failure";
    }
    {
        std::lock_guard lock(queueLock_);
        // The result is pushed and the count lowered under one lock, so a waiter cannot see a
        // count of zero while the result is still on its way.
        roomDataThreadInfoQueue.push_back(std::move(info));
        --inFlight_;
    }
    workerDone_.notify_all();
}

void Room::OnDestroy() {
    std::unique_lock lock(queueLock_);
    // The worker's task holds a bare pointer to this room and uses its generator and queue, so
    // destruction blocks until the count of running workers reaches zero.
    workerDone_.wait(lock, [this] { return inFlight_ == 0; });
}

// Called from the Update of any room that is not ready, and empties the whole order, not just the
// caller's entry. One call can therefore finish several rooms, and the frame lasts until their
// workers are done.
void Room::DrainBuildQueue() {
    auto& order = BuildOrder();
    while (!order.empty()) {
        Room* next = order.front().get();
        // A room destroyed after its request leaves an empty reference, which must be skipped or
        // it would block those behind it.
        if (!next) {
            order.pop_front();
            continue;
        }
        std::deque<MapThreadInfo<RoomData>> taken;
        {
            // The main thread waits for the room next in order, so every
            // request is consumed on the first drain after it whatever the
            // workers' timing: the run's frames do not depend on threads.
            std::unique_lock lock(next->queueLock_);
            // The second condition covers a room with no result and no worker left, which would
            // otherwise be waited for without end.
            next->workerDone_.wait(lock, [next] { return !next->roomDataThreadInfoQueue.empty() || next->inFlight_ == 0; });
            // Swapped out so that the callbacks, which may build a whole room, run without holding
            // the lock.
            taken.swap(next->roomDataThreadInfoQueue);
        }
        // Removed before the callbacks run, so a drain started from inside one begins with the
        // next room. A room that a callback requests is appended and served by this same loop.
        order.pop_front();
        // Ties the draws made while consuming the result to this room's own seed, so they do not
        // depend on what other rooms drew before.
        engine::Random::Scope draws(next->buildSeed_);
        for (MapThreadInfo<RoomData>& info : taken) {
            if (!info.error.empty()) {
                // A failed build still reports, so the floor never waits for it.
                engine::Log::Error("room build failed at (" + std::to_string(next->position.x) + ", " +
                                   std::to_string(next->position.y) + ") " +
                                   (next->file.empty() ? std::string("without layout") : next->file) + ": " + info.error);
                next->FinishBuild();
            } else if (info.callback) {
                info.callback(std::move(info.parameter));
            }
        }
    }
}

// The base kind ignores the plan and creates no terrain. An override that builds from the plan
// must still reach FinishBuild, or the room stays unready and onReady is not invoked.
void Room::InitRoom(RoomData) { FinishBuild(); }

void Room::FinishBuild() {
    // Set before onReady is invoked, so listeners that ask Ready() already get true.
    ready = true;
    GameManager* run = GameManager::instance();
    const bool discover = run && run->debug.discover;
    // A finished room stays hidden until OnEnter shows it, unless debug.discover is on; the effect
    // node is given the opposite state.
    gameObject()->SetActive(discover);
    if (engine::Transform* node = effect.get()) node->gameObject()->SetActive(!discover);
    onReady.Invoke();
    onReady.Clear();
}

void Room::ResetTerrain() {
    // Negative sizes count as 0, since a negative product cast to size_t would ask for an enormous
    // list.
    const auto cells = static_cast<std::size_t>(std::max(Width(), 0) * std::max(Height(), 0));
    grounds.assign(cells, nullptr);
    walls.assign(cells, nullptr);
    holes.assign(cells, nullptr);
}

void Room::InitGeneralRoom(const RoomData& data) {
    // The lists are sized first because CreateVoxelAt writes to them by index. Layer 1 comes after
    // layer 0, as each layer clears validPositions and the cells of layer 1 are the ones to keep.
    // Doors come last, because the closing of doorless sides looks at what the layers have placed.
    ResetTerrain();
    for (int32_t z = 0; z < RoomLayerCount; ++z) CreateLayerAndGenValidPositions(data, z);
    CreateEntrances(data);
}

void Room::CreateLayerAndGenValidPositions(const RoomData& data, int32_t z) {
    validPositions.clear();
    const int32_t w = Width(), h = Height();
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            Kind kind = data.editorMap.Contains(x, y, z) ? data.editorMap.at(x, y, z) : Kind::None;
            // The generated fill is used only on layer 1 and only where the layout says None.
            // DontFill is a different kind, so it keeps the fill out of a cell while leaving it
            // empty.
            if (z == 1 && kind == Kind::None && data.fillMap.Contains(x, y)) kind = data.fillMap.at(x, y);
            // The floor has no gaps by default: None becomes Ground, and a cell marked DontFill
            // gets a Dummp object in its place.
            if (z == 0 && kind == Kind::None) kind = Kind::Ground;
            else if (z == 0 && kind == Kind::DontFill) kind = Kind::Dummp;
            CreateVoxelAt(kind, x, y, z, false, nullptr);
            if (CheckPositionValid(data, kind, x, y, z)) validPositions.emplace_back(x, y);
        }
    }
}

bool Room::CheckPositionValid(const RoomData& data, Kind type, int32_t x, int32_t y, int32_t z) const {
    // The outermost ring is left out, so a width of 15 allows x from 1 to 13. Only layer 1 can
    // yield free cells.
    if (z != 1 || x < 1 || y < 1 || x > Width() - 2 || y > Height() - 2) return false;
    if (type != Kind::None && type != Kind::DontFill) return false;
    // None counts as ground because the layer pass turns it into Ground. Other floor kinds, holes
    // among them, make the cell unfit.
    const Kind floor = data.editorMap.Contains(x, y, 0) ? data.editorMap.at(x, y, 0) : Kind::None;
    return floor == Kind::None || floor == Kind::Ground;
}

engine::GameObject* Room::CreateVoxelAt(Kind type, int32_t x, int32_t y, int32_t z, bool randomRotate,
                                        const std::vector<std::shared_ptr<FloorSetting::Theme>>* themes) {
    if (!InGrid(x, y)) return nullptr;
    // Row by row: with a width of 15, the cell (3, 2) has index 33.
    const auto index = static_cast<std::size_t>(x + y * Width());
    engine::GameObject* object = nullptr;
    switch (type) {
    case Kind::None:
    case Kind::DontFill:
        return nullptr;
    case Kind::Monster:
        CreateMonsterAt(x, y);
        // A monster takes no terrain entry of its own, so on the floor layer the ground is still
        // laid beneath it. This happens even if the lottery gave no monster.
        if (z == 0) CreateVoxelAt(Kind::Ground, x, y, 0, false, nullptr);
        return nullptr;
    case Kind::ClearReward:
        CreateClearRewardAt(x, y);
        if (z == 0) CreateVoxelAt(Kind::Ground, x, y, 0, false, nullptr);
        return nullptr;
    default:
        break;
    }
    const engine::Vector3Int cell(x, y, z);
    // An entry whose object is gone counts as free and is overwritten below.
    if (const auto it = voxels.find(cell); it != voxels.end() && it->second) {
        // A cell and layer hold one object: a second one would stand
        // unregistered where nothing can find or remove it.
        return nullptr;
    }
    // Made only after the occupied check, so a refused cell uses up no random draws. The call may
    // also overwrite randomRotate with the setting of the chosen catalogue item.
    object = CreateVoxelOf(type, randomRotate, themes);
    if (!object) return nullptr;
    // Sorted by the requested type, not by the kind the themes turned it into, so a themed wall is
    // still registered as a wall.
    switch (type) {
    case Kind::Ground:
        grounds[index] = object;
        break;
    case Kind::BoundWall:
    case Kind::SolidWall:
    case Kind::HollowWall:
    case Kind::HollowWallBomb:
        walls[index] = object->GetComponent<Wall>();
        break;
    case Kind::Hole:
        holes[index] = object->GetComponent<Hole>();
        break;
    default:
        break;
    }
    voxels[cell] = object;
    RoomGenerator* generator = GetGenerator();
    // Parented first, because the position, scale and rotation that follow are local to the
    // generator, on whose origin the grid is centred.
    object->transform()->SetParent(generator ? generator->transform() : transform(), false);
    object->transform()->SetLocalPosition(PointToPosition(x, y, z));
    object->transform()->SetLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f));
    // The upper bound is exclusive, so the turn is 0, 90, 180 or 270 degrees.
    if (randomRotate)
        object->transform()->SetLocalRotation(
            engine::Quaternion::Euler(0.0f, 0.0f, 90.0f * static_cast<float>(engine::Random::Range(0, 4))));
    OnVoxelCreated(object);
    return object;
}

engine::GameObject* Room::CreateVoxelOf(Kind type, bool& randomRotation,
                                        const std::vector<std::shared_ptr<FloorSetting::Theme>>* themes) {
    Kind kind = type;
    // A list passed by the caller replaces the run's and the room's themes entirely. Without one,
    // the basic theme is applied first and its result goes through the room's own themes, or
    // through the floor theme if the room has none.
    if (themes) {
        for (const auto& t : *themes) kind = ApplyTheme(kind, t.get());
    } else {
        GameManager* run = GameManager::instance();
        if (run) kind = ApplyTheme(kind, &run->GetCurrentBasicTheme());
        if (!theme.empty()) {
            for (const auto& t : theme) kind = ApplyTheme(kind, t.get());
        } else if (run) {
            kind = ApplyTheme(kind, run->GetCurrentFloorTheme().get());
        }
    }
    if (const VoxelSetting* catalogue = setting.get())
        for (const VoxelSetting::VoxelData& entry : catalogue->voxels) {
            if (entry.type != kind) continue;
            // An entry that yields no template does not end the search; a later entry of the same
            // kind may still provide one.
            if (const engine::Template* made = GenerateVoxel(entry.select, randomRotation))
                return engine::Instantiate(*made);
        }
    const std::string_view name = EnumTraits<Kind>::Name(kind);
    engine::Log::Error("invalid voxel type: " + (name.empty() ? std::to_string(static_cast<int32_t>(kind)) : std::string(name)));
    return nullptr;
}

Room::Kind Room::ApplyTheme(Kind voxel, const FloorSetting::Theme* theme) {
    if (!theme || theme->voxel.empty()) return voxel;
    // The scan starts over whenever the kind changes.
    for (std::size_t i = 0; i < theme->voxel.size();) {
        const auto& entry = theme->voxel[i];
        // The probability is in thousandths, so 250 passes one time in four. The draw is made only
        // when the type matches. With A to B and B to C both at 1000, A ends as C, whichever entry
        // is listed first.
        if (entry && entry->type == voxel && engine::Random::Range(0, 1000) < entry->probability) {
            voxel = entry->voxel;
            i = 0;
            continue;
        }
        ++i;
    }
    return voxel;
}

const engine::Template* Room::GenerateVoxel(const VoxelSetting::VoxelData::Select& select, bool& randomRotation) {
    std::vector<int32_t> weights;
    weights.reserve(select.items.size());
    // One weight per item in the same order, so the selected index can be used directly on the
    // items.
    for (const auto& item : select.items) weights.push_back(item.probability);
    const int k = MonsterGenerator::RandomSelect(select.type, weights);
    // An index outside the list means nothing was selected; null sends the caller on to the next
    // catalogue entry.
    if (k < 0 || k >= static_cast<int>(select.items.size())) return nullptr;
    const auto& item = select.items[static_cast<std::size_t>(k)];
    randomRotation = item.randomRotation;
    return item.template_.get();
}

Monster* Room::GenerateMonsterAt(int32_t x, int32_t y) {
    RoomGenerator* generator = GetGenerator();
    const auto lottery = generator ? generator->LotteryAt(x, y) : nullptr;
    // A cell for which the generator recorded no lottery gets no monster, and both callers treat
    // null as nothing to place.
    if (!lottery) return nullptr;
    GameManager* run = GameManager::instance();
    return MonsterGenerator::GenerateMonster(lottery, run ? run->save->totalFloor : 0, run ? run->save->level : 0, this,
                                             false, true);
}

Monster* Room::CreateMonsterAt(int32_t x, int32_t y) {
    Monster* monster = GenerateMonsterAt(x, y);
    if (!monster) return nullptr;
    // Added before it is placed, since AddMonster changes the parent and the local position below
    // is meant relative to the room.
    AddMonster(monster);
    if (MonsterController* actor = monster->Controller()) actor->Wait();
    monster->transform()->SetLocalPosition(PointToPosition(x, y, 0));
    OnMonsterCreated(monster);
    return monster;
}

Monster* Room::CreateClearRewardAt(int32_t x, int32_t y) {
    Monster* monster = GenerateMonsterAt(x, y);
    if (!monster) return nullptr;
    // Goes to rewards rather than mons, so searches and events over the monster list pass it by.
    // The local position set next is the one ClearRoom later restores.
    AddReward(monster);
    monster->transform()->SetLocalPosition(PointToPosition(x, y, 0));
    OnClearRewardCreated(monster);
    return monster;
}

bool Room::AddReward(Monster* mon) {
    if (!mon) return false;
    // A monster parked twice would be listed twice, so a repeat is refused without touching it.
    if (std::any_of(rewards.begin(), rewards.end(), [mon](const engine::Ref<Monster>& m) { return m.get() == mon; }))
        return false;
    rewards.emplace_back(mon);
    // The actor knows its room while parked, but its death is not followed until ClearRoom passes
    // it through AddMonster.
    if (MonsterController* actor = mon->Controller()) actor->room = this;
    mon->transform()->SetParent(transform(), true);
    mon->gameObject()->SetActive(false);
    return true;
}

void Room::CreateEntrances(const RoomData&) {
    RoomGenerator* generator = GetGenerator();
    if (!generator) return;
    const int32_t w = Width(), h = Height();
    struct Door {
        bool flag;
        engine::Vector2Int neighbour;
        engine::Vector3Int cell;
        engine::Ref<RoomEntrance>* field;
        RoomEntrance::Dir dir;
    };
    // Doors sit in the middle of their side on layer 1. A room of 15 by 9 has them at (7, 0), (7,
    // 8), (0, 4) and (14, 4); an even side takes the lower of its two middle cells, so a width of
    // 14 gives x = 6.
    const Door doors[] = {
        {generator->toDown, {position.x, position.y - 1}, {(w - 1) / 2, 0, 1}, &downEntrance, RoomEntrance::Dir::ToDown},
        {generator->toTop, {position.x, position.y + 1}, {(w - 1) / 2, h - 1, 1}, &topEntrance, RoomEntrance::Dir::ToTop},
        {generator->toLeft, {position.x - 1, position.y}, {0, (h - 1) / 2, 1}, &leftEntrance, RoomEntrance::Dir::ToLeft},
        {generator->toRight, {position.x + 1, position.y}, {w - 1, (h - 1) / 2, 1}, &rightEntrance,
         RoomEntrance::Dir::ToRight},
    };
    GameManager* run = GameManager::instance();
    for (const Door& door : doors) {
        if (!door.flag) continue;
        Room* neighbour = run ? run->RoomAt(door.neighbour.x, door.neighbour.y) : nullptr;
        // The room behind the door decides what kind it is, so a special room can mark the doors
        // that lead to it. An absent neighbour gives a plain Entrance.
        const Kind kind = neighbour ? neighbour->TypeOfEntranceOfNeighbors() : Kind::Entrance;
        RoomEntrance* entrance = CreateEntranceAt(kind, door.cell);
        *door.field = entrance;
        // Null when the cell is already taken or the object has no RoomEntrance; the field then
        // holds null, which the door loops skip.
        if (!entrance) continue;
        entrance->room = this;
        entrance->SetDir(door.dir);
    }
    // A layout leaves the middle of each side open for a door; a side the
    // floor gives no door is walled there, or actors would walk out of the room.
    for (const Door& door : doors) {
        if (door.flag) continue;
        const auto it = voxels.find(door.cell);
        // Closed only if the layout left the cell empty; a wall already standing there is kept.
        if (it == voxels.end() || !it->second) CreateVoxelAt(Kind::BoundWall, door.cell.x, door.cell.y, door.cell.z, false, nullptr);
    }
    // Doors start open, which agrees with the initial inLocked of false. Update shuts them after
    // the room is entered if a key or guide step requires it.
    OpenEntrance();
}

// Asked by adjacent rooms while they create their doors; an override changes the doors leading
// here, not this room's own.
Room::Kind Room::TypeOfEntranceOfNeighbors() { return Kind::Entrance; }

RoomEntrance* Room::CreateEntranceAt(Kind type, const engine::Vector3Int& cell) {
    engine::GameObject* object = CreateVoxelAt(type, cell.x, cell.y, cell.z, false, nullptr);
    return object ? object->GetComponent<RoomEntrance>() : nullptr;
}

RoomEntrance* Room::CreateEntranceAt(int32_t x, int32_t y,
                                     const std::vector<std::shared_ptr<FloorSetting::Theme>>* themes) {
    engine::GameObject* object = CreateVoxelAt(Kind::Entrance, x, y, 1, false, themes);
    RoomEntrance* entrance = object ? object->GetComponent<RoomEntrance>() : nullptr;
    // Moved from the generator to the room, keeping its place in the world. The door's room and
    // direction are left for the caller to set.
    if (entrance) entrance->transform()->SetParent(transform(), true);
    return entrance;
}

std::shared_ptr<RoomLotterySetting> Room::GetLottery() { return lottery.shared(); }

engine::Vector2Int Room::RandomValidPosition(std::vector<engine::Vector2Int>* list) {
    std::vector<engine::Vector2Int>& from = list ? *list : validPositions;
    // The upper bound is exclusive, so k stays within the list as long as the list has at least
    // one cell.
    const auto k = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(from.size())));
    const engine::Vector2Int cell = from[k];
    // Removing the cell keeps later draws from picking it again. The order of the rest is
    // preserved, and with it the cells that a given seed leads to.
    from.erase(from.begin() + static_cast<std::ptrdiff_t>(k));
    return cell;
}

void Room::CreateVoxel(Kind type, int32_t z, bool randomRotate) {
    // Meets the non-empty condition of RandomValidPosition. The drawn cell is used up even if
    // CreateVoxelAt then creates nothing.
    if (validPositions.empty()) return;
    const engine::Vector2Int cell = RandomValidPosition();
    CreateVoxelAt(type, cell.x, cell.y, z, randomRotate, nullptr);
}

int32_t Room::GetBonus(const std::string& name) const {
    if (!room) return 0;
    const GameManager* run = GameManager::instance();
    const int32_t rank = run && run->save ? run->save->curRank : 0;
    int32_t sum = 0;
    for (const auto& entry : room->bonus) {
        if (!entry || entry->name != name || entry->value.empty()) continue;
        const auto last = static_cast<int32_t>(entry->value.size()) - 1;
        // Ranks beyond the list use its last value: with values 5 and 8, rank 0 gives 5 and rank 3
        // gives 8. Entries that share the name add up.
        sum += entry->value[static_cast<std::size_t>(std::clamp(rank, 0, last))];
    }
    return sum;
}

engine::Vector3 Room::PointToPosition(int32_t x, int32_t y, int32_t z) const {
    return PointToPosition(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

engine::Vector3 Room::PointToPosition(float x, float y, float z) const {
    const float halfW = static_cast<float>(Width()) * 0.5f;
    const float halfH = static_cast<float>(Height()) * 0.5f;
    // The added 5 moves from a cell's corner to its centre. With a width of 15, column 7 lies at 0
    // and column 0 at -70; layer 1 lies at z = -10.
    return engine::Vector3((x - halfW) * 10.0f + 5.0f, (y - halfH) * 10.0f + 5.0f, z * -10.0f);
}

engine::Vector3Int Room::PositionToPoint(float x, float y, float z) const {
    const float halfW = static_cast<float>(Width()) * 0.5f;
    const float halfH = static_cast<float>(Height()) * 0.5f;
    // Undoes PointToPosition for cell centres: with a width of 15, x = 0 gives column 7. Rounding
    // down instead of towards zero turns a spot just left of the grid, such as x = -76, into -1
    // and not 0. The result is not clamped, so it can lie outside the grid.
    return engine::Vector3Int(static_cast<int32_t>(std::floor((x - 5.0f) / 10.0f + halfW)),
                              static_cast<int32_t>(std::floor((y - 5.0f) / 10.0f + halfH)),
                              static_cast<int32_t>(std::floor(z / -10.0f)));
}

// Each axis is checked by itself because a bad x can still form a valid index: with a width of 15,
// the cell (-1, 1) would give 14, the last cell of row 0.
bool Room::InGrid(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }

} // namespace game
