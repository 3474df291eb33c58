#include <cstdlib>
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/Voxel.h"
#include "game/run/GameManager.h"
#include "game/settings/SkillSetting.h"

namespace game {

// --- rewards and member queries ---

bool Room::AddReward(Monster* mon) {
    if (!mon) return false;
    if (std::any_of(rewards.begin(), rewards.end(), [mon](const engine::Ref<Monster>& m) { return m.get() == mon; }))
        return false;
    mon->transform()->SetParent(transform(), true);
    if (MonsterController* actor = mon->Controller()) actor->room = this;
    mon->gameObject()->SetActive(false);
    rewards.emplace_back(mon);
    return true;
}

std::vector<MonsterController*> Room::GetMonsters(MonsterControllerTypes::Stand stand, bool withRewards) const {
    std::vector<MonsterController*> found;
    const auto add = [&](const std::vector<engine::Ref<Monster>>& list) {
        for (const engine::Ref<Monster>& m : list)
            if (MonsterController* actor = ActorOf(m.get()); actor && actor->stand == stand) found.push_back(actor);
    };
    add(mons);
    if (withRewards) add(rewards);
    return found;
}

std::vector<MonsterController*> Room::GetMonstersExceptSourceInRoom(const MonsterController* source) const {
    std::vector<MonsterController*> found;
    for (const engine::Ref<Monster>& m : mons)
        if (MonsterController* actor = ActorOf(m.get()); actor && actor != source) found.push_back(actor);
    return found;
}

// --- cells ---

engine::Vector3 Room::PointToPosition(int32_t x, int32_t y, int32_t z) {
    return engine::Vector3(static_cast<float>(x) * 10.0f, static_cast<float>(y) * 10.0f, static_cast<float>(z) * -10.0f);
}

bool Room::IsPassable(int32_t x, int32_t y, bool flyer) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    if (flyer) return true;
    for (const auto& wall : walls) {
        const Voxel* cell = wall.get();
        if (!cell) continue;
        const engine::Vector2Int at = PositionToPoint(cell->transform()->localPosition() + engine::Vector3(5, 5, 0));
        if (at.x == x && at.y == y) return false;
    }
    return true;
}

std::vector<std::shared_ptr<Room::Path>> Room::GetAdjacentSquares(const std::shared_ptr<Path>& cur,
                                                                  const engine::Vector2Int& goal, bool flyer) const {
    std::vector<std::shared_ptr<Path>> found;
    const engine::Vector2Int steps[] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    for (const auto& step : steps) {
        const int32_t x = cur->x + step.x;
        const int32_t y = cur->y + step.y;
        if (!IsPassable(x, y, flyer)) continue;
        auto node = std::make_shared<Path>();
        node->x = x;
        node->y = y;
        node->g = cur->g + 1;
        node->h = std::abs(goal.x - x) + std::abs(goal.y - y);
        node->parent = cur;
        found.push_back(std::move(node));
    }
    return found;
}

engine::Vector2Int Room::PositionToPoint(const engine::Vector3& local) {
    return engine::Vector2Int(static_cast<int32_t>(std::floor(local.x / 10.0f)),
                              static_cast<int32_t>(std::floor(local.y / 10.0f)));
}

engine::Vector3 Room::GetRandomValidPosition() const {
    if (validPositions.empty()) return engine::Vector3();
    const engine::Vector2Int p =
        validPositions[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(validPositions.size())))];
    return PointToPosition(p.x, p.y, 0);
}

engine::Vector3 Room::GetRandomValidPositionInWorldSpace() const {
    return transform()->TransformPoint(GetRandomValidPosition());
}

// --- walls ---

bool Room::IsEdge(const Voxel* voxel) const {
    return voxel && (voxel->x <= 0 || voxel->y <= 0 || (width > 0 && voxel->x >= width - 1) ||
                     (height > 0 && voxel->y >= height - 1));
}

Voxel* Room::GetRandomWall(bool includeUndestroyable) const {
    std::vector<Voxel*> inner;
    for (const engine::Ref<Voxel>& w : walls)
        if (w && !IsEdge(w.get()) && (includeUndestroyable || w->quality >= 0)) inner.push_back(w.get());
    if (inner.empty()) return nullptr;
    return inner[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(inner.size())))];
}

bool Room::RemoveWall(Voxel* wall) {
    const auto it = std::find_if(walls.begin(), walls.end(), [wall](const engine::Ref<Voxel>& w) { return w.get() == wall; });
    if (!wall || it == walls.end()) return false;
    walls.erase(it);
    std::erase_if(voxels, [wall](const engine::Ref<Voxel>& v) { return v.get() == wall; });
    validPositions.emplace_back(wall->x, wall->y);
    return true;
}

namespace {
void RemoveFrom(Room& room, Voxel* wall) {
    if (room.RemoveWall(wall)) engine::Destroy(wall->gameObject());
}
} // namespace

