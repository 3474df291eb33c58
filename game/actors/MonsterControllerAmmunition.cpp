// The actor's ammunition: the magazine of loaded bullets, the reserve of
// stored bullets, the debt, and the reload routine.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/abilities/Ability.h"
#include "game/actors/MonsterController.h"
#include "game/projectiles/MainBullet.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

namespace game {

// --- ammunition ---

void MonsterController::ComposeBullet(
    BulletEffects& bullet, const std::vector<std::shared_ptr<Settings::AbilitySetting::Effect::Bullet>>& effects,
    int32_t bonus) {
    static const std::string bonusTag = "ComposeBulletBonus";  // made once, not per bullet
    // Only enabled abilities add to the bonus. It is read once, so every effect in this call is
    // drawn with the same value.
    const int32_t t = GetAbilityTagSum(bonusTag, false);
    const auto& shared = GameSetting::instance()->monBulletSetting.bullets;
    for (const auto& e : effects) {
        if (!e) continue;
        // A named effect takes the game's shared record of that name.
        const Settings::AbilitySetting::Effect::Bullet* s = e.get();
        // Only the record behind the effect is swapped. Probability, key and strong still come
        // from the entry itself, while the id and the color come from the shared record.
        if (!e->id.empty()) {
            const auto found = std::find_if(shared.begin(), shared.end(),
                                            [&](const auto& b) { return b && b->id == e->id; });
            if (found != shared.end()) s = found->get();
        }
        const bool held = std::any_of(bullet.begin(), bullet.end(), [&](const auto& have) {
            return have && have->ability && have->ability->id == s->id;
        });
        // An effect the bullet already has is skipped before the draw, so it uses up no random
        // number and composing again only gives the missing effects another try.
        if (held) continue;
        const int32_t r = engine::Random::Range(0, 1000);
        // The tag sum and the bonus scale the probability in thousandths. A probability of 300
        // with a sum of 200 and no bonus gives 1200 * 300 / 1000 = 360, so draws from 0 to 359 add
        // the effect and 360 does not.
        const float chance = static_cast<float>(t + bonus + 1000) * static_cast<float>(e->probability) / 1000.0f;
        if (static_cast<float>(r) >= std::floor(chance)) continue;
        auto effect = std::make_shared<BulletEffect>();
        effect->ability = s;
        effect->key = e->key;
        effect->strong = e->strong;
        effect->color = s->color;
        bullet.push_back(effect);
    }
}

// Reads the main list only. Status effects count just while their ability is in status, so the
// result can differ from one call to the next.
MonsterController::BulletSettings MonsterController::ConfiguredBulletEffects() {
    BulletSettings configured;
    for (const AbilitySlotPtr& slot : abilities) {
        Ability* const ability = slot ? slot->ability.get() : nullptr;
        if (!ability || !ability->isenabled) continue;
        const Settings::AbilitySetting::Effect* config = ability->config();
        if (!config) continue;
        configured.insert(configured.end(), config->bullet.begin(), config->bullet.end());
        if (ability->inStatus)
            for (const auto& status : config->status)
                if (status) configured.insert(configured.end(), status->bullet.begin(), status->bullet.end());
    }
    return configured;
}

MonsterController::BulletEffects MonsterController::BuildBullet(int32_t bonus) {
    BulletEffects bullet;
    // One list in holder order draws as composing each ability in turn would.
    ComposeBullet(bullet, ConfiguredBulletEffects(), bonus);
    // The summoner's effects come from a full bullet built by the summoner with its own draws.
    // They are appended as they are, without the check for effects already held.
    MonsterController* const s = summoner.get();
    if (s && summonInfo && summonInfo->attackWithSummonerBulletEffect) {
        const BulletEffects theirs = s->BuildBullet(bonus);
        bullet.insert(bullet.end(), theirs.begin(), theirs.end());
    }
    // Pending effects were drawn when they were pushed, so they are merged without another draw.
    // Clearing them gives them to the first bullet built and not to those after it.
    if (!pendingBulletEffects.empty()) {
        ComposeBullet(bullet, pendingBulletEffects);
        pendingBulletEffects.clear();
    }
    return bullet;
}

// Merges finished effects by id and without chance. The effect objects are shared with the source
// list, not copied.
void MonsterController::ComposeBullet(BulletEffects& bullet, const BulletEffects& other) {
    for (const BulletEffectPtr& e : other) {
        if (!e) continue;
        const std::string id = e->ability ? e->ability->id : std::string();
        const bool held = std::any_of(bullet.begin(), bullet.end(), [&](const BulletEffectPtr& have) {
            return have && (have->ability ? have->ability->id : std::string()) == id;
        });
        if (!held) bullet.push_back(e);
    }
}

// Builds bullets without loading them: the effects of all of them end up in one flat list, with no
// mark where one bullet ends.
void MonsterController::GenBulletEffect(int32_t count, BulletEffects& effs, int32_t bonus) {
    for (int32_t i = 0; i < count; ++i) {
        const BulletEffects made = BuildBullet(bonus);
        effs.insert(effs.end(), made.begin(), made.end());
    }
}

// Gives each loaded bullet a new draw for the configured effects it lacks; those it already has
// stay.
void MonsterController::GenBulletEffects() {
    const BulletSettings configured = ConfiguredBulletEffects();
    for (BulletEffects& b : bullets) ComposeBullet(b, configured, 0);
    onUpdateBullet.Invoke();
}

void MonsterController::PushBullet(const BulletSettings& effects) {
    if (bulletNumber.Attribute() <= 0) return;
    // Room is made at the back, the end that is dropped last, because the new bullet goes to the
    // front and is next in line.
    if (FullBullet() && !bullets.empty()) bullets.pop_back();
    BulletEffects made;
    ComposeBullet(made, effects, 0);
    bullets.insert(bullets.begin(), made);
    // The pointer leads into the vector, so it holds only until the magazine next changes; a
    // listener must not keep it.
    onLoadBullet.Invoke(&bullets.front());
    if (game::Monster* const m = monster.get()) m->PlayEffectOnRoot(std::string("LoadBullet"));
    TryDoingBullet();
}

void MonsterController::PushBulletEffect(const BulletSettings& effects) {
    for (BulletEffects& b : bullets) ComposeBullet(b, effects, 0);
    onUpdateBullet.Invoke();
}

void MonsterController::PushBulletEffectSingle(const BulletSettings& effects) {
    // With an empty magazine the effects wait in the pending list, and the next bullet built takes
    // them.
    ComposeBullet(bullets.empty() ? pendingBulletEffects : bullets.front(), effects, 0);
    onUpdateBullet.Invoke();
}

void MonsterController::ReloadAllBullet(bool keepCount) {
    const int32_t had = static_cast<int32_t>(bullets.size());
    bullets.clear();
    if (keepCount) {
        // A count of zero must not reach LoadBullet, which would read it as a request to fill the
        // magazine.
        if (had > 0) LoadBullet(had);
    } else {
        LoadAllBullet();
    }
}

// A count of zero or less fills the magazine. A positive count loads all or nothing: with a
// capacity of 6 and 5 loaded, asking for 2 loads none and returns false, while asking for 1
// succeeds. LoadAllBullet relies on that refusal to end its loop.
bool MonsterController::LoadBullet(int32_t count) {
    if (count <= 0) {
        return LoadAllBullet() > 0;
    }
    if (!bulletReloadable.Attribute()) return false;
    const int32_t capacity = std::min(bulletNumber.Attribute(), GameSetting::instance()->maxBulletCount);
    // Widened to 64 bits so that a huge count cannot overflow the sum and pass the test.
    if (static_cast<int64_t>(bullets.size()) + count > capacity) return false;
    for (int32_t i = 0; i < count; ++i) bullets.push_back(BuildBullet(0));
    onLoadBullet.Invoke(nullptr);
    return true;
}

int32_t MonsterController::LoadAllBullet() {
    int32_t loaded = 0;
    while (LoadBullet(1)) ++loaded;
    return loaded;
}

// --- the magazine ---

MonsterController::BulletEffects& MonsterController::DropBulletEffects(BulletEffects& effects) {
    const auto& shared = GameSetting::instance()->monBulletSetting.bullets;
    if (shared.empty()) return effects;
    for (const auto& effect : effects) {
        // A random effect gets its record only as it leaves the magazine. Effects not marked
        // random pass unchanged.
        if (!effect || !effect->ability || !effect->ability->random) continue;
        const auto& drawn = shared[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(shared.size())))];
        if (drawn) effect->ability = drawn.get();
    }
    return effects;
}

