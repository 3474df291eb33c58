/*
 * Creates monsters from recipes and reshapes ones that already exist. A new actor is instantiated
 * from its species, given a controller, then stats, drops, abilities, skill and behavior, and is
 * finally told to wait. An outer recipe is laid over a finished monster and mostly replaces only
 * what it specifies, while a mirror copy fills a temporary recipe from its source and goes through
 * the same build. Monsters record the recipes applied to them as plain pointers in configs, so a
 * recipe has to outlive that record or be taken out again. Relative stats are offsets in
 * thousandths, where 0 keeps the value.
 */
#include "game/dungeon/MonsterGenerator.h"

#include <algorithm>
#include <limits>

#include "engine/bt/BoxedValue.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/MonsterGeneratorRun.h"
#include "game/projectiles/MainBullet.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SkillSetting.h"
#include "game/settings/SummonInfo.h"

// Building actors from recipes: a new actor from a species template, an
// outer recipe on a drawn one, a summon's shaping and the mirror copy.
namespace game {

namespace {

using Stand = MonsterControllerTypes::Stand;
using draws::ClampIndex;
using draws::PerMille;

// An absolute recipe names the four base stats outright.
void SetAbsoluteStats(MonsterController* c, const MonsterLotterySetting::Select& select) {
    c->health.Attribute(select.health);
    c->damage.Attribute(select.damage);
    c->attackSpeed.Attribute(select.attackSpeed);
    c->moveSpeed.Attribute(select.moveSpeed);
}

// A live, inactive copy of a shot template under the model, serving as its
// main shot template; the first MainBullet in it.
MainBullet* ShotFromTemplate(Monster* m, const engine::Template& shot) {
    engine::GameObject* copy = engine::Instantiate(shot, m->transform(), false);
    if (!copy) return nullptr;
    copy->SetActive(false);
    MainBullet* found = copy->GetComponentInChildren<MainBullet>(true);
    // A copy without a MainBullet is of no use as a shot, so it is removed at once instead of
    // staying under the model.
    if (!found) engine::DestroyImmediate(copy);
    return found;
}

} // namespace

// Works on a monster that is already built and scales the stats it has, so a health offset of -400
// on a base of 50 gives 600 * 50 / 1000 = 30. The summoner may be null: the inherit options then
// have no effect, and damage falls back to the summon's own offset.
void MonsterGenerator::BuildSummon(Monster* mon, MonsterController* summoner, const SummonInfo& info) {
    if (!mon) return;
    MonsterController* const c = mon->Controller();
    if (!c) return;
    c->rooms = info.rooms;
    c->duration = info.duration;

    c->health.Attribute(PerMille(info.health, c->health.Base()));
    // Half of the summoner's multiplier is passed on, so 1.5 becomes 0.75.
    if (info.inheritHalfedHealthMultiplier && summoner) c->health.Multiplier(summoner->health.Multiplier() * 0.5f);
    // Inherited damage is the summoner's current value taken as it is; info.damage is not applied
    // on top of it.
    if (info.inheritSummerDamage && summoner)
        c->damage.Attribute(summoner->damage.Attribute());
    else
        c->damage.Attribute(PerMille(info.damage, c->damage.Base()));

    if (info.usePlayerDefaultAttackSpeed) {
        // The base here is the setting's initial attack speed plus the summon's own action bonus,
        // not the value its recipe produced.
        const float base = GameSetting::instance()->attSetting.attackSpeed.init + mon->attackAction().attackSpeed;
        c->attackSpeed.Attribute(PerMille(info.attackSpeed, base));
    } else {
        c->attackSpeed.Attribute(PerMille(info.attackSpeed, c->attackSpeed.Base()));
    }
    c->moveSpeed.Attribute(PerMille(info.moveSpeed, c->moveSpeed.Base()));

    // HP is filled from the health value, so this has to follow the lines that set health and its
    // multiplier.
    c->SetHP(c->health.Attribute());
    c->appear += info.appear;
    if (info.harder) c->SetVariableToBehavior("Harder", engine::bt::BoxedValue(true));
    mon->ignoreBullet.Attribute(info.ignoreBullets);
    mon->persist.Attribute(info.persist);
}

// Rebuilds the source's species with stats taken from the source and scaled by per-mille offsets:
// a damage of -500 on 40 gives 20. Returns null when the source, its controller, its species
// template or the build itself is missing.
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
    // Marks the numbers below as final, so BuildMonster takes them directly and does not read the
    // level curves.
    recipe.absolute = true;
    // A player's health and damage come from the current value, a monster's from its base. For a
    // player's two speeds the base is the setting's initial value plus the action's bonus.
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
    // A negative chance makes BuildMonster skip the coin draw, so the copy gets no coins from this
    // recipe.
    recipe.coinDropProb = -1;
    recipe.type = type;
    recipe.stand = stand;
    recipe.behavior = behavior;

