/*
 * Supplies the handlers that run one skill effect on one target, and enters them in the effect
 * registry under their kinds while the program initialises. Each handler reads its parameters from
 * the effect record in its context, acts through the source or target actor, and returns whether
 * the effect counts as applied. Many dereference the target unchecked, so the caller must supply a
 * live one. Some handlers lead back into the skill engine, by applying another skill or by firing
 * passive abilities, so actors, slots and carried skills can change while a handler is running.
 */
#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/Voxel.h"
#include "game/settings/GameSetting.h"
#include "game/skills/EffectContext.h"
#include "game/skills/SkillEffectRegistry.h"

// Per-target effects on carried skills, abilities, summons, talk and behaviour.

namespace game::skills {
namespace {

using T = Skill::TargetEffect;
using Kind = Skill::Kind;
using Times = Settings::SkillSetting::Effect::UseSkill::Times;
using LevelUpType = Settings::SkillSetting::Effect::LevelUp::Type;
using SummonType = Settings::SkillSetting::Effect::Summon::Type;
using Quality = MonsterControllerTypes::AbilityQuality;
// Passed as the position when learning an ability: the largest int, so it lies beyond any slot
// index a list could hold.
constexpr int32_t kAppend = std::numeric_limits<int32_t>::max();

// Applies another skill to each actor that the effect's own target rule picks, repeated as often
// as the times setting says. With a room count of 3 and two listed actors, that makes up to six
// applications. Any other times setting applies nothing, and the merge below then receives false.
bool UseSkill(T& e) {
    const auto& u = e.effect->useSkill;
    MonsterController* const source = e.Source();
    MonsterController* const target = e.Target();
    bool any = false;
    if (u.times == Times::Once || u.times == Times::UnExploredOrClearedRoomCountOfPrevFloor) {
        // A listed Target with no target stands for one application without one;
        // an actor gone since the listing is passed over.
        const std::vector<MonsterController*> listed = Skill::FindTargets(u.target, source, target);
        // Raw pointers could dangle once an applied skill removes an actor, so the list is
        // mirrored in refs that read as null when their actor is gone. Comparing both lists tells
        // a vanished actor from an entry that was null from the start.
        const std::vector<engine::Ref<MonsterController>> held(listed.begin(), listed.end());
        MonsterController* const from = u.targetAsSource ? target : source;
        GameManager* const run = Run();
        for (size_t i = 0; i < listed.size(); ++i) {
            MonsterController* const to = held[i].get();
            if (listed[i] && !to) continue;
            for (int32_t n = 0;; ++n) {
                // Evaluated again on every pass, so a skill that changes the room count also
                // changes how many repeats remain. Without a run the count is 0 and nothing is
                // applied.
                const int32_t times = u.times == Times::Once ? 1
                                      : run                  ? run->save->unExploredOrClearedRoomCountOfPrevFloor
                                                             : 0;
                if (n >= times) break;
                if (Skill::ApplySkill(u.skill, from, to, e.center)) any = true;
            }
        }
    }
    return Skill::MergeApply(u.appliedMergeType, false, any);
}

// The monster that offers a target's old skill back, from the master lottery.
void PlaceMaster(MonsterController* source, const SkillTypes::Info& old) {
    // The asset settings and the master lottery are both optional; without either, the old skill
    // is simply not offered back.
    const auto setting = GameSetting::instance();
    if (!setting || !setting->specialLotterys.master) return;
    Monster* master =
        MonsterGenerator::GenerateMonster(setting->specialLotterys.master.shared(), 0, 0, nullptr, false, true);
    if (!master) return;
    Room* room = CurrentRoom();
    // The monster already exists at this point, so with no room to own it, its game object has to
    // be destroyed here or it would be left behind.
    if (!room) {
        engine::Destroy(master->gameObject());
        return;
    }
    if (MonsterController* actor = master->Controller()) {
        // Only a master whose key effect teaches a skill gets an offer. LearnSkill compares that
        // same key effect by address to decide whether the offer replaces the authored skill.
        const Settings::SkillSetting::Effect* key = actor->GetKeySkillEffect();
        if (key && key->type == Kind::LearnSkill) {
            // The master's own offer: the shared skill asset stays as authored.
            auto offer = std::make_shared<SkillTypes::Info>(key->skillToLearn);
            offer->skill = old.skill;
            offer->rooms = old.rooms;
            offer->consume = old.consume;
            actor->offeredSkill = offer;
        }
    }
    master->transform()->SetPosition(PositionOf(source));
    room->AddMonster(master);
}

// Teaches the target either the authored skill or the one its source is offering. A target that
// already carried a skill has that skill handed to a newly placed master; otherwise the source
// gives up its own skill, unless source and target are the same actor.
bool LearnSkill(T& e) {
    MonsterController* const source = e.Source();
    MonsterController& target = *e.Target();
    // A master offers what it holds in place of the authored skill.
    const SkillTypes::Info& learn =
        source && source->offeredSkill && source->GetKeySkillEffect() == e.effect ? *source->offeredSkill
                                                                                  : e.effect->skillToLearn;
    // With neither a skill nor a lottery there is nothing to teach: the source still loses its
    // skill, but the effect counts as not applied.
    if (!learn.skill && !learn.lottery) {
        if (source) source->ForgetSkill();
        return false;
    }
    const SkillTypes::Info copy = learn;  // the learn below may drop the offer it was read from
    // A pending lottery skill is drawn before the old skill is noted.
    const bool carried = target.HasSkill();
    // Saved field by field before the learn call, which overwrites the target's carried skill;
    // PlaceMaster needs the earlier values.
    SkillTypes::Info old;
    old.skill = target.skill.skill;
    old.rooms = target.skill.rooms;
    old.consume = target.skill.consume;
    // A fixed skill wins over a lottery: the lottery is passed on only when no skill is set.
    const auto lottery = copy.skill ? AssetRef<SkillLotterySetting>() : copy.lottery;
    const bool applied = target.LearnSkill(copy.skill, lottery, copy.rooms, carried, false, false);
    if (carried) {
        target.SetSkillConsume(copy.consume > 0, true);
        PlaceMaster(source, old);
    } else {
        target.SetSkillConsume(old.consume > 0, true);
        if (source && source != &target) source->ForgetSkill();
    }
    return applied;
}

// A negative authored value means as much charge as possible and is passed as the largest int. The
// effect applies only if at least one point was charged.
bool ChargeSkill(T& e) {
    const int32_t v = e.effect->chargeSkill.value;
    return e.Target()->ChargeSkill(v < 0 ? std::numeric_limits<int32_t>::max() : v, false) >= 1;
}

// Works on the source alone and ignores the target; it counts as applied when at least one summon
// was copied.
bool CopySummons(T& e) {
    if (!e.Source()) return false;
    return !e.Source()->CopySummons(e.effect->copySummons.duration, e.effect->copySummons.rooms).empty();
}

bool LearnAbility(T& e) {
    const auto& l = e.effect->learnAbility;
    // A hidden ability's position is the bitwise complement of the hidden list's size, which is
    // always negative and so cannot be confused with a visible slot: size 0 gives -1, size 2 gives
    // -3.
    const int32_t pos = l.learnHidden ? ~static_cast<int32_t>(e.Target()->hiddenAbilities.size()) : kAppend;
    return e.Target()->LearnCertainAbility(e.effect->abilityToLearn.ability.shared(), l.init, pos, !l.disableNotify,
                                           MonsterControllerTypes::LearnTrigger::All);
}

bool Talk(T& e) {
    e.Target()->ShowTalkBubble(e.effect->talk.text, e.effect->talk.duration, false);
    return true;
}

bool ResetCooldown(T& e) { return e.Target()->ResetAbilityCooldowns(); }

// Fires the passive abilities of one owner for each listed trigger, against each actor the target
// rule finds. Targets are looked up again for every trigger, since abilities fired by an earlier
// one may have changed who qualifies. It reports true even when no actor was found.
bool TriggerEffect(T& e) {
    const auto& t = e.effect->triggerEffect;
    MonsterController* const owner = t.applyOnTarget ? e.Target() : e.Source();
    // Forced triggers may apply skills that trigger again: they count as nesting.
    const Skill::Depth depth(e.skill.get());
    if (!depth.ok()) return false;
    for (const auto when : t.when)
        for (MonsterController* against : Skill::FindTargets(t.target, e.Source(), e.Target()))
            Ability::ApplyPassiveAbilities(owner, against, when, !t.enterCooldown, e.center);
    return true;
}

// The summon type picks two things independently: which actor does the summoning, and where the
// summons appear. A missing summoner or an empty result counts as not applied.
bool SummonDeprecated(T& e) {
    const auto& info = e.effect->summonInfo;
    if (!info) return false;
    MonsterController* const source = e.Source();
    MonsterController* const target = e.Target();
    MonsterController* who = nullptr;
    engine::Vector3 at;
    switch (e.effect->summon.type) {
    case SummonType::TargetSummonAtTarget: who = target; at = PositionOf(target); break;
    case SummonType::TargetSummonAtSource: who = target; at = PositionOf(source); break;
    case SummonType::SourceSummonAtTarget: who = source; at = PositionOf(target); break;
    case SummonType::SourceSummonAtSource: who = source; at = PositionOf(source); break;
    case SummonType::SourceSummonAtCenter: who = source; at = e.center; break;
    case SummonType::TargetSummonAtCenter: who = target; at = e.center; break;
    default: return false;
    }
    return who && !who->Summon(info, at, -1).empty();
}

// A draw for the Grow pool that skips the run's excluded abilities and adds
// what it draws to them, as every ability draw of the run does.
Settings::AbilitySetting* DrawAbility(const std::shared_ptr<AbilityLotterySetting>& lottery, bool ignoreSavePool) {
    // Outside a run there is no exclusion list, so the draw is made without one.
    GameManager* const run = Run();
    const AbilityTypes::Info drawn =
        MonsterGenerator::GenerateAbility(lottery, static_cast<int32_t>(Settings::AbilitySetting::DropPool::Grow),
                                          run ? &run->ExcludedAbilities : nullptr, nullptr, ignoreSavePool, 0);
    return drawn.ability.get();
}

// Swaps the target's learned abilities for random ones in two phases: forget everything that can
// be forgotten, then draw one replacement per ability lost. Slot 0 and slots marked init are left
// alone. A failed draw or learn is logged and not retried, so the target can end with fewer
// abilities than before.
bool RefreshAllAbilities(T& e) {
    MonsterController& target = *e.Target();
    if (GameManager* run = Run()) run->ClearRewards();
    if (PlayerController* player = Player()) player->ClearResonances();
    int32_t n = 0;
    for (int32_t i = 1; i < static_cast<int32_t>(target.abilities.size());) {
        // A copy of the slot pointer, not a reference into the list: it keeps the slot alive for
        // the log line below even if the list changes.
        const MonsterController::AbilitySlotPtr slot = target.abilities[static_cast<size_t>(i)];
        if (!slot || slot->init) {
            ++i;
            continue;
        }
        // The index stays put after a successful forget because later slots move down into the
        // gap. With slots 1 to 3 and slot 2 marked init, slot 1 is forgotten, the init slot moves
        // to 1 and is stepped over, then the former slot 3 is forgotten at index 2, giving n = 2.
        if (target.ForgetAbility(i, false)) {
            ++n;
        } else {
            engine::Log::Info("Forget ability failed!" + (slot->ability ? slot->ability->setting->name : std::string()));
            ++i;
        }
    }
    const auto setting = GameSetting::instance();
    for (int32_t k = 0; k < n; ++k) {
        Settings::AbilitySetting* drawn =
            setting ? DrawAbility(setting->specialLotterys.allAbilities.shared(), false) : nullptr;
        if (!drawn) {
            engine::Log::Info("Generate ability failed!");
            continue;
        }
        // The aliasing constructor with an empty owner yields a shared_ptr that points at the
        // setting without owning it, so dropping the pointer never deletes the setting.
        const auto shared = std::shared_ptr<Settings::AbilitySetting>(std::shared_ptr<Settings::AbilitySetting>(), drawn);
        if (!target.LearnCertainAbility(shared, false, kAppend, false, MonsterControllerTypes::LearnTrigger::OnLearn))
            engine::Log::Info("Learn ability failed!" + drawn->name);
    }
    return n > 0;
}

bool Challenge(T& e) { return e.Target()->Challenge(); }
bool Evolution(T& e) { return e.Target()->Evolution(); }

// Raises, or with invert lowers, one randomly chosen ability among those whose quality fits the
// type. Slot 0 never takes part.
bool LevelUp(T& e) {
    MonsterController& target = *e.Target();
    const auto& l = e.effect->levelUp;
    std::vector<int32_t> weights;
    for (size_t i = 1; i < target.abilities.size(); ++i) {
        const Ability* a = target.abilities[i] ? target.abilities[i]->ability.get() : nullptr;
        bool fits = false;
        if (a) switch (l.type) {
            // The purely random type accepts whatever still has room to move: above Bad when
            // lowering, below Excellent when raising. This relies on the quality enum being
            // ordered from worst to best.
            case LevelUpType::Random: fits = l.invert ? a->quality > Quality::Bad : a->quality < Quality::Excellent; break;
            case LevelUpType::RandomBad: fits = a->quality == Quality::Bad; break;
            case LevelUpType::RandomGood: fits = a->quality == Quality::Good; break;
            case LevelUpType::RandomExcellent: fits = a->quality == Quality::Excellent; break;
            default: return false;
            }
        // Empty and unfit slots still get an entry, with weight 0, so that entry i - 1 always
        // belongs to slot i. If only slot 3 of three fits, the weights are 0, 0, 1, the draw
        // returns 2, and slot 2 + 1 = 3 is changed.
        weights.push_back(fits ? 1 : 0);
    }
    // Leaves before the draw when nothing fits, so no selection is made from all-zero weights.
    if (std::none_of(weights.begin(), weights.end(), [](int32_t w) { return w > 0; })) return false;
    const int index = MonsterGenerator::RandomSelect(LotterySelectType::UniformityUseSeed, weights);
    if (index < 0) return false;
    return l.invert ? target.LevelDown(index + 1) : target.LevelUp(index + 1);
}

// Draws from the effect's own lottery rather than the shared one, and appends the result to the
// target's abilities. The notify flag is authored as a disable switch, hence the negation.
bool LearnRandomAbility(T& e) {
    const auto& l = e.effect->learnRandomAbility;
    if (!l.lottery) return false;
    Settings::AbilitySetting* drawn = DrawAbility(l.lottery.shared(), l.ignoreSavePool);
    if (!drawn) return false;
    const auto shared = std::shared_ptr<Settings::AbilitySetting>(std::shared_ptr<Settings::AbilitySetting>(), drawn);
    return e.Target()->LearnCertainAbility(shared, l.init, kAppend, !l.disableLearnNotify,
                                           MonsterControllerTypes::LearnTrigger::All);
}

bool TalkMore(T& e) { return e.Target()->SetTalk(e.effect->talkMore.talks, e.effect->talkMore.talkSkill); }

// Forgets up to the authored count of random abilities, never slot 0. A forget that fails still
// uses up one of the attempts.
bool ForgetAbility(T& e) {
    MonsterController& target = *e.Target();
    if (target.abilities.size() < 2) return false;
    bool any = false;
    for (int32_t k = 0; k < e.effect->forgetAbility.count; ++k) {
        // Rebuilt on every pass because the list may have shrunk. Slot 0 is included with weight
        // 0, so the drawn index is the slot index itself, with no shift as in LevelUp.
        std::vector<int32_t> weights(target.abilities.size(), 1);
        weights[0] = 0;
        if (weights.size() < 2) break;
        const int index = MonsterGenerator::RandomSelect(LotterySelectType::Uniformity, weights);
        if (index < 1) break;
        if (target.ForgetAbility(index, false)) any = true;
    }
    return any;
}

// The position comes from authored data, so it is checked against the target's current list first.
// Slot 0 is allowed here, unlike in the random effects.
bool ReplaceAbility(T& e) {
    MonsterController& target = *e.Target();
    const int32_t pos = e.effect->replaceAbility.pos;
    if (pos < 0 || pos >= static_cast<int32_t>(target.abilities.size())) return false;
    const auto& slot = target.abilities[static_cast<size_t>(pos)];
    return slot && target.ReplaceAbility(slot->ability.get(), e.effect->abilityToLearn.ability.shared());
}

bool Disappear(T& e) {
    e.Target()->Disappear();
    return true;
}

bool Taunt(T& e) { return e.Target()->Taunt(); }

bool BehaviorHarder(T& e) {
    e.Target()->SetVariableToBehavior("Harder", engine::bt::BoxedValue(true));
    return true;
}

// Moves the target's skill and its room count to the source, overwriting what the source carried.
// It needs two different actors, and a target whose skill has a consume value of 0.
bool TransferSkill(T& e) {
    MonsterController* const source = e.Source();
    MonsterController& target = *e.Target();
    if (!source || source == &target || !target.HasSkill() || target.skill.consume != 0) return false;
    source->skill.skill = target.skill.skill;
    source->skill.rooms = target.skill.rooms;
    target.skill.skill = nullptr;
    target.skill.rooms = 0;
    return true;
}

// Walks the replacement list and swaps the target's carried skill wherever an entry names it. An
// entry with a skill teaches it directly; one with only a lottery puts a generated monster in the
// target's place.
bool ReplaceExistSkill(T& e) {
    MonsterController& target = *e.Target();
    if (!target.HasSkill()) return false;
    bool applied = false;
    for (const auto& r : e.effect->replaceExistSkill.replaces) {
        // Compared with the skill carried at this moment, not the one at the start, so entries can
        // chain: A to B followed by B to C takes a target from A to C, while the reverse order
        // stops at B.
        if (!r.exist || target.skill.skill != r.exist) continue;
        if (r.skill) {
            if (target.LearnSkill(r.skill, nullptr, 0, false, false, target.skill.disappear)) applied = true;
        } else if (r.lottery && target.room) {
            GameManager* run = Run();
            Monster* mon = MonsterGenerator::GenerateMonster(r.lottery.shared(), run ? run->save->totalFloor : 0,
                                                             run ? run->save->level : 0, nullptr, false, true);
            if (mon) {
                // The newcomer takes the target's position and joins the same group, monsters or
                // rewards. This must come before the target disappears, since both are read from
                // the target.
                mon->transform()->SetPosition(PositionOf(&target));
                Room* room = target.room.get();
                if (target.Monster() && room->HasMonster(target.Monster()))
                    room->AddMonster(mon);
                else
                    room->AddReward(mon);
            }
            target.Disappear();
            applied = true;
        }
    }
    return applied;
}

bool ForgetSkill(T& e) {
    e.Target()->ForgetSkill();
    return true;
}

bool Emotion(T& e) {
    const auto& m = e.effect->emotion;
    // The callback may run after this call has returned, so it captures its own ref and its own
    // copy of the skill instead of the effect context. If the actor is gone by then, no skill is
    // applied; otherwise the actor is the source, with no target, centred on where it stands at
    // that time.
    engine::Ref<MonsterController> who(e.Target());
    const AssetRef<Settings::SkillSetting> then = m.skill;
    e.Target()->ShowEmoBubble(m.id, m.duration, m.focus, [who, then] {
        if (MonsterController* actor = who.get(); actor && then) Skill::ApplySkill(then, actor, nullptr, PositionOf(actor));
    });
    return true;
}

bool ChangeVoxel(T& e) {
    using From = Settings::SkillSetting::Effect::ChangeVoxel::FromVoxel;
    Room* room = CurrentRoom();
    if (!room || e.effect->changeVoxel.fromVoxel != From::TargetCurrentGroundVoxel) return false;
    // Voxels are looked up in room space, so the world position is converted first. Both axes are
    // then shifted by 5 and the height dropped: local (-2, 1.5) becomes (3, 6.5, 0).
    const engine::Vector3 local = room->transform()->InverseTransformPoint(PositionOf(e.Target()));
    engine::GameObject* voxel = room->GetVoxelAt(engine::Vector3(local.x + 5.0f, local.y + 5.0f, 0.0f));
    if (!voxel) return false;
    engine::GameObject* fresh = room->ChangeVoxel(e.effect->changeVoxel.toType, voxel, nullptr);
    if (GameManager* run = Run(); fresh && run) run->PlayEffect("TerrianChange", fresh->transform()->position());
    return fresh != nullptr;
}

// Acts only if the source still carries the very skill this effect belongs to. If an earlier
// effect gave it a different one, that newer skill is kept.
bool ForgetSelfSkill(T& e) {
    MonsterController* const source = e.Source();
    if (!source || !e.skill || source->skill.skill.get() != e.skill.get()) return false;
    source->ForgetSkill();
    return true;
}

// Initialising this constant is what performs the registration; the comma operator discards the
// call's own result and yields true. The handlers are local to this source file, so a new one is
// reachable only once it has an entry here.
const bool registered = (SkillEffectRegistry::RegisterTarget({
                             {Kind::UseSkill, &UseSkill},
                             {Kind::ChargeSkill, &ChargeSkill},
                             {Kind::CopySummons, &CopySummons},
                             {Kind::LearnSkill, &LearnSkill},
                             {Kind::LearnAbility, &LearnAbility},
                             {Kind::Talk, &Talk},
                             {Kind::ResetCooldown, &ResetCooldown},
                             {Kind::TriggerEffect, &TriggerEffect},
                             {Kind::SummonDeprecated, &SummonDeprecated},
                             {Kind::RefreshAllAbilities, &RefreshAllAbilities},
                             {Kind::Challenge, &Challenge},
                             {Kind::Evolution, &Evolution},
                             {Kind::LevelUp, &LevelUp},
                             {Kind::LearnRandomAbility, &LearnRandomAbility},
                             {Kind::TalkMore, &TalkMore},
                             {Kind::ForgetAbility, &ForgetAbility},
                             {Kind::ReplaceAbility, &ReplaceAbility},
                             {Kind::Disappear, &Disappear},
                             {Kind::Taunt, &Taunt},
                             {Kind::BehaviorHarder, &BehaviorHarder},
                             {Kind::TransferSkill, &TransferSkill},
                             {Kind::ReplaceExistSkill, &ReplaceExistSkill},
                             {Kind::ForgetSkill, &ForgetSkill},
                             {Kind::Emotion, &Emotion},
                             {Kind::ChangeVoxel, &ChangeVoxel},
                             {Kind::ForgetSelfSkill, &ForgetSelfSkill},
                         }),
                         true);

} // namespace
} // namespace game::skills
