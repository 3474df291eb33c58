#include "game/dungeon/MonsterGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "engine/bt/BoxedValue.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SeededRandom.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/projectiles/MainBullet.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SkillSetting.h"
#include "game/settings/SummonInfo.h"

namespace game {

namespace {

using Stand = MonsterControllerTypes::Stand;

int32_t ClampIndex(int32_t i, size_t count) {
    return std::clamp(i, 0, static_cast<int32_t>(count) - 1);
}

// (offset + 1000) x value / 1000, rounded down: per-mille offsets of whole stats.
int32_t PerMille(int32_t offset, int32_t value) {
    const int64_t product = (static_cast<int64_t>(offset) + 1000) * value;
    int64_t q = product / 1000;
    if (product % 1000 != 0 && product < 0) --q;
    return static_cast<int32_t>(q);
}

float PerMille(float offset, float value) { return (offset + 1000.0f) * value / 1000.0f; }

// An absolute recipe names the four base stats outright.
void SetAbsoluteStats(MonsterController* c, const MonsterLotterySetting::Select& select) {
    c->health.Attribute(select.health);
    c->damage.Attribute(select.damage);
    c->attackSpeed.Attribute(select.attackSpeed);
    c->moveSpeed.Attribute(select.moveSpeed);
}

const GameSetting::LevelSetting& LevelSettingOfRun() {
    if (const GameManager* run = GameManager::instance()) return run->GetLevelSetting();
    return GameSetting::instance()->levelSetting;
}

int32_t TotalFloorOfRun() {
    const GameManager* run = GameManager::instance();
    return run && run->save ? run->save->totalFloor : 0;
}

int32_t RunMode() {
    const GameManager* run = GameManager::instance();
    return run && run->save ? run->save->mode : 1;
}

// The run's list of forced colour variations: the run save keeps none yet.
const std::vector<int32_t>& ForceVariations() {
    static const std::vector<int32_t> none;
    return none;
}

// A room's named lottery bonus: rooms carry no bonuses yet.
int32_t RoomBonus(const Room* room, const std::string& name) {
    if (!room || name.empty()) return 0;
    return 0;
}

// The player's ability tag sum, 0 without a player.
int32_t PlayerTagSum(const std::string& name) {
    if (name.empty()) return 0;
    const GameManager* run = GameManager::instance();
    MonsterController* player = run ? run->player.get() : nullptr;
    return player ? player->GetAbilityTagSum(name, false) : 0;
}

// The colour variations a species template declares: for each, whether it
// brings a shot of its own. Read from the template's description, since the
// draw must know them before anything is built.
std::vector<bool> TemplateVariations(const engine::Template& species) {
    std::vector<bool> variations;
    const engine::JsonValue& root = species.description();
    const auto components = root.find("components");
    if (components == root.end() || !components->is_array()) return variations;
    for (const engine::JsonValue& c : *components) {
        if (!c.is_object() || c.value("$type", std::string()) != "Monster") continue;
        const auto list = c.find("variations");
        if (list == c.end() || !list->is_array()) return variations;
        for (const engine::JsonValue& v : *list) {
            const auto bullet = v.is_object() ? v.find("bullet") : v.end();
            variations.push_back(v.is_object() && bullet != v.end() && !bullet->is_null());
        }
        return variations;
    }
    return variations;
}

// A live, inactive copy of a shot template under the model, serving as its
// main shot template; the first MainBullet in it.
MainBullet* ShotFromTemplate(Monster* m, const engine::Template& shot) {
    engine::GameObject* copy = engine::Instantiate(shot, m->transform(), false);
    if (!copy) return nullptr;
    copy->SetActive(false);
    MainBullet* found = copy->GetComponentInChildren<MainBullet>(true);
    if (!found) engine::DestroyImmediate(copy);
    return found;
}

} // namespace

// --- weighted pick ---

int MonsterGenerator::RandomSelect(LotterySelectType type, const std::vector<int32_t>& weights,
                                   engine::SeededRandom* seeded) {
    const std::span<const int32_t> span(weights.data(), weights.size());
    if (!UsesSeed(type))
        return LotteryPick(type, span, [](int min, int max) { return engine::Random::Range(min, max); });
    std::shared_ptr<engine::SeededRandom> floorRandom;
    if (!seeded) {
        if (GameManager* run = GameManager::instance()) floorRandom = run->GetCurrentRandom();
        else floorRandom = std::make_shared<engine::SeededRandom>(engine::Random::Range(0, 0x7fffffff));
        seeded = floorRandom.get();
    }
    return LotteryPick(type, span, [seeded](int min, int max) { return seeded->Next(min, max); });
}

// --- monster draws ---

Monster* MonsterGenerator::GenerateMonster(const LotteryPtr& lottery, int32_t floor, int32_t level, Room* room,
                                           bool join, bool nested) {
    if (!lottery) return nullptr;
    std::vector<int32_t> weights;
    for (const Select& s : lottery->selects) weights.push_back(s.probability);
    const int k = RandomSelect(lottery->selectType, weights);
    if (k < 0) return nullptr;
    const Select& sel = lottery->selects[static_cast<size_t>(k)];
    const bool join2 = sel.skillSelect.join;

    // A redirect draws from another lottery and hands the result to this recipe.
    const auto redirect = [&](const AssetRef<MonsterLotterySetting>& inner, bool modify) {
        return ModifyMonster(modify, GenerateMonster(inner.shared(), floor, level, room, join2, true), sel, lottery);
    };
    if (nested) {
        if (sel.harderLottery && RunMode() == 2) return redirect(sel.harderLottery, false);
        if (!sel.levelLottery.empty())
            return redirect(sel.levelLottery[static_cast<size_t>(ClampIndex(level, sel.levelLottery.size()))], false);
        if (!sel.floorLottery.empty() && floor >= 1)
            return redirect(sel.floorLottery[static_cast<size_t>(ClampIndex(floor - 1, sel.floorLottery.size()))],
                            false);
        if (!sel.probabilityLottery.empty()) {
            std::vector<int32_t> chances;
            for (const Select::ProbabilityLottery& p : sel.probabilityLottery) {
                // Discovery and run-configuration bonuses need the run's global
                // tags, which it does not keep yet: they count 0.
                chances.push_back(p.probability + PlayerTagSum(p.tagBonusName) + RoomBonus(room, p.roomBonusName));
            }
            const int picked = RandomSelect(LotterySelectType::PriorityReverseUseSeed, chances);
            if (picked >= 0) return redirect(sel.probabilityLottery[static_cast<size_t>(picked)].lottery, false);
        }
        if (sel.lottery) return redirect(sel.lottery, true);
    }

    // The species template.
    const bool joining = join || sel.skillSelect.join;
    std::vector<int32_t> templateWeights;
    std::vector<size_t> templateIndex;
    for (size_t i = 0; i < sel.monSelect.items.size(); ++i) {
        const auto& item = sel.monSelect.items[i];
        if (joining && !CanDrop(item.template_.get())) continue;
        templateWeights.push_back(item.probability);
        templateIndex.push_back(i);
    }
    const int t = RandomSelect(sel.monSelect.type, templateWeights);
    const engine::Template* species =
        t >= 0 ? sel.monSelect.items[templateIndex[static_cast<size_t>(t)]].template_.get() : nullptr;
    if (!species) {
        return ModifyMonster(false, GenerateMonster(sel.defaultLottery.shared(), floor, level, room, false, true), sel,
                             lottery);
    }

    const auto setting = GameSetting::instance();
    std::vector<AbilityEntry> abilities = sel.abilitySelect.abilities;
    const std::vector<int32_t>& bonus = LevelSettingOfRun().baseVariationBonus;
    int32_t variation = -1;
    bool forced = false;
    bool rewardsOff = false;
    float damageFactor = -1.0f;

    if (sel.stand == Stand::Harm && !ForceVariations().empty()) {
        const auto& forceList = ForceVariations();
        const auto random = GameManager::instance() ? GameManager::instance()->GetCurrentRandom() : nullptr;
        const int r = random ? random->Next(0, static_cast<int>(forceList.size())) : 0;
        variation = forceList[static_cast<size_t>(r)];
        forced = true;
    }

    // Colour variations: a group, then a variation number in it.
    const auto& groups = sel.variationSelect.variations;
    if (!groups.empty()) {
        std::vector<int32_t> groupWeights;
        for (const auto& group : groups) {
            int32_t w = group.probability;
            if (!bonus.empty() && sel.stand == Stand::Harm)
                w += bonus[static_cast<size_t>(ClampIndex(static_cast<int32_t>(sel.type), bonus.size()))];
            w += RoomBonus(room, group.roomBonusName);
            groupWeights.push_back(w);
        }
        const int g = RandomSelect(sel.variationSelect.type, groupWeights);
        if (g >= 0) {
            const auto& group = groups[static_cast<size_t>(g)];
            const std::vector<bool> own = TemplateVariations(*species);
            std::vector<int32_t> numberWeights;
            std::vector<int32_t> numbers;
            for (size_t v = 0; v < group.probabilities.size(); ++v) {
                if (v >= own.size()) continue;
                if (group.onlyBulletDesigned && !own[v]) continue;
                numberWeights.push_back(group.probabilities[v]);
                numbers.push_back(static_cast<int32_t>(v));
            }
            const int picked = RandomSelect(LotterySelectType::Uniformity, numberWeights);
            if (picked >= 0) {
                const int32_t u = numbers[static_cast<size_t>(picked)];
                if (u >= static_cast<int32_t>(setting->monVarSetting.size())) {
                    rewardsOff = false;
                } else if (static_cast<size_t>(u) < group.lotterys.size() && group.lotterys[static_cast<size_t>(u)]) {
                    return ModifyMonster(false,
                                         GenerateMonster(group.lotterys[static_cast<size_t>(u)].shared(), floor,
                                                         level, room, false, true),
                                         sel, lottery);
                } else {
                    if (!group.disableVarAbilities)
                        abilities.push_back(setting->monVarSetting[static_cast<size_t>(u)].ability);
                    variation = u;
                    rewardsOff = group.disableVarRewards;
                    damageFactor = static_cast<size_t>(u) < group.dmgfsOverrided.size()
                                       ? group.dmgfsOverrided[static_cast<size_t>(u)]
                                       : -1.0f;
                }
            }
        }
    }
    // (Hostile recipes would also learn the run's extra enemy abilities; the run keeps none yet.)

    // The carried skill.
    AssetRef<Settings::SkillSetting> skill;
    AssetRef<SkillLotterySetting> skillLottery;
    if (sel.stand == Stand::Help || variation < 0) {
        if (sel.skillSelect.skill) {
            skill = sel.skillSelect.skill;
        } else {
            skillLottery = sel.skillSelect.lottery;
            if (!sel.skillSelect.delay) skill = GenerateSkill(skillLottery);
        }
    } else {
        const auto& forceList = ForceVariations();
        const bool listed = std::find(forceList.begin(), forceList.end(), variation) != forceList.end();
        const bool given = forced ? (!listed && !rewardsOff) : !rewardsOff;
        if (given && static_cast<size_t>(variation) < setting->monVarSetting.size()) {
            const auto& reward = setting->monVarSetting[static_cast<size_t>(variation)].reward;
            if (!reward.empty())
                skillLottery =
                    reward[static_cast<size_t>(ClampIndex(static_cast<int32_t>(sel.type) - 1, reward.size()))];
            skill = GenerateSkill(skillLottery);
        }
    }
    if (sel.skillSelect.required && !skill) return nullptr;

    return BuildMonster(species, sel, &abilities, skill, skillLottery, variation, damageFactor, lottery);
}

// --- group and summon draws ---

std::vector<Monster*> MonsterGenerator::GenerateMonsters(const std::shared_ptr<LotterySetting>& lottery,
                                                         bool namedSelectFirst,
                                                         std::vector<std::string>* excludedSelectNames,
                                                         int32_t total, int32_t floor, int32_t level, Room* room) {
    std::vector<Monster*> result;
    if (!lottery) {
        engine::Log::Error("not lottery");
        return result;
    }
    bool any = false;
    const auto excluded = [&](const std::string& name) {
        return excludedSelectNames &&
               std::find(excludedSelectNames->begin(), excludedSelectNames->end(), name) != excludedSelectNames->end();
    };
    for (const LotterySetting::Select& select : lottery->selects) {
        for (int32_t pass = 0; pass < select.times; ++pass) {
            if (static_cast<int64_t>(result.size()) > total) break;
            std::vector<int32_t> weights;
            std::vector<size_t> candidates;
            for (size_t i = 0; i < select.items.size(); ++i) {
                const LotterySetting::Select::Item& item = select.items[i];
                if (excluded(item.name)) continue;
                if (namedSelectFirst && item.name.empty()) continue;
                weights.push_back(item.probability);
                candidates.push_back(i);
            }
            if (!candidates.empty()) any = true;
            const int picked = RandomSelect(select.type, weights);
            if (picked < 0) continue;
            const LotterySetting::Select::Item& item = select.items[candidates[static_cast<size_t>(picked)]];
            if (excludedSelectNames && !item.name.empty()) excludedSelectNames->push_back(item.name);

            // The index picked from the count chances is the number of monsters.
            const int count = RandomSelect(item.countUseSeed ? LotterySelectType::PriorityReverseUseSeed
                                                             : LotterySelectType::PriorityReverse,
                                           item.count);
            for (int n = 0; n < count; ++n) {
                Monster* m = GenerateMonster(item.monster.shared(), floor, level, room, false, true);
                if (!m) continue;
                m->select = select.name;
                if (item.trade >= 0)
                    if (MonsterController* c = m->Controller()) c->SetTrade(item.trade);
                result.push_back(m);
            }
            if (item.monsters) {
                const std::vector<Monster*> group =
                    GenerateMonsters(item.monsters.shared(), namedSelectFirst, excludedSelectNames,
                                     std::numeric_limits<int32_t>::max(), floor, level, room);
                result.insert(result.end(), group.begin(), group.end());
            }
        }
    }
    if (namedSelectFirst && !any) {
        const std::vector<Monster*> again =
            GenerateMonsters(lottery, false, excludedSelectNames, total, floor, level, room);
        result.insert(result.end(), again.begin(), again.end());
    }
    return result;
}

std::vector<Monster*> MonsterGenerator::GenerateSummonMonsters(const SummonInfo& info, MonsterController* summoner,
                                                               int32_t total, int32_t floor) {
    const GameManager* run = GameManager::instance();
    std::vector<Monster*> list = GenerateMonsters(info.lottery.shared(), false, nullptr, total, floor, 0,
                                                  run ? run->CurrentRoom() : nullptr);
    for (Monster* m : list) BuildSummon(m, summoner, info);
    return list;
}

Monster* MonsterGenerator::GenerateSummonMonster(const SummonInfo& info, MonsterController* summoner, int32_t floor) {
    const GameManager* run = GameManager::instance();
    Monster* m = GenerateMonster(info.monLottery.shared(), floor, 0, run ? run->CurrentRoom() : nullptr, false, true);
    BuildSummon(m, summoner, info);
    return m;
}

void MonsterGenerator::BuildSummon(Monster* mon, MonsterController* summoner, const SummonInfo& info) {
    if (!mon) return;
    MonsterController* const c = mon->Controller();
    if (!c) return;
    c->rooms = info.rooms;
    c->duration = info.duration;

    c->health.Attribute(PerMille(info.health, c->health.Base()));
    if (info.inheritHalfedHealthMultiplier && summoner) c->health.Multiplier(summoner->health.Multiplier() * 0.5f);
    if (info.inheritSummerDamage && summoner)
        c->damage.Attribute(summoner->damage.Attribute());
    else
        c->damage.Attribute(PerMille(info.damage, c->damage.Base()));

    if (info.usePlayerDefaultAttackSpeed) {
        const float base = GameSetting::instance()->attSetting.attackSpeed.init + mon->attackAction().attackSpeed;
        c->attackSpeed.Attribute(PerMille(info.attackSpeed, base));
    } else {
        c->attackSpeed.Attribute(PerMille(info.attackSpeed, c->attackSpeed.Base()));
    }
    c->moveSpeed.Attribute(PerMille(info.moveSpeed, c->moveSpeed.Base()));

    c->SetHP(c->health.Attribute());
    c->appear += info.appear;
    if (info.harder) c->SetVariableToBehavior("Harder", engine::bt::BoxedValue(true));
    mon->ignoreBullet.Attribute(info.ignoreBullets);
    mon->persist.Attribute(info.persist);
}

Monster* MonsterGenerator::GenerateMirrorMonster(Monster* source, MonsterControllerTypes::Type type,
                                                 MonsterControllerTypes::Stand stand, bool inheritCurrentHealth,
                                                 bool ignoreBullets, bool persist, int32_t health, int32_t damage,
                                                 float attackSpeed, float moveSpeed, float duration, int32_t rooms,
                                                 const BehaviorTreeRef& behavior) {
    if (!source) return nullptr;
    MonsterController* const from = source->Controller();
    if (!from) return nullptr;
    const auto setting = GameSetting::instance();
    const std::shared_ptr<engine::Template> species = setting->GetMonsterTemplate(source->idx);
    if (!species) return nullptr;

    const bool player = from->IsPlayer();
    const Monster::AttackAction& action = source->attackAction();
    Select recipe;
    recipe.absolute = true;
    recipe.health = PerMille(health, player ? from->health.Attribute() : from->health.Base());
    recipe.damage = PerMille(damage, player ? from->damage.Attribute() : from->damage.Base());
    recipe.attackSpeed = PerMille(attackSpeed, player ? setting->attSetting.attackSpeed.init + action.attackSpeed
                                                       : from->attackSpeed.Base());
    recipe.moveSpeed = PerMille(moveSpeed, player ? setting->attSetting.moveSpeed.init + action.moveSpeed
                                                  : from->moveSpeed.Base());
    recipe.attackPrepareTime = -1.0f;
    recipe.attackIdleTime = -1.0f;
    if (const engine::Rigidbody* body = source->GetBody()) recipe.mass = body->mass();
    recipe.dmgf = player ? action.damage : from->dmgf;
    recipe.coinDropProb = -1;
    recipe.type = type;
    recipe.stand = stand;
    recipe.behavior = behavior;

    Monster* const copy = BuildMonster(species.get(), recipe);
    if (!copy) return nullptr;
    // The recipe was made up for this call and lives no longer than it.
    copy->configs.pop_back();
    MonsterController* const c = copy->Controller();
    if (MainBullet* const over = source->overridedMainBullet.get()) {
        engine::GameObject* const shot = engine::Instantiate(over->gameObject(), copy->transform(), false);
        shot->SetActive(false);
        copy->mainBullet(shot->GetComponent<MainBullet>());
    }
    c->duration = duration;
    c->rooms = rooms;
    copy->SetVariation(source->variation);
    c->SetHP(inheritCurrentHealth ? from->HP : from->health.Attribute());
    copy->persist.Attribute(persist);
    copy->ignoreBullet.Attribute(ignoreBullets);
    return copy;
}

// --- building ---

MonsterController* MonsterGenerator::AddController(engine::GameObject* go, const std::string& className) {
    if (!go) return nullptr;
    if (className.empty()) return go->AddComponent<MonsterController>();
    if (!engine::ComponentRegistry::IsA<MonsterController>(className)) return nullptr;
    return go->AddComponentAs<MonsterController>(className);
}

Monster* MonsterGenerator::BuildMonster(const engine::Template* species, const Select& select,
                                        const std::vector<AbilityEntry>* abilities,
                                        const AssetRef<Settings::SkillSetting>& skill,
                                        const AssetRef<SkillLotterySetting>& skillLottery, int32_t variation,
                                        float dmgfOverrided, const LotteryPtr& lottery) {
    if (!species) return nullptr;
    engine::GameObject* const go = engine::Instantiate(*species, nullptr, false);
    if (!go) return nullptr;
    Monster* const m = go->GetComponent<Monster>();
    if (!m) {
        engine::Log::Error("monster template without a model: " + species->rootName());
        engine::DestroyImmediate(go);
        return nullptr;
    }
    MonsterController* const c = AddController(go, select.controller);
    if (!c) {
        // Nothing half-made is left in the scene.
        engine::Log::Error("invalid custom monster controller!");
        engine::DestroyImmediate(go);
        return nullptr;
    }
    c->Monster(m);

    if (select.mass > 0.0f)
        if (engine::Rigidbody* body = m->GetBody()) body->SetMass(select.mass);
    if (variation >= 0) m->SetVariation(variation);

    // The root's first shot wins over the plain one, so only one copy is made.
    if (select.mainBulletRoot) m->mainBullet(ShotFromTemplate(m, *select.mainBulletRoot));
    else if (select.mainBullet) m->mainBullet(ShotFromTemplate(m, *select.mainBullet));

    m->ignoreWall.Attribute(select.ignoreWall);
    m->ignoreBullet.Attribute(select.penetrate);
    m->persist.Attribute(select.persist);
    m->lottery = lottery;
    m->configs.push_back(&select);

    if (select.absolute) {
        SetAbsoluteStats(c, select);
    } else {
        const int32_t f = std::max(TotalFloorOfRun(), select.minFloor);
        const GameSetting::LevelSetting& level = LevelSettingOfRun();
        c->health.Attribute(PerMille(select.health, CalculateLevelDefaultAtt(level.healthCurve, f)));
        c->damage.Attribute(PerMille(select.damage, CalculateLevelDefaultAtt(level.damageCurve, f)));
        c->attackSpeed.Attribute(
            PerMille(select.attackSpeed, static_cast<float>(CalculateLevelDefaultAtt(level.attackSpeedCurve, f))));
        c->moveSpeed.Attribute(
            PerMille(select.moveSpeed, static_cast<float>(CalculateLevelDefaultAtt(level.moveSpeedCurve, f))));
    }

    c->dmgf = dmgfOverrided >= 0.0f ? dmgfOverrided : select.dmgf;
    c->appear += select.appear;
    c->SetFixed(select.kinematic);

    if (select.coinDropProb >= 0 && engine::Random::Range(0, 1000) < select.coinDropProb) c->drop.coin = select.coin;
    c->drop.bullets = select.bullets;

    c->attackable.Attribute(!select.disableAttack);
    c->moveable.Attribute(!select.disableMove);
    c->immueBuffMaskBit.Attribute(static_cast<int32_t>(MonsterController::ParseBuffIntoSingle(select.immueBuffs)));
    c->ignoreForce.Attribute(select.ignoreForce);

    c->SetTrade(select.trade);
    c->SetType(select.type, true);
    c->SetStand(select.stand, true);
    c->OnReady();

    c->openTalk = select.openTalk;
    c->SetTalk(select.talks, select.talkSkill);

    // The entries' quality is not used: learned abilities start at Bad.
    if (abilities)
        for (const AbilityEntry& entry : *abilities)
            c->LearnCertainAbility(entry.ability.shared(), false, std::numeric_limits<int32_t>::max(), true,
                                   MonsterController::LearnTrigger::All);

    if (skill || skillLottery)
        c->LearnSkill(skill, skillLottery, 0, false, select.skillSelect.cooldown,
                      select.disappearAfterSkillUsed || select.skillSelect.disappear);

    std::shared_ptr<const engine::bt::BehaviorTreeAsset> tree = select.behavior.shared();
    if (!tree) {
        const auto& defaults = GameSetting::instance()->specialBehaviors.defaults;
        if (!defaults.empty())
            tree = defaults[static_cast<size_t>(ClampIndex(m->attackAction().cost - 1, defaults.size()))].shared();
    }
    c->SetBehavior(tree, &select);
    if (select.harder) c->SetVariableToBehavior("Harder", engine::bt::BoxedValue(true));

    c->LoadAllBullet();
    c->Wait();
    return m;
}

Monster* MonsterGenerator::ModifyMonster(bool modify, Monster* mon, const Select& select, const LotteryPtr& lottery) {
    if (!mon) return nullptr;
    MonsterController* const c = mon->Controller();
    if (modify && c) {
        mon->ignoreBullet.Attribute(select.penetrate);
        mon->persist.Attribute(select.persist);

        if (select.absolute) {
            SetAbsoluteStats(c, select);
        } else {
            c->health.Attribute(PerMille(select.health, c->health.Base()));
            c->damage.Attribute(PerMille(select.damage, c->damage.Base()));
            c->attackSpeed.Attribute(PerMille(select.attackSpeed, c->attackSpeed.Base()));
            c->moveSpeed.Attribute(PerMille(select.moveSpeed, c->moveSpeed.Base()));
        }
        c->SetHP(c->health.Attribute());

        // A negative coin count keeps the inner monster's coins.
        if (select.coin >= 0 && engine::Random::Range(0, 1000) < select.coinDropProb) c->drop.coin = select.coin;
        if (!select.bullets.empty()) c->drop.bullets = select.bullets;
        if (!select.talks.empty()) {
            c->talks = select.talks;
            c->talkSkill = select.talkSkill;
        }
        if (!select.openTalk.empty()) c->openTalk = select.openTalk;

        c->appear += select.appear;
        if (select.trade >= 0) c->SetTrade(select.trade);
        if (select.mass > 0.0f)
            if (engine::Rigidbody* body = mon->GetBody()) body->SetMass(select.mass);
        if (select.stand != Stand::Undefined) c->SetStand(select.stand, false);

        AssetRef<Settings::SkillSetting> skill;
        AssetRef<SkillLotterySetting> skillLottery;
        if (select.skillSelect.skill) {
            skill = select.skillSelect.skill;
        } else {
            skillLottery = select.skillSelect.lottery;
            if (!select.skillSelect.delay) {
                skill = GenerateSkill(skillLottery);
                if (select.skillSelect.required && !skill) {
                    // The inner monster is not handed out half-dressed.
                    engine::DestroyImmediate(mon->gameObject());
                    return nullptr;
                }
            }
        }
        if (skill || skillLottery)
            c->LearnSkill(skill, skillLottery, 0, false, select.skillSelect.cooldown, select.skillSelect.disappear);
        if (select.disappearAfterSkillUsed) c->skill.disappear = true;

        for (const AbilityEntry& entry : select.abilitySelect.abilities)
            c->LearnCertainAbility(entry.ability.shared(), false, std::numeric_limits<int32_t>::max(), true,
                                   MonsterController::LearnTrigger::All);
    }
    if (c) c->Wait();
    mon->lottery = lottery;
    mon->configs.push_back(&select);
    return mon;
}

// --- eligibility and template draws ---

bool MonsterGenerator::CanDrop(const engine::Template* species) {
    if (!species) return false;
    const int id = GameSetting::instance()->GetMonsterId(species);
    if (id <= 0) return false;
    // Only species of the run's pool that the player does not hold yet may
    // join; the run save keeps no species pool yet, so none qualifies.
    return false;
}

const engine::Template* MonsterGenerator::SelectMonster(const LotteryPtr& start) {
    std::shared_ptr<MonsterLotterySetting> lottery = start;
    while (lottery) {
        std::vector<int32_t> weights;
        for (const Select& s : lottery->selects) weights.push_back(s.probability);
        const int k = RandomSelect(lottery->selectType, weights);
        if (k < 0) return nullptr;
        const Select& sel = lottery->selects[static_cast<size_t>(k)];
        if (sel.lottery) {
            lottery = sel.lottery.shared();
            continue;
        }
        std::vector<int32_t> templateWeights;
        for (const auto& item : sel.monSelect.items) templateWeights.push_back(item.probability);
        const int t = RandomSelect(sel.monSelect.type, templateWeights);
        if (t >= 0) return sel.monSelect.items[static_cast<size_t>(t)].template_.get();
        lottery = sel.defaultLottery.shared();
    }
    return nullptr;
}

// --- skills and curves ---

AssetRef<Settings::SkillSetting> MonsterGenerator::GenerateSkill(const AssetRef<SkillLotterySetting>& start) {
    // The player's tag bonuses weigh the entries once the player's actor
    // exists; until then every entry keeps its own probability. Items that
    // teach a skill or an ability need the special teaching skills copied and
    // the ability draw: they draw nothing yet.
    std::shared_ptr<SkillLotterySetting> lottery = start.shared();
    while (lottery) {
        std::vector<int32_t> selectWeights;
        for (const SkillLotterySetting::Select& s : lottery->selects) selectWeights.push_back(s.probability);
        const int k = RandomSelect(lottery->selectType, selectWeights);
        if (k < 0) return nullptr;
        const SkillLotterySetting::Select& sel = lottery->selects[static_cast<size_t>(k)];

        std::vector<int32_t> itemWeights;
        std::vector<size_t> itemIndex;
        for (size_t i = 0; i < sel.pool.size(); ++i) {
            const auto& item = sel.pool[i];
            if (item.setting && item.setting->leagcy) continue;
            itemWeights.push_back(item.probability);
            itemIndex.push_back(i);
        }
        const int d = RandomSelect(sel.skillSelectType, itemWeights);
        if (d < 0) return nullptr;
        const auto& item = sel.pool[itemIndex[static_cast<size_t>(d)]];
        if (item.learn) return nullptr;
        if (item.ability || item.maxHealthConsumeAbility || item.maxShiledConsumeAbility) return nullptr;
        if (item.setting) return item.setting;
        lottery = item.lottery.shared();
    }
    return nullptr;
}

int32_t MonsterGenerator::CalculateLevelDefaultAtt(const Curve& curve, int32_t floor) {
    return static_cast<int32_t>(std::floor(curve.Evaluate(static_cast<float>(floor))));
}

} // namespace game
