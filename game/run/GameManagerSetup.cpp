// The run's set-up: from the game scene's first frame until the player
// stands in the source room, and the getters over the chosen levels.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/JsonReader.h"
#include "engine/io/Template.h"
#include "game/common/ClampedSum.h"
#include "game/actors/Monster.h"
#include "game/data/DataManager.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/player/GameInput.h"
#include "game/player/MonsterSlot.h"
#include "game/player/PlayerController.h"
#include "game/run/AudioManager.h"
#include "game/run/GameManager.h"
#include "game/run/TransitUI.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/MonsterTemplate.h"
#include "game/skills/Skill.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/menus/RewardUI.h"

namespace game {

namespace {

// A team member whose species the settings do not hold (a hand-edited save,
// or a species an asset update removed) would be a player with no body: the
// run save is refused instead, with the species named. Empty when it holds.
std::string TeamSpeciesFault(const GameData::Save& save, const GameSetting& setting) {
    // A save without a team list has nothing to check and passes.
    if (!save.monsters) return {};
    const int32_t species = static_cast<int32_t>(setting.monsterMap.size());
    const int32_t lead = save.player ? save.player->id : 0;
    // The same two slots that InitData builds bodies for.
    for (size_t slot = 0; slot < 2 && slot < save.monsters->size(); ++slot) {
        const int32_t idx = (*save.monsters)[slot].idx;
        // Species ids count from 1, and an entry below 1 stands for the lead. With 40 species and
        // lead 7, an entry of 0 is checked as 7 and passes, while an entry of 41 is refused.
        const int32_t id = idx >= 1 ? idx : lead;
        if (id >= 1 && id <= species) continue;
        return "the run save's " + std::string(slot > 0 ? "team species " : "lead species ") + std::to_string(id) +
               " is not in the settings (" + std::to_string(species) + " species): the run cannot be set up";
    }
    return {};
}

int32_t ClampIndex(int32_t idx, size_t count) {
    // For a count of 3, -1 gives 0 and 7 gives 2. An empty list also gives 0, which is no valid
    // index there, so callers check for emptiness before they index.
    return count == 0 ? 0 : std::clamp(idx, 0, static_cast<int32_t>(count) - 1);
}

// A generator for a floor past the chosen levels' floors, still derived
// from the run seed (never the engine's random source).
int32_t DerivedSeed(int32_t seed, int32_t key) {
    // Unsigned arithmetic wraps on overflow where signed would be undefined. The multiplications
    // and shifts spread keys that differ by one, such as neighbouring floors, over unlike seeds.
    uint32_t h = static_cast<uint32_t>(seed) * 2654435761u ^ (static_cast<uint32_t>(key) + 0x9e3779b9u);
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    // Dropping the top bit keeps the seed non-negative.
    return static_cast<int32_t>(h & 0x7fffffffu);
}

} // namespace

GameManager::RoomInfo::RoomInfo(Room* room, int32_t x, int32_t y) : room(room), x(x), y(y) {}

void GameManager::Awake() {
    SingletonComponent<GameManager>::Awake();
    engine::Application::SetTargetFrameRate(60);
    // Start reads this flag, so only a value set after Awake takes effect.
    debug.enable = false;
}

void GameManager::Start() {
    if (!setUpOnFirstFrame) return;
    // Rewards of the run wait in the reward queue; the exits clear this.
    RewardUI::ForceEnqueue = true;
    // The player stays enabled: its team placement and shield start routines,
    // which a disabled component may not.
    audio = AudioManager::NewInstance();
    // A debug run or a cached one needs no login. This path does not set data, which is why later
    // steps check it for null.
    if (debug.enable || cache) {
        InitData();
        return;
    }
    data = DataManager::NewInstance();
    const engine::Ref<GameManager> self(this);
    // The set-up goes on whatever the login's outcome: a failed login is the data manager's to report.
    data->Login([self](bool) {
        if (GameManager* run = self.get()) run->InitData();
    });
}

// Picks the run save, checks it, adopts it, builds the team and passes on to InitLevel. The cache
// comes first, then a debug save, then the last stored save of NextGameMode: 1 for normal, 2 for
// simulated. If none is found or the team check fails, setupError is set and save is left
// untouched.
void GameManager::InitData() {
    engine::Log::Info("initing data...");
    // Until its scene ends, tasks met go to the run's rewards instead of the wallet.
    if (DataManager* store = DataManager::instance()) store->inGame = true;
    init.type = InitArgs::Type::New;
    // While this is false, the last room to finish in InitedRoom leads to InitPlayer. Inited sets
    // it, and later floors skip that part.
    init.done = false;
    std::shared_ptr<GameData::Save> taken;
    if (cache) {
        taken = cache;
    } else if (debug.enable) {
        taken = DataManager::NewGameSave(DataManager::StartGameReq(debug.mode), nullptr, debug.seed, debug.level,
                                         debug.floor);
    } else if (data) {
        const auto& normal = data->data->game.saves;
        const auto& simulated = data->data->simulate.game.saves;
        if (NextGameMode == 1 && !normal.empty()) taken = normal.back();
        else if (NextGameMode == 2 && !simulated.empty()) taken = simulated.back();
    }
    if (!taken) {
        // The menu starts a run before it loads this scene; reaching here
        // another way leaves nothing to play, so the set-up stops plainly.
        setupError = "no run save for mode " + std::to_string(NextGameMode) + ": the run cannot be set up";
        engine::Log::Error(setupError);
        return;
    }
    const auto setting = GameSetting::instance();
    if (std::string fault = TeamSpeciesFault(*taken, *setting); !fault.empty()) {
        // Nothing of the run is kept, so the account stays as it was.
        cache = nullptr;
        setupError = std::move(fault);
        engine::Log::Error(setupError);
        return;
    }
    save = taken;
    // The cache is used up here, so that a later start does not take the same run again. The save
    // itself lives on through the shared pointer.
    cache = nullptr;
    if (audio) audio->disableBMG = debug.mode == -1;

    auto* p = dynamic_cast<PlayerController*>(player.get());
    std::shared_ptr<engine::Template> lead;
    if (p) {
        p->data = save->player;
        lead = setting->GetMonsterTemplate(save->player ? save->player->id : 0);
        p->coin = save->coin;
        p->level = save->level;
        p->leader = nullptr;
    }
    InitEnemyExtraAbilities();
    if (p && save->monsters) {
        for (size_t slot = 0; slot < 2 && slot < save->monsters->size() && slot < p->monsters.size(); ++slot) {
            const GameData::Save::Monster& entry = (*save->monsters)[slot];
            // An entry of 0 or less has no species of its own and takes the lead's template.
            const auto species = entry.idx >= 1 ? setting->GetMonsterTemplate(entry.idx) : lead;
            if (!species) continue;
            engine::GameObject* body = engine::Instantiate(*species, transform(), false);
            if (!body) continue;
            // The component is added if the template came without one, since the slot needs a
            // Monster.
            Monster* model = body->GetComponent<Monster>();
            if (!model) model = body->AddComponent<Monster>();
            // Saved variations count from 1, so a saved 1 becomes variation 0.
            model->SetVariation(ClampedSum(entry.variation, -1));
            p->InsertMonsterTo(static_cast<int32_t>(slot), model, true, false, false);
            // The pointer leads into the model's own start record and holds only as long as that
            // body does.
            if (entry.idx <= 0) p->leader = &model->start;
        }
        // Comes after the loop because the saved fighter has to stand in its slot before it can be
        // switched to.
        p->SwitchFightingMonster(save->fighting, false);
    }
    // Without a lead entry the lead species' own record leads.
    if (p && !p->leader && lead && ReadSpeciesStart(*lead, p->leadSpecies)) p->leader = &p->leadSpecies;
    init.type = InitArgs::Type::Continue;
    // Slot ids count from 1 and GetAbility from 0. Abilities the player already holds are put on
    // the excluded list.
    for (const GameData::Save::Ability& slot : save->slots)
        if (const auto ability = setting->GetAbility(slot.id - 1)) ExcludedAbilities.emplace_back(ability);
    InitLevel();
}

// Collects the run configs of the slot abilities first, then appends their enemy abilities in the
// same order. It only appends and does not clear the list. InitData calls it before InitLevel, so
// the list is filled when the first floor is generated.
void GameManager::InitEnemyExtraAbilities() {
    const auto setting = GameSetting::instance();
    std::vector<std::shared_ptr<Settings::AbilitySetting::Effect::RunConfig>> configs;
    for (const GameData::Save::Ability& slot : save->slots) {
        // Only slots marked init contribute.
        if (!slot.init) continue;
        const auto ability = setting->GetAbility(slot.id - 1);
        if (!ability) continue;
        for (const auto& effect : ability->effects)
            if (effect) configs.insert(configs.end(), effect->runConfig.begin(), effect->runConfig.end());
    }
    for (const auto& config : configs)
        if (config) enemyExtraAbilities.insert(enemyExtraAbilities.end(), config->extraEnemyAbilities.begin(),
                                               config->extraEnemyAbilities.end());
}

void GameManager::InitLevel() {
    auto* p = dynamic_cast<PlayerController*>(player.get());
    // The saved tags must be ready before the floor is generated, because TagSum reads them for
    // the grow counts while the player's abilities are not loaded until InitPlayer.
    if (p) p->PrepareTemporarilyTags(*save);
    engine::Log::Info("initing level...");
    // Has to precede GenerateFloor: the level getters use the picks made here, and the floor draws
    // from the generators made here.
    InitRandoms();
    GenerateFloor(save->curLevel, save->curFloor, false);
    if (GameUI* ui = GameUI::instance()) ui->SetGameProgress(save->curFloor);
}

// Everything comes from one master generator in a fixed order: first a scene for each level, then
// a seed for each floor. Adding, dropping or moving a draw would change what an existing seed
// produces.
void GameManager::InitRandoms() {
    engine::SeededRandom master(save->seed);
    const auto& levels = GetLevelSetting().levels;
    levelSelects.assign(levels.size(), 0);
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& selects = levels[i] ? levels[i]->selects : std::vector<std::shared_ptr<GameSetting::LevelSelect::Select>>{};
        // The two lists run in parallel and hold only the usable candidates. If candidate 1 of
        // four is locked, eligible is {0, 2, 3}, and a pick of 1 means candidate 2.
        std::vector<int32_t> eligible;
        std::vector<int32_t> weights;
        for (size_t k = 0; k < selects.size(); ++k) {
            const auto& s = selects[k];
            // The first candidate needs no unlocking; the others need their level's id among the
            // save's available scenes.
            const bool available =
                k == 0 || (s && s->level &&
                           std::find(save->availableScenes.begin(), save->availableScenes.end(), s->level->id) !=
                               save->availableScenes.end());
            if (!available || !s) continue;
            eligible.push_back(static_cast<int32_t>(k));
            weights.push_back(s->probability);
        }
        const int picked = MonsterGenerator::RandomSelect(LotterySelectType::UniformityUseSeed, weights, &master);
        // The pick maps back to the candidate's own index.
        const int32_t own = picked >= 0 && picked < static_cast<int>(eligible.size()) ? eligible[static_cast<size_t>(picked)] : 0;
        levelSelects[i] = ClampIndex(own, selects.size());
    }
    // The floors can be counted only after all picks are made, because GetLevel finds its level
    // through levelSelects.
    size_t count = 0;
    for (size_t i = 0; i < levels.size(); ++i)
        if (const auto* floors = FloorsOf(GetLevel(static_cast<int32_t>(i)).get())) count += floors->size();
    randoms.assign(count, nullptr);
    extraRandoms_.clear();
    // Each floor has its own generator, so the number of draws on one floor does not shift
    // another, and a resumed run reaches its floor's sequence without replaying the earlier ones.
    for (auto& r : randoms) r = std::make_shared<engine::SeededRandom>(master.Next());
    // Sums the floors of the finished levels. On floor 2 of level 3, after two levels of five
    // floors, the total is 5 + 5 + 2 = 12.
    int32_t total = 0;
    for (int32_t i = 0; i + 1 < save->curLevel && i < static_cast<int32_t>(levels.size()); ++i)
        if (const auto* floors = FloorsOf(GetLevel(i).get())) total += static_cast<int32_t>(floors->size());
    save->totalFloor = total + save->curFloor;
}

