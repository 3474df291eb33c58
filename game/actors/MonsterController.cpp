/*
 * Runs one actor: its stats, side, rank, ammunition and permissions, apart from the model that
 * gives it a body. Awake gives the stats their base values and hooks up listeners, so a later
 * change to maximum health, shield or magazine size also corrects the points or bullets held.
 * Binding a model then links the two both ways and takes over the species' attack figures and
 * body. Side and rank changes are passed on to the model, while permission checks combine the
 * actor's own state with switches of the current run. An actor may have no model, so code reaching
 * for one checks first.
 */
#include "game/actors/MonsterController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/abilities/Ability.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/Voxel.h"
#include "game/run/AudioManager.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/ui/hud/FollowedHeadBar.h"
#include "game/ui/hud/HeadBar.h"

namespace game {

// Ties the often-read attributes to slots in hotStats. Checks such as CanAct pass the same slot to
// Read, so an attribute must be paired with its own slot here and at each read.
MonsterController::MonsterController() {
    controlable.Place(hotStats.controlable);
    moveable.Place(hotStats.moveable);
    faceable.Place(hotStats.faceable);
    attackable.Place(hotStats.attackable);
    disturbed.Place(hotStats.disturbed);
    stealth.Place(hotStats.stealth);
    inNoAct.Place(hotStats.inNoAct);
    inNoAtk.Place(hotStats.inNoAtk);
    inNoAtkOrBeAtk.Place(hotStats.inNoAtkOrBeAtk);
    inNoMov.Place(hotStats.inNoMov);
    inCtAtk.Place(hotStats.inCtAtk);
    inLuckBullet.Place(hotStats.inLuckBullet);
    moveSpeed.Place(hotStats.moveSpeed);
    speedDec.Place(hotStats.speedDec);
}
// Models keep a plain pointer to their actor, so those still bound are cleared here; otherwise
// they would point at freed memory.
MonsterController::~MonsterController() {
    for (game::Monster* model : boundModels_) model->controller_ = nullptr;
}

// --- creation ---

void MonsterController::Awake() {
    const auto setting = GameSetting::instance();
    const GameSetting::AttSetting& att = setting->attSetting;

    audio = gameObject()->AddComponent<engine::AudioSource>();
    // Abilities already on the object (built before the actor) join its list.
    for (Ability* ability : gameObject()->GetComponents<Ability>()) AttachAbility(ability);

    bulletNumber.autoSync = true;
    bulletNumber.onAttributeChanges.Add(this, &MonsterController::OnBulletNumberChanges);

    health.Attribute(att.health.init);
    health.autoSync = true;
    health.onAttributeChanges.Add(this, &MonsterController::OnHealthChanges);
    health.updater = [](int32_t v) { return std::max(v, 1); };

    damage.Attribute(att.damage.init);
    damage.updater = [](int32_t v) { return std::max(v, 1); };

    shield.Attribute(att.shield.init);
    shield.autoSync = true;
    shield.onAttributeChanges.Add(this, &MonsterController::OnShieldChanges);

    bullet.Attribute(att.bullet.init);
    bullet.autoSync = true;
    bullet.onAttributeChanges.Add(this, &MonsterController::OnBulletChanges);

    attackSpeed.Attribute(att.attackSpeed.init);
    moveSpeed.Attribute(att.moveSpeed.init);
    moveSpeed.updater = [](float v) { return std::max(v, 0.0f); };

    bodySize.Attribute(1.0f);
    bodySize.autoSync = true;
    bodySize.multiplier.autoSync = true;
    bodySize.onAttributeChanges.Add([this](float to, float from) { OnBodySizeChanges(to, from); });
    // The lower limit matters beyond looks: the model divides by the scale built from this value,
    // so it must stay above 0.
    bodySize.updater = [](float v) { return std::clamp(v, 0.1f, 2.0f); };

    shieldRecover.Attribute(1.0f);
    bulletRecover.Attribute(setting->bulletRecoverInterval);

    // These zones are taken once and kept. ApplyAttribute overwrites their values at a rank
    // change, so a new rank replaces the old one's multipliers instead of stacking on them.
    healthMultiplier = health.GetMultiplierModifyZone();
    damageMultiplier = damage.GetMultiplierModifyZone();
    attackSpeedMultiplier = attackSpeed.GetMultiplierModifyZone();
    moveSpeedMultiplier = moveSpeed.GetMultiplierModifyZone();

    moveable.Attribute(true);
    faceable.Attribute(true);
    attackable.Attribute(true);
    controlable.Attribute(true);

    invisible.Attribute(false);
    invisible.autoSync = true;
    invisible.onAttributeChanges.Add(this, &MonsterController::OnInvisibleChanges);

    damageRate.Attribute(1.0f);
    damageResist.Attribute(1.0f);
    healthRate.Attribute(1.0f);

    shieldAutoRecover.Attribute(true);
    shieldAutoRecover.autoSync = true;
    shieldAutoRecover.onAttributeChanges.Add(this, &MonsterController::OnShieldAutoRecoverChanges);

    forceDestroyWall.Attribute(false);
    bulletReloadable.Attribute(true);
    bulletIgnoreWall.Attribute(false);
    ignoreForce.Attribute(false);
    ignoreInterrupt.Attribute(false);
    stealth.Attribute(stealthing);

    _stealthInvisible = invisible.GetModifyZone();

    difficultyUp.Attribute(100.0f);
    frequencyUp.Attribute(100.0f);
    speedDec.Attribute(0.0f);
    attackMoveSpeedInc.Attribute(0.0f);
    globalMoveSpeed.Attribute(1.0f);
    basicShootCount.Attribute(1);

    // Without a run (a tool scene) the bonus stays neutral.
    if (GameManager* run = GameManager::instance()) {
        // The curve is evaluated here at the saved floor; a run without a save counts as floor 0.
        const float floor = static_cast<float>(run->save ? run->save->totalFloor : 0);
        dropBulletBonus.Attribute(run->GetLevelSetting().dropBulletCurve.Evaluate(floor));
    } else {
        dropBulletBonus.Attribute(1.0f);
    }
    // Taken after either branch has set the base value. OnAbilityTagChanges writes the ability
    // share into this zone and leaves the base alone.
    dropBulletDec = dropBulletBonus.GetModifyZone();

    inNoAct.onAttributeChanges.Add(this, &MonsterController::OnNoActChanges);
    inNoAtk.onAttributeChanges.Add(this, &MonsterController::OnNoAtkChanges);
    inNoAtkOrBeAtk.onAttributeChanges.Add([this](bool to, bool from) { OnNoAtkOrBeAtkChanges(to, from); });
    inNoMov.onAttributeChanges.Add(this, &MonsterController::OnNoMovChanges);
    inCtAtk.onAttributeChanges.Add(this, &MonsterController::OnCtAtkChanges);
}

// OnDisable drops shield recovery, so it is tried again whenever the component comes back.
void MonsterController::OnEnable() { TryDoShield(false); }

// Returns shooting, reloading and shield recovery to idle. A routine stopped midway cannot clear
// its own flag, so flags and handles are reset together; a doingShot left true would, for one,
// keep OnInteract from turning the actor.
void MonsterController::OnDisable() {
    CancelScriptedAttack();
    doingShot = false;
    shotRoutine_.Reset();  // stopped with the component
    doingBullet = false;
    doingShield = false;
    shieldRoutine_.Reset();  // stopped with the component
    if (bulletRoutine_) StopCoroutine(bulletRoutine_);
    bulletRoutine_.Reset();
    pending.ClearAllModifyZones();
}

void MonsterController::OnDestroy() {}

// --- display ---

void MonsterController::PlayEffect(int32_t idx, float volume) {
    if (AudioManager* sounds = AudioManager::instance()) sounds->PlayEffect(idx, audio.get(), volume);
}

void MonsterController::PlayAudio(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
    if (!clip || !audio) return;
    // The blend is refreshed before each clip; without a manager the source keeps the blend it
    // had.
    if (const AudioManager* sounds = AudioManager::instance()) audio->SetSpatialBlend(sounds->spatialBlend);
    audio->PlayOneShot(clip, volume);
}

float MonsterController::VisionRange() const {
    switch (type) {
    case Type::Baby: return 25.0f;
    case Type::Elite: return 40.0f;
    case Type::Boss: return 50.0f;
    default: return 30.0f;
    }
}

// At the start of an interaction the actor turns to the player and stops. The turn is skipped
// while it defends or shoots, so its aim is not pulled away; the end of an interaction changes
// nothing.
void MonsterController::OnInteract(bool interact) {
    if (!interact) return;
    if (!Defensing() && !doingShot) {
        GameManager* run = GameManager::instance();
        const MonsterController* player = run ? run->player.get() : nullptr;
        if (player) {
            engine::Vector3 toward = player->transform()->position() - transform()->position();
            // Facing lies in the x/y plane, so a height difference must not enter the direction.
            toward.z = 0.0f;
            faceDir = toward;
        }
    }
    Move(engine::Vector3::zero);
}

// The bar is reached through the model and its follower. If a link is absent, the icon is dropped
// rather than kept for later.
void MonsterController::ShowIconTrigger(const std::shared_ptr<engine::Sprite>& sprite) {
    const game::Monster* m = monster.get();
    FollowedHeadBar* follower = m ? m->headBar.get() : nullptr;
    if (HeadBar* bar = follower ? follower->ui.get() : nullptr) bar->ShowIconTrigger(sprite);
}

void MonsterController::ShowTextTrigger(const std::string& text) {
    const game::Monster* m = monster.get();
    FollowedHeadBar* follower = m ? m->headBar.get() : nullptr;
    if (HeadBar* bar = follower ? follower->ui.get() : nullptr) bar->ShowTextTrigger(text);
}

// --- binding ---

void MonsterController::Monster(game::Monster* value) {
    if (value == monster.get()) return;
    // This must come before the model is swapped: UnStealth does nothing without a bound model,
    // and leaving stealth should still find the old one. At the first binding it simply returns
    // false.
    UnStealth();
    monster = value;
    if (!value) return;
    // The link back has to exist before attackAction is asked, because that choice depends on
    // whether the controller is a Help actor.
    value->Controller(this);
    const game::Monster::AttackAction& action = value->attackAction();
    dmgf = action.damage;
    // The species' magazine plus the ability share: a number of 5 with a tag sum of 2 gives 7. If
    // the new size is smaller, the listener trims the bullets already loaded.
    bulletNumber.Attribute(action.number + GetAbilityTagSum("BulletNumber", false));
    defendBullet.Attribute(value->defendAction.cost);
    rigidBody = value->GetBody();
    colliderBody = value->GetShape();
    if (engine::Rigidbody* body = rigidBody.get()) {
        // A bound body starts with the same collision mode SetFixed gives a released one; the two
        // places must agree.
        body->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
        body->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
    }
    if (gameObject()->activeInHierarchy()) TryDoingBullet();
    defendType(DefendType());
}

// The three summon zones are created at the first change of summoner and then reused. Switching
// summoners overwrites their values, and losing the summoner writes 0, so bonuses do not pile up
// over repeated changes.
void MonsterController::Summoner(MonsterController* value) {
    if (value == summoner.get()) return;
    summoner = value;
    if (!summonDamageRateMod) {
        summonDamageRateMod = damageRate.GetModifyZone();
        summonDamageResistMod = damageResist.GetModifyZone();
        summonHealthRateMod = healthRate.GetModifyZone();
    }
    if (value) {
        const GameSetting::SummonSetting& s = GameSetting::instance()->summonSetting;
        summonDamageRateMod->Attribute(s.damageRate);
        summonDamageResistMod->Attribute(s.damageResist);
        summonHealthRateMod->Attribute(s.healthRate);
    } else {
        summonDamageRateMod->Attribute(0.0f);
        summonDamageResistMod->Attribute(0.0f);
        summonHealthRateMod->Attribute(0.0f);
    }
    // BodySizeScale treats the player's summons differently, so a new summoner can change the
    // size.
    if (game::Monster* m = monster.get()) m->SetBodySize();
}

// The pointer leads into the bound model, so do not keep it across a model change. It is null
// while no model is bound.
const game::Monster::Start* MonsterController::GetConfig() const {
    const game::Monster* m = monster.get();
    return m ? &m->start : nullptr;
}

// Attaching twice is harmless: an ability already listed, for example one Awake collected from the
// object, is not added again.
void MonsterController::AttachAbility(Ability* ability) {
    if (!ability) return;
    for (const engine::Ref<Ability>& a : abilityComponents)
        if (a.get() == ability) return;
    abilityComponents.emplace_back(ability);
}

// Also sweeps out references whose ability is already gone, so the list does not fill up with dead
// entries.
void MonsterController::DetachAbility(Ability* ability) {
    std::erase_if(abilityComponents, [ability](const engine::Ref<Ability>& a) { return !a || a.get() == ability; });
}

// --- rank and health ---

void MonsterController::ApplyAttribute() {
    // Writes the rank's multipliers into the zones kept by Awake, so Awake must have run first. A
    // rank with no entry in the table leaves stats and health as they are.
    const auto setting = GameSetting::instance();
    const auto index = static_cast<size_t>(type);
    if (index >= setting->monTypeSetting.size()) return;
    const GameSetting::MonTypeSetting& r = setting->monTypeSetting[index];
    healthMultiplier->Attribute(r.healthMultiplier);
    damageMultiplier->Attribute(r.damageMultiplier);
    attackSpeedMultiplier->Attribute(r.speedMultiplier);
    moveSpeedMultiplier->Attribute(r.speedMultiplier);
    // The nested multipliers do not notify their stat.
    health.Sync();
    damage.Sync();
    attackSpeed.Sync();
    moveSpeed.Sync();
    contrlProtection = static_cast<float>(r.buffContrlOff);
    // The sync above has only rescaled HP in proportion to the new maximum. This fills it up, so
    // applying a rank also heals the actor completely.
    SetHP(health.Attribute());
    PP = 0.0f;
    killByBombOnly = true;
}

// An unchanged rank is ignored unless forced; forcing applies the multipliers again and refills
// health.
void MonsterController::SetType(Type value, bool force) {
    if (value == type && !force) return;
    type = value;
    ApplyAttribute();
    if (game::Monster* m = monster.get()) m->SetTypeFeature(value);
}

// Returns the change that really took place, not the one asked for. At 30 of 100 points, a request
// for 150 sets 100 and returns 70. A request that changes nothing returns 0 and does not call the
// handler.
int32_t MonsterController::SetHP(int32_t hp) {
    const int32_t top = std::max(health.Attribute(), 1);
    const int32_t value = std::clamp(hp, 0, top);
    const int32_t old = HP;
    HP = value;
    if (value == old) return 0;
    OnHPChanges(value, old);
    // HP is read again instead of using value, so a change made inside OnHPChanges is part of the
    // result.
    return HP - old;
}

namespace {

// Points kept in proportion when the maximum moves: rounded toward the old
// value's side, so a raise never adds a point and a cut never takes one more.
int32_t Rescale(int32_t points, int32_t to, int32_t from) {
    // A former maximum of 0 gives no proportion to keep, and dividing by it must be avoided.
    if (from <= 0) return 0;
    const float scaled = static_cast<float>(to) * static_cast<float>(points) / static_cast<float>(from);
    // With 7 of 10 points, a raise to 15 gives 10.5 and keeps 10, while a cut to 5 gives 3.5 and
    // keeps 4. Rounding up on a cut also means 1 of 100 points cut to a maximum of 10 stays 1, so
    // a lower maximum alone does not kill.
    return to > from ? FloorToInt(scaled) : static_cast<int32_t>(std::ceil(scaled));
}

} // namespace

void MonsterController::OnHealthChanges(int32_t to, int32_t from) {
    SetHP(Rescale(HP, to, from));
    const int32_t top = health.Attribute();
    // Very small maximums count as low at any HP, since a single point is already a large share.
    // If the percentage were 20, a maximum of 5 or less would qualify outright, and 20 of 100
    // points would qualify by the second test.
    inLowHealth.Attribute(top <= 100 / LowHealthPercentage ||
                          static_cast<float>(HP) * 100.0f / static_cast<float>(top) <=
                              static_cast<float>(LowHealthPercentage));
    inFullHealth.Attribute(HP >= top);
}

// Shield points keep their proportion, as health does. Recovery is then tried again, because a
// larger maximum may leave room to fill.
void MonsterController::OnShieldChanges(int32_t to, int32_t from) {
    SD = Rescale(SD, to, from);
    TryDoShield(false);
}

// A bigger reserve comes filled; a smaller one keeps what it holds.
void MonsterController::OnBulletChanges(int32_t to, int32_t from) {
    if (to > from) IncStoredBullet(to - from);
}

// A smaller magazine loses its newest bullets, not the next to fire.
void MonsterController::OnBulletNumberChanges(int32_t to, int32_t) {
    // The clamp comes before the conversion: a negative size would turn into a huge unsigned
    // number and nothing would be trimmed.
    const size_t keep = static_cast<size_t>(std::max(to, 0));
    if (bullets.size() > keep) bullets.resize(keep);
}

void MonsterController::OnInvisibleChanges(bool to, bool) {
    game::Monster* m = monster.get();
    if (!m) return;
    if (to)
        m->Hide();
    else
        m->Show();
}

void MonsterController::OnShieldAutoRecoverChanges(bool to, bool) {
    if (to) {
        TryDoShield(false);
    } else {
        StopShieldRecovery();
    }
}

// --- side and targets ---

void MonsterController::SetStand(Stand value, bool force) {
    // Force repeats all the steps for an unchanged side, which brings a model back in line with
    // its actor.
    if (value == stand && !force) return;
    UnStealth();
    stand = value;
    NoteStandChange();
    // The target was chosen under the old side and may no longer be an opponent.
    ClearTarget();
    // The model's shots change side along with its looks, so they do not go on fighting for the
    // former side.
    if (game::Monster* m = monster.get()) {
        m->SetStandFeature(value);
        m->SetBulletStand(value);
    }
}

// Writes an empty value into the tree's variable; the name must match the one used in the behavior
// tree.
void MonsterController::ClearTarget() {
    if (engine::bt::BehaviorTree* tree = behavior.get())
        tree->SetVariableValue("TargetMonster", engine::bt::BoxedValue());
}

// Only Help and Harm oppose each other. A Neutral actor is nobody's opponent, and two actors on
// the same side are not either.
bool MonsterController::IsOpposite(const MonsterController* other) const {
    if (!other) return false;
    return (stand == Stand::Help && other->stand == Stand::Harm) ||
           (stand == Stand::Harm && other->stand == Stand::Help);
}

// With opposite false this accepts whoever is not an opponent, so neutrals and the actor itself
// pass as well as allies. Callers that want allies alone must filter further.
bool MonsterController::IsValidTarget(MonsterController* target, bool opposite, bool includeIgnoreBulletTarget) {
    if (!target || target->HP <= 0) return false;
    if (IsOpposite(target) != opposite) return false;
    // Stealth hides a target from both kinds of search, not just from opponents.
    if (target->stealth.Read(target->hotStats.stealth)) return false;
    if (!includeIgnoreBulletTarget) {
        game::Monster* m = target->monster.get();
        if (m && m->ignoreBullet.Attribute()) return false;
    }
    return true;
}

// Turns a neutral actor hostile and returns false from any other side. Movement and leftover force
// are cleared before Auto, so the actor does not enter the fight still drifting.
bool MonsterController::Challenge() {
    if (stand != Stand::Neutral) return false;
    SetStand(Stand::Harm, false);
    Move(engine::Vector3::zero);
    ClearForce();
    Auto();
    if (game::Monster* m = monster.get()) {
        m->CreateHeadBar(false);  // only when it should show
        m->UpdateHeadBar(false);
    }
    return true;
}

// The way back from Challenge: a hostile actor becomes neutral, stops and waits. Any other side
// returns false before anything is changed, so the listeners hear of a real surrender only.
bool MonsterController::Surrend() {
    if (stand != Stand::Harm) return false;
    game::Monster* m = monster.get();
    if (m && audio && m->start.roar.shared()) audio->PlayOneShot(m->start.roar.shared(), 2.0f);
    SetHP(1);
    SetStand(Stand::Neutral, false);
    // Forced because the rank itself stays the same: reapplying it refills health, replacing the 1
    // point set above.
    SetType(type, true);
    Move(engine::Vector3::zero);
    ClearForce();
    Wait();
    if (m) {
        m->CreateHeadBar(false);  // only when it should show
        m->ShowHeadBar();
        m->UpdateHeadBar(false);
    }
    // Listeners are called last, when side, health and head bar are settled. They receive null if
    // the actor has no model.
    onSurrend.Invoke(m);
    return true;
}

// --- permissions ---

bool MonsterController::CanAct() {
    // The common gate for moving and attacking. A dead, disabled or unbound actor fails here,
    // whatever its own permission attributes say.
    return gameObject()->activeInHierarchy() && monster && enabled() && HP > 0 &&
           controlable.Read(hotStats.controlable);
}

// The run's noMove switch holds everyone except the player, who still has to pass the ordinary
// checks.
bool MonsterController::CanMove() {
    if (GameManager* run = GameManager::instance())
        if (run->noMove && run->player.get() != this) return false;
    return CanAct() && moveable.Read(hotStats.moveable);
}

bool MonsterController::CanAttack(const game::Monster::ShotInfo* info) {
    if (!info) return false;
    // A forced shot skips everything below, the actor's own state and the ammunition check
    // included.
    if (info->force) return true;
    if (!CanAct() || !attackable.Read(hotStats.attackable)) return false;
    GameManager* run = GameManager::instance();
    const MonsterController* player = run ? run->player.get() : nullptr;
    // The one who shoots and the one who pays can differ. The run-wide attack switches look at who
    // shoots, whereas the ammunition test further down looks at who pays. A teammate's shot paid
    // by the player is therefore stopped by noAttack and, when that is off, still needs the
    // player's bullets.
    const bool byPlayer = player && info->monster.get() == player;
    if (!byPlayer && run && run->noAttack) return false;
    if (byPlayer && run->save && run->save->disablePlayerBullet) return false;
    if (!player || info->shooter.get() != player) return true;
    // While exceedBullets is above 0, a shot that also draws on stored bullets is refused, even
    // with enough loaded ones. Shots with a plus of 0 may still fire.
    if (exceedBullets > 0 && info->plus != 0) return false;
    return BulletEnough(info);
}

// Compares loaded bullets with the cost only; the stored bullets in plus are not counted. Without
// a named shooter this actor pays. Exactly enough is enough: 2 loaded cover a cost of 2.
bool MonsterController::BulletEnough(const game::Monster::ShotInfo* info) {
    if (!info) return false;
    const MonsterController* payer = info->shooter ? info->shooter.get() : this;
    return static_cast<int32_t>(payer->bullets.size()) >= info->cost;
}

bool MonsterController::FullBullet() {
    return static_cast<int32_t>(bullets.size()) >= bulletNumber.Attribute();
}

// --- stealth ---


bool MonsterController::UnStealth() {
    // The stealth state is cleared before OnExitStealth runs, so the handler sees an actor already
    // out of stealth and a nested call ends here. The result tells whether there was any stealth
    // to leave.
    if (!monster || !stealth.Read(hotStats.stealth)) return false;
    stealthing = false;
    stealth.Write(hotStats.stealth, false);
    _stealthDuration = -1.0f;
    OnExitStealth();
    return true;
}

// --- body ---

void MonsterController::OnBodySizeChanges(float, float) {
    if (game::Monster* m = monster.get()) m->SetBodySize();
}

// An unranked actor uses its own body size alone; a ranked one multiplies it by the rank's size,
// so 1.5 and 1.2 give 1.8.
float MonsterController::BodySizeScale() {
    if (type == Type::Default) return bodySize.Attribute();
    const auto setting = GameSetting::instance();
    const auto index = static_cast<size_t>(type);
    float rank = index < setting->monTypeSetting.size() ? setting->monTypeSetting[index].bodySize : 1.0f;
    // A rank left without a body size keeps the species' size: the model
    // divides by this scale, so it must never be 0.
    if (!(rank > 0.0f)) rank = 1.0f;
    const GameManager* run = GameManager::instance();
    const MonsterController* player = run ? run->player.get() : nullptr;
    // The player's summons take a fixed 0.8 in place of their own body size: a rank size of 1.5
    // gives 1.2 whatever bodySize holds.
    if (player && summoner.get() == player) return rank * 0.8f;
    return rank * bodySize.Attribute();
}

// Fixing makes the body kinematic, and the collision mode is switched along with it. Asking for
// the present state does nothing, so forces are cleared only on a real change.
void MonsterController::SetFixed(bool flag) {
    engine::Rigidbody* body = rigidBody.get();
    if (!body || body->isKinematic() == flag) return;
    body->SetCollisionDetectionMode(flag ? engine::CollisionDetectionMode::ContinuousSpeculative
                                         : engine::CollisionDetectionMode::ContinuousDynamic);
    body->SetIsKinematic(flag);
    ClearForce();
}

bool MonsterController::GetFixed() const {
    const engine::Rigidbody* body = rigidBody.get();
    return body && body->isKinematic();
}

// This and the two setters below replace the whole constraint set, so horizontal and vertical
// locks do not add up. Each also clears the force, so a push from before the change does not carry
// on.
void MonsterController::ClearConstraints() {
    if (engine::Rigidbody* body = rigidBody.get())
        body->SetConstraints(static_cast<engine::RigidbodyConstraints>(FreeConstraints));
    ClearForce();
}

void MonsterController::SetHorientalConstraints() {
    if (engine::Rigidbody* body = rigidBody.get())
        body->SetConstraints(static_cast<engine::RigidbodyConstraints>(HorizontalConstraints));
    ClearForce();
}

void MonsterController::SetVerticalConstraints() {
    if (engine::Rigidbody* body = rigidBody.get())
        body->SetConstraints(static_cast<engine::RigidbodyConstraints>(VerticalConstraints));
    ClearForce();
}

bool MonsterController::HasConstraints() const {
    const engine::Rigidbody* body = rigidBody.get();
    // Compared with the set ClearConstraints writes, not with zero, so a body in its free state
    // reports false whatever that constant contains.
    return body && static_cast<int32_t>(body->constraints()) != FreeConstraints;
}

// --- reactions ---

void MonsterController::OnAbilityTagChanges() {
    // Tag sums count in thousandths: a DamageResist sum of 250 writes 0.75. Values are computed
    // from the full sum and overwritten, so repeated calls do not compound. BasicShoot counts
    // extra shots, hence the 1 added for the basic one.
    damageResist.Attribute(1.0f - static_cast<float>(GetAbilityTagSum("DamageResist", false)) / 1000.0f);
    basicShootCount.Attribute(GetAbilityTagSum("BasicShoot", false) + 1);
    dropBulletDec->Attribute(1.0f - static_cast<float>(GetAbilityTagSum("DropBulletDec", false)) / 1000.0f);
}

// Tells the behavior tree about a destroyed wall. A voxel with quality above 0 raises both events,
// so a tree listening to the two reacts twice.
void MonsterController::OnDestroyVoxel(Voxel* voxel) {
    if (!voxel) return;
    const engine::Vector3 at = voxel->transform()->position();
    SendEventToBehavior("OnDestroyWall", at);
    if (voxel->quality > 0) SendEventToBehavior("OnDestroySolidWall", at);
    // The news climbs the whole chain of summoners, each informing its own tree. Summoners must
    // not form a loop, or this would not end.
    if (MonsterController* s = summoner.get()) s->OnDestroyVoxel(voxel);
}

// Without a behavior tree the event is dropped, as in the other overloads; nothing is queued for a
// tree added later.
void MonsterController::SendEventToBehavior(const std::string& name) {
    if (engine::bt::BehaviorTree* tree = behavior.get()) tree->SendEvent(name);
}

void MonsterController::SendEventToBehavior(const std::string& name, const engine::Vector3& arg) {
    if (engine::bt::BehaviorTree* tree = behavior.get()) tree->SendEvent(name, arg);
}

void MonsterController::SendEventToBehavior(const std::string& name, engine::Object* arg) {
    if (engine::bt::BehaviorTree* tree = behavior.get()) tree->SendEvent(name, arg);
}

void MonsterController::SendEventToBehavior(const std::string& name, engine::Collision& contact) {
    if (engine::bt::BehaviorTree* tree = behavior.get()) tree->SendTypedEvent(name, contact);
}

// Swaps the model for one of a random species while the actor itself stays. The old model is
// removed only after the new one is made, placed and bound, so a failed draw leaves everything as
// it was.
void MonsterController::ChangeRandomMonster() {
    GameManager* run = GameManager::instance();
    const auto setting = GameSetting::instance();
    if (!run || setting->monsterMap.empty()) return;
    game::Monster* old = monster.get();
    if (!old) return;
    const int32_t count = static_cast<int32_t>(setting->monsterMap.size());
    // Species ids start at 1 while the draw starts at 0: with 40 species, a Next of 83 gives index
    // 3 and so id 4. The present species can be drawn again.
    const int32_t index = run->GetCurrentRandom()->Next() % count;
    const std::shared_ptr<engine::Template> species = setting->GetMonsterTemplate(index + 1);
    if (!species) return;
    engine::GameObject* made = engine::Instantiate(*species, old->transform()->parent(), false);
    game::Monster* replacement = made ? made->GetComponent<game::Monster>() : nullptr;
    if (!replacement) {
        // An object without a model component is of no use here and is destroyed, so it does not
        // stay behind in the scene.
        if (made) engine::Destroy(made);
        return;
    }
    replacement->transform()->SetPosition(old->transform()->position());
    Monster(replacement);
    // The room swaps its entry while both models still exist, before the old one is taken away.
    if (Room* current = run->CurrentRoom()) current->ReplaceMonster(old, replacement);
    // The actor usually sits on the old model's object: removing that object
    // would take the actor with it, so then only the model component goes.
    if (old->gameObject() == gameObject())
        engine::Destroy(old);
    else
        old->Remove();
}

ENGINE_REGISTER_COMPONENT(MonsterController)

} // namespace game
