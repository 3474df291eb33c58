/*
 * Manages the single skill an actor carries, from learning or drawing it through cooldown, price
 * and use to the ability it may grant for a while. The state lives in `skill`, with the granted
 * ability in skillAbility. A skill known only by its lottery is drawn by HasSkill, so code that
 * needs the real one asks there first; SkillUsed does not draw. UseSkill checks availability,
 * applies the effects and then writes the cooldown and counters. Before `skill.skill` is replaced,
 * SetSkillConsume must run, because it reads the old setting to remove the old ability.
 */
#include <algorithm>
#include <cmath>

#include "game/actors/MonsterController.h"
#include "game/settings/GameSetting.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/SkillSetting.h"
#include "engine/core/SeededRandom.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/run/AudioManager.h"
#include "game/run/GameManager.h"
#include "game/ui/hud/GameUI.h"
#include "game/skills/Skill.h"

namespace game {

namespace {

using EffectType = Settings::SkillSetting::Effect::Type;

// 0 stands for a skill without a use limit, as SkillUsed looks at the counter only when the
// setting has one.
int32_t UsesOf(const Settings::SkillSetting* s) { return (s && s->times > 0) ? std::clamp(s->times, 0, 99) : 0; }

// The entry of a price table at index, clamped; 0 for an empty table.
int32_t PriceAt(const std::vector<int32_t>& table, int32_t index) {
    if (table.empty()) return 0;
    return table[static_cast<size_t>(std::clamp(index, 0, static_cast<int32_t>(table.size()) - 1))];
}

// This actor is the one whose skill the player's skill button fires.
bool IsPlayersActiveSource(const MonsterController* actor) {
    const GameManager* run = GameManager::instance();
    MonsterController* player = run ? run->player.get() : nullptr;
    return player && player->GetActiveSkillSource() == actor;
}

void SkillButtonFeedback(bool sound) {
    if (AudioManager* audio = sound ? AudioManager::instance() : nullptr) audio->PlayUIEffect(22);
    if (GameUI* hud = GameUI::instance()) hud->Dirty();
}

int32_t CurrentLevel() {
    const GameManager* run = GameManager::instance();
    return run && run->save ? run->save->curLevel : 0;
}

} // namespace

// --- carried skill and trade ---

void MonsterController::SetTrade(int32_t trade) {
    if (trade == skill.trade) return;
    skill.trade = trade;
    ConfigSkillPrice();
}

void MonsterController::SetFrees(int32_t times) {
    // UseSkill passes one less than the current number after every use, so an actor with no free
    // uses arrives here with -1 and stays at 0.
    times = std::max(times, 0);
    if (times == skill.frees) return;
    skill.frees = times;
    ConfigSkillPrice();
}

bool MonsterController::LearnSkill(const AssetRef<Settings::SkillSetting>& setting,
                                   const AssetRef<SkillLotterySetting>& lottery, int32_t rooms, bool audio,
                                   bool cooldown, bool disappear) {
    if (!setting && !lottery) return false;
    // Done while the old skill is still in place; after the assignments below, its ability could
    // no longer be found through its setting.
    SetSkillConsume(false, true);
    // A known skill is set now; a lottery alone is drawn when the skill is first needed.
    skill.pending = !setting;
    skill.skill = setting;
    skill.lottery = lottery;
    skill.cooldown = cooldown;
    skill.disappear = disappear;
    const Settings::SkillSetting* s = setting.get();
    skill.times = UsesOf(s);
    // With the cooldown flag, a known skill starts with its full room cooldown in place of the
    // caller's number. For a lottery alone the number is provisional: HasSkill resets it to 0 at
    // the draw unless the flag is set.
    skill.rooms = (s && cooldown) ? s->rooms : rooms;
    ConfigSkillPrice();
    if (audio) PlayEffect(6, 1.0f);
    if (game::Monster* m = monster.get()) m->UpdateHeadBar(false);
    return true;
}

// More than a query: the first call after learning from a lottery draws the skill, which uses the
// generator and sets uses, rooms and price.
bool MonsterController::HasSkill() {
    if (skill.pending) {
        // Lowered before the price is set, because pricing can come back here through
        // GetKeySkillEffect and would draw a second time.
        skill.pending = false;
        skill.skill = MonsterGenerator::GenerateSkill(skill.lottery);
        skill.times = UsesOf(skill.skill.get());
        if (!skill.cooldown) skill.rooms = 0;
        ConfigSkillPrice();
    }
    return static_cast<bool>(skill.skill);
}

bool MonsterController::LotterySkill() {
    if (!skill.lottery) return false;
    // A redraw replaces a skill already in hand, so its ability has to go first.
    SetSkillConsume(false, true);
    skill.pending = false;
    skill.skill = MonsterGenerator::GenerateSkill(skill.lottery);
    skill.times = UsesOf(skill.skill.get());
    if (!skill.cooldown) skill.rooms = 0;
    ConfigSkillPrice();
    if (game::Monster* m = monster.get()) m->UpdateHeadBar(false);
    return true;
}

void MonsterController::ForgetSkill() {
    SetSkillConsume(false, true);
    skill.skill = nullptr;
    skill.lottery = nullptr;
    skill.pending = false;
    skill.rooms = 0;
    offeredSkill.reset();
    if (game::Monster* m = monster.get()) m->UpdateHeadBar(false);
}

// Takes rooms off the cooldown and returns how many: 3 left and a charge of 5 gives 3. A skill
// marked unchargeable moves only when the caller includes it.
int32_t MonsterController::ChargeSkill(int32_t rooms, bool includeUnchargeable) {
    const Settings::SkillSetting* s = skill.skill.get();
    if (!s || (s->unchargeable && !includeUnchargeable)) return 0;
    if (skill.rooms <= 0) {
        // No room cooldown: a running time cooldown ends at once.
        if (skill.lastused > 0.0f) skill.lastused = 0.0f;
        return 0;
    }
    const int32_t old = skill.rooms;
    skill.rooms = std::clamp(old - rooms, 0, std::max(s->rooms, 0));
    if (game::Monster* m = monster.get()) m->UpdateHeadBar(false);
    // The button is redrawn in any case, but the sound plays only when at least one room came off.
    if (IsPlayersActiveSource(this)) SkillButtonFeedback(old - skill.rooms >= 1);
    return old - skill.rooms;
}

// Runs opposite to ChargeSkill: the counter climbs to the skill's full room cooldown. At 2 of 3,
// consuming 2 stops at 3 and returns 1.
int32_t MonsterController::ConsumeSkill(int32_t rooms) {
    const Settings::SkillSetting* s = skill.skill.get();
    if (!s || skill.rooms >= s->rooms) return 0;
    const int32_t old = skill.rooms;
    skill.rooms = std::clamp(old + rooms, 0, s->rooms);
    // A consumed skill runs up to a full room cooldown and loses its ability there.
    if (skill.rooms >= s->rooms) SetSkillConsume(false, true);
    return skill.rooms - old;
}

int32_t MonsterController::AddSkillTimes(int32_t times) {
    const Settings::SkillSetting* s = skill.skill.get();
    // A skill without a use limit has no counter to add to.
    if (!s || s->times <= 0) return 0;
    const int32_t old = skill.times;
    // Capped at 99, and the result is the real gain: 95 plus 10 returns 4.
    skill.times = std::clamp(old + times, 0, 99);
    if (skill.times == old) return 0;
    if (game::Monster* m = monster.get()) m->UpdateHeadBar(true);
    if (IsPlayersActiveSource(this)) SkillButtonFeedback(skill.times > old);
    return skill.times - old;
}

int32_t MonsterController::DelSkillTimes(int32_t times) {
    if (!skill.skill) return 0;
    const int32_t old = skill.times;
    skill.times = std::clamp(old - times, 0, 99);
    if (skill.times == old) return 0;
    if (game::Monster* m = monster.get()) m->UpdateHeadBar(true);
    // The change is signed, so a loss is negative: 3 uses less 5 returns -3.
    return skill.times - old;
}

// Turns a skill's cooldown and a reduction `r` into rooms, seconds or both. The reduction eats
// rooms first: 3 rooms with r 1 leave 2, or minRooms if that is more, and no time. Once the rooms
// are used up, 30 s take their place, and each further point cuts a fifth, down to 20 percent: 2
// rooms with r 4 give 18 s. A skill without rooms has its own seconds cut in the same way.
void MonsterController::SkillCooldown(const Settings::SkillSetting& s, int32_t r, int32_t& room, float& time) {
    const int32_t R = s.rooms;
    const int32_t m = s.minRooms;
    if (R - r > 0) {
        room = std::max(R - r, m);
        time = 0.0f;
    } else if (r >= 1 && R == r) {
        room = std::max(0, m);
        time = 30.0f;
    } else if (R >= 1) {
        room = std::max(R - r, m);
        time = 30.0f * static_cast<float>(100 - 20 * std::min(r - R, 4)) / 100.0f;
    } else {
        room = 0;
        time = s.cooldown * static_cast<float>(100 - 20 * std::min(r, 4)) / 100.0f;
    }
}

void MonsterController::SkillCooldown(int32_t& room, float& time) {
    room = 0;
    time = 0.0f;
    if (const Settings::SkillSetting* s = skill.skill.get()) SkillCooldown(*s, SkillCooldownReduce(), room, time);
}

int32_t MonsterController::SkillCooldownReduce() {
    MonsterController* const s = summoner.get();
    return s && s->IsPlayer() ? s->SkillCooldownReduce() : 0;
}

bool MonsterController::SkillUsed() {
    // No pending draw here: an actor without a skill is not "used".
    const Settings::SkillSetting* s = skill.skill.get();
    if (!s) return false;
    int32_t room = 0;
    float time = 0.0f;
    SkillCooldown(room, time);
    // Remaining rooms block the skill only while the present reduction still leaves it a room
    // cooldown of at least 1.
    if (room >= 1 && skill.rooms > 0) return true;
    // A lastused of 0 means that no time cooldown is running; ChargeSkill sets it to 0 to end one
    // early.
    if (time > 0.0f && skill.lastused > 0.0f && engine::Time::time() < skill.lastused + time) return true;
    if (s->times >= 1) return skill.times < 1;
    return false;
}

void MonsterController::ChargeOrConsumeSkill() {
    if (HP <= 0) return;
    // A positive `consume` means the skill's ability is active, so the counter is driven up
    // towards its loss and not down towards readiness.
    if (skill.consume <= 0)
        ChargeSkill(1, true);
    else
        ConsumeSkill(skill.consume);
}

bool MonsterController::SetSkillConsume(bool flag, bool triggerOnLearn) {
    const Settings::SkillSetting* s = skill.skill.get();
    // Returns before the removal below, so a skill whose first entry grants nothing leaves
    // skillAbility as it is. Only the first ability of the list is ever used.
    if (!s || s->abilities.empty() || !s->abilities.front().ability || s->abilities.front().consume < 1) return false;
    if (!skillAbility) skillAbility = std::make_shared<AbilitySlot>();
    // The old ability is removed whether the new state is on or off. It gets its OnForget passive
    // and OnExit before it is destroyed, and the pointer is cleared because UseSkill takes a set
    // one as still active.
    if (Ability* old = skillAbility->ability.get()) {
        Ability::ApplyPassiveAbility(this, nullptr, old, Ability::When::OnForget);
        old->OnExit();
        engine::DestroyImmediate(old);
        skillAbility->ability = nullptr;
        skill.consume = 0;
    }
    const Settings::SkillSetting::Ability& entry = s->abilities.front();
    if (flag) {
        if (Ability* made = Ability::CreateAbility(entry.ability.shared(), entry.quality, this)) {
            skillAbility->ability = made;
            made->OnEnter();
            skill.consume = entry.consume;
            if (triggerOnLearn) Ability::ApplyPassiveAbility(this, nullptr, made, Ability::When::OnLearn);
            TryDoShield(false);
        }
    } else {
        skill.consume = 0;
    }
    OnAbilityChanges();
    return true;
}

// Finds the effect that stands for the whole skill in pricing: the first that teaches something,
// joins the team, raises the level or clears the room. Failing that, it is the first entry, which
// may be null. A used skill has none.
const Settings::SkillSetting::Effect* MonsterController::GetKeySkillEffect() {
    if (!HasSkill() || SkillUsed()) return nullptr;
    for (const auto& e : skill.skill->effects) {
        if (!e) continue;
        if ((e->type == EffectType::LearnAbility && e->abilityToLearn.ability) ||
            (e->type == EffectType::LearnSkill && e->skillToLearn.skill) || e->type == EffectType::JoinTeam ||
            e->type == EffectType::LevelUp || e->type == EffectType::ClearCurrentRoom)
            return e.get();
    }
    return skill.skill->effects.empty() ? nullptr : skill.skill->effects.front().get();
}

void MonsterController::ConfigSkillPrice() {
    const int32_t old = skill.price;
    const Settings::SkillSetting* s = skill.skill.get();
    if (!s) {
        skill.price = 0;
    } else {
        skill.priceType = s->priceType;
        // Other currencies take the first table entry, whatever the level, the trade or the free
        // uses.
        if (s->priceType != Settings::SkillSetting::PriceType::Coin) {
            skill.price = PriceAt(s->price, 0);
        } else if (skill.frees > 0 || skill.trade <= 0) {
            skill.price = 0;
        } else {
            const Settings::SkillSetting::Effect* key = GetKeySkillEffect();
            int32_t price = 0;
            if (key && key->type == EffectType::LearnSkill && key->skillToLearn.skill) {
                // Levels count from 1 and tables from 0, so level 1 reads entry 0; PriceAt holds a
                // level beyond the table at its last entry.
                price = PriceAt(key->skillToLearn.skill->price, CurrentLevel() - 1);
            } else if (key && key->type == EffectType::JoinTeam) {
                price = 100;
            } else if (key && key->type == EffectType::LearnAbility && key->abilityToLearn.ability) {
                const auto config = Ability::GetConfig(key->abilityToLearn.ability.get(), key->abilityToLearn.quality);
                price = config ? config->value : 0;  // a missing quality record prices nothing
            } else if (s->priceChange == Settings::SkillSetting::PriceChange::ChangeByTimes) {
                price = PriceAt(s->price, skill.timesused);
            } else {
                price = PriceAt(s->price, CurrentLevel() - 1);
            }
            const GameManager* run = GameManager::instance();
            const int32_t bonus = run && run->save ? run->GetLevelSetting().baseTradePriceBonus : 1000;
            // The bonus is in thousandths and the result is rounded down: 15 at 1100 gives 16.5,
            // so 16. Without a run's save, the 1000 leaves the price as it is.
            skill.price = static_cast<int32_t>(std::floor(static_cast<double>(price) * bonus / 1000.0));
        }
    }
    if (skill.price != old) onPriceChanges.Invoke();
}

SkillTypes::Info* MonsterController::ProvideSkill(bool includeUsed) {
    if (skill.skill && skill.ciphertext >= 0) {
        const GameManager* run = GameManager::instance();
        const auto* configs = run && run->save ? &run->save->ciphertexts.configs : nullptr;
        const auto at = static_cast<size_t>(skill.ciphertext);
        if (configs && at < configs->size()) {
            const auto& config = (*configs)[at];
            if (config.interpreted) {
                // Once interpreted, the skill needs no decoys. Until then the list is built a
                // single time and kept, so repeated calls show the same order.
                skill.confuseSkills.clear();
            } else if (skill.confuseSkills.empty()) {
                // The real skill among the decoys, at its authored place.
                const auto& all = GameSetting::instance()->ciphertextSetting.ciphertexts;
                for (size_t i = 1; i < config.ciphertexts.size(); ++i) {
                    const auto c = static_cast<size_t>(config.ciphertexts[i]);
                    if (c < all.size() && all[c]) skill.confuseSkills.push_back(all[c]->skill);
                }
                const auto pos = static_cast<size_t>(
                    std::clamp(config.realorder, 0, static_cast<int32_t>(skill.confuseSkills.size())));
                skill.confuseSkills.insert(skill.confuseSkills.begin() + static_cast<std::ptrdiff_t>(pos), skill.skill);
            }
        }
    } else {
        skill.confuseSkills.clear();
    }
    if (stand == Stand::Harm || !HasSkill() || (!includeUsed && SkillUsed())) return nullptr;
    const auto& effects = skill.skill->effects;
    // An offer to teach a skill is withheld when it names neither a skill nor a lottery to draw
    // one from.
    if (!effects.empty() && effects.front() && effects.front()->type == EffectType::LearnSkill &&
        !effects.front()->skillToLearn.skill && !effects.front()->skillToLearn.lottery)
        return nullptr;
    return &skill;
}

bool MonsterController::UseSkill(MonsterController* target, bool apply) {
    // HasSkill comes first so that a pending lottery is drawn before SkillUsed judges the result.
    if (!HasSkill() || SkillUsed() || !monster || monster->HasHideCallback()) return false;
    return UseSkill(skill, target, apply);
}

bool MonsterController::UseSkill(SkillTypes::Info& info, MonsterController* target, bool apply) {
    // While the skill's own ability is active, the skill cannot be used again.
    if (!info.skill || info.rooms > 0 || (skillAbility && skillAbility->ability)) return false;
    // Kept because the effects may replace the carried skill, while the uses and the disappearing
    // chance below belong to the one that was used.
    const AssetRef<Settings::SkillSetting> used = info.skill;
    int32_t room = 0;
    float time = 0.0f;
    // Worked out before the effects run, for the same reason: afterwards it could describe a
    // different skill.
    SkillCooldown(room, time);
    if (apply) {
        const engine::Vector3 center = transform()->position();
        const bool applied = Skill::ApplySkill(used, this, target, center);
        // A living target is told even when the skill did not apply; only after that does a
        // failure return, with no use or cooldown charged.
        if (target && target->Alive()) {
            OnBeTargetOfSkillArgs args{used.shared(), engine::Ref<MonsterController>(this),
                                       engine::Ref<MonsterController>(target), center};
            target->gameObject()->SendMessage("OnBeTargetOfSkill", args);
        }
        if (!applied) return false;
    }
    // The skill's effects may have replaced the carried skill.
    if (!(skillAbility && skillAbility->ability) && info.skill.get() == used.get()) info.rooms = room;
    if (used->times > 0 && info.times > 0) --info.times;
    info.lastused = engine::Time::time();
    ++info.timesused;
    SetFrees(info.frees - 1);
    UpdateMonBase();
    ConfigSkillPrice();
    onSkillUsed.Invoke();
    if (info.disappear) {
        Disappear();
    } else if (stand == Stand::Neutral) {
        GameManager* run = GameManager::instance();
        const std::shared_ptr<engine::SeededRandom> random = run ? run->GetCurrentRandom() : nullptr;
        // The chance is in thousandths: 250 makes the actor leave after about one use in four.
        if (random && random->Next(0, 1000) < used->refreshDisappearProbability) Disappear();
    }
    return true;
}

// --- the rarity base under a trader ---

bool MonsterController::HasTalk() const { return !GetTalk().empty(); }

bool MonsterController::MonBaseShouldShow() {
    return stand == Stand::Neutral && !HasTalk() && HasSkill() && !SkillUsed();
}

int32_t MonsterController::MonBaseRarity() {
    if (!HasSkill() || SkillUsed()) return 0;
    using Rarity = Settings::SkillSettingTypes::Rarity;
    switch (skill.skill->rarity) {
    case Rarity::Blue:
        return 1;
    case Rarity::Purple:
        return 2;
    case Rarity::White:
        return 0;
    case Rarity::Auto:
        break;
    }
    // Reached only for Auto, where the first effect that teaches or recruits decides. A taught
    // skill's own rarity is shifted down by one to fit the numbers returned here.
    for (const auto& e : skill.skill->effects) {
        if (!e) continue;
        if (e->type == EffectType::LearnAbility && e->abilityToLearn.ability) return 2;
        if (e->type == EffectType::LearnSkill && e->skillToLearn.skill)
            return static_cast<int32_t>(e->skillToLearn.skill->rarity) - 1;
        if (e->type == EffectType::JoinTeam) {
            const game::Monster::Start* start = GetConfig();
            return start ? static_cast<int32_t>(start->rarity) : 0;
        }
    }
    return 0;
}

void MonsterController::UpdateMonBase() {
    if (game::Monster* m = monster.get()) m->SetMonBase(MonBaseShouldShow(), MonBaseRarity());
}

// --- the ciphertext a skill is bound to ---

bool MonsterController::BindSkillWithCiphertext(int32_t ciphertext) {
    // Binding to the index already held succeeds without any check of the run or the skill.
    if (ciphertext == skill.ciphertext) return true;
    const GameManager* run = GameManager::instance();
    const auto count = run && run->save ? static_cast<int32_t>(run->save->ciphertexts.configs.size()) : 0;
    // An index the run does not hold is refused, never stored.
    if (ciphertext < 0 || ciphertext >= count) return false;
    // Looks at the skill directly, so a pending lottery is not drawn and cannot be bound yet.
    if (!skill.skill) return false;
    skill.ciphertext = ciphertext;
    return true;
}

void MonsterController::OnCiphertextInterpreted() {
    if (game::Monster* m = monster.get()) m->UpdateHeadBar(false);
}

int32_t MonsterController::GetSkillSelectBonus(const std::vector<std::string>& tags) {
    const GameManager* run = GameManager::instance();
    const bool mapKnown = run && run->AlreadyGetFloorMap();
    int64_t sum = 0;
    for (const std::string& tag : tags) {
        // Both special tags end the walk and discard what was summed before them, so they win
        // wherever they stand. If both are present, the earlier one decides.
        if (tag == "Map" && mapKnown) return -1;
        if (tag == "Plant") return 0;
        // Summed in 64 bits, so adding many tags cannot overflow on the way; tags worth 10 and 20
        // give 30.
        sum += GetAbilityTagSum(tag, false);
    }
    return static_cast<int32_t>(sum);
}

} // namespace game