// Counts down once for each room that reports ready, and only the last one goes on. The first
// floor then sets up the player, while later floors go straight to the source room.
void GameManager::InitedRoom() {
    --initingRooms;
    if (initingRooms > 0) return;
    curX = sourcePoint.x;
    curY = sourcePoint.y;
    if (init.done) StartCoroutine(DelayEnterSourceRoom());
    else InitPlayer();
}

// The base attributes are set before OnReady and Load, so the saved state is loaded onto a player
// that already has them. Bullets, shield and the restored skill follow once the save is in.
void GameManager::InitPlayer() {
    engine::Log::Info("initing player...");
    auto* p = dynamic_cast<PlayerController*>(player.get());
    if (p) {
        InitializeMonsters();
        const PlayerController::GrowInfo grow = p->GetInitGrowInfo();
        const auto& att = GameSetting::instance()->attSetting;
        const bool simulated = save->mode == 2;
        const int32_t b = att.baseAtt;
        // bonus is in thousandths for each point above the base b. With b 10, value 15, bonus 20,
        // init 100 and unit 2, the product is 100, the scaled value 1100 * 100 / 1000 = 110, and
        // the result 110 - 20 = 90. Simulated runs use initH and unitH.
        const auto base = [&](const GameSetting::AttSetting::IntProperty& prop, int32_t value) {
            const int32_t product = prop.bonus * (value - b);
            const float scaled = (static_cast<float>(product) + 1000.0f) * static_cast<float>(simulated ? prop.initH : prop.init) / 1000.0f;
            return static_cast<int32_t>(std::floor(scaled)) - (simulated ? prop.unitH : prop.unit) * b;
        };
        p->health.Attribute(base(att.health, grow.health));
        p->damage.Attribute(base(att.damage, grow.damage));
        p->bullet.Attribute(base(att.bullet, grow.bullet));
        p->shield.Attribute(base(att.shield, grow.shield));
        p->SetType(MonsterController::Type::Default, true);
        p->SetStand(MonsterController::Stand::Help, true);
        p->OnReady();
        p->Load(*save);
        if (save->disablePlayerRecover) p->healthRate.Attribute(0.0f);
        p->LoadAllBullet();
        p->Shield(true);
        p->Wait();
        // Applied last, on the finished player, and cleared so that a later set-up does not apply
        // it again.
        if (restoreSkill) {
            Skill::ApplySkill(restoreSkill, p, nullptr, p->transform()->position());
            restoreSkill = nullptr;
        }
    }
    InitUI();
}

