/*
 * Runs skills: it rolls their effects, finds the targets, merges the results and starts follow-up
 * skills. ApplySkill is the entry; it either calls DoApplySkil at once or hands it to the source
 * to run after a delay. DoApplySkil sends effects to a custom class or to a handler in
 * SkillEffectRegistry, and calls ApplySkill again for follow-ups. That recursion is bounded by a
 * global depth counter, which also selects the reusable target buffers. Counter and buffers have
 * no lock, so skills must run on one thread.
 */
#include "game/skills/Skill.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SeededRandom.h"
#include "engine/core/Transform.h"
#include "engine/io/Localization.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/run/ShakeableTransform.h"
#include "game/settings/GameSetting.h"
#include "game/skills/SkillEffectRegistry.h"
#include "game/ui/hud/GameUI.h"

namespace game {

namespace {

// Number of Depth guards currently alive. It is 0 when a delayed skill starts outside ApplySkill.
int32_t depth_ = 0;

// Target lists by nesting depth, kept between calls so a steady fight allocates nothing.
std::vector<MonsterController*>& TargetBuffer() {
    // Depth runs from 0 to MaxDepth inclusive, hence the extra slot. A separate list per level
    // keeps a nested skill from overwriting the targets its caller is still using.
    static std::array<std::vector<MonsterController*>, Skill::MaxDepth + 1> buffers;
    return buffers[static_cast<size_t>(std::clamp(depth_, 0, Skill::MaxDepth))];
}
std::vector<engine::Ref<MonsterController>>& HeldBuffer() {
    // Split by depth for the same reason: the caller is still walking its handles when an effect
    // applies a nested skill.
    static std::array<std::vector<engine::Ref<MonsterController>>, Skill::MaxDepth + 1> buffers;
    return buffers[static_cast<size_t>(std::clamp(depth_, 0, Skill::MaxDepth))];
}

// The cast to the base class is needed because the setting's own name member hides the one in
// engine::Object.
std::string NameOf(const Skill::Setting* skill) {
    if (!skill) return "none";
    // The asset's own name (its resource path's last part) before the display key.
    const std::string& asset = static_cast<const engine::Object&>(*skill).name;
    return !asset.empty() ? asset : !skill->name.empty() ? skill->name : std::string("unnamed");
}

void RefuseWithoutSource(const Skill::Setting& skill, const char* what) {
    engine::Log::Error("skill needs a source for its " + std::string(what) + ": " + NameOf(&skill));
}

// Named effect classes must fit the dispatcher: a world effect for target
// kind None, a per-target one for every other kind.
std::unique_ptr<Skill::Effect> MakeNamed(const std::string& custom, bool needsTarget) {
    const SkillEffectRegistry::Named* named = SkillEffectRegistry::FindNamed(custom);
    if (!named) {
        engine::Log::Error("invalid skill effect class: " + custom);
        return nullptr;
    }
    // The single-target path casts the new object to TargetEffect without a check, so another
    // class must be stopped here.
    if (needsTarget && !named->target) {
        engine::Log::Error("skill effect class is no target effect: " + custom);
        return nullptr;
    }
    return named->create();
}

MonsterController* ThePlayer() {
    GameManager* run = GameManager::instance();
    return run ? run->player.get() : nullptr;
}

} // namespace

// --- one application ---

Skill::Effect& Skill::Effect::Init(MonsterController* source_, const engine::Vector3& center_,
                                   const EffectRecord* effect_, const SettingPtr& skill_) {
    source = source_;
    center = center_;
    // Just the pointer is stored, so the record has to outlive this object.
    effect = effect_;
    skill = skill_;
    // Starting from zero lets the caller add this object's kills to its own total without counting
    // earlier ones again.
    kills = 0;
    return *this;
}

// A kind with a world handler goes there; another kind falls back to the source. Its kills are
// added straight into this object's counter.
bool Skill::Effect::Apply() {
    if (!effect) return false;
    if (const SkillEffectRegistry::WorldWork work = SkillEffectRegistry::World(effect->type)) return work(*this);
    // Kinds the world does not handle act on the source as their target.
    return ApplyEffectSingleTarget(*effect, Source(), Source(), skill, center, kills);
}

Skill::TargetEffect& Skill::TargetEffect::Init(MonsterController* source_, MonsterController* target_,
                                               const engine::Vector3& center_, const EffectRecord* effect_,
                                               const SettingPtr& skill_) {
    Effect::Init(source_, center_, effect_, skill_);
    target = target_;
    return *this;
}

bool Skill::TargetEffect::Apply() {
    // The registered handlers rely on this test and use the target without checking it.
    if (!effect || !Target()) return false;
    // These two kinds do nothing for a single target and are turned away quietly, before a failed
    // lookup would log them as invalid.
    if (effect->type == Kind::None || effect->type == Kind::Summon) return false;
    const SkillEffectRegistry::TargetWork work = SkillEffectRegistry::TargetOf(effect->type);
    if (!work) {
        engine::Log::Error("invalid skill setting");
        return false;
    }
    return work(*this);
}

// --- nesting ---

Skill::Depth::Depth(const Setting* skill) {
    // Refusing at the limit stops skills that start each other in a circle.
    if (depth_ >= MaxDepth) {
        ok_ = false;
        engine::Log::Error("skill nesting too deep (cyclic skill data?): " + NameOf(skill));
        return;
    }
    ++depth_;
}

Skill::Depth::~Depth() {
    // A refused guard never raised the counter, so it must not lower it either.
    if (ok_) --depth_;
}

// --- the engine ---

bool Skill::ApplySkill(const SettingPtr& skill, MonsterController* source, MonsterController* target,
                       const engine::Vector3& center) {
    if (!skill) return false;
    // Must stay alive for the whole call: its destructor gives the level back on every return
    // below.
    const Depth depth(skill.get());
    if (!depth.ok()) return false;
    // Played at the moment of casting even when the skill is delayed, whereas effectsStart waits
    // for the delay to end.
    for (const Settings::EffectSetting& e : skill->effectsNoDelay) PlayEffect(e, source, target, center);
    if (skill->delay > 0.0f) {
        if (!source) {
            RefuseWithoutSource(*skill, "delay");
            return false;
        }
        // Actors may disappear during the delay, so the closure holds handles and resolves them
        // when it runs. The centre is copied and stays where it was at casting time.
        source->DelayDoThing(skill->delay, [skill, src = engine::Ref<MonsterController>(source),
                                            tar = engine::Ref<MonsterController>(target), center] {
            DoApplySkil(skill, src.get(), tar.get(), center);
        });
        // Reports success because the delayed run has no result yet; callers learn that it was
        // scheduled, not that it applied.
        return true;
    }
    const bool applied = DoApplySkil(skill, source, target, center);
    // Tied to the immediate result, so a delayed skill shows no popup.
    if (applied && skill->popupScreen)
        if (GameUI* ui = GameUI::instance()) ui->PlayEffectPopupScreen(skill->icon.shared());
    return applied;
}

bool Skill::DoApplySkil(const SettingPtr& skill, MonsterController* source, MonsterController* target,
                        const engine::Vector3& center) {
    if (!skill) return false;
    for (const Settings::EffectSetting& e : skill->effectsStart) PlayEffect(e, source, target, center);
    // A message replaces the rest of the skill: effects, sounds and follow-up skills are skipped.
    // A summon's message goes to its direct summoner.
    if (!skill->message.empty()) {
        if (!source) {
            RefuseWithoutSource(*skill, "message");
            return false;
        }
        MonsterController* const receiver = source->Summoner() ? source->Summoner() : source;
        receiver->gameObject()->SendMessage(skill->message);
        return true;
    }

    bool applied = false;
    int32_t kills = 0;
    std::vector<MonsterController*>& targets = TargetBuffer();
    for (const std::shared_ptr<EffectRecord>& holder : skill->effects) {
        if (!holder) continue;
        const EffectRecord& effect = *holder;
        bool result = false;
        // A failed roll is merged as false instead of being skipped. It therefore clears the
        // result under And and sets it under OverrideReverse.
        if (Roll(effect)) {
            switch (effect.target) {
            case Target::None:
                result = ApplyEffect(effect, source, skill, center, kills);
                break;
            case Target::Source:
            case Target::Target: {
                MonsterController* const one = effect.target == Target::Source ? source : target;
                if (one)
                    result = ApplyEffectSingleTarget(effect, source, one, skill, center, kills);
                else
                    engine::Log::Warning(std::string("skill effect has no ") +
                                         (effect.target == Target::Source ? "source: " : "target: ") +
                                         NameOf(skill.get()));
                break;
            }
            default:
                targets.clear();
                // False means that the target kind is unknown. A known kind that finds nobody
                // returns true with an empty list, and the effect then simply does not apply.
                if (SelectTargets(effect.target, source, target, targets))
                    result = ApplyEffectMultipleTargets(effect, source, targets, skill, center, kills);
                else
                    engine::Log::Error("invalid skill target");
                break;
            }
        }
        // Merged before the break tests, which look at the running result and not at this effect
        // alone. After an earlier success, a failing Or effect leaves it true, so
        // breakIfNotApplied does not stop the list.
        applied = MergeApply(effect.appliedMergeType, applied, result);
        if (effect.breakIfNotApplied && !applied) break;
        if (effect.breakIfApplied && applied) break;
    }

    for (const Settings::EffectSetting& e : skill->effectsFinish) PlayEffect(e, source, target, center);
    if (applied)
        for (const Settings::EffectSetting& e : skill->effectsRequireApplied) PlayEffect(e, source, target, center);
    // Comes before the follow-ups, so this skill's sounds and tips start ahead of theirs.
    Present(*skill, source, applied);

    if (applied && skill->appliedSkill) ApplySkill(skill->appliedSkill, source, target, center);
    if (!applied && skill->notAppliedSkill) ApplySkill(skill->notAppliedSkill, source, target, center);
    // Runs once however many actors died, and does not depend on applied. These calls go through
    // ApplySkill so that the depth guard covers them.
    if (kills > 0 && skill->killSkill) ApplySkill(skill->killSkill, source, target, center);
    return applied;
}

void Skill::Present(const Setting& skill, MonsterController* source, bool applied) {
    // Sounds are played by the source. Without one, a set clip is logged as an error, while an
    // unset clip passes silently.
    const auto clip = [&](const AudioClipRef& audio) {
        if (!audio) return;
        if (source)
            source->PlayAudio(audio.shared(), 1.0f);
        else
            RefuseWithoutSource(skill, "audio");
    };
    clip(skill.audio);
    if (applied) {
        clip(skill.audioRequireApplied);
        if (skill.popupIconOnPlayer)
            if (MonsterController* player = ThePlayer()) player->ShowIconTrigger(skill.icon.shared());
    }
    GameUI* const ui = GameUI::instance();
    // The text is a localisation key, looked up when shown. An applied skill can show both of its
    // tips.
    const auto tip = [&](const std::string& key) {
        if (!key.empty() && ui) ui->ShowTip(engine::Localization::Instance().Get(key));
    };
    tip(skill.text);
    if (applied) tip(skill.textRequireApplied);
    GameManager* const run = GameManager::instance();
    // Slowdown and shake do not require the skill to have applied.
    if (skill.slowdown && run) run->SlowDown(1.0f);
    if (skill.shake > 0.0f && run && run->camera)
        if (auto* shake = run->camera->gameObject()->GetComponentInChildren<ShakeableTransform>(true))
            shake->ShakeSkill(skill.shake);
}

// The running result starts as false, so And on the first effect gives false whatever that effect
// returned.
bool Skill::MergeApply(AppliedMergeType type, bool one, bool another) {
    switch (type) {
    case AppliedMergeType::Or: return one || another;
    case AppliedMergeType::And: return one && another;
    case AppliedMergeType::Override: return another;
    case AppliedMergeType::OverrideReverse: return !another;
    case AppliedMergeType::OverrideTrue: return true;
    case AppliedMergeType::OverrideFalse: return false;
    }
    // Reached for a value outside the enum; it leaves the running result unchanged.
    return one;
}

// Converts the probability from percent to parts of ten thousand and scales it by the player's tag
// sums, which count per mille. A probability of 25 gives 2500, and a tag sum of 200 raises it to
// 3000. Several tags multiply with one another; without a player the factors are 1.
float Skill::Chance(const EffectRecord& effect) {
    float chance = effect.probability * 100.0f;
    if (effect.bonusTags.empty()) return chance;
    MonsterController* const player = ThePlayer();
    for (const std::string& tag : effect.bonusTags) {
        const int32_t t = player ? player->GetAbilityTagSum(tag, false) : 0;
        chance *= static_cast<float>(t + 1000) / 1000.0f;
    }
    return chance;
}

bool Skill::Roll(const EffectRecord& effect) {
    int roll = 0;
    if (effect.useSeed) {
        // Seeded effects draw from the run's own generator, and each draw advances it, so adding
        // or removing a seeded roll shifts later results. Without a run a new generator is seeded
        // from engine random.
        GameManager* const run = GameManager::instance();
        const std::shared_ptr<engine::SeededRandom> random =
            run ? run->GetCurrentRandom() : std::make_shared<engine::SeededRandom>(engine::Random::Range(0, 0x7fffffff));
        roll = random->Next(0, 10000);
    } else {
        roll = engine::Random::Range(0, 10000);
    }
    // The comparison is strict, so a chance of 0 fails even on the lowest roll, 0. A number is
    // drawn even when the outcome is certain.
    return Chance(effect) > static_cast<float>(roll);
}

bool Skill::ApplyEffect(const EffectRecord& effect, MonsterController* source, const SettingPtr& skill,
                        const engine::Vector3& center, int32_t& kills) {
    // A custom class name takes precedence over the effect's type.
    if (!effect.custom.empty()) {
        const std::unique_ptr<Effect> named = MakeNamed(effect.custom, false);
        if (!named) return false;
        named->Init(source, center, &effect, skill);
        const bool applied = named->Apply();
        kills += named->kills;
        return applied;
    }
    Effect plain;
    plain.Init(source, center, &effect, skill);
    const bool applied = plain.Apply();
    kills += plain.kills;
    return applied;
}

bool Skill::ApplyEffectSingleTarget(const EffectRecord& effect, MonsterController* source, MonsterController* target,
                                    const SettingPtr& skill, const engine::Vector3& center, int32_t& kills) {
    if (!effect.custom.empty()) {
        const std::unique_ptr<Effect> named = MakeNamed(effect.custom, true);
        if (!named) return false;
        // Valid because MakeNamed was asked for a target effect and returns null for other
        // classes.
        auto& t = static_cast<TargetEffect&>(*named);
        t.Init(source, target, center, &effect, skill);
        const bool applied = t.Apply();
        kills += t.kills;
        return applied;
    }
    TargetEffect plain;
    plain.Init(source, target, center, &effect, skill);
    const bool applied = plain.Apply();
    kills += plain.kills;
    return applied;
}

bool Skill::ApplyEffectMultipleTargets(const EffectRecord& effect, MonsterController* source,
                                       const std::vector<MonsterController*>& targets, const SettingPtr& skill,
                                       const engine::Vector3& center, int32_t& kills) {
    // Effects may kill or remove actors: hold each by a handle first.
    std::vector<engine::Ref<MonsterController>>& held = HeldBuffer();
    held.assign(targets.begin(), targets.end());
    bool any = false;
    // The loop does not stop at the first success: later targets receive the effect too. An actor
    // gone by its turn yields a null target, which Apply refuses.
    for (size_t i = 0; i < held.size(); ++i)
        if (ApplyEffectSingleTarget(effect, source, held[i].get(), skill, center, kills)) any = true;
    // Releases the handles but keeps the vector's storage for the next use.
    held.clear();
    return any;
}

// Returns whether the kind is known, not whether anyone was found. A missing run or source leaves
// the list as it came in, so the caller clears it first.
bool Skill::SelectTargets(Target kind, MonsterController* source, MonsterController* /*target*/,
                          std::vector<MonsterController*>& out) {
    GameManager* const run = GameManager::instance();
    const float nearby = GameSetting::instance() ? GameSetting::instance()->skillNearbyDistance : 0.0f;
    const float body = source ? source->bodySize.Attribute() : 1.0f;
    constexpr float kFar = std::numeric_limits<float>::max();
    switch (kind) {
    case Target::Summons:
        if (source) out = source->GetChildSummons();
        return true;
    case Target::AllHarmInFloor:
        if (run) out = run->GetMonstersInFloor(MonsterController::Stand::Harm, false);
        return true;
    case Target::AllOppositeInRoom:
        if (run && source) run->GetOppositeMonstersInRoom(source, kFar, false, out);
        return true;
    case Target::RandomOppositeInRoom1:
    case Target::RandomOppositeInRoom2:
    case Target::RandomOppositeInRoom3:
        if (run && source)
            out = run->GetRandomOppositeMonsterInRoom(
                source, static_cast<int32_t>(kind) - static_cast<int32_t>(Target::RandomOppositeInRoom1) + 1, kFar);
        return true;
    case Target::AllExceptSourceInRoom:
        if (run) out = run->GetMonstersExceptSourceInRoom(source);
        return true;
    case Target::AllOpposisteNearby:
        // The reach grows with the source's size: a nearby distance of 4 and a body size of 1.5
        // give 6.
        if (run && source) run->GetOppositeMonstersInRoom(source, nearby * body, false, out);
        return true;
    case Target::RandomOppositeNearby1:
        if (run && source) out = run->GetRandomOppositeMonsterInRoom(source, 1, nearby * body);
        return true;
    case Target::AllOppositeInRoomIncludeStealthing:
        if (run && source) run->GetOppositeMonstersInRoom(source, kFar, true, out);
        return true;
    case Target::AllSummonsOfPlayer:
        if (MonsterController* player = ThePlayer()) out = player->GetChildSummons();
        return true;
    case Target::AllNeuturalInFloor:
        if (run) out = run->GetMonstersInFloor(MonsterController::Stand::Neutral, true);
        return true;
    default:
        return false;
    }
}

// Returns a fresh list and leaves the shared buffers alone. It differs from SelectTargets in that
// nearby ranges ignore body size and AllSummonsOfPlayer yields nothing. For Source and Target the
// pointer is added as given, so callers must expect a null entry.
std::vector<MonsterController*> Skill::FindTargets(Target kind, MonsterController* source, MonsterController* target) {
    GameManager* const run = GameManager::instance();
    const float nearby = GameSetting::instance() ? GameSetting::instance()->skillNearbyDistance : 0.0f;
    std::vector<MonsterController*> out;
    switch (kind) {
    case Target::Source:
        out.push_back(source);
        break;
    case Target::Target:
        out.push_back(target);
        break;
    case Target::AllOpposisteNearby:
        if (run && source) out = run->GetOppositeMonstersInRoom(source, nearby, false);
        break;
    case Target::RandomOppositeNearby1:
        if (run && source) out = run->GetRandomOppositeMonsterInRoom(source, 1, nearby);
        break;
    case Target::None:
    case Target::AllSummonsOfPlayer:
        break;
    default:
        SelectTargets(kind, source, target, out);
        break;
    }
    return out;
}

// Per takes value as a percentage of relate, so 25 with relate 80 gives 20; Fix ignores relate.
float Skill::ValueForType(ValueType type, float value, float relate) {
    switch (type) {
    case ValueType::Fix: return value;
    case ValueType::Per: return value * relate / 100.0f;
    }
    engine::Log::Error("invalid value type");
    return value;
}

void Skill::PlayEffect(const Settings::EffectSetting& effect, MonsterController* source, MonsterController* target,
                       const engine::Vector3& center) {
    if (!effect.effect) return;
    using Position = Settings::EffectSetting::Position;
    // A centre effect is played by the run at a fixed point and needs no actor. Other positions
    // play on the actor's model, and do nothing when the actor or its model is missing.
    if (effect.position == Position::Center) {
        if (GameManager* run = GameManager::instance()) run->PlayEffect(*effect.effect, center);
        return;
    }
    MonsterController* const actor = effect.position == Position::Source ? source
                                   : effect.position == Position::Target ? target
                                                                         : nullptr;
    if (!actor) return;
    if (game::Monster* model = actor->Monster()) model->PlayEffect(*effect.effect, effect.mode);
}

} // namespace game
