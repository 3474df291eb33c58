#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/SeededRandom.h"
#include "engine/core/WorkerPool.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/RoomGenerator.h"
#include "game/run/GameManager.h"
#include "game/settings/LotterySetting.h"
#include "game/support/ActorFixture.h"

namespace game::testing {

// The actor scene with floors of sample rooms: rooms from the sample room
// template on a grid, asked to build in grid order as the run controller
// asks them, and rooms built from a plan of the test's own.
class RoomFixture : public ActorFixture {
protected:
    void TearDown() override {
        engine::WorkerPool::Shared().Wait();
        ActorFixture::TearDown();
    }

    // A floor of w x h sample rooms with doors between neighbours, built on
    // `workers` threads from `seed`; the rooms in grid order (x outer, y
    // inner) and, in `readyOrder`, the rooms in the order they reported.
    std::vector<Room*> BuildFloor(int w, int h, int seed, std::size_t workers,
                                  const std::string& lottery = "Settings/Lotteries/Rooms/Fight") {
        engine::WorkerPool::ResetShared(workers);
        engine::Random::InitState(seed);
        run->randoms = {std::make_shared<engine::SeededRandom>(seed)};
        // A floor just laid out: no cell is current until the player enters one.
        run->curX = -1;
        run->curY = -1;
        run->cells.assign(static_cast<std::size_t>(w), std::vector<GameManager::RoomCell>(static_cast<std::size_t>(h)));
        const auto roomTemplate = engine::Resources::Load<engine::Template>("Templates/Rooms/Room");
        const auto roomLottery = engine::Resources::Load<RoomLotterySetting>(lottery);
        std::vector<Room*> rooms;
        readyOrder.clear();
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                Room* r = engine::Instantiate(*roomTemplate)->GetComponent<Room>();
                r->position = engine::Vector2Int(x, y);
                r->lottery = AssetRef<RoomLotterySetting>(roomLottery);
                GameManager::RoomCell& cell = run->cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
                cell.x = x;
                cell.y = y;
                cell.room = r;
                cell.toLeft = x > 0;
                cell.toRight = x < w - 1;
                cell.toDown = y > 0;
                cell.toTop = y < h - 1;
                rooms.push_back(r);
            }
        for (Room* r : rooms) {
            const GameManager::RoomCell& cell =
                run->cells[static_cast<std::size_t>(r->position.x)][static_cast<std::size_t>(r->position.y)];
            RoomGenerator* g = r->GetGenerator();
            g->width = 15;
            g->height = 10;
            g->toLeft = cell.toLeft;
            g->toRight = cell.toRight;
            g->toDown = cell.toDown;
            g->toTop = cell.toTop;
            r->GenerateRoom([this, r] { readyOrder.push_back(r); });
        }
        for (int frame = 0; frame < 600 && readyOrder.size() < rooms.size(); ++frame) app.Frame();
        return rooms;
    }

    // Everything a built room holds, cell by cell and monster by monster.
    static std::string Signature(const Room& r) {
        std::string text;
        for (const auto& [cell, object] : r.voxels)
            if (object)
                text += std::to_string(cell.x) + "," + std::to_string(cell.y) + "," + std::to_string(cell.z) + ":" +
                        object->name + ";";
        const auto monsters = [&text](const char* what, const std::vector<engine::Ref<Monster>>& list) {
            for (const auto& m : list)
                if (m) {
                    const engine::Vector3 at = m->transform()->localPosition();
                    text += std::string(what) + std::to_string(m->idx) + "@" + std::to_string(at.x) + "," +
                            std::to_string(at.y) + "/" + std::to_string(m->Controller() ? m->Controller()->HP : 0) + ";";
                }
        };
        monsters("m", r.mons);
        monsters("r", r.rewards);
        return text;
    }

    // A room of the sample catalogue built from the test's own plan, as
    // the current room (it replaces the fixture's plain room).
    Room* BuildPlan(int w, int h, const std::function<void(RoomData&)>& draw) {
        engine::GameObject* object = engine::GameObject::Create("Planned");
        auto* r = object->AddComponent<FightRoom>();
        auto* g = object->AddComponent<RoomGenerator>();
        g->width = w;
        g->height = h;
        r->setting = engine::Resources::Load<VoxelSetting>("Settings/Voxels/Forest");
        r->effect = engine::GameObject::Create("Effect", object->transform())->transform();
        RoomData plan{RoomGrid<VoxelSetting::VoxelType>(w, h, 2), RoomGrid<VoxelSetting::VoxelType>(w, h)};
        if (draw) draw(plan);
        r->InitRoom(plan);
        run->cells.assign(1, std::vector<GameManager::RoomCell>(1));
        run->cells[0][0].room = r;
        run->curX = 0;
        run->curY = 0;
        room = r;
        return r;
    }

    // Enters the planned room as a floor's first entry does (no cell current before).
    bool EnterPlanned() {
        run->curX = -1;
        run->curY = -1;
        return run->EnterRoom(0, 0);
    }

    std::vector<Room*> readyOrder;
};

} // namespace game::testing