void GameManager::InitializeMonsters() {
    auto* p = dynamic_cast<PlayerController*>(player.get());
    if (!p) return;
    for (size_t i = 0; i < p->monsters.size(); ++i) {
        MonsterSlot* slot = p->monsters[i].get();
        Monster* monster = slot ? slot->monster.get() : nullptr;
        if (!monster) continue;
        p->CreateHeadRendererForMonster(slot, monster, static_cast<int32_t>(i));
    }
}

void GameManager::InitUI() {
    engine::Log::Info("initing ui...");
    if (GameUI* ui = GameUI::instance()) {
        if (auto* p = dynamic_cast<PlayerController*>(player.get())) ui->SetCoinCount(p->coin);
        ui->Dirty();
    }
    // Both handlers ignore their argument and read the stored options, so calling them here puts
    // those options in force for the new run.
    OnFixJoystickValueChanges();
    OnIndependentInteractiveButtonValueChanges();
    Inited();
}

void GameManager::OnFixJoystickValueChanges(bool) {
    auto* p = dynamic_cast<PlayerController*>(player.get());
    GameInput* input = p ? p->gameInput.get() : nullptr;
    if (!input || !input->joystick) return;
    // Mode 0 and runs without a data manager keep the joystick free whatever the option says. The
    // move icon shows only while it is free.
    const bool fixed = save->mode > 0 && data && data->data->config.fixMovementJoystick;
    input->joystick->fix(fixed);
    if (engine::GameObject* icon = input->moveIcon.get()) icon->SetActive(!fixed);
}

