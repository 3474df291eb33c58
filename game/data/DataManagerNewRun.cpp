// A new run save built from the account: the team, its hearts, the starting
// abilities and run factors, the run configuration, the ciphertext puzzle
// drawn from the run's own generator, and the lottery pools.
#include <algorithm>
#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/core/SeededRandom.h"
#include "game/common/ClampedSum.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/settings/GameModel.h"
#include "game/settings/GameSetting.h"

namespace game {

namespace {

using RunSave = GameData::Save;
using CipherType = GameSettingActorTypes::CiphertextSetting::Ciphertext::Type;

constexpr auto kAllTriggers = MonsterControllerTypes::LearnTrigger::All;
// The number of riddles in a run. Each takes a different first ciphertext, so CheckNewRunSettings
// demands at least this many.
constexpr int32_t kCiphertextConfigs = 10;

// A slot's id is the ability's index in the settings plus one, so index 0 is stored as 1. A null
// ability, or one the settings give a negative index, adds no slot.
void AddSlot(RunSave& save, const Settings::AbilitySetting* ability, bool init, const GameSetting& setting) {
    const int index = ability ? setting.GetAbilityIndex(ability) : -1;
    if (index < 0) return;
    save.slots.emplace_back(index + 1, init, kAllTriggers, std::make_shared<TaskData>());
}

// Undoes the plus one of AddSlot. The bare pointer owns nothing, so it must not outlive the
// settings it came from.
const Settings::AbilitySetting* AbilityOfSlot(const RunSave::Ability& slot, const GameSetting& setting) {
    const auto ability = setting.GetAbility(slot.id - 1);
    return ability.get();
}

// The species' own ability as a starting slot, with its effects' tags.
void AddSpeciesAbility(RunSave& save, int32_t speciesId, const GameSetting& setting) {
    const MonsterFacts* species = MonsterBook::Of(speciesId);
    const Settings::AbilitySetting* ability = species ? species->ability.get() : nullptr;
    if (!ability) return;
    AddSlot(save, ability, true, setting);
    // Tags are appended without looking for duplicates, so a leader and member of the same species
    // put theirs in twice.
    for (const auto& effect : ability->effects)
        if (effect)
            for (const auto& tag : effect->tag)
                if (tag) save.globalTags.push_back(*tag);
}

// One recovered heart point spent on the run, in the owned record and in the
// run's copy of it; the bed is drawn again when it holds nobody.
void SpendHeart(DataManager& store, RunSave& save, MonsterData::MyMonster* mine, MonsterData::Monster* copy) {
    // Negative loyalty counts up towards zero, one point a run: -3 becomes -2. At zero or above,
    // or with a Perfect heart, nothing is spent, but the bed check and the restart ban below still
    // apply.
    if (!mine) return;
    MonsterData::Monster& m = mine->monster;
    if (DataManager::GetMonsterHeartType(m.id, m.intimacy, m.loyalty) != DataManager::HeartType::Perfect &&
        m.loyalty < 0) {
        m.loyalty = ClampedSum(m.loyalty, 1);
        // The run's copy was made before this call, so it has to be given the new value as well.
        if (copy) copy->loyalty = m.loyalty;
    }
    MonsterData& team = store.data->monster;
    if (team.sleep <= 0) {
        // Kept so that listeners hear of the bed only when its holder really changes; the sleep
        // time is restarted either way.
        const int32_t before = team.sleep;
        team.sleep = store.NextSleepMonster();
        store.data->lastSummarizeSleepTime = DataManager::GetTimeStamp();
        if (team.sleep != before) {
            store.onSleepMonsterChanges.Invoke();
            store.OnSleepMonsterChanges();
        }
    }
    save.disableRestart = true;
}

// The selection getters return const pointers, while SpendHeart has to write to the record. The
// distance from the start of the list gives the index, and through it the writable element.
MonsterData::MyMonster* Owned(DataManager& store, const MonsterData::MyMonster* found) {
    if (!found) return nullptr;
    auto& owned = store.data->monster.monsters;
    const auto at = found - owned.data();
    return at >= 0 && at < static_cast<std::ptrdiff_t>(owned.size()) ? &owned[static_cast<size_t>(at)] : nullptr;
}

// Takes one number from the generator and maps it by remainder: 17 on a list of five picks entry
// 2. The list must not be empty, since its size is the divisor.
int32_t DrawFrom(engine::SeededRandom& random, const std::vector<int32_t>& list) {
    return list[static_cast<size_t>(random.Next() % static_cast<int>(list.size()))];
}

// One of the list, none of those already in the config.
int32_t DrawExcept(engine::SeededRandom& random, const std::vector<int32_t>& list, const std::vector<int32_t>& taken) {
    // The taken entries are filtered out first instead of drawing again on a clash, so the
    // generator advances by exactly one step.
    std::vector<int32_t> left;
    for (const int32_t i : list)
        if (std::find(taken.begin(), taken.end(), i) == taken.end()) left.push_back(i);
    if (left.empty()) throw std::runtime_error("the ciphertexts cannot make a riddle of three");
    return DrawFrom(random, left);
}

} // namespace

// Checks up front what the riddle step relies on: enough ciphertexts for distinct first picks, and
// at least one of each type, so that DrawFrom is not handed an empty positive or negative list.
void DataManager::CheckNewRunSettings(const GameSetting& setting) {
    const auto& texts = setting.ciphertextSetting.ciphertexts;
    if (texts.size() < static_cast<size_t>(kCiphertextConfigs))
        throw std::runtime_error("a new run needs at least " + std::to_string(kCiphertextConfigs) + " ciphertexts, " +
                                 std::to_string(texts.size()) + " are set");
    for (const CipherType type : {CipherType::Negative, CipherType::Balanced, CipherType::Positive}) {
        const bool found = std::any_of(texts.begin(), texts.end(), [type](const auto& c) { return c && c->type == type; });
        if (!found)
            throw std::runtime_error(std::string("a new run needs a ciphertext of type ") +
                                     std::string(EnumTraits<CipherType>::Name(type)));
    }
}

// Builds the save in a fixed order, as later steps read what earlier ones filled in. The account
// may be null. When it is given and the mode is not 0, it is changed too: hearts are spent and the
// bed may get a new sleeper.
std::shared_ptr<GameData::Save> DataManager::NewGameSave(const StartGameReq& req, DataManager* data, int32_t seed,
                                                         int32_t level, int32_t floor) {
    const auto setting = GameSetting::instance();
    if (!setting) throw std::runtime_error("no settings for a new run");
    // A run without an account in a mode other than 0. It gets its own seed, and pools that span
    // the whole settings.
    const bool developer = !data && req.mode != 0;
    CheckNewRunSettings(*setting);
    const GameSetting::LevelSetting& levels = setting->GetLevelSetting(req.mode);

    // 1. the team
    MonsterData::MyMonster* leader = nullptr;
    MonsterData::MyMonster* member = nullptr;
    if (data) {
        // Mode 2 is led by the team's leader and may bring a member; the other modes use the
        // selected monster. Only mode 0 can go on without one, because it plays a fixed species.
        leader = Owned(*data, req.mode == 2 ? data->GetSelectLeader() : data->GetSelectMonster());
        if (req.mode == 2) member = Owned(*data, data->GetSelectMember());
        if (!leader && req.mode != 0) throw std::runtime_error("no monster to lead the run");
    }
    // 0 stands for no member, and the steps below test for that.
    const int32_t memberId = member && member->monster.id > 0 ? member->monster.id : 0;

    // 2. basics
    auto save = std::make_shared<RunSave>();
    save->mode = req.mode;
    save->score = 0;
    save->curLevel = 1;
    save->curFloor = 1;
    // The starting place is taken over only when both numbers are at least 1; level 3 with floor 0
    // still starts at level 1, floor 1.
    if (level >= 1 && floor >= 1) {
        save->curLevel = level;
        save->curFloor = floor;
    }
    save->totalFloor = save->curFloor;
    save->bullet = -1;
    save->medal = 0;
    save->saveTimes = levels.saveTimes;
    save->reviveTimes = levels.reviveTimes;
    // Not final: SpendHeart in step 4 also sets this, so an account's run in any mode but 0 ends
    // up with restart disabled.
    save->disableRestart = req.mode == 2;
    save->seed = data ? data->data->seed : 0;
    // A given seed replaces the account's. Seed 42 is used as it is and -1 asks for a random one.
    // 0 keeps the account's seed, but in a developer run it also means random.
    if (developer || seed != 0) save->seed = seed >= 1 ? seed : engine::Random::Range(0, 2147483647);
    // Seeded from the value kept in the save, so the same seed and the same ciphertext settings
    // give the same riddles.
    engine::SeededRandom random(save->seed);
    save->availableScenes.clear();

    // 3. the monsters: the leader's own record, not a copy
    if (req.mode == 0 || !leader) {
        save->player = std::make_shared<MonsterData::Monster>();
        save->player->id = 1;
    } else {
        // The run plays on copies of the owned records. Changes that must reach the account have
        // to be written to both, as SpendHeart does with loyalty.
        save->player = std::make_shared<MonsterData::Monster>(leader->monster);
        if (req.mode == 2 && member) save->friend_ = std::make_shared<MonsterData::Monster>(member->monster);
    }
    const int32_t playerId = save->player->id;

    // 4. hearts
    if (data && req.mode != 0) {
        SpendHeart(*data, *save, leader, save->player.get());
        if (member) SpendHeart(*data, *save, member, save->friend_.get());
    }

    // 5. starting abilities
    save->monsters = std::vector<RunSave::Monster>{};
    save->fighting = 0;
    save->slots.clear();
    // The leader's ability goes in before the member's. Step 7 reads the slots in this order and
    // lets the first configuration decide several values.
    AddSpeciesAbility(*save, playerId, *setting);
    if (memberId > 0) AddSpeciesAbility(*save, memberId, *setting);

    // 6. run factors
    std::vector<int32_t> excluded;
    for (const RunSave::Ability& slot : save->slots)
        if (const auto* ability = AbilityOfSlot(slot, *setting))
            for (const auto& effect : ability->effects)
                if (effect)
                    for (const auto& config : effect->runConfig)
                        if (config) excluded.insert(excluded.end(), config->excludeRunFactors.begin(),
                                                    config->excludeRunFactors.end());
    save->runFactors = req.runFactors;
    // Without a simulated-battle setting the list is empty, and a requested factor then fails the
    // check below.
    const auto& factors = setting->simulateBattleSetting ? setting->simulateBattleSetting->factors
                                                         : std::vector<std::shared_ptr<SimulateBattleConfig::PlanetFactor>>{};
    for (const RunSave::RunFactor& f : save->runFactors) {
        if (f.idx < 0 || f.idx >= static_cast<int32_t>(factors.size()) || !factors[static_cast<size_t>(f.idx)])
            throw std::runtime_error("run factor " + std::to_string(f.idx) + " is not in the settings");
        if (f.num < 1) throw std::runtime_error("run factor " + std::to_string(f.idx) + " has no stack");
        const auto& factor = *factors[static_cast<size_t>(f.idx)];
        // The score is added before the exclusion test, so an excluded factor still counts: a
        // score of 5 stacked 3 times adds 15. The product is taken in 64 bits to keep it from
        // overflowing.
        save->score = ClampedSum(save->score, static_cast<int64_t>(factor.score) * f.num);
        if (factor.ability.empty() || std::find(excluded.begin(), excluded.end(), f.idx) != excluded.end()) continue;
        // The stack size picks the ability: one stack takes entry 0, and a stack beyond the list
        // takes the last. With three abilities, 5 stacks take entry 2.
        const size_t at = static_cast<size_t>(std::clamp(f.num - 1, 0, static_cast<int32_t>(factor.ability.size()) - 1));
        AddSlot(*save, factor.ability[at].get(), true, *setting);
    }

    // 7. the run configuration of the initial abilities
    std::vector<const Settings::AbilitySetting::Effect::RunConfig*> configs;
    for (const RunSave::Ability& slot : save->slots)
        if (slot.init)
            if (const auto* ability = AbilityOfSlot(slot, *setting))
                for (const auto& effect : ability->effects)
                    if (effect)
                        for (const auto& config : effect->runConfig)
                            if (config) configs.push_back(config.get());
    save->curRank = 2;
    save->enableGrowAtOddFloor = save->enableLuck = save->enableSkill = true;
    if (!configs.empty()) {
        // The first configuration alone decides the starting monster, the record, the scenes and
        // the clear rewards. The loop below combines the rest from all of them.
        const auto& c = *configs.front();
        // A configured species replaces the player's and appears in its base look, 0. Without one,
        // the player's own species and variation are used.
        save->monsters->push_back({c.mon >= 1 ? c.mon : playerId, c.mon >= 1 ? 0 : save->player->variation});
        save->record = c.record;
        save->scenes = c.scenes;
        for (const auto* config : configs) {
            // The flags are joined with or, so one configuration is enough to set a flag and a
            // later one cannot clear it.
            save->disablePlayerShoot = save->disablePlayerShoot || config->disablePlayerShoot;
            save->disablePlayerBullet = save->disablePlayerBullet || config->disablePlayerBullet;
            save->disablePlayerRecover = save->disablePlayerRecover || config->disablePlayerRecover;
            save->disablePlayerMoveInBattle = save->disablePlayerMoveInBattle || config->disablePlayerMoveInBattle;
            save->simulateBattleRequireClearCreationRealm =
                save->simulateBattleRequireClearCreationRealm || config->simulateBattleRequireClearCreationRealm;
            for (const auto& tag : config->globalTags)
                if (tag) save->globalTags.push_back(*tag);
            for (const auto& bonus : config->monLotteryBonus)
                if (bonus) save->monLotteryBonus.push_back(*bonus);
            save->forceVariations.insert(save->forceVariations.end(), config->forceVariations.begin(),
                                         config->forceVariations.end());
            save->theme.Merge(config->theme.get());
        }
        save->clearMedalReward = c.clearMedalReward;
        save->clearGeneReward = c.clearGeneReward;
    } else {
        save->monsters->push_back({playerId, save->player->variation});
        save->record = req.mode == 0 ? "?" : "";
        save->scenes.reset();
        save->monLotteryBonus.clear();
        save->forceVariations.clear();
        save->clearMedalReward = 0;
        save->clearGeneReward = 0;
    }

    // 8, 9. purse and the second member
    save->coin = 10;
    save->bomb = 0;
    // Added after the player's entry in either branch above, which keeps the member second in the
    // list.
    if (memberId > 0) save->monsters->push_back({memberId, save->friend_ ? save->friend_->variation : 0});

    // 11. the floors to a clear
    save->clearTotalFloor = req.mode == 0 ? 3 : 15;

    // 12. the ciphertext riddles: only the first of each config is unique
    save->ciphertext = -1;
    const auto& texts = setting->ciphertextSetting.ciphertexts;
    std::vector<int32_t> remaining, positive, balanced, negative;
    for (int32_t i = 0; i < static_cast<int32_t>(texts.size()); ++i) {
        remaining.push_back(i);
        // An empty entry counts as Balanced, here and again when a first pick's type is read.
        const CipherType type = texts[static_cast<size_t>(i)] ? texts[static_cast<size_t>(i)]->type : CipherType::Balanced;
        (type == CipherType::Positive ? positive : type == CipherType::Negative ? negative : balanced).push_back(i);
    }
    // Draws go by position, so the order of these three groups is part of the result: changing it
    // would give the same seed different riddles.
    std::vector<int32_t> byType = positive;
    byType.insert(byType.end(), balanced.begin(), balanced.end());
    byType.insert(byType.end(), negative.begin(), negative.end());
    for (int32_t v = 0; v < kCiphertextConfigs; ++v) {
        // There are at least ten texts and each pass removes one, so the list still holds an entry
        // on the tenth pass and the remainder is defined.
        const size_t at = static_cast<size_t>(random.Next() % static_cast<int>(remaining.size()));
        const int32_t first = remaining[at];
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(at));
        RunSave::Ciphertexts::Config config;
        config.variation = v;
        config.ciphertexts = {first};
        const CipherType type = texts[static_cast<size_t>(first)] ? texts[static_cast<size_t>(first)]->type
                                                                   : CipherType::Balanced;
        // Whatever the first pick is, the riddle ends up with three different texts, among them a
        // positive and a negative. A Positive first gets a negative, then one more from the rest:
        // after 4 and 7, the third is neither 4 nor 7.
        if (type == CipherType::Positive) {
            config.ciphertexts.push_back(DrawFrom(random, negative));
            config.ciphertexts.push_back(DrawExcept(random, byType, config.ciphertexts));
        } else if (type == CipherType::Negative) {
            config.ciphertexts.push_back(DrawFrom(random, positive));
            config.ciphertexts.push_back(DrawExcept(random, byType, config.ciphertexts));
        } else {
            // A Balanced first needs no exclusion, since the three picks come from three separate
            // groups.
            config.ciphertexts.push_back(DrawFrom(random, positive));
            config.ciphertexts.push_back(DrawFrom(random, negative));
        }
        // This draw comes from the same generator, so it also shifts the numbers the next riddle
        // gets.
        config.realorder = random.Next(static_cast<int>(config.ciphertexts.size()));
        save->ciphertexts.configs.push_back(std::move(config));
    }