// Takes bullets from the front and returns how many of the count are still owed. With KeepStrong,
// strong bullets are stepped over: for strong, plain, plain and a count of 2, both plain ones go
// and the strong one stays.
int32_t MonsterController::DropBullet(int32_t count, BulletEffects& effects, BulletDropRule dropRule) {
    if (count <= 0 || bullets.empty()) return count;
    int32_t dropped = 0;
    for (size_t i = 0; i < bullets.size() && dropped < count;) {
        BulletEffects& bullet = bullets[i];
        const bool strong = std::any_of(bullet.begin(), bullet.end(), [](const auto& e) { return e && e->strong; });
        if (Has(dropRule, BulletDropRule::KeepStrong) && strong) {
            ++i;
            continue;
        }
        BulletEffects& passed = DropBulletEffects(bullet);
        // The effects are taken out before the erase, because passed refers to the bullet inside
        // the magazine.
        effects.insert(effects.end(), passed.begin(), passed.end());
        bullets.erase(bullets.begin() + static_cast<std::ptrdiff_t>(i));
        ++dropped;
    }
    const int32_t remaining = count - dropped;
    onDropBullet.Invoke(&effects);
    TryDoingBullet();
    // Comes after onDropBullet, so listeners still see the effects. They then move to the new
    // front bullet and the caller's list is left empty.
    if (Has(dropRule, BulletDropRule::KeepAllEffects) && !bullets.empty()) {
        bullets.front().insert(bullets.front().end(), effects.begin(), effects.end());
        effects.clear();
    }
    if (!Has(dropRule, BulletDropRule::DisableTriggers)) {
        Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnDropBullet);
        for (int32_t i = 0; i < dropped; ++i)
            Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnConsumeBullet);
    }
    // Only the player can come up short here. Other actors refill at once and report nothing owed.
    if (IsPlayer()) return remaining;
    LoadAllBullet();
    return 0;
}