void GameManager::OnIndependentInteractiveButtonValueChanges(bool) {
    auto* p = dynamic_cast<PlayerController*>(player.get());
    GameInput* input = p ? p->gameInput.get() : nullptr;
    engine::GameObject* button = input ? input->interactButton.get() : nullptr;
    if (button) button->SetActive(save->mode > 0 && data && data->data->config.independentInteractiveButton);
}

void GameManager::Inited() {
    engine::Log::Info("inited!");
    // The set-up's checkpoint: a run killed from here on is resumed as set up.
    BackupGameSave(nullptr);
    // The routine waits before it enters the room, so the lines below have run by then: the player
    // is active and init.done is set.
    StartCoroutine(DelayEnterSourceRoom());
    if (player) player->gameObject()->SetActive(true);
    // The clock starts only now, which keeps the set-up out of the play time.
    gameStartTime = engine::Time::time();
    init.done = true;
}

engine::Routine GameManager::DelayEnterSourceRoom() {
    co_await engine::WaitForSeconds{0.0f};
    EnterSourceRoom();
    // Lifts the overlay that the floor, level and new-game transits left up by returning false.
    // When no overlay is showing there is nothing to finish.
    if (TransitUI* overlay = TransitUI::instance())
        if (overlay->gameObject()->activeInHierarchy()) overlay->Done();
}

