// What the player adds to the actor's hooks.
#include <algorithm>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/dungeon/Room.h"
#include "game/run/AudioManager.h"
#include "game/run/CameraController.h"
#include "game/ui/widgets/NoticeUI.h"
#include "game/abilities/Ability.h"
#include "game/skills/Skill.h"
#include "game/ui/hud/GameUI.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

namespace game {

namespace {
constexpr int32_t kResonanceSound = 31;
constexpr int32_t kLearnSound = 6;
using Merge = DataManagerTypes::RecordMergeType;
using When = Ability::When;

// The trigger is a set of bits, so one value can pass several tests: 6 passes for both 2 and 4.
bool HasTrigger(MonsterController::LearnTrigger trigger, int32_t bit) { return (static_cast<int32_t>(trigger) & bit) != 0; }
} // namespace

// --- learning and forgetting ---

bool PlayerController::LearnCertainAbilityInternal(const std::shared_ptr<Settings::AbilitySetting>& setting, bool init,
                                                   bool force, int32_t pos, std::vector<AbilitySlotPtr>* slots,
                                                   bool notify, LearnTrigger trigger, std::shared_ptr<TaskData> save) {
    // From here on learned stands for the ability, because the debug setting may swap it. The
    // notice check and the discovery below must use it rather than setting.
    std::shared_ptr<Settings::AbilitySetting> learned = setting;
    GameManager* run = GameManager::instance();
    if (run && run->debug.enable && run->debug.numerical)
        if (auto numerical = GameSetting::instance()->specialAbilities.numerical.shared()) learned = numerical;
    // The base does the learning. When it refuses, nothing below runs: no notice, no passive
    // abilities, no discovery.
    if (!MonsterController::LearnCertainAbilityInternal(learned, init, force, pos, slots, notify, trigger,
                                                        std::move(save)))
        return false;
    // The new ability may bring its own growth entry, which GetGrowConfig prefers. The point
    // totals may not have moved, so the change handlers cannot be relied on to refresh the
    // bundles.
    UpdateGrow();
    // A null list counts as 0, which switches off the notice and both count-based passive triggers
    // below and keeps slots->back() from being reached.
    const size_t count = slots ? slots->size() : 0;
    // The last entry of the list must be the ability just learned, and the list needs at least two
    // entries. The ability shown is then taken from the back of the player's own abilities.
    if (notify && count >= 2 && slots->back() && slots->back()->ability &&
        slots->back()->ability->setting == learned && !abilities.empty() && abilities.back())
        NoticeUI::ShowAbility(abilities.back()->ability.get());
    // Fires on each such learning once the list holds 15 or more entries, not just when it reaches
    // 15.
    if (HasTrigger(trigger, 2) && count >= 15) Ability::ApplyPassiveAbilities(this, nullptr, When::OnLearnAbilities15);
    // One entry is left out of the count, so this fires at list sizes of 6, 11, 16 and so on,
    // which is after every fifth further entry.
    if (HasTrigger(trigger, 4) && count >= 6 && (count - 1) % 5 == 0)
        Ability::ApplyPassiveAbilities(this, nullptr, When::OnLearnAbilitiesEvery5);
    if (run) run->DiscoverAbility(learned);
    if (notify) MonsterController::PlayEffect(kLearnSound, 1.0f);
    return true;
}

bool PlayerController::ForgetAbility(int32_t index, bool recycle) {
    // A refused removal ends here, so neither the guide nor the passive abilities hear of it. On
    // success the passives run on the slots as the base call left them.
    if (!MonsterController::ForgetAbility(index, recycle)) return false;
    InvokeGuideTrigger(GuideTrigger::ForgetAbility);
    Ability::ApplyPassiveAbilities(this, nullptr, When::OnPlayerForgetAbility);
    return true;
}

bool PlayerController::ForgetAbilityAndReturnProperty(int32_t idx, PropertyType) {
    return idx >= 0 && idx < static_cast<int32_t>(abilities.size()) && ForgetAbility(idx, false);
}

bool PlayerController::ForgetAbilityAndReturnValidProperty(int32_t idx) {
    return ForgetAbilityAndReturnProperty(idx, PropertyType::Health);
}

// --- stats the ability tags drive ---

void PlayerController::OnAbilityTagChanges() {
    // Each value below is worked out afresh from the current tags, so a tag that has gone takes
    // its effect with it. The base call comes first, and the room and the UI are refreshed after
    // the new values are in place.
    MonsterController::OnAbilityTagChanges();
    autoBattle = HasAbilityTag("AutoBattle", true);
    disableInjuryProtection = HasAbilityTag("DisableInjuryProtection", true);
    const auto sum = [this](const char* tag) { return GetAbilityTagSum(tag, false); };
    // The discount and the cooldown reduction keep their sign, so negative tag sums pass through.
    // The next three are cut at 0.
    shopDiscount.Attribute(sum("ShopDiscount"));
    cooldownReduce.Attribute(sum("CooldownReduce"));
    bulletCostReduce.Attribute(std::max(sum("BulletCostReduce"), 0));
    extraBulletEffects.Attribute(std::max(sum("ExtraBulletEffects"), 0));
    summonExtraBasicShoots.Attribute(std::max(sum("SummonExtraBasicShoots"), 0));
    // Tags hold thousandths: a sum of 250 becomes 0.25, and 1500 is held at 1.0.
    healthRecoverDec.Attribute(std::clamp(static_cast<float>(sum("HealthRecoverDec")) / 1000.0f, 0.0f, 1.0f));
    // This value and the dodge value have a lower bound but no upper one, so a sum of 1500 becomes
    // 1.5 here.
    shieldRecoverDec.Attribute(std::max(static_cast<float>(sum("ShieldRecoverDec")) / 1000.0f, 0.0f));
    dodgeCooldownInc.Attribute(std::max(static_cast<float>(sum("DodgeCooldownInc")) / 1000.0f, 0.0f));
    GameManager* run = GameManager::instance();
    if (Room* room = run ? run->CurrentRoom() : nullptr) room->UpdateWallEyes();
    if (GameUI* ui = UI()) ui->Dirty();
}

void PlayerController::RestartAvailableEffect(int32_t index) {
    GameUI* ui = UI();
    // The index is a slot position, and the UI may have fewer effects than there are slots; a slot
    // beyond the list simply gets no flash.
    if (!ui || index < 0 || index >= static_cast<int32_t>(ui->mainUI.abilitiesAvailableEffects.size())) return;
    if (engine::GameObject* flash = ui->mainUI.abilitiesAvailableEffects[static_cast<size_t>(index)].get()) {
        // Switched off first, because switching on an object that is still active from the last
        // time would change nothing.
        flash->SetActive(false);
        flash->SetActive(true);
    }
}

void PlayerController::OnAbilitySlotAvailable(const AbilitySlotPtr& slot, int32_t index) {
    MonsterController::OnAbilitySlotAvailable(slot, index);
    Ability* a = slot ? slot->ability.get() : nullptr;
    const Ability::Effect* config = a ? a->config() : nullptr;
    // An ability without a config gets no reminder, just like one whose config turns it off.
    if (IsPlayer() && config && !config->disableAvailableReminder) RestartAvailableEffect(index);
}

// Counts the achievement when the ability sits in a slot marked init. It is recorded twice, once
// with 0 and once with the id from data, and the return after the first match keeps it from being
// counted for a further slot.
void PlayerController::OnAchieveAbilityTask(Ability* ability) {
    MonsterController::OnAchieveAbilityTask(ability);
    GameManager* run = GameManager::instance();
    if (!run || !ability) return;
    for (const AbilitySlotPtr& slot : GetAbilitySlots(true))
        if (slot && slot->init && slot->ability.get() == ability) {
            run->RecordTaskData("AchieveInitTask", 1, Merge::COUNT, 0, true);
            run->RecordTaskData("AchieveInitTask", 1, Merge::COUNT, data ? data->id : 0, true);
            return;
        }
}

bool PlayerController::Defend(const engine::Vector2& dir, float distance, float speed) {
    const bool done = MonsterController::Defend(dir, distance, speed);
    // With autoBattle on, a refused defend stays silent.
    if (!done && !autoBattle)
        if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(12, 1.0f, 1.0f);
    return done;
}

// --- stealth ---

void PlayerController::OnEnterStealth() {
    MonsterController::OnEnterStealth();
    // The effect is made on the first entry and then kept, since leaving stealth just switches it
    // off. If none could be made, for instance without a GameManager, the next entry tries again.
    if (!stealthingEff) stealthingEff = PlayEffect("Stealthing", 0.0f, false, 0.0f);
    if (engine::GameObject* fx = stealthingEff.get()) fx->SetActive(true);
    // The global volume stays at 0.1 until OnExitStealth brings it back to 1.0, so each entry
    // needs its matching exit.
    if (AudioManager* audio = AudioManager::instance()) audio->FadeOutGlobalVolumnTo(0.1f, 1.0f);
}

void PlayerController::OnExitStealth() {
    MonsterController::OnExitStealth();
    if (engine::GameObject* fx = stealthingEff.get()) fx->SetActive(false);
    if (AudioManager* audio = AudioManager::instance()) audio->FadeInGlobalVolumnTo(1.0f, 1.0f);
}

// Returns null when there is no GameManager, so callers have to check the result before using it.
engine::GameObject* PlayerController::PlayEffect(const std::string& name, float randomOffset, bool randomRotation,
                                                 float randomScale) {
    GameManager* run = GameManager::instance();
    return run ? run->PlayEffect(name, transform(), engine::Vector3::zero, randomOffset, randomRotation, randomScale)
               : nullptr;
}

// --- summons and shots ---

void PlayerController::OnSummonQueueChanges() {
    // The size is read after the base has handled the change.
    MonsterController::OnSummonQueueChanges();
    if (GameManager* run = GameManager::instance())
        run->RecordTaskData("QueueSummonsCountMax", static_cast<int32_t>(summonsQueue.size()), Merge::MAX, 0, true);
}

int32_t PlayerController::SummonBasicShoots() {
    // The extra count is cut at 0 when the tags are read, so tags can raise the base number but
    // not lower it.
    return MonsterController::SummonBasicShoots() + summonExtraBasicShoots.Attribute();
}

// Returns the base's list itself when there is nothing to add, otherwise dropCopies_, whose
// contents are replaced by the next call that makes copies. A list of 3 with k = 2 gives 9
// entries, the whole list three times in a row.
MonsterController::BulletEffects& PlayerController::DropBulletEffects(BulletEffects& effects) {
    BulletEffects& dropped = MonsterController::DropBulletEffects(effects);
    const int32_t k = extraBulletEffects.Attribute();
    if (k <= 0) return dropped;
    // The list followed by k more copies of it.
    BulletEffects copies;
    copies.reserve(dropped.size() * static_cast<size_t>(k + 1));
    for (int32_t i = 0; i <= k; ++i) copies.insert(copies.end(), dropped.begin(), dropped.end());
    // The copies are built aside and moved in last. Filling dropCopies_ directly would read and
    // write the same list if a caller passed an earlier result back in.
    dropCopies_ = std::move(copies);
    return dropCopies_;
}

void PlayerController::OnNoAtkOrBeAtkChanges(bool to, bool from) {
    // Runs when the state switches on while shooting is disabled, and before the base handles the
    // change. Switching off triggers no passives.
    if (to && disableShoot.Attribute()) Ability::ApplyPassiveAbilities(this, nullptr, When::OnCtAtkEnter);
    MonsterController::OnNoAtkOrBeAtkChanges(to, from);
}

float PlayerController::ShieldRecoverSpeed() { return MonsterController::ShieldRecoverSpeed() + shieldRecoverDec.Attribute(); }

game::Monster* PlayerController::RandomAttackableSummon() {
    std::vector<game::Monster*> attackers;
    for (const engine::Ref<game::Monster>& ref : summons) {
        game::Monster* m = ref.get();
        MonsterController* c = m ? m->Controller() : nullptr;
        // Summons that are gone, have no summonInfo or have no cooldown above 0 are left out of
        // the draw.
        if (c && c->summonInfo && c->summonInfo->attackWithSummonerCooldown > 0) attackers.push_back(m);
    }
    // Returning here keeps the draw below from being made over an empty range.
    if (attackers.empty()) return nullptr;
    return attackers[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(attackers.size())))];
}