    // 13. the lottery pools
    save->pools.monsters = std::vector<int32_t>{};
    save->pools.abilities = std::vector<int32_t>{};
    save->pools.newAbilities = std::vector<int32_t>{};
    save->pools.lockedAbilities = std::vector<int32_t>{};
    if (data) {
        const UserData& user = *data->data;
        for (const auto& [key, info] : user.collect.infos)
            if (info.status == CollectData::Info::Status::Unlocked) save->pools.monsters->push_back(std::stoi(key));
        for (const auto& [key, ability] : user.collect.abCollects)
            if (ability.status == CollectData::Ability::Status::Unlocked) save->pools.abilities->push_back(std::stoi(key));
        // Offers the abilities that can still be discovered through a species' own ability,
        // leaving out those marked must.
        const auto discoverable = [&](int32_t speciesId) {
            const MonsterFacts* species = MonsterBook::Of(speciesId);
            if (!species || !species->ability) return;
            for (const auto& a : data->SearchUndiscoveredAbilitiesCanDiscover(species->ability.get()))
                if (!a.must) save->pools.newAbilities->push_back(a.id);
        };
        discoverable(playerId);
        if (req.mode == 2 && memberId > 0) discoverable(memberId);
        for (const std::string& text : user.lockedAbilities) {
            try {
                size_t used = 0;
                const int value = std::stoi(text, &used);
                // The whole text has to be a number; "12a" is skipped and not read as 12.
                if (used == text.size()) save->pools.lockedAbilities->push_back(value);
            } catch (const std::exception&) {
                // a locked entry that is not a number locks nothing
            }
        }
    } else if (developer) {
        // Species ids count from one and ability indexes from zero: three of each give 1, 2, 3 and
        // 0, 1, 2.
        for (int32_t id = 1; id <= static_cast<int32_t>(setting->monsterMap.size()); ++id) save->pools.monsters->push_back(id);
        for (int32_t i = 0; i < static_cast<int32_t>(setting->abilityMap.size()); ++i) save->pools.abilities->push_back(i);
    }