void GameManager::BackupGameSave(std::function<void()> callback, std::function<void()> onFailed) {
    // Mode 0 is not stored, yet the callback runs, so callers such as ReviveGame go on as usual.
    if (save->mode == 0) {
        if (callback) callback();
        return;
    }
    // The player's state is written into the save before it is handed to either store.
    if (auto* p = dynamic_cast<PlayerController*>(player.get())) p->Save(*save);
    if (data) {
        const engine::Ref<GameManager> self(this);
        data->BackupGameSave(
            save,
            [self, callback] {
                if (GameManager* run = self.get()) ++run->checkpointsWritten;
                if (callback) callback();
            },
            onFailed);
        return;
    }
    // The cache shares the object with save instead of copying it, so later changes to the run
    // show in both. This way cannot fail, and onFailed is not called.
    cache = save;
    if (callback) callback();
}

// --- generators ---

int32_t GameManager::CurrentRandomIndex() const {
    const auto& levels = GetLevelSetting().levels;
    // The position in randoms, counted just as InitRandoms counted. With five floors a level,
    // floor 3 of level 2 gives 5 + 3 - 1 = 7.
    int32_t before = 0;
    for (int32_t i = 0; i + 1 < save->curLevel && i < static_cast<int32_t>(levels.size()); ++i)
        if (const auto* floors = FloorsOf(GetLevel(i).get())) before += static_cast<int32_t>(floors->size());
    const auto* floors = save->curLevel >= 1 && save->curLevel <= static_cast<int32_t>(levels.size())
                             ? FloorsOf(GetLevel(save->curLevel - 1).get())
                             : nullptr;
    // A floor beyond the chosen level has no prepared generator, and GetCurrentRandom then derives
    // one.
    if (!floors || save->curFloor < 1 || save->curFloor > static_cast<int32_t>(floors->size())) return -1;
    return before + save->curFloor - 1;
}

std::shared_ptr<engine::SeededRandom> GameManager::GetCurrentRandom() {
    const int32_t index = CurrentRandomIndex();
    if (index >= 0 && index < static_cast<int32_t>(randoms.size()) && randoms[static_cast<size_t>(index)])
        return randoms[static_cast<size_t>(index)];
    // Floor 2 of level 4 has the key 4002. Keys stay distinct as long as a level has fewer than
    // 1000 floors.
    const int32_t key = save->curLevel * 1000 + save->curFloor;
    // The reference is to the map's own entry, so the generator is made once and later calls
    // continue its sequence instead of starting over.
    auto& extra = extraRandoms_[key];
    if (!extra) extra = std::make_shared<engine::SeededRandom>(DerivedSeed(save->seed, key));
    return extra;
}

// --- level and floor getters ---

const GameSetting::LevelSetting& GameManager::GetLevelSetting(int32_t mode) {
    return GameSetting::instance()->GetLevelSetting(mode);
}

// Before InitData has adopted a save, the settings of mode 1 are used.
const GameSetting::LevelSetting& GameManager::GetLevelSetting() const { return GetLevelSetting(save ? save->mode : 1); }

