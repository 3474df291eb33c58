// The run after set-up: leaving a floor, the next floor or level, the clear,
// the loss and its revive, the settlement and the ways out of the game scene.
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/common/ClampedSum.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/data/DataManager.h"
#include "game/dungeon/Room.h"
#include "game/player/GameInput.h"
#include "game/player/PlayerController.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/run/Language.h"
#include "game/run/TransitUI.h"
#include "game/ui/hud/FollowedHeadBar.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/hud/HeadBar.h"
#include "game/ui/menus/RewardUI.h"

namespace game {

namespace {

using Merge = DataManagerTypes::RecordMergeType;

// A null actor, or one that is not a PlayerController, fails the cast and is left alone. Both the
// listed inputs and the joystick are reset, so nothing held at the moment the run stopped is still
// pending afterwards.
void ClearPlayerInput(MonsterController* actor) {
    auto* p = dynamic_cast<PlayerController*>(actor);
    GameInput* input = p ? p->gameInput.get() : nullptr;
    if (!input) return;
    input->inputs.clear();
    if (MyJoystick* stick = input->joystick.get()) stick->ClearInput();
}

// Under the overlay the scene changes and the run controller retires.
void LeaveToScene(GameManager& from, int32_t sceneidx) {
    RewardUI::ForceEnqueue = false;
    // The callback can run after the controller is gone, so it holds a Ref and asks it again once
    // the scene load has been requested.
    const engine::Ref<GameManager> self(&from);
    TransitUI::Transit(TransitUI::Callback([self, sceneidx] {
        engine::SceneManager::LoadScene(sceneidx);
        if (GameManager* run = self.get()) run->StartCoroutine(run->DoDispose());
        return true;
    }));
}

// The record names of one level: a count, a shortest time and a least damage. The merge types in
// WriteLevelRecords must match these roles.
struct LevelRecords {
    const char* count;
    const char* time;
    const char* damage;
};
// Indexed by level - 1, so the first row belongs to level 1.
constexpr std::array<LevelRecords, 3> kLevelRecords{{{"ForestCount", "ForestTimeMin", "ForestDamageMin"},
                                                     {"RelicCount", "RelicTimeMin", "RelicDamageMin"},
                                                     {"CoreCount", "CoreTimeMin", "CoreDamageMin"}}};

} // namespace

// --- leaving a floor ---

bool GameManager::NextFloor(bool backup) {
    // One floor is left once: a second call for the same floor (a double
    // touch of the stairs) would otherwise skip a floor.
    if (leavingFloor_) return false;
    leavingFloor_ = true;
    ++floorsLeft;
    // The effect takes the player's position before the team is hidden and the routine starts to
    // move the run on.
    if (MonsterController* actor = player.get()) PlayEffect("Appear", actor->transform()->position());
    HidePlayerTeam();
    StartCoroutine(DoNextFloor(backup));
    return true;
}

// Closes the books of the floor being left, then takes one of three ways: the next floor of this
// level, the next level (directly or after the clear screen), or the end of the run. The
// bookkeeping comes first because it reads the rooms and the level and floor numbers that the
// transit callbacks replace.
engine::Routine GameManager::DoNextFloor(bool backup) {
    while (player && player->Defensing()) co_await engine::NextFrame{};
    // Read before the extra frame and used only for the level records, when the last floor of a
    // level is left.
    const float playTime = GetPlayTime();
    co_await engine::NextFrame{};

    floorMap = false;
    MonsterController* actor = player.get();
    if (Room* room = CurrentRoom()) {
        if (actor && actor->monster) room->RemoveMonster(actor->monster.get());
        room->active = false;
    }
    if (actor) actor->ForgetAllHiddenAbilities();
    // InitRandoms works out the same number from curLevel and curFloor at set-up, so this step has
    // to stay one per floor left.
    save->totalFloor = ClampedSum(save->totalFloor, 1);
    const int32_t maxTotalFloor = data ? data->GetMaxTotalFloor() : 0;

    const std::vector<RoomCell> grows = GetRoomsOfType({RoomType::Grow});
    if (!grows.empty()) {
        // Which grow room was used is the grow room's to tell; the base room has no choice to make.
        static constexpr std::array<int32_t, 3> steps{1, 2, 4};
        // Leaving a floor of level 2 that had a grow room adds 2, and one of level 3 adds 4.
        // Levels outside 1 to 3 add nothing, which also keeps the index inside the table.
        if (save->curLevel >= 1 && save->curLevel <= 3)
            save->growRoomNoSelectWeight =
                ClampedSum(save->growRoomNoSelectWeight, steps[static_cast<size_t>(save->curLevel - 1)]);
    }
    const std::vector<RoomCell> counted =
        GetRoomsOfType({RoomType::Fight, RoomType::Challenge, RoomType::Grow, RoomType::Shop, RoomType::Skill});
    // A floor with none of these room types leaves the previous number as it was.
    if (!counted.empty()) {
        // A room must be both explored and cleared to escape the count: of five such rooms with
        // three finished, two are missed.
        int32_t missed = 0;
        for (const RoomCell& cell : counted)
            if (!cell.explored || !cell.cleared) ++missed;
        save->unExploredOrClearedRoomCountOfPrevFloor = missed;
    }
    // Only the reset happens here. It also applies to a floor that had no hidden room at all.
    if (GetRooms([](const RoomCell& c) { return c.type == RoomType::Hidden && c.discover; }).empty())
        save->continueDiscoverHiddenRoom = 0;
    // Each MoreMedal tag pays its own value again on every floor left.
    if (actor)
        for (const int32_t medal : actor->GetAbilityTags("MoreMedal", false))
            save->medal = ClampedSum(save->medal, medal);
    // The exclusions end with the floor, including the slot abilities that InitData listed at
    // set-up.
    ExcludedSelectNames.clear();
    ExcludedAbilities.clear();
    // Position 0 keeps the total over all lead species, and the position of a species' id keeps
    // its own share.
    RecordTaskData("ClearFloorTotalCount", 1, Merge::COUNT, 0, true);
    RecordTaskData("ClearFloorTotalCount", 1, Merge::COUNT, save->player ? save->player->id : 0, true);

    const auto* floors = GetCurrentFloorSettings();
    const int32_t floorCount = floors ? static_cast<int32_t>(floors->size()) : 0;
    const int32_t levelCount = static_cast<int32_t>(GetLevelSetting().levels.size());
    const int32_t level = save->curLevel;
    // curFloor counts from 1 and still names the floor being left. With five floors, leaving floor
    // 4 leads to floor 5, while leaving floor 5 falls through to the level's end.
    if (level >= 0 && save->curFloor < floorCount) {
        const engine::Ref<GameManager> self(this);
        // The floor number rises inside the callback, just before GenerateFloor, because the floor
        // getters and the choice of generator read it from the save. Until then the save names the
        // old floor.
        TransitUI::Transit(TransitUI::Callback([self, backup] {
            GameManager* run = self.get();
            if (!run) return true;
            run->save->curFloor = ClampedSum(run->save->curFloor, 1);
            run->GenerateFloor(run->save->curLevel, run->save->curFloor, backup);
            if (GameUI* ui = GameUI::instance()) ui->SetGameProgress(run->save->curFloor);
            return false;  // lifted once the new floor is entered
        }));
        co_return;
    }
    // Levels count from 1, so this holds while another level follows. With four levels, 1 to 3
    // enter here and level 4 goes on to GameClear below.
    if (level >= 0 && level < levelCount) {
        WriteLevelRecords(level, playTime);
        // Decides whether the clear screen is skipped. After level 1 a highest total floor of 6 is
        // enough and 5 is not; after level 2 it takes 11. Without a data manager the maximum is 0
        // and never decides it.
        const bool onward = level >= 3 || debug.enable || !save->record.empty() ||
                            maxTotalFloor > (level == 1 ? 5 : 10);
        if (level >= 3) {
            // totalFloor was already raised above. With clearTotalFloor at 15, leaving floor 15
            // makes it 16 and ends the run, while leaving floor 14 makes it 15 and plays on.
            if (save->totalFloor > save->clearTotalFloor) GameClear(level);
            else StartNextLevel(backup);
        } else if (onward) {
            StartNextLevel(backup);
        } else {
            const engine::Ref<GameManager> self(this);
            // The next level starts from the screen's callback, so the run waits here until the
            // screen calls it.
            if (GameUI* ui = GameUI::instance())
                ui->ShowClear(level, [self, backup] {
                    if (GameManager* run = self.get()) run->StartNextLevel(backup);
                });
            RewardUI::ShowFunction("100256", "", "", 2, nullptr, Language::Localize(level == 1 ? "100238" : "100239"),
                                   Language::Localize("100257"));
        }
        co_return;
    }
    GameClear(level);
}

// Level and floor change together under the overlay and before GenerateFloor, since the level
// getters and CurrentRandomIndex read both from the save. Returning false leaves the overlay up
// until DelayEnterSourceRoom lifts it.
void GameManager::StartNextLevel(bool backup) {
    const engine::Ref<GameManager> self(this);
    TransitUI::Transit(TransitUI::Callback([self, backup] {
        GameManager* run = self.get();
        if (!run) return true;
        run->save->curLevel = ClampedSum(run->save->curLevel, 1);
        run->save->curFloor = 1;
        run->GenerateFloor(run->save->curLevel, 1, backup);
        if (GameUI* ui = GameUI::instance()) ui->SetGameProgress(run->save->curFloor);
        return false;
    }));
}

// Writes count, time and damage to position 0, to the lead species and to the friend's species.
// Levels without a row in the table write nothing.
void GameManager::WriteLevelRecords(int32_t level, float playTime) {
    if (level < 1 || level > static_cast<int32_t>(kLevelRecords.size())) return;
    const LevelRecords& names = kLevelRecords[static_cast<size_t>(level - 1)];
    // Whole seconds, rounded down: 754.9 is recorded as 754.
    const auto seconds = static_cast<int32_t>(std::floor(playTime));
    const auto write = [&](int32_t pos) {
        RecordTaskData(names.count, 1, Merge::COUNT, pos, true);
        RecordTaskData(names.time, seconds, Merge::MIN, pos, true);
        RecordTaskData(names.damage, save->damageTaken, Merge::MIN, pos, true);
    };
    RecordTaskData(names.count, 1, Merge::COUNT, 0, true);
    RecordTaskData(names.count, 1, Merge::COUNT, save->player ? save->player->id : 0, true);
    RecordTaskData(names.time, seconds, Merge::MIN, 0, true);
    RecordTaskData(names.time, seconds, Merge::MIN, save->player ? save->player->id : 0, true);
    RecordTaskData(names.damage, save->damageTaken, Merge::MIN, 0, true);
    RecordTaskData(names.damage, save->damageTaken, Merge::MIN, save->player ? save->player->id : 0, true);
    // Position 0 already holds the total, so a friend with an id below 1 must not be written, or
    // the level would be counted there again.
    if (save->friend_ && save->friend_->id >= 1) write(save->friend_->id);
}

// --- clear, loss and settlement ---

void GameManager::ShowResult(bool canRevive, int32_t clear) {
    GameUI* ui = GameUI::instance();
    if (!ui) return;
    // The first entry is used, and an account without this record shows 0.
    const std::vector<int32_t> highest = GetRecordData("HighestFloorMax");
    ui->ShowResult(canRevive, highest.empty() ? 0 : highest.front(), save->totalFloor,
                   data ? data->data->game.clear : false, clear, data ? data->data->noads : true);
}

// Mode 0 leaves at once without a result screen. Other modes can still offer a revive after a
// clear. GameOver passes 0 where this passes the level.
void GameManager::GameClear(int32_t clear) {
    engine::Log::Info("GAME CLEAR");
    if (save->mode == 0) {
        OnExitClick();
        return;
    }
    ClearPlayerInput(player.get());
    ShowResult(save->reviveTimes > 0, clear);
}

void GameManager::GameOver(bool finial) {
    ++gameOvers;
    ClearPlayerInput(player.get());
    engine::Log::Info("GAME OVER");
    // A final loss hides the revive even when revives are left.
    ShowResult(!finial && save->reviveTimes > 0, 0);
    if (Room* room = CurrentRoom()) {
        // Update is called by hand so that the room acts on the flag now and not at its next turn.
        // OnRevive does the same in the other direction.
        room->active = false;
        room->Update();
    }
}

// With a data manager the settlement goes through FinishGame, where -1 abilities means there was
// no player. Without one the callback still gets an empty response, so whoever waits for it can go
// on.
void GameManager::GameDone(FinishGameCallback callback) {
    RewardUI::ForceEnqueue = false;
    engine::Log::Info("GAME DONE");
    if (data) {
        MonsterController* actor = player.get();
        data->FinishGame(actor ? static_cast<int32_t>(actor->abilities.size()) : -1, save, GetCurrentFloorSetting(),
                         actor ? actor->GetAbilityTagSum("EggUp", false) : 0, callback);
        engine::Log::Info("GameDone");
        // The flag is set when a revive is granted against an advertisement, which is then played
        // here at the settlement.
        if (save->showAd) data->PlayAds(AdManagerTypes::AdRequestTypes::Type::RewardedVideoGameOver);
        return;
    }
    if (callback) callback(std::make_shared<DataManagerTypes::FinishGameResp>());
}

// --- revive ---

void GameManager::ReviveAdGame(const std::function<void()>&) { ReviveGame(true); }

void GameManager::ReviveMedalGame(const std::function<void()>&) { ReviveGame(false); }

// The order matters: a revive is spent, the play time banked and the checkpoint written, and only
// then is the advertisement or payment asked for. The stored save therefore already lacks the
// revive if the run is closed in between. OnRevive comes last, once the request is granted.
void GameManager::ReviveGame(bool ad, const std::function<void()>&) {
    if (save->reviveTimes <= 0) return;
    save->reviveTimes = ClampedSum(save->reviveTimes, -1);
    engine::Log::Info("backup game save & save game record");
    // Must precede the checkpoint, so that the stored gameTime includes the stretch up to the
    // loss.
    BankPlayTime();
    const engine::Ref<GameManager> self(this);
    // A refused ad, a failed payment or a checkpoint that did not hold gives
    // the revive back; after a refused payment the checkpoint stores it again.
    const auto keep = [self] {
        if (GameManager* run = self.get()) run->save->reviveTimes = ClampedSum(run->save->reviveTimes, 1);
    };
    // By now the checkpoint holds the lowered number. With one revive it stored 0, so after a
    // refusal the 1 has to be written again; keep needs no such write because its checkpoint
    // failed.
    const auto keepAndStore = [self] {
        GameManager* run = self.get();
        if (!run) return;
        run->save->reviveTimes = ClampedSum(run->save->reviveTimes, 1);
        run->BackupGameSave(nullptr);
    };
    const auto paid = [self](bool showAd) {
        GameManager* run = self.get();
        if (!run) return;
        if (showAd)
            if (GameUI* ui = GameUI::instance()) ui->ShowTip(Language::Localize("100057"));
        // The answer of the data manager decides this, not the way of paying that was asked for.
        // GameDone reads it later.
        run->save->showAd = showAd;
        run->OnRevive();
    };
    BackupGameSave(
        [self, ad, paid, keepAndStore] {
            GameManager* run = self.get();
            if (!run) return;
            // Mode 0 and runs without a data manager skip the payment and revive directly.
            if (run->data && run->save->mode != 0) {
                run->data->ReviveGame(run->save->mode, ad, paid, keepAndStore);
                return;
            }
            // Nothing is paid: no advertisement is owed at the settlement.
            if (ad)
                if (GameUI* ui = GameUI::instance()) ui->ShowTip(Language::Localize("100057"));
            run->OnRevive();
        },
        keep);
}

// Undoes what the loss did: the result screen goes, the room runs again and the player is
// refilled. Without a player only the screen and the room are restored.
void GameManager::OnRevive() {
    Room* room = CurrentRoom();
    MonsterController* actor = player.get();
    ClearPlayerInput(actor);
    if (GameUI* ui = GameUI::instance()) {
        ui->HideResult();
        if (ui->animator) ui->animator->SetBool(GameUI::mainVisibleHash, true);
    }
    // The player's object goes active before the refill and shield calls below, as a disabled
    // component may not start routines.
    if (actor) actor->gameObject()->SetActive(true);
    if (room) {
        room->active = true;
        room->Update();
    }
    if (!actor) return;
    actor->ReviveFull(6.0f);
    auto* p = dynamic_cast<PlayerController*>(actor);
    if (p) p->AutoBattle();
    Ability::ApplyPassiveAbilities(actor, nullptr, Ability::When::OnRevived);
    Monster* model = actor->monster.get();
    if (model) {
        model->gameObject()->SetActive(true);
        if (FollowedHeadBar* follow = model->headBar.get()) {
            // The head bar is built anew and bound to the controller again. A player's bar shows
            // only if displayPlayerHealthBar is set; for another controller it shows regardless.
            follow->DestroyUI();
            if (HeadBar* bar = follow->CreateUI()) {
                bar->Controller(actor);
                if (bar->bar) bar->bar->gameObject()->SetActive(!p || p->displayPlayerHealthBar);
            }
        }
    }
    actor->LoadAllBullet();
    actor->IncShield(2147483647, true);
    actor->Interrupt(true, false);
    if (room && model) room->AddMonster(model);
    actor->PlayEffect(18, 1.0f);
}

// --- leaving the scene ---

void GameManager::OnExitClick() { LeaveToScene(*this, 1); }

void GameManager::OnEndingClick() {
    // Mode 2, the simulated run, leaves through scene 1 like a plain exit.
    if (save->mode == 2) OnExitClick();
    else LeaveToScene(*this, 5);
}

void GameManager::StartNewGame(int32_t mode) {
    // Captures nothing of the controller, so it stays valid if the answer to StartGame comes after
    // this run is gone. Clearing the instance frees the place for the new scene's controller, and
    // returning false keeps the overlay up until that run enters its source room.
    const auto transit = [] {
        TransitUI::Transit(TransitUI::Callback([] {
            engine::SceneManager::LoadScene(2);
            GameManager::SetInstance(nullptr);
            return false;
        }));
    };
    if (data) data->StartGame(DataManager::StartGameReq(mode), [transit](std::shared_ptr<GameData::Save>) { transit(); });
    else transit();
}

void GameManager::ClaimGameSave(bool force, const std::function<void()>& callback) {
    if (data) data->ClaimGameSave(save->mode, force, callback);
    else if (callback) callback();
}

// The claim comes first and the scene changes in its callback, without the overlay that
// LeaveToScene uses. ClaimGameSave also calls back when there is no data manager, so the exit
// still happens.
void GameManager::ForceShutDownToScene(int32_t sceneidx) {
    RewardUI::ForceEnqueue = false;
    const engine::Ref<GameManager> self(this);
    ClaimGameSave(true, [self, sceneidx] {
        engine::SceneManager::LoadScene(sceneidx);
        if (GameManager* run = self.get()) run->StartCoroutine(run->DoDispose());
    });
}

engine::Routine GameManager::DoDispose() {
    // Deactivating first would stop this very routine, so the singleton
    // would never be cleared: the object goes inactive at the end of the frame.
    co_await engine::WaitForEndOfFrame{};
    gameObject()->SetActive(false);
    // A new scene's controller may have taken the place during the wait, and it must not be
    // cleared.
    if (instance() == this) SetInstance(nullptr);
}

void GameManager::RestoreToSourceRoomAndResetRandomSeed(const AssetRef<Settings::SkillSetting>& skill) {
    // InitPlayer applies this skill at the end of the player's set-up and then clears it.
    restoreSkill = skill;
    // The Ref is passed as a parameter because a coroutine copies its parameters into its frame,
    // while captures would live in the lambda object, which is gone after this statement.
    StartCoroutine([](engine::Ref<GameManager> self) -> engine::Routine {
        co_await engine::NextFrame{};
        GameManager* run = self.get();
        if (!run) co_return;
        const auto reload = [] {
            engine::SceneManager::LoadScene(2);
            GameManager::SetInstance(nullptr);
        };
        MonsterController* actor = run->player.get();
        const int32_t rooms = actor ? actor->skill.rooms : 0;
        const bool consume = actor && actor->skill.consume > 0;
        if (run->data) {
            run->data->RestoreToGameSaveAndClaimSkill(run->save->mode, rooms, consume,
                                                      [reload](std::shared_ptr<GameData::Save>) { reload(); });
            co_return;
        }
        // Without a data manager the run save itself is restarted: the
        // cache may be empty (a first floor, a tutorial), and the saved mode stays.
        if (!cache) cache = run->save;
        // InitData prefers the cache to any other save, so this seed is the one InitRandoms builds
        // the restarted run from.
        cache->seed = engine::Random::Range(0, 2147483647);
        cache->skill.rooms = rooms;
        cache->skill.consume = consume;
        GameManager::NextGameMode = cache->mode;
        reload();
    }(engine::Ref<GameManager>(this)));
}

engine::Routine GameManager::AutoNextFloor() {
    co_await engine::WaitForSeconds{2.0f};
    // Fifteen attempts, two seconds apart. One that falls into a floor change is refused by
    // NextFloor but still counts.
    for (int32_t i = 0; i < 15; ++i) {
        NextFloor(true);
        co_await engine::WaitForSeconds{2.0f};
    }
    // A save left in the cache would be resumed by InitData ahead of the new run.
    cache = nullptr;
    StartNewGame(save->mode);
}

std::vector<int32_t> GameManager::GetRecordData(const std::string& name) const {
    return data ? data->GetRecordData(name) : std::vector<int32_t>{};
}

// Moves the running stretch into the save and restarts the clock, so that a second call does not
// count it again. With a start at 100 and now at 130, 30 is added and the next stretch begins at
// 130.
void GameManager::BankPlayTime() {
    const float now = engine::Time::time();
    save->gameTime += now - gameStartTime;
    gameStartTime = now;
}

} // namespace game
