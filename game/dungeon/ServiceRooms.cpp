/*
 * Adapts the fight room to three special rooms: one with a stair to further floors, one that
 * offers monsters to choose from, and a shop. Hooks such as InitRoom, OnEnter and OnMonsterCreated
 * run the FightRoom step first and then add their own. The polluted room hides its stair for the
 * fight and shows it again once cleared. The grow room sorts monsters into two groups and
 * dismisses a group after one of its members is used, while the shop collects traders and may
 * change one's price.
 */
#include "game/dungeon/ServiceRooms.h"

#include <algorithm>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SeededRandom.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/dungeon/TriggerProxy.h"
#include "game/run/GameManager.h"
#include "game/settings/SkillSetting.h"

namespace game {

// --- the polluted room ---

void PollutedRoom::Awake() {
    FightRoom::Awake();
    GuardStair();
}

void PollutedRoom::InitRoom(RoomData data) {
    FightRoom::InitRoom(std::move(data));
    ListenToStair(stair.get(), &PollutedRoom::OnStairEnter);
    WatchForbiddenAreas(engine::Ref<FightRoom>(this));
    readyToGo = true;
}

// Ignores objects that are not the player's, and the player too while forbiddenStair has its
// attribute set. The floor limit is written before NextFloor so that the move already sees it; a
// run without a save still moves on.
void PollutedRoom::OnStairEnter(engine::GameObject* obj) {
    if (forbiddenStair.Attribute() || !IsPlayerObject(obj)) return;
    GameManager* run = GameManager::instance();
    if (!run) return;
    // The run goes on to further levels instead of ending at the usual last floor.
    if (run->save) run->save->clearTotalFloor = 16;
    run->NextFloor();
}

RoomEntrance* PollutedRoom::CreateEntranceAt(Kind type, const engine::Vector3Int& cell) {
    // The doors take the floor's look, not the room's own themes.
    std::vector<std::shared_ptr<FloorSetting::Theme>> themes;
    if (const GameManager* run = GameManager::instance())
        if (auto theme = run->GetCurrentFloorTheme()) themes.push_back(std::move(theme));
    // The list is passed even when it is empty, which happens without a run or a floor theme. It
    // is a local, so the pointer is good only for the length of this call.
    engine::GameObject* object = CreateVoxelAt(type, cell.x, cell.y, cell.z, false, &themes);
    return object ? object->GetComponent<RoomEntrance>() : nullptr;
}

// The stair is hidden and fighted set only if the base really started a fight and the stair still
// exists. RoomIsDone relies on that flag.
bool PollutedRoom::StartFight() {
    const bool started = FightRoom::StartFight();
    if (started)
        if (engine::GameObject* s = stair.get()) {
            s->SetActive(false);
            fighted = true;
        }
    return started;
}

// Until StartFight has set fighted, the room is not done, whatever the base would answer.
bool PollutedRoom::RoomIsDone() { return fighted && FightRoom::RoomIsDone(); }

void PollutedRoom::ClearFight() {
    // Tested before the base step, so once cleared is set a repeated call cannot start
    // PrepareStair again.
    if (cleared) return;
    FightRoom::ClearFight();
    engine::GameObject* s = stair.get();
    if (!s) return;
    // Lowered before the coroutine starts and the stair appears; OnExit raises it again when the
    // room is left.
    readyToGo = false;
    StartCoroutine(PrepareStair(this));
    s->SetActive(true);
}

void PollutedRoom::OnExit() {
    FightRoom::OnExit();
    readyToGo = true;
}

void PollutedRoom::Update() {
    FightRoom::Update();
    UpdateForbidden();
}

std::shared_ptr<RoomLotterySetting> PollutedRoom::GetLottery() { return OwnLotteryOr(&GameManager::GetCurrentPollutedRoomLottery); }

// --- the grow room ---

void GrowRoom::Sort(Monster* monster, bool guideGroupB) {
    MonsterController* actor = monster ? monster->Controller() : nullptr;
    if (!actor) return;
    using EffectType = Settings::SkillSetting::Effect::Type;
    bool groupB = false;
    if (CurGuide()) {
        groupB = guideGroupB;
    } else {
        const Settings::SkillSetting::Effect* key = actor->GetKeySkillEffect();
        const EffectType type = key ? key->type : EffectType::None;
        if (type == EffectType::JoinTeam) groupB = true;
        else if (type != EffectType::LearnAbility) return;
    }
    (groupB ? clearRewards : monsters).emplace_back(monster);
    // The handler holds a handle instead of this, since the actor may outlive the room. The group
    // is captured by value, so it stays as decided here.
    engine::Ref<GrowRoom> self(this);
    actor->onSkillUsed.Add([self, groupB] {
        GrowRoom* r = self.get();
        if (!r) return;
        if (groupB) r->OnSelectClearReward();
        else r->OnSelectMonster();
    });
}

void GrowRoom::OnMonsterCreated(Monster* monster) {
    FightRoom::OnMonsterCreated(monster);
    Sort(monster, false);
}

void GrowRoom::OnClearRewardCreated(Monster* monster) {
    FightRoom::OnClearRewardCreated(monster);
    Sort(monster, true);
}

// Empties the group before dismissing anyone, so a call arriving meanwhile finds no options left
// in it. The other group is untouched. selected is set even if the group was empty, which lets
// RoomIsDone pass once the base agrees.
void GrowRoom::Select(std::vector<engine::Ref<Monster>>& group) {
    const std::vector<engine::Ref<Monster>> options = std::exchange(group, {});
    for (const engine::Ref<Monster>& option : options) {
        Monster* mon = option.get();
        MonsterController* actor = mon ? mon->Controller() : nullptr;
        // The option that joined the team is the player's now.
        if (!actor || actor->IsPlayer()) continue;
        RemoveMonster(mon);
        actor->Disappear();
    }
    selected = true;
}

void GrowRoom::OnSelectMonster() { Select(monsters); }

void GrowRoom::OnSelectClearReward() { Select(clearRewards); }

bool GrowRoom::RoomIsDone() { return FightRoom::RoomIsDone() && selected; }

// When the base refuses, both groups stay as they were. Otherwise they are emptied first, so
// monsters still in the room are not listed twice, and refilled from a copy of mons in case the
// creation hooks change that list.
bool GrowRoom::RefreshCurrentRoomNeuturalMonsters(MonsterController* except) {
    if (!FightRoom::RefreshCurrentRoomNeuturalMonsters(except)) return false;
    monsters.clear();
    clearRewards.clear();
    for (const engine::Ref<Monster>& mon : std::vector<engine::Ref<Monster>>(mons))
        if (mon) OnMonsterCreated(mon.get());
    return true;
}

void GrowRoom::OnEnter() {
    FightRoom::OnEnter();
    // The flag is set only when VanishOneOf reports success, so later entries try again until one
    // succeeds and then stop trying.
    if (!traderDisappeared && VanishOneOf(monsters, "GrowMonDisappear", 2)) traderDisappeared = true;
}

std::shared_ptr<RoomLotterySetting> GrowRoom::GetLottery() { return OwnLotteryOr(&GameManager::GetCurrentGrowRoomLottery); }

// --- the shop ---

void ShopRoom::OnMonsterCreated(Monster* monster) {
    FightRoom::OnMonsterCreated(monster);
    MonsterController* actor = monster ? monster->Controller() : nullptr;
    if (actor && actor->skill.trade > 0) traders.emplace_back(actor);
}

void ShopRoom::InitRoom(RoomData data) {
    FightRoom::InitRoom(std::move(data));
    GameManager* run = GameManager::instance();
    // Leaves before any number is drawn when there is no run, save or trader, or the mode is not
    // above zero, so such a shop does not advance the seeded sequence.
    if (!run || !run->save || run->save->mode <= 0 || traders.empty()) return;
    const std::shared_ptr<engine::SeededRandom> random = run->GetCurrentRandom();
    if (!random) return;
    // Levels 1, 2 and 3 give 0, 1 and 2; lower ones use the first entry and higher ones the last.
    const int32_t level = std::clamp(run->save->curLevel - 1, 0, 2);
    // Probabilities are in thousandths: an entry of 250 would pass for draws 0 to 249, one time in
    // four.
    if (random->Next(0, 1000) >= PromotionProbability[static_cast<std::size_t>(level)]) return;
    const int32_t pick = random->Next(0, static_cast<int32_t>(traders.size()));
    // A trader already gone is skipped without a second pick, so no price changes.
    if (MonsterController* trader = traders[static_cast<std::size_t>(pick)].get())
        trader->SetTrade(trader->skill.trade / 2);
}

void ShopRoom::OnEnter() {
    FightRoom::OnEnter();
    if (!traderDisappeared && VanishOneOf(traders, "ShopMonDisappear", 2)) traderDisappeared = true;
}

std::shared_ptr<RoomLotterySetting> ShopRoom::GetLottery() { return OwnLotteryOr(&GameManager::GetCurrentShopRoomLottery); }

ENGINE_REGISTER_COMPONENT(PollutedRoom)
ENGINE_REGISTER_COMPONENT(GrowRoom)
ENGINE_REGISTER_COMPONENT(ShopRoom)

} // namespace game