bool MonsterController::DropBullet(int32_t count, BulletDropRule dropRule) {
    BulletEffects effects;
    return DropBullet(count, effects, dropRule) <= 0;
}

bool MonsterController::DropAllBullets() {
    return DropBullet(static_cast<int32_t>(bullets.size()), BulletDropRule::Default);
}

void MonsterController::SetStoredBullet(int32_t count) {
    // An unchanged count is not announced.
    if (count == storedBullets) return;
    storedBullets = count;
    onUpdateBullet.Invoke();
}

void MonsterController::ClearStoreBullet() {
    if (storedBullets <= 0) return;
    storedBullets = 0;
    onUpdateBullet.Invoke();
}

void MonsterController::RestoreStoredBullet() { SetStoredBullet(bullet.Attribute()); }

// Takes no more than there is: a reserve of 3 asked for 5 gives 3 and drops to 0. The consume
// passives run once for each bullet taken, not once per call.
int32_t MonsterController::DecStoreBullet(int32_t count, bool withEffect) {
    if (count <= 0) return 0;
    const int32_t s = storedBullets;
    SetStoredBullet(std::max(s - count, 0));
    const int32_t taken = s - storedBullets;
    if (taken == 0) return 0;
    for (int32_t i = 0; i < taken; ++i) Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnConsumeBullet);
    if (withEffect)
        if (GameManager* const gm = GameManager::instance()) gm->PlayLostPowerEffect(transform()->position(), taken);
    return taken;
}