// --- small queries ---

int32_t PlayerController::GetCategoryMask() {
    // Joins the categories as bits, so a category shared by several abilities is set once: values
    // 1, 4 and 4 give 5. The first slot is included.
    int32_t mask = 0;
    for (const AbilitySlotPtr& slot : abilities) {
        Ability* a = slot ? slot->ability.get() : nullptr;
        const Ability::Effect* config = a ? a->config() : nullptr;
        if (!config) continue;
        for (const auto value : config->categoryMask) mask |= static_cast<int32_t>(value);
    }
    return mask;
}

// The tag holds thousandths, so a sum of 1500 gives 1.5.
float PlayerController::SwitchCooldown() { return static_cast<float>(GetAbilityTagSum("SwitchCooldown", false)) / 1000.0f; }

int32_t PlayerController::GetCustomAp(int32_t level) {
    // The tag raises the amount per level, not the total: level 3 with a setting of 2 and a tag
    // sum of 1 gives 3 * (2 + 1) = 9.
    return level * (GameSetting::instance()->attSetting.forgetCustomAtt + GetAbilityTagSum("AbilityPropertyPoint", false));
}

// --- the body's physics and the night vision ---

void PlayerController::OnMassChanges(float to, float) {
    if (engine::Rigidbody* body = rigidBody.get()) body->SetMass(to);
}