    Monster* const copy = BuildMonster(species.get(), recipe);
    if (!copy) return nullptr;
    // The recipe was made up for this call and lives no longer than it.
    copy->configs.pop_back();
    MonsterController* const c = copy->Controller();
    // An overriding shot is cloned under the copy, so the two actors do not share one shot object.
    // The clone stays inactive because it serves as a template.
    if (MainBullet* const over = source->overridedMainBullet.get()) {
        engine::GameObject* const shot = engine::Instantiate(over->gameObject(), copy->transform(), false);
        shot->SetActive(false);
        copy->mainBullet(shot->GetComponent<MainBullet>());
    }
    c->duration = duration;
    c->rooms = rooms;
    copy->SetVariation(source->variation);
    c->SetHP(inheritCurrentHealth ? from->HP : from->health.Attribute());
    // BuildMonster writes both flags from the recipe, which does not carry these arguments, so
    // they must be set after the build.
    copy->persist.Attribute(persist);
    copy->ignoreBullet.Attribute(ignoreBullets);
    return copy;
}

// --- building ---

MonsterController* MonsterGenerator::AddController(engine::GameObject* go, const std::string& className) {
    // An empty class name gives the plain MonsterController. A named class is added only if the
    // registry knows it as a MonsterController; otherwise null comes back and BuildMonster
    // discards the object.
    if (!go) return nullptr;
    if (className.empty()) return go->AddComponent<MonsterController>();
    if (!engine::ComponentRegistry::IsA<MonsterController>(className)) return nullptr;
    return go->AddComponentAs<MonsterController>(className);
}