void Room::DestroyRandomWall(int32_t count, bool includeUndestroyable) {
    for (int32_t i = 0; i < count; ++i) {
        Voxel* wall = GetRandomWall(includeUndestroyable);
        if (!wall) return;
        RemoveFrom(*this, wall);
    }
}

void Room::DestroyAllWall(bool includeUndestroyable, bool includeEdge) {
    for (const engine::Ref<Voxel>& w : std::vector<engine::Ref<Voxel>>(walls))
        if (w && (w->quality >= 0 || includeUndestroyable) && (!IsEdge(w.get()) || includeEdge)) RemoveFrom(*this, w.get());
}

void Room::DamageAllWall(MonsterController* source) {
    for (const engine::Ref<Voxel>& w : std::vector<engine::Ref<Voxel>>(walls))
        if (w) w->DamageStrong(source);
}

Voxel* Room::CreateVoxelAt(VoxelSetting::VoxelType type, int32_t x, int32_t y, int32_t layer) {
    engine::GameObject* go = engine::GameObject::Create("Voxel", transform());
    go->transform()->SetLocalPosition(PointToPosition(x, y, layer));
    Voxel* voxel = go->AddComponent<Voxel>();
    voxel->type = type;
    voxel->x = x;
    voxel->y = y;
    voxel->layer = layer;
    voxels.emplace_back(voxel);
    if (layer == 1) walls.emplace_back(voxel);
    return voxel;
}

void Room::CreateRandomWalls(VoxelSetting::VoxelType type, int32_t count, bool) {
    // Hidden monsters in walls come with the terrain build; here a wall is a cell taken.
    while (count > 0 && !validPositions.empty()) {
        const auto k = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(validPositions.size())));
        const engine::Vector2Int p = validPositions[k];
        validPositions.erase(validPositions.begin() + static_cast<std::ptrdiff_t>(k));
        CreateVoxelAt(type, p.x, p.y, 1);
        --count;
    }
}

Voxel* Room::GetVoxelAt(int32_t x, int32_t y, int32_t layer) const {
    for (const engine::Ref<Voxel>& v : voxels)
        if (v && v->x == x && v->y == y && v->layer == layer) return v.get();
    return nullptr;
}

Voxel* Room::ChangeVoxel(Voxel* voxel, VoxelSetting::VoxelType type) {
    if (!voxel) return nullptr;
    const int32_t x = voxel->x, y = voxel->y, layer = voxel->layer;
    std::erase_if(voxels, [voxel](const engine::Ref<Voxel>& v) { return v.get() == voxel; });
    std::erase_if(walls, [voxel](const engine::Ref<Voxel>& v) { return v.get() == voxel; });
    engine::Destroy(voxel->gameObject());
    return CreateVoxelAt(type, x, y, layer);
}

// --- the room's neutral actors ---

bool Room::RefreshCurrentRoomNeuturalMonsters(MonsterController* except) {
    bool any = false;
    GameManager* run = GameManager::instance();
    for (MonsterController* actor : GetMonsters(MonsterControllerTypes::Stand::Neutral, false)) {
        Monster* model = actor->Monster();
        if (actor == except || !model || !model->lottery) continue;
        Monster* fresh = MonsterGenerator::GenerateMonster(model->lottery.shared(), run ? run->save->totalFloor : 0,
                                                          run ? run->save->level : 0, nullptr, false, true);
        if (!fresh) continue;
        fresh->transform()->SetPosition(model->transform()->position());
        AddMonster(fresh);
        actor->Disappear();
        any = true;
    }
    return any;
}

bool Room::RandomGoodsFreeInCurrentRoom() {
    std::vector<MonsterController*> goods;
    for (MonsterController* actor : GetMonsters(MonsterControllerTypes::Stand::Neutral, false))
        if (actor->skill.skill && actor->skill.price > 0 && actor->skill.trade > 0 && actor->skill.frees == 0 &&
            actor->skill.rooms == 0)
            goods.push_back(actor);
    if (goods.empty()) return false;
    goods[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(goods.size())))]->SetFrees(1);
    return true;
}

bool Room::RageCurrentRoomNeuturalMonsters(MonsterController* except, MonsterControllerTypes::Type,
                                           int32_t keySkillEffectType) {
    bool any = false;
    for (MonsterController* actor : GetMonsters(MonsterControllerTypes::Stand::Neutral, false)) {
        Monster* model = actor->Monster();
        if (actor == except || !model || model->monsterLotterys.harm.empty()) continue;
        if (keySkillEffectType != 0) {
            const Settings::SkillSetting::Effect* key = actor->GetKeySkillEffect();
            if (!key || static_cast<int32_t>(key->type) != keySkillEffectType) continue;
        }
        if (actor->Challenge()) any = true;
    }
    return any;
}

int32_t Room::GetBonus(const std::string&) const { return 0; }

} // namespace game