void PlayerController::OnDragChanges(float to, float) {
    if (engine::Rigidbody* body = rigidBody.get()) body->SetDrag(to);
}

// Both states are written in full, so switching off restores these fixed values and not whatever
// was set before. The camera light goes the opposite way to the mask and the player's own light.
void PlayerController::OnNightVisionRangeChanges(bool to, bool) {
    engine::RenderSettings::SetAmbientIntensity(to ? -10.0f : 0.0f);
    GameManager* run = GameManager::instance();
    CameraController* camera = run ? run->camera.get() : nullptr;
    if (engine::Light* light = camera ? camera->cameraLight.get() : nullptr) light->SetEnabled(!to);
    if (engine::Light* light = playerLight.get()) {
        light->SetIntensity(to ? 2.0f : 1.0f);
        light->SetRange(to ? 150.0f : 300.0f);
    }
    GameUI* ui = UI();
    // The mask is the second entry of bgMasks. A UI with fewer entries is passed over.
    if (engine::GameObject* mask = ui && ui->bgMasks.size() > 1 ? ui->bgMasks[1].get() : nullptr) mask->SetActive(to);
}

void PlayerController::OnAbilityChanges() {
    // The listeners come last so that they see the new points and records. CalLevel has to run on
    // each change of abilities, as the totals depend on the whole set of slots.
    MonsterController::OnAbilityChanges();
    CheckResonances();
    CalLevel();
    RecordAbilities();
    onPlayerAbilitiesChanges.Invoke();
}