    // 14, 15. growth counts and the discovery chance
    save->growMonCount = !save->pools.monsters->empty() && data ? data->GetPlayerGrowMonCount() : 0.0f;
    // No unlocked ability gives 0. Otherwise the account supplies the value, and a run without an
    // account takes 1.
    save->growAbsCount = save->pools.abilities->empty() ? 0.0f : data ? data->GetPlayerGrowAbsCount() : 1.0f;
    if (developer) {
        // A developer run without an account reads the curves at the counts of the whole settings.
        save->growMonCount = levels.growMonCountCurve.Evaluate(static_cast<float>(save->pools.monsters->size()));
        save->growAbsCount = 1.0f;
    }
    const auto& disProb = setting->newAbsDisProb;
    const auto newCount = static_cast<int32_t>(save->pools.newAbilities->size());
    // The number of new abilities is the index into the table, with the last entry serving larger
    // counts. With four entries, 2 abilities read entry 2 and 9 read entry 3; none at all gives 0.
    save->newAbDisProb = newCount > 0 && !disProb.empty()
                             ? disProb[static_cast<size_t>(std::min(newCount, static_cast<int32_t>(disProb.size()) - 1))]
                             : 0;
    save->continueDiscoverHiddenRoom = 0;

    // 16. the creation realm's key
    save->creationRealmPersist = data && data->IsTaskOfTypeAchieved(39, MonsterStart::Task::Type::KEY_OF_CREATION_REALM);
    // 17. analytics: no analytics service is connected yet, so nothing is sent.
    return save;
}

} // namespace game