bool MonsterController::ConvertStoredToBullet() {
    bool took = false;
    // The load comes first: a refused load takes nothing from the reserve.
    while (static_cast<int32_t>(bullets.size()) < bulletNumber.Attribute() && storedBullets > 0 && LoadBullet(1)) {
        DecStoreBullet(1, false);
        took = true;
    }
    return took;
}

void MonsterController::IncExceedBullet(int32_t count) {
    exceedBullets += count;
    onUpdateBullet.Invoke();
    TryDoingBullet();
}

// Returns what was really paid off: a debt of 2 lowered by 5 gives 2.
int32_t MonsterController::DecExceedBullet(int32_t count) {
    const int32_t old = exceedBullets;
    exceedBullets = std::max(0, exceedBullets - count);
    onUpdateBullet.Invoke();
    return old - exceedBullets;
}

// With requireEnough it takes the full count or nothing. Without it, it takes what there is and
// returns true even for an empty reserve. The lost-power effect is played here, which is why
// DecStoreBullet is told not to.
bool MonsterController::StealBullet(int32_t count, bool requireEnough) {
    if (immueSteal.Attribute()) return false;
    GameManager* const gm = GameManager::instance();
    if (requireEnough) {
        if (storedBullets < count) return false;
        const int32_t taken = DecStoreBullet(count, false);
        if (gm) gm->PlayLostPowerEffect(transform()->position(), count);
        return taken >= count;
    }
    const int32_t taken = DecStoreBullet(count, false);
    if (taken > 0 && gm) gm->PlayLostPowerEffect(transform()->position(), taken);
    return true;
}

void MonsterController::IncStoredBullet(int32_t count) {
    if (count <= 0) return;
    const int32_t s = storedBullets;
    // The limit stops growth but does not cut a reserve already above it. With a limit of 10, 8
    // plus 5 keeps 10 and wastes 3, while 12 plus 5 keeps 12 and wastes 5.
    const int32_t kept = std::clamp(s + count, 0, std::max(s, bullet.Attribute()));
    SetStoredBullet(kept);
    for (int32_t i = kept; i < s + count; ++i) Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnWasteBullet);
}

// --- the reload routine ---

void MonsterController::TryDoingBullet() {
    // A disabled actor (the player held by a cut-scene) hosts no routine; the
    // next change of its bullets starts the reload.
    if (doingBullet || !isActiveAndEnabled()) return;
    // The old routine may still be waiting after doingBullet was cleared. Without the stop it
    // would wake to find the flag set again, and two loops would reload side by side.
    if (bulletRoutine_) StopCoroutine(bulletRoutine_);
    bulletRoutine_ = StartCoroutine(DoBullet());
}

engine::Routine MonsterController::DoBullet() {
    doingBullet = true;
    // Only disabling the component ends it.
    while (doingBullet) {
        // A negative recover time counts as zero. The wait comes first, so a fresh start does not
        // load a bullet at once.
        co_await engine::WaitForSeconds{std::max(bulletRecover.Attribute(), 0.0f)};
        // A full magazine gives up a bullet to make room for the load below. In stealth that
        // bullet goes to the reserve and its effects to the next one in line; otherwise it counts
        // as wasted. If all are strong, none is dropped.
        if (FullBullet()) {
            if (inStealthing.Attribute()) {
                IncStoredBullet(1);
                DropBullet(1, BulletDropRule::KeepStrong | BulletDropRule::KeepAllEffects |
                                  BulletDropRule::DisableTriggers);
            } else {
                DropBullet(1, BulletDropRule::KeepStrong | BulletDropRule::DisableTriggers);
                Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnWasteBullet);
            }
        }
        if (exceedBullets > 0) {
            --exceedBullets;
            onUpdateBullet.Invoke();
        }
        LoadBullet(1);
    }
}

} // namespace game
