/*
 * Small abilities that mostly answer one event each: a trigger, a message or a change of the
 * owner's state seen in Update. Several Update methods only switch the ability on and off through
 * SetEnabled, and OnAvailable then does the work. Others count triggers or stamp the last-used
 * time, and hand the result to a referenced skill or a summon recipe. OnTrigger returns false for
 * events an ability doesn't take.
 */
#include "game/abilities/ABBasics.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Localization.h"
#include "game/actors/Monster.h"
#include "game/actors/controllers/SimpleControllers.h"
#include "game/settings/GameSetting.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/SummonInfo.h"
#include "game/skills/Skill.h"

namespace game {

namespace {
using BuffType = MonsterControllerTypes::BuffType;
// A null controller gives a default vector, so a missing target or owner needs no test at the
// call.
engine::Vector3 At(const MonsterController* m) { return m ? m->transform()->position() : engine::Vector3(); }
} // namespace

// Both titles read the same text key, so a change to that text shows in both abilities.
std::string ABBusinessman::Title() { return engine::Localization::Instance().Get("100396"); }
std::string ABGVAR005::Title() { return engine::Localization::Instance().Get("100396"); }

void ABIcyAirflow::Update() {
    MonsterController* owner = source.get();
    // Enabled only while the owner fights with a full shield. Losing part of the shield or leaving
    // battle turns it off on the next update.
    SetEnabled(owner && owner->InBattle() && owner->FullShield());
}

void ABLifeSteal::OnCauseDamageMsg(MonsterController::OnCauseDamageMsgArgs& msg) {
    // Heals a share of the damage actually dealt, rounded down. Hits too small to yield a whole
    // point heal nothing.
    const auto heal = static_cast<int32_t>(std::floor(static_cast<float>(msg.result.actual) * Share));
    if (MonsterController* owner = source.get(); owner && heal > 0) owner->Health(heal, true, false);
}

void ABGreedy::OnEnter() {
    // The zone is this ability's own change to the owner's damage. It stays null without an owner,
    // and the other methods test for that.
    if (MonsterController* owner = source.get()) zone = owner->damage.GetModifyZone();
    Ability::OnEnter();
}

void ABGreedy::OnExit() {
    // The bonus is cleared before the handle is dropped, while the zone can still be reached from
    // here.
    if (zone) zone->Clear();
    zone.reset();
    Ability::OnExit();
}

void ABGreedy::OnPlayerCoinChanges(int32_t& coins) {
    // The bonus is worked out from the whole coin count and replaces the previous one, so it falls
    // again when coins are spent. The count is passed by reference but only read here.
    if (zone) zone->Attribute(static_cast<int32_t>(std::floor(static_cast<float>(coins) * PerCoin)));
}

bool ABBlackShadow::OnTrigger(When when, MonsterController* asked, MonsterController* target,
                              const engine::Vector3& pos) {
    // Once the limit is reached, further sacrifices are refused.
    if (when != When::OnSacrifice || count >= MaxShadows) return false;
    // Counted before the skill is applied, so a skill that fails still uses up one shadow. The
    // result returned is the skill's own.
    ++count;
    return Skill::ApplySkill(ReferencedSkill(0), asked, target, pos);
}

bool ABFuelOnFire::OnTrigger(When when, MonsterController* asked, MonsterController* target,
                             const engine::Vector3&) {
    if (when != When::OnSacrifice) return false;
    // The chance is rolled out of 1000 and doubled against a burning target: a value of 200 means
    // about 20 percent, or 40 on a burning one.
    const int32_t chance = target && target->InBuff(BuffType::Burn) ? Chance * 2 : Chance;
    const std::shared_ptr<SummonInfo>& bomb = GameSetting::instance()->specialSummons.firedBomb;
    // A failed roll or a missing bomb recipe summons nothing, yet the sacrifice still counts as
    // taken.
    if (asked && target && bomb && engine::Random::Range(0, 1000) < chance)
        for (game::Monster* m : asked->Summon(bomb, At(target), -1))
            if (MonsterController* c = m ? m->Controller() : nullptr) c->Goto(At(c), true, false, 1.0f);
    return true;
}

bool ABEnergyCrystal::OnTrigger(When when, MonsterController*, MonsterController*, const engine::Vector3&) {
    if (when != When::OnWasteBullet) return false;
    if (++count >= Every) {
        // The count starts over before the summon is looked up, so a missing summon costs the
        // whole round and nothing is saved for later.
        count = 0;
        game::Monster* first = summons.empty() ? nullptr : summons.front().get();
        if (MonsterController* c = first ? first->Controller() : nullptr)
            Skill::ApplySkill(ReferencedSkill(0), c, nullptr, At(c));
    }
    return true;
}

bool ABTreantHelp::OnTrigger(When when, MonsterController* asked, MonsterController*, const engine::Vector3&) {
    MonsterController* owner = source.get();
    if (when != When::OnDefend || !owner || !asked || !owner->InBattle()) return false;
    // Dead or vanished summons are dropped first, so the limit counts living ones and lost helpers
    // can be replaced.
    std::erase_if(summons, [](const engine::Ref<game::Monster>& m) { return !m || !m->Controller() || !m->Controller()->Alive(); });
    // The limit is tested before the summon is made, and at the limit the trigger isn't taken.
    if (static_cast<int32_t>(summons.size()) >= MaxSummons) return false;
    // A new recipe for this one defence; the settings below don't touch the referenced lottery.
    auto recipe = std::make_shared<SummonInfo>(ReferencedMon(0));
    recipe->copyType = SummonInfo::CopyType::Enable;
    recipe->depand = true;
    recipe->appear = 1.0f;
    recipe->displayHealthBar = true;
    for (game::Monster* m : asked->Summon(recipe, At(asked), -1)) {
        summons.emplace_back(m);
        // One recipe entry goes in for each new summon; -1 marks that it comes from no configured
        // recipe.
        summonRecipes.push_back(-1);
    }
    return true;
}

// On death, summons a weakened copy of the owner. The referenced lottery is copied, its first
// selection is narrowed to the owner's own kind, and the result becomes the recipe. Bosses and
// owners that are themselves summons are left out.
bool ABVitality::OnTrigger(When when, MonsterController*, MonsterController*, const engine::Vector3&) {
    MonsterController* owner = source.get();
    const AssetRef<MonsterLotterySetting> shared = ReferencedMon(0);
    if (when != When::OnDead || !owner || !shared || owner->type == MonsterController::Type::Boss || owner->IsSummon())
        return false;
    // A copy: the shared lottery stays as authored for every later reader.
    auto lottery = std::make_shared<MonsterLotterySetting>();
    lottery->selectType = shared->selectType;
    lottery->selects = shared->selects;
    if (!lottery->selects.empty()) {
        const auto& map = GameSetting::instance()->monsterMap;
        const game::Monster* const model = owner->Monster();
        auto& select = lottery->selects.front();
        MonsterLotterySetting::MonSelect::Mon mon;
        mon.probability = 0;
        // The model's idx counts from 1 and the map from 0, so idx 1 reads entry 0. Values outside
        // the map are clamped to its first or last entry, and an empty map leaves the template
        // unset.
        if (model && !map.empty())
            mon.template_ = map[static_cast<size_t>(std::clamp(model->idx - 1, 0, static_cast<int32_t>(map.size()) - 1))];
        // The first selection now holds this single monster, and its type follows the owner's. Any
        // other selections stay as copied.
        select.monSelect.items = {mon};
        select.type = owner->type;
    }
    auto recipe = std::make_shared<SummonInfo>(AssetRef<MonsterLotterySetting>(lottery, shared.path()));
    recipe->health = -300;
    const game::Monster* const model = owner->Monster();
    for (game::Monster* m : owner->Summon(recipe, At(owner), -1))
        if (MonsterController* c = m ? m->Controller() : nullptr) {
            // The copy starts at a third of its maximum health and gets a recovery buff that isn't
            // removed by time.
            c->SetHP(c->health.Attribute() / 3);
            c->InsertBuff(BuffType::Recover, Buff::RemoveType::Never, Buff::StackType::Auto, 0.0f, 0, RecoverStack);
            // Healed to full, the revived copy turns into what its owner was drawn from.
            if (auto* revived = dynamic_cast<MONVitality*>(c); revived && model) revived->lottery = model->lottery;
        }
    return true;
}

void ABGVAR006::Update() {
    MonsterController* owner = source.get();
    if (!owner) return;
    // The immunity attribute is a bit mask, one bit per buff type, so the test looks at the
    // pestilence bit alone.
    const bool immune = (owner->immueBuffMaskBit.Attribute() & static_cast<int32_t>(BuffType::Pestilence)) != 0;
    // Turns off while the owner already has the buff. If the buff is lost during battle, the
    // ability is enabled again and can put it back.
    SetEnabled(owner->InBattle() && !immune && !owner->InBuff(BuffType::Pestilence));
}

void ABGVAR006::OnAvailable() {
    Ability::OnAvailable();
    if (MonsterController* owner = source.get())
        owner->InsertBuff(BuffType::Pestilence, Buff::RemoveType::Never, Buff::StackType::Auto, 0.0f, 0, 1);
}

void ABShadowStrike::Update() {
    // Counts down the time in which a shot still strikes after stealth has ended.
    if (remain > 0.0f) remain -= engine::Time::deltaTime();
}

void ABShadowStrike::OnMonsterPlayShot() {
    MonsterController* owner = source.get();
    // A shot strikes while the owner is in stealth or while some of that extra time is left.
    if (!owner || !(owner->inStealthing.Attribute() || remain > 0.0f)) return;
    SetLastused(engine::Time::time());
    Skill::ApplySkill(ReferencedSkill(0), owner, nullptr, At(owner));
}

void ABShadowTail::OnEnter() {
    Ability::OnEnter();
    // Entering stamps the last-used time, so a wait measured from it starts now. A fight's start,
    // a shot and direct damage do the same.
    SetLastused(engine::Time::time());
}

void ABShadowTail::Update() {
    MonsterController* owner = source.get();
    // Works in battle while the owner is out of stealth; entering stealth turns it off.
    SetEnabled(owner && owner->InBattle() && !owner->inStealthing.Attribute());
}

void ABShadowTail::OnAvailable() {
    Ability::OnAvailable();
    // The owner is both source and target of the skill. The time is stamped afterwards, so the
    // next wait starts from this use.
    if (MonsterController* owner = source.get()) Skill::ApplySkill(ReferencedSkill(0), owner, owner, At(owner));
    SetLastused(engine::Time::time());
}

bool ABShadowTail::OnTrigger(When when, MonsterController*, MonsterController*, const engine::Vector3&) {
    if (when != When::OnStartFight) return false;
    SetLastused(engine::Time::time());
    return true;
}

void ABShadowTail::OnDamagedMsg(MonsterController::OnDamagedMsgArgs& msg) {
    // Indirect damage doesn't restart the wait; only direct hits do.
    if (!msg.args.indirect) SetLastused(engine::Time::time());
}

void ABShadowTail::OnMonsterPlayShot() { SetLastused(engine::Time::time()); }

void ABShadowTail::OnMonsterEnterStealth() {
    // Entering stealth resets the attack cooldown of all the owner's queue summons.
    if (MonsterController* owner = source.get()) owner->ResetAllQueueSummonsAttackCooldown();
}

// Registers each ability as a component. Those that receive messages also need a table naming the
// receiver; the rest work through overrides alone.
ENGINE_REGISTER_COMPONENT(ABLegendaryFather)
ENGINE_REGISTER_COMPONENT(ABBusinessman)
ENGINE_REGISTER_COMPONENT(ABGVAR005)
ENGINE_REGISTER_COMPONENT(ABIcyAirflow)
ENGINE_MESSAGES(ABLifeSteal, Ability, ENGINE_RECEIVER(ABLifeSteal, "OnCauseDamageMsg", OnCauseDamageMsg))
ENGINE_REGISTER_COMPONENT(ABLifeSteal)
ENGINE_MESSAGES(ABGreedy, Ability, ENGINE_RECEIVER(ABGreedy, "OnPlayerCoinChanges", OnPlayerCoinChanges))
ENGINE_REGISTER_COMPONENT(ABGreedy)
ENGINE_MESSAGES(ABBlackShadow, Ability, ENGINE_RECEIVER(ABBlackShadow, "OnMonsterStartFight", OnMonsterStartFight))
ENGINE_REGISTER_COMPONENT(ABBlackShadow)
ENGINE_REGISTER_COMPONENT(ABFuelOnFire)
ENGINE_REGISTER_COMPONENT(ABEnergyCrystal)
ENGINE_REGISTER_COMPONENT(ABTreantHelp)
ENGINE_REGISTER_COMPONENT(ABVitality)
ENGINE_REGISTER_COMPONENT(ABGVAR006)
ENGINE_REGISTER_COMPONENT(ABUndead)
ENGINE_MESSAGES(ABShadowStrike, Ability, ENGINE_RECEIVER(ABShadowStrike, "OnMonsterPlayShot", OnMonsterPlayShot),
                ENGINE_RECEIVER(ABShadowStrike, "OnMonsterExitStealth", OnMonsterExitStealth))
ENGINE_REGISTER_COMPONENT(ABShadowStrike)
ENGINE_MESSAGES(ABShadowTail, Ability, ENGINE_RECEIVER(ABShadowTail, "OnDamagedMsg", OnDamagedMsg),
                ENGINE_RECEIVER(ABShadowTail, "OnMonsterPlayShot", OnMonsterPlayShot),
                ENGINE_RECEIVER(ABShadowTail, "OnMonsterEnterStealth", OnMonsterEnterStealth))
ENGINE_REGISTER_COMPONENT(ABShadowTail)

} // namespace game