void PlayerController::RecordAbilities() {
    GameManager* run = GameManager::instance();
    if (!run) return;
    using Merge = DataManagerTypes::RecordMergeType;
    int32_t purple = 0;
    // The first slot is the species' own and is not recorded.
    for (size_t i = 1; i < abilities.size(); ++i) {
        const Ability* ab = abilities[i] ? abilities[i]->ability.get() : nullptr;
        if (!ab) continue;
        const int32_t id = GameSetting::instance()->GetAbilityId(ab->setting.get());
        const auto q = static_cast<int32_t>(ab->quality);
        run->RecordTaskData("AbilityIdSet", id, Merge::SET, 0, true);
        // The quality sets overlap: qualities 0, 1 and 2 put three ids in the first set, two in
        // the blue one and one in the purple one.
        if (q >= 1) run->RecordTaskData("AbilityBlueIdSet", id, Merge::SET, 0, true);
        if (q >= 2) {
            run->RecordTaskData("AbilityPurpleIdSet", id, Merge::SET, 0, true);
            ++purple;
        }
    }
    // A set of abilities without a purple one reports nothing, rather than a 0.
    if (purple > 0) run->RecordTaskData("PurpleAbMaxPerPlay", purple, Merge::MAX, 0, true);
}

void PlayerController::InvokeGuideTrigger(GuideTrigger trigger) {
    // Counted even when there is no GameManager to pass the trigger on to.
    ++guideTriggers;
    if (GameManager* run = GameManager::instance()) run->InvokeGuideTrigger(trigger);
}

