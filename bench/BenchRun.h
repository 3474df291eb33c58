#pragma once
// The least run the actor benchmarks stand in: the sample settings, a run
// controller and one room on its grid as the current room.
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "engine/math/Vector2Int.h"
#include "game/dungeon/Room.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

struct BenchRun {
    game::GameManager* run = nullptr;
    game::Room* room = nullptr;
};

inline BenchRun MakeBenchRun() {
    engine::Resources::SetRoot(engine::Application::AssetsRoot());
    game::GameSetting::ResetInstance();
    BenchRun made;
    made.run = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
    made.run->setUpOnFirstFrame = false;  // the room is stood by hand
    made.room = engine::GameObject::Create("Room")->AddComponent<game::Room>();
    made.run->cells.assign(1, std::vector<game::GameManager::RoomCell>(1));
    made.run->cells[0][0].room = made.room;
    made.run->curX = 0;
    made.run->curY = 0;
    return made;
}