// idx counts levels from 0. The debug scenes come first, then the scenes fixed in the save, then
// the picks of InitRandoms. A list too short for idx is passed over for the next source; the
// picks, being last, are clamped instead.
int32_t GameManager::GetLevelSelectIdx(int32_t idx) const {
    const auto& levels = GetLevelSetting().levels;
    int32_t raw = 0;
    if (debug.enable && debug.scene && idx < static_cast<int32_t>(debug.scene->size()) && !debug.scene->empty())
        raw = (*debug.scene)[static_cast<size_t>(ClampIndex(idx, debug.scene->size()))];
    else if (save->scenes && idx < static_cast<int32_t>(save->scenes->size()) && !save->scenes->empty())
        raw = (*save->scenes)[static_cast<size_t>(ClampIndex(idx, save->scenes->size()))];
    else if (!levelSelects.empty())
        raw = levelSelects[static_cast<size_t>(ClampIndex(idx, levelSelects.size()))];
    else
        return 0;
    if (levels.empty()) return 0;
    const auto& slot = levels[static_cast<size_t>(ClampIndex(idx, levels.size()))];
    // The lists may name a candidate the level does not have, so the result is clamped to those it
    // has.
    return slot ? ClampIndex(raw, slot->selects.size()) : 0;
}

std::shared_ptr<GameSetting::Level> GameManager::GetLevel(int32_t idx) const {
    const auto& levels = GetLevelSetting().levels;
    if (levels.empty()) return nullptr;
    // An index past the end repeats the last level: with four levels, 9 gives the fourth.
    const auto& slot = levels[static_cast<size_t>(ClampIndex(idx, levels.size()))];
    if (!slot || slot->selects.empty()) return nullptr;
    const auto& select = slot->selects[static_cast<size_t>(GetLevelSelectIdx(idx))];
    return select ? select->level : nullptr;
}

// The pointer leads to the list inside the settings and is not the caller's to free. A curRank
// outside the ranks falls back to the nearest one.
const std::vector<AssetRef<FloorSetting>>* GameManager::FloorsOf(const GameSetting::Level* level) const {
    if (!level || level->ranks.empty()) return nullptr;
    const auto& rank = level->ranks[static_cast<size_t>(ClampIndex(save->curRank, level->ranks.size()))];
    return rank ? &rank->floors : nullptr;
}

const std::vector<AssetRef<FloorSetting>>* GameManager::GetCurrentFloorSettings() const {
    return FloorsOf(GetCurrentLevelSetting().get());
}

std::shared_ptr<FloorSetting> GameManager::GetCurrentFloorSetting() const {
    const auto* floors = GetCurrentFloorSettings();
    // Floors count from 1, so 0 or less has no setting. Past the end the last one repeats: floor 7
    // of a five-floor level uses the fifth setting, while its generator is still its own.
    if (!floors || floors->empty() || save->curFloor <= 0) return nullptr;
    return (*floors)[static_cast<size_t>(ClampIndex(save->curFloor - 1, floors->size()))].shared();
}

std::shared_ptr<GameSetting::Level::Boss> GameManager::GetLevelBoss() const {
    const auto level = GetCurrentLevelSetting();
    return level ? level->boss : nullptr;
}

std::shared_ptr<FloorSetting::Theme> GameManager::GetCurrentFloorTheme() const {
    const auto fs = GetCurrentFloorSetting();
    return fs ? fs->theme : nullptr;
}

const std::vector<GameSetting::Level::Room>* GameManager::GetCurrentRoomData() const {
    const auto level = GetCurrentLevelSetting();
    return level ? &level->rooms : nullptr;
}

// Writes one getter for each lottery that does not depend on a count. Each returns null when there
// is no current floor setting.
#define GAME_FLOOR_LOTTERY(Name, field)                                      \
    std::shared_ptr<RoomLotterySetting> GameManager::Name() const {        \
        const auto fs = GetCurrentFloorSetting();                            \
        return fs ? fs->field.shared() : nullptr;                            \
    }