// Runs Grow again on unchanged points, for the case where the growth entries changed and not the
// totals. The handlers ignore their second argument, so the current value can stand in for the old
// one.
void PlayerController::UpdateGrow() {
    OnHealthChanges(phealth.Attribute(), phealth.Attribute());
    OnAttackChanges(pattack.Attribute(), pattack.Attribute());
    OnSpeedChanges(pspeed.Attribute(), pspeed.Attribute());
    OnTradeChanges(ptrade.Attribute(), ptrade.Attribute());
}

// --- team resonances ---

std::map<std::string, int32_t> PlayerController::CountResonances() {
    // Built from scratch on each call. Slots marked init and abilities without a config do not
    // count towards a resonance.
    std::map<std::string, int32_t> counts;
    for (const AbilitySlotPtr& slot : GetAbilitySlots(true)) {
        if (slot->init) continue;
        const Ability::Effect* config = slot->ability->config();
        if (!config) continue;
        // A name listed twice counts twice.
        for (const auto& r : config->resonance)
            if (r) ++counts[r->name];
    }
    return counts;
}

int32_t PlayerController::GetResonanceCurrent(const std::string& name) {
    const auto counts = CountResonances();
    const auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
}

// Starts each resonance whose count is reached and whose name is not yet in the save's list. That
// list is what stops it from firing again on every later change of abilities. Without a save there
// is nowhere to remember it, so nothing is started.
void PlayerController::CheckResonances() {
    GameManager* run = GameManager::instance();
    if (!run || !run->save) return;
    const auto counts = CountResonances();
    for (const auto& resonance : GameSetting::instance()->monResonanceSetting.resonances) {
        if (!resonance) continue;
        const auto& fired = run->save->resonances;
        if (std::find(fired.begin(), fired.end(), resonance->name) != fired.end()) continue;
        const auto it = counts.find(resonance->name);
        // The count is a minimum: a resonance asking for 3 starts with 3 as well as with 4.
        if (it != counts.end() && it->second >= resonance->count) StartCoroutine(OnResonance(resonance));
    }
}

engine::Routine PlayerController::OnResonance(std::shared_ptr<GameSetting::MonResonanceSetting::Resonance> resonance) {
    // Taken at once, so a second check before the skill lands skips it.
    if (GameManager* run = GameManager::instance(); run && run->save) run->save->resonances.push_back(resonance->name);
    PlayEffect(kResonanceSound, 1.0f);
    // The coroutine holds its own shared_ptr, so the resonance is still there after the wait. A
    // reference parameter would not give that.
    co_await engine::NextFrame{};
    Skill::ApplySkill(resonance->skill, this, this, transform()->position());
    if (GameUI* hud = GameUI::instance()) hud->Dirty();
}

// Empties the list CheckResonances consults, so the same resonances can fire again. Returns how
// many names were dropped, or 0 without a save.
int32_t PlayerController::ClearResonances() {
    GameManager* run = GameManager::instance();
    if (!run || !run->save) return 0;
    const auto n = static_cast<int32_t>(run->save->resonances.size());
    run->save->resonances.clear();
    return n;
}

} // namespace game