// Returns null if the species is null, cannot be instantiated, has no Monster component or names
// an unusable controller; an object already created is destroyed first. The address of select is
// kept in configs and also handed to the behavior, so callers should pass a recipe that lives on,
// not a temporary.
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

    // A mass of 0 or less keeps the template's own mass.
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
        // The recipe's minFloor is a lower bound for the curves: on total floor 3 with minFloor 10
        // they are read at 10. Without a run the total floor is 0, so minFloor alone decides if it
        // is positive.
        const int32_t f = std::max(draws::TotalFloorOfRun(), select.minFloor);
        const GameSetting::LevelSetting& level = draws::LevelSettingOfRun();
        // The curve value is rounded down before the offset applies: 52.9 becomes 52, and an
        // offset of 500 gives 1500 * 52 / 1000 = 78. The speeds are rounded to whole numbers in
        // the same way, but their scaled result keeps its fraction.
        c->health.Attribute(PerMille(select.health, CalculateLevelDefaultAtt(level.healthCurve, f)));
        c->damage.Attribute(PerMille(select.damage, CalculateLevelDefaultAtt(level.damageCurve, f)));
        c->attackSpeed.Attribute(
            PerMille(select.attackSpeed, static_cast<float>(CalculateLevelDefaultAtt(level.attackSpeedCurve, f))));
        c->moveSpeed.Attribute(
            PerMille(select.moveSpeed, static_cast<float>(CalculateLevelDefaultAtt(level.moveSpeedCurve, f))));
    }

    // Only a negative override falls back to the recipe; 0 is a valid override.
    c->dmgf = dmgfOverrided >= 0.0f ? dmgfOverrided : select.dmgf;
    c->appear += select.appear;
    c->SetFixed(select.kinematic);

    // The chance is in thousandths: 250 succeeds for draws 0 to 249, one time in four. A negative
    // chance skips the draw, so no random number is used up.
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

    // Either one is enough to call this. The skill disappears after use if the recipe or its skill
    // selection asks for it.
    if (skill || skillLottery)
        c->LearnSkill(skill, skillLottery, 0, false, select.skillSelect.cooldown,
                      select.disappearAfterSkillUsed || select.skillSelect.disappear);

    std::shared_ptr<const engine::bt::BehaviorTreeAsset> tree = select.behavior.shared();
    if (!tree) {
        // Without a tree of its own, the monster gets a default chosen by its attack cost. With
        // five defaults, cost 3 takes index 2, cost 9 is held at index 4 and cost 0 at index 0.
        // The empty check must stay, because clamping to a count of zero would give an invalid
        // range.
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

// Lays an outer recipe over a monster that an inner one produced. With modify false, the stats and
// equipment stay as they are, but the monster still waits and the lottery and recipe are recorded.
// A null result can mean that the monster was destroyed here, so the caller must not use its old
// pointer afterwards.
Monster* MonsterGenerator::ModifyMonster(bool modify, Monster* mon, const Select& select, const LotteryPtr& lottery) {
    if (!mon) return nullptr;
    MonsterController* const c = mon->Controller();
    if (modify && c) {
        mon->ignoreBullet.Attribute(select.penetrate);
        mon->persist.Attribute(select.persist);

        if (select.absolute) {
            SetAbsoluteStats(c, select);
        } else {
            // The offsets build on the inner monster's base, not on the level curves: a base of 80
            // with an offset of 250 becomes 100.
            c->health.Attribute(PerMille(select.health, c->health.Base()));
            c->damage.Attribute(PerMille(select.damage, c->damage.Base()));
            c->attackSpeed.Attribute(PerMille(select.attackSpeed, c->attackSpeed.Base()));
            c->moveSpeed.Attribute(PerMille(select.moveSpeed, c->moveSpeed.Base()));
        }
        c->SetHP(c->health.Attribute());

        // A negative coin count keeps the inner monster's coins.
        if (select.coin >= 0 && engine::Random::Range(0, 1000) < select.coinDropProb) c->drop.coin = select.coin;
        // Empty bullets, talks and opening talk mean no change. talkSkill travels with talks, so
        // it is ignored when the recipe has no talks of its own.
        if (!select.bullets.empty()) c->drop.bullets = select.bullets;
        if (!select.talks.empty()) {
            c->talks = select.talks;
            c->talkSkill = select.talkSkill;
        }
        if (!select.openTalk.empty()) c->openTalk = select.openTalk;

        // Appear flags or amounts add to what the monster has, while a negative trade, a mass of 0
        // or less and an Undefined stand leave the inner values alone.
        c->appear += select.appear;
        if (select.trade >= 0) c->SetTrade(select.trade);
        if (select.mass > 0.0f)
            if (engine::Rigidbody* body = mon->GetBody()) body->SetMass(select.mass);
        if (select.stand != Stand::Undefined) c->SetStand(select.stand, false);

        AssetRef<Settings::SkillSetting> skill;
        AssetRef<SkillLotterySetting> skillLottery;
        // A fixed skill takes precedence over the lottery. With delay set, the lottery is passed
        // on undrawn, so the required check applies only to a skill drawn here.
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
        // The flag is only ever raised here; a recipe without it does not clear one set earlier.
        if (select.disappearAfterSkillUsed) c->skill.disappear = true;

        for (const AbilityEntry& entry : select.abilitySelect.abilities)
            c->LearnCertainAbility(entry.ability.shared(), false, std::numeric_limits<int32_t>::max(), true,
                                   MonsterController::LearnTrigger::All);
    }
    if (c) c->Wait();
    // The outer lottery replaces the inner one, while recipes accumulate in order of application:
    // a built monster wrapped twice holds three, the innermost first.
    mon->lottery = lottery;
    mon->configs.push_back(&select);
    return mon;
}

} // namespace game