GAME_FLOOR_LOTTERY(GetCurrentRoomLottery, room)
GAME_FLOOR_LOTTERY(GetCurrentChallengeRoomLottery, roomChallenge)
GAME_FLOOR_LOTTERY(GetCurrentShopRoomLottery, roomShop)
GAME_FLOOR_LOTTERY(GetCurrentSkillRoomLottery, roomSkill)
GAME_FLOOR_LOTTERY(GetCurrentBossRoomLottery, roomBoss)
GAME_FLOOR_LOTTERY(GetCurrentHiddenRoomLottery, roomHidden)
GAME_FLOOR_LOTTERY(GetCurrentPollutedRoomLottery, roomPolluted)
#undef GAME_FLOOR_LOTTERY

int32_t GameManager::DrawCount(float count) {
    // Rounds up with a chance equal to the fraction. For 2.25, n is 2 and a draw below 250 out of
    // 1000 makes it 3, so about one in four. A whole count draws nothing and leaves the floor's
    // generator where it was.
    int32_t n = static_cast<int32_t>(std::floor(count));
    if (count > static_cast<float>(n)) {
        const int32_t d = GetCurrentRandom()->Next(1000);
        if (d < static_cast<int32_t>(std::floor((count - static_cast<float>(n)) * 1000.0f))) ++n;
    }
    return n;
}

std::shared_ptr<RoomLotterySetting> GameManager::GetCurrentLuckRoomLottery() {
    const auto fs = GetCurrentFloorSetting();
    if (!fs || fs->roomLuck.empty()) return nullptr;
    // The first entry serves a count of 1, and a count of 0 shares it through the clamp. The count
    // may cost a draw, so an extra call can shift whatever the floor draws next.
    return fs->roomLuck[static_cast<size_t>(ClampIndex(DrawCount(GetGrowMonCount()) - 1, fs->roomLuck.size()))].shared();
}

std::shared_ptr<RoomLotterySetting> GameManager::GetCurrentGrowRoomLottery() {
    const auto fs = GetCurrentFloorSetting();
    if (!fs || fs->roomGrow.empty()) return nullptr;
    // Indexed like the luck rooms, but by the growAbs count.
    return fs->roomGrow[static_cast<size_t>(ClampIndex(DrawCount(GetGrowAbsCount()) - 1, fs->roomGrow.size()))].shared();
}

std::shared_ptr<RoomLotterySetting> GameManager::GetCurrentMeetRoomLottery() {
    const auto fs = GetCurrentFloorSetting();
    if (!fs || fs->roomMeet.empty()) return nullptr;
    // Here the count itself is the index, so the first entry is for a count of 0 and the second
    // for 1.
    return fs->roomMeet[static_cast<size_t>(ClampIndex(DrawCount(GetGrowMonCount()), fs->roomMeet.size()))].shared();
}

std::shared_ptr<LotterySetting> GameManager::GetCurrentGuideLottery() const {
    const auto fs = GetCurrentFloorSetting();
    if (!fs || fs->guides.empty()) return nullptr;
    // The highest total floor counts from 1, hence the step down. Without a data manager, 98 ends
    // at the last guide of any list of up to 99.
    const int32_t m = data ? data->GetMaxTotalFloor() - 1 : 98;
    return fs->guides[static_cast<size_t>(ClampIndex(m, fs->guides.size()))].shared();
}

namespace {
// The player's own sum of the tag when it carries the tag (a resumed run's
// saved tags count while they stand in), else the run's global sum.
float TagSum(GameManager& run, const std::string& tag) {
    // The result is the player's sum or the run's, never the two added. While temporarilyTags is
    // set, it alone decides whether the player carries the tag.
    if (auto* p = dynamic_cast<PlayerController*>(run.player.get())) {
        const bool carried =
            p->temporarilyTags ? std::any_of(p->temporarilyTags->begin(), p->temporarilyTags->end(),
                                             [&](const auto& entry) { return entry.first == tag; })
                               : p->HasAbilityTag(tag);
        if (carried) return static_cast<float>(p->GetAbilityTagSum(tag, false));
    }
    return static_cast<float>(run.GetGlobalTagSum(tag));
}
} // namespace

// The sum may have a fraction, which DrawCount turns into a chance of one more.
float GameManager::GetGrowAbsCount() { return save->growAbsCount + TagSum(*this, "NumOfGrowAb"); }

float GameManager::GetGrowMonCount() { return save->growMonCount + TagSum(*this, "NumOfGrowMon"); }

} // namespace game
