// Run records and the small services other parts call during a run. None of
// them writes the save file: they change the run save and the user data in
// memory, which reach the file at the next checkpoint.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/actors/MonsterController.h"
#include "game/data/DataManager.h"
#include "game/dungeon/Room.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

namespace game {

namespace {
// Species whose kill the run save remembers.
constexpr int32_t kWeaponBoss = 47;
constexpr int32_t kDiseaseBoss = 43;
} // namespace

void GameManager::RecordTaskData(const std::string& name, int32_t value, DataManagerTypes::RecordMergeType merge,
                                 int32_t pos, bool withAbility) {
    // A record challenge keeps only its own record.
    if (data && (save->record.empty() || save->record == name)) data->RecordTaskData(name, value, merge, pos, true);
    taskRecords.push_back({name, value, merge, pos, withAbility});
    // The player's abilities hear every record, with or without a data manager.
    if (withAbility)
        if (auto* const actor = dynamic_cast<PlayerController*>(player.get()))
            actor->RecordTaskData(name, value, merge, pos);
}

void GameManager::KilledMonster(int32_t id, int32_t type, int32_t variation) {
    if (data && save->record.empty())
        data->BattleKilledMonster(id, type, variation, save->player ? save->player->id : 0,
                                  save->friend_ ? save->friend_->id : 0);
    killedMonsters.push_back({id, type, variation});
    if (id == kWeaponBoss) save->weaponBossKilled = true;
    if (id == kDiseaseBoss) save->diseaseBossKilled = true;
}

void GameManager::DiscoverAbility(const std::shared_ptr<Settings::AbilitySetting>& ability) {
    if (!ability) return;
    const auto setting = GameSetting::instance();
    int32_t idx = -1;
    for (size_t i = 0; i < setting->abilityMap.size(); ++i)
        if (setting->abilityMap[i].get() == ability.get()) {
            idx = static_cast<int32_t>(i);
            break;
        }
    if (save->mode == 0 || ability->hideInWikiBook || !data || !data->BattleDiscoverAbility(idx)) return;
    auto& fresh = save->pools.newAbilities;
    if (!fresh) return;
    const auto it = std::find(fresh->begin(), fresh->end(), idx);
    if (it == fresh->end()) return;
    fresh->erase(it);
    const auto& chances = setting->newAbsDisProb;
    save->newAbDisProb = !fresh->empty() && !chances.empty()
                             ? chances[static_cast<size_t>(std::clamp(static_cast<int32_t>(fresh->size()), 0,
                                                                      static_cast<int32_t>(chances.size()) - 1))]
                             : 0;
    // The notice joins with the in-run interface's notices.
}

void GameManager::RecordPlayerDamageTaken(int32_t damage) {
    const int32_t floors = std::max(save->totalFloor, 1);
    while (static_cast<int32_t>(save->damageTakenFloors.size()) < floors) save->damageTakenFloors.push_back(0);
    save->damageTakenFloors[static_cast<size_t>(floors - 1)] += damage;
    save->damageTaken += damage;
}

float GameManager::GetPlayTime() const { return save->gameTime + (engine::Time::time() - gameStartTime); }

void GameManager::GetReward(const GameData::Save::Reward& reward) { save->rewards.push_back(reward); }

void GameManager::ClearRewards() { save->rewards.clear(); }

void GameManager::PushReviewRequest() {
    if (!data) return;
    // The confirm dialog and the review link come with the shared widgets.
    data->ReadCanPushReviewRequest([](bool) {});
}

void GameManager::Save() {
    if (auto* p = dynamic_cast<PlayerController*>(player.get())) p->Save(*save);
}

void GameManager::KillAllMonsterInCurrentRoom() {
    Room* room = CurrentRoom();
    if (!room) return;
    MonsterController* killer = player.get();
    room->ForEachActor([killer](MonsterController* actor) {
        if (actor->stand == MonsterControllerTypes::Stand::Harm && actor->HP > 0) actor->Kill(killer);
    });
}

void GameManager::TestGameSaveFunc() {
    Save();
    cache = save;
    engine::SceneManager::LoadScene(2);
    DelInstance();
}

} // namespace game
