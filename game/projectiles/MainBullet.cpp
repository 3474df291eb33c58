/*
 * Drives a whole shot tree from its root: the particle system, animations, effects and the wall,
 * ray, area and sub parts below it. Init makes the parameter record and the collision masks, then
 * Setup fills that record for one firing and starts play at once or after a delay. While it runs,
 * the in-use state combines particles, animation, effects and a pending delay, and its end decides
 * whether the shot missed. Removal and detachment are only marked when asked for; Update carries
 * them out.
 */
#include "game/projectiles/MainBullet.h"

#include <cmath>
#include <utility>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationEvent.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "game/settings/SkillSetting.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/MonsterController.h"
#include "game/projectiles/AreaBullet.h"
#include "game/projectiles/RayBullet.h"
#include "game/projectiles/SubBullet.h"
#include "game/projectiles/WallBullet.h"
#include "game/run/GameManager.h"
#include "game/skills/Skill.h"

namespace game {

namespace {

bool PlayerInBattle() {
    const GameManager* const gm = GameManager::instance();
    // No manager or no player counts as not in battle.
    const MonsterController* const player = gm ? gm->player.get() : nullptr;
    return player && player->battle;
}

} // namespace

int MainBullet::BulletParam::GetDamageCountForTarget(int target) const {
    // Uses find because operator[] would add an entry for a target that was only asked about, and
    // OnUsed takes an empty record as a miss.
    const auto it = damageRecord.find(target);
    return it == damageRecord.end() ? 0 : it->second.count;
}

int MainBullet::BulletParam::GetDamageTimes() const {
    int n = 0;
    for (const auto& [target, hits] : damageRecord) n += hits.count;
    return n;
}

int MainBullet::BulletParam::GetDamageCount() const {
    int sum = 0;
    for (const auto& [target, hits] : damageRecord) sum += hits.total;
    return sum;
}

int MainBullet::BulletParam::GetDamageValueForTarget(int target) const {
    const auto it = damageRecord.find(target);
    return it == damageRecord.end() ? 0 : it->second.total;
}

int MainBullet::BulletParam::RecordDamage(int target, int damage) {
    // The entry is made on the first hit, even one of 0 damage, so such a hit also keeps the shot
    // from counting as missed. The returned count includes the current hit.
    DamageHits& hits = damageRecord[target];
    ++hits.count;
    hits.total += damage;
    return hits.count;
}

MainBullet::MainBullet() = default;
MainBullet::~MainBullet() = default;

void MainBullet::Awake() {
    Bullet::Awake();
    animation = gameObject()->GetComponent<engine::Animation>();
    animations.clear();
    // The search starts at the root, which may lie above this object, and takes in inactive parts,
    // so those switched on later also get the shot's speed.
    engine::GameObject* const r = root ? root.get() : gameObject();
    for (engine::Animation* a : r->GetComponentsInChildren<engine::Animation>(true)) animations.emplace_back(a);
}

void MainBullet::OnEnable() {
    if (autoPlayOnEnable) DoPlay();
}

void MainBullet::Update() {
    // Runs first so that _inuse is current when the detached case below tests it.
    Bullet::Update();
    if (!markToRemove && !markToDetach) return;
    engine::GameObject* const r = root.get();
    if (!r) return;
    if (markToRemove) {
        engine::Destroy(r);
        return;
    }
    if (markToDetach) {
        // A capped detached shot stays until the fight is over; an uncapped
        // one goes as soon as it is done.
        if ((count >= 1 && !PlayerInBattle()) || (count <= 0 && !_inuse)) engine::Destroy(r);
    }
}

bool MainBullet::CheckInUse() {
    // The use flag stands for a delayed start, a time when nothing is playing yet and the shot
    // would otherwise look finished.
    if (Bullet::CheckInUse() || use) return true;
    if (const engine::Animation* const a = animation.get(); a && a->isPlaying()) return true;
    for (const auto& e : effects) {
        const engine::ParticleSystem* const ps = e.get();
        // Effects that are switched off do not hold the shot in use.
        if (ps && ps->gameObject()->activeSelf() && ps->IsAlive(true)) return true;
    }
    return false;
}

void MainBullet::OnUsed() {
    Monster* const source = src.get();
    MonsterController* const controller = source ? source->Controller() : nullptr;
    // A miss is a shot that ends with no damage recorded, reported only if the source confirms
    // this as a shooting bullet of its own.
    if (controller && param->damageRecord.empty() && source->IsShootBullet(this)) controller->onShootMissed.Invoke();
}

void MainBullet::Init(bool detachValue, Monster* srcValue, Monster* monValue) {
    src = srcValue;
    mon = monValue;
    detach = detachValue;
    // Setup writes through param without a check, so Init must have run before it. A fresh record
    // also leaves the old one untouched for whoever still holds it.
    param = engine::MakeKept<BulletParam>();
    // If mon has a main bullet, this shot takes over its layer mask and stand; otherwise it keeps
    // its own. Passing the current stand only renews the masks and moves no part to another layer.
    const MainBullet* const own = monValue ? monValue->m_mainBullet.get() : nullptr;
    if (own) {
        layermask = own->layermask;
        SyncCollisionMask(own->stand);
    } else {
        SyncCollisionMask(stand);
    }
}

MainBullet* MainBullet::Setup(int n, const engine::Vector3& position, const engine::Quaternion& rotation,
                              const Monster::ShotInfoPtr& info, Monster* srcValue, Monster* monValue) {
    speed = constantSpeed ? 1.0f : info->speed;
    angle = info->angle;
    param->info = info;
    param->effects = info->effects;
    param->dmgf = info->dmgf;
    param->time = engine::Time::time();
    param->force = info->force;
    param->hasSummoned = false;
    MonsterController* const source = srcValue ? srcValue->Controller() : nullptr;
    // Shots with plus below 1 can drop power, others only with a nonzero exceed: plus 2 and exceed
    // 0 do not, plus 2 and exceed 1 do.
    param->dropPower =
        source && source->ShouldDropPowerWhenCauseRealDamage() && (info->plus < 1 || info->exceed != 0);
    // The record from Init serves repeated Setup calls, so hits of an earlier firing must go or
    // they would hide a miss.
    param->damageRecord.clear();
    src = srcValue;
    mon = monValue;
    if (source) source->Snapshot(param->snapshotOnBulletShot);
    // Shots pass walls only in battle.
    bool wantIgnoreWall = false;
    if (PlayerInBattle()) {
        MonsterController* const owner = monValue ? monValue->Controller() : nullptr;
        wantIgnoreWall = info->ignoreWall || (owner && owner->bulletIgnoreWall.Attribute());
    }
    if (wantIgnoreWall != _ignoreWall) IgnoreWall(wantIgnoreWall);
    if (engine::GameObject* const r = root.get()) {
        // A shot fixed at prepare time keeps its place and rotation here, unless it is a forced
        // one.
        if (!fixPositinAndRotationOnPrepare || info->force) {
            r->transform()->SetPositionAndRotation(position, rotation);
            TurnRootByAngle();
        }
        // Comes after placing the root, so that whatever starts on activation starts in the right
        // spot.
        r->SetActive(true);
    }
    if (n > 0) {
        // Each step of n adds a tenth of a second: n = 3 waits 0.3 s. Only the undelayed shot
        // pushes the shooter.
        Play(static_cast<float>(n) * 0.1f);
    } else {
        DoPlay();
        // The minus sign turns the push against the shooting direction, and the cast drops the
        // fraction: rforce 2.7 gives -2.
        ApplyForce(static_cast<int>(-rforce));
    }
    return this;
}

void MainBullet::TurnRootByAngle() {
    engine::Transform* const t = root ? root->transform() : nullptr;
    if (!t) return;
    // Turns relative to the current rotation, so it must follow a fresh SetPositionAndRotation; a
    // second call would add the angle again. With angle 0 the root turns by 90 degrees.
    t->RotateAround(t->position(), engine::Vector3::forward, angle + 90.0f);
}

void MainBullet::Prepare() {
    if (warnning) warnning->SetActive(true);
    // The counterpart of the test in DoPlay: animationOnPrepare decides which of the two starts
    // the clip, so it is not started twice.
    if (engine::Animation* const a = animation.get(); animationOnPrepare && a && a->clip()) {
        if (engine::AnimationState* const state = a->GetState(a->clip()->name)) state->SetSpeed(speed);
        a->Play();
    }
}

void MainBullet::UnPrepare() {
    if (warnning) warnning->SetActive(false);
}

void MainBullet::Play(float delay) {
    if (delay > 0.0f) {
        // Set before the check so that CheckInUse already answers true and OnUse fires now, not
        // when the delay ends.
        use = true;
        SetInuse(CheckInUse());
        StartCoroutine(DelayedPlay(delay));
    } else {
        DoPlay();
    }
}

engine::Routine MainBullet::DelayedPlay(float delay) {
    co_await engine::WaitForSeconds{delay};
    DoPlay();
}

void MainBullet::DoPlay() {
    if (warnning) warnning->SetActive(false);
    if (engine::ParticleSystem* const ps = TryGetParticle()) {
        ps->main.simulationSpeed = speed;
        ps->Play(true);
    }
    if (engine::Animation* const a = animation.get(); !animationOnPrepare && a) {
        // Without a clip the name is empty, and the clip is only played if a state is found for
        // it.
        const std::string clip = AnimationClipName();
        if (engine::AnimationState* const state = a->GetState(clip)) {
            state->SetSpeed(speed);
            a->Play(clip);
        }
    }
    // Every state gets the speed, not just the one playing, so clips started later in the shot
    // keep the same pace.
    for (const auto& ref : animations)
        if (engine::Animation* const a = ref.get())
            for (engine::AnimationState* state : a->states()) state->SetSpeed(speed);
    for (const auto& e : effects)
        if (engine::ParticleSystem* const ps = e.get()) ps->main.simulationSpeed = EffectSpeed();
    if (game::SphereHit* const h = playHit.get()) MakeSphereHit(h, h->WorldCenter());
    if (playSkill) ApplySkillFromSource(playSkill.shared());
    if (engine::AudioSource* const a = playEff.get()) a->Play();
    // Cleared only after particles and animation have been started, so the check that follows sees
    // them. If nothing is running by then, the shot goes out of use at once.
    use = false;
    SetInuse(CheckInUse());
}

void MainBullet::Interrupt() {
    if (warnning) warnning->SetActive(false);
    if (engine::ParticleSystem* const ps = TryGetParticle()) {
        ps->Stop(true);
        ps->Clear(true);
    }
    if (engine::Animation* const a = animation.get(); a && a->clip()) {
        // The animated parts show their final pose.
        if (engine::AnimationState* const state = a->GetState(a->clip()->name)) {
            // The order gives the pose: the state is playing, its time is moved to the end, Sample
            // applies it, and only then is the animation stopped.
            if (!a->IsPlaying(state->name())) a->Play(state->name());
            state->SetTime(state->length());
            a->Sample();
            a->Stop();
        }
    }
    for (const auto& e : effects) {
        if (engine::ParticleSystem* const ps = e.get()) {
            ps->Stop(true);
            ps->Clear(true);
        }
    }
}

std::string MainBullet::AnimationClipName() {
    const engine::Animation* const a = animation.get();
    return a && a->clip() ? a->clip()->name : std::string();
}

void MainBullet::ApplyForce(int forceValue) {
    // Forced shots never push their shooter, nor do shots that have no info yet.
    if (param->force || !param->info) return;
    MonsterController* const shooter = param->info->monster.get();
    if (!shooter) return;
    // Degrees to radians, without the 90 degrees added for the root. Angle 90 with a force of -5
    // pushes by about (0, -5).
    const float rad = angle * 0.017453292f;
    const engine::Vector3 push(std::cos(rad) * static_cast<float>(forceValue),
                               std::sin(rad) * static_cast<float>(forceValue), 0.0f);
    shooter->ApplyForce(push, true, false, true);
}

void MainBullet::IgnoreWall(bool value) {
    if (value == _ignoreWall) return;
    _ignoreWall = value;
    // The stand is passed unchanged, so only the masks are worked out again.
    SyncCollisionMask(stand);
}

void MainBullet::SetCollisionMask(int insertMasks, int removeMasks, Stand standValue) {
    // Bits are removed before others are inserted, so a bit in both masks ends up set: mask 6,
    // remove 2, insert 3 goes 6, 4, 7.
    if (removeMasks > 0) layermask &= ~removeMasks;
    if (insertMasks > 0) layermask |= insertMasks;
    SyncCollisionMask(standValue);
}

void MainBullet::SyncCollisionMask(Stand standValue) {
    // The wall bit is taken out only of the masks handed to the particle systems. The stored
    // layermask keeps it, so walls collide again once ignoring ends.
    const int wall = engine::LayerMask::GetMask({"Wall"});
    if (engine::ParticleSystem* const ps = TryGetParticle(); ps && ps->collision.enabled)
        ps->collision.collidesWith = (_ignoreWall || ignoreWall) ? (layermask & ~wall) : layermask;
    engine::GameObject* const tree = root ? root.get() : gameObject();
    // Each sub shot has its own ignoreWall; the flag of the whole shot overrides it only toward
    // ignoring. Systems with collision switched off are left alone.
    for (SubBullet* sub : tree->GetComponentsInChildren<SubBullet>(true)) {
        engine::ParticleSystem* const ps = sub->TryGetParticle();
        if (ps && ps->collision.enabled)
            ps->collision.collidesWith = (_ignoreWall || sub->ignoreWall) ? (layermask & ~wall) : layermask;
    }
    // Layers are assigned only when the stand changes, so a sync with the same stand leaves the
    // parts where they are.
    if (standValue != stand) {
        stand = standValue;
        const char* const wallLayer =
            stand == Stand::Harm ? "HarmWall" : (stand == Stand::Help ? "HelpWall" : "Wall");
        const char* const areaLayer =
            stand == Stand::Harm ? "HarmArea" : (stand == Stand::Help ? "HelpArea" : "Area");
        const int defaultLayer = engine::LayerMask::NameToLayer("Default");
        for (WallBullet* part : tree->GetComponentsInChildren<WallBullet>(true)) {
            // Parts with a constant layer stay put. A body part takes the source's layer; with no
            // source it falls through to the default test like the rest.
            if (part->constantLayer) continue;
            if (part->asBody && GetSource())
                part->gameObject()->layer = GetSource()->gameObject()->layer;
            else if (part->layer == defaultLayer)
                part->gameObject()->layer = engine::LayerMask::NameToLayer(wallLayer);
        }
        for (AreaBullet* area : tree->GetComponentsInChildren<AreaBullet>(true))
            area->gameObject()->layer = engine::LayerMask::NameToLayer(areaLayer);
    }
    // Rays take the stored mask as it is, without the wall filter applied above.
    for (RayBullet* ray : tree->GetComponentsInChildren<RayBullet>(true)) ray->layermask = layermask;
}

void MainBullet::Detach() {
    // Has effect only if Init allowed detaching; from then on Update decides when the root goes.
    if (detach && !markToDetach) markToDetach = true;
}

void MainBullet::Remove() {
    // Only marks, so the shot can be removed from within its own callbacks; the root is destroyed
    // in the next Update.
    markToRemove = true;
}

// --- animation events ---

void MainBullet::Attack() {
    // This and the following events are passed on to the source and do nothing when there is none.
    if (Monster* const s = GetSource()) s->Attack();
}

void MainBullet::Audio(std::shared_ptr<engine::AudioClip> clip) {
    if (Monster* const s = GetSource()) s->Audio(std::move(clip));
}

void MainBullet::Skill(Settings::SkillSetting* skill) {
    if (Monster* const s = GetSource()) s->Skill(skill);
}

void MainBullet::Shoot(engine::GameObject* bulletRoot) {
    if (Monster* const s = GetSource()) s->Shoot(bulletRoot);
}

// Building a shared_ptr from an empty one and a raw pointer gives a pointer that owns nothing:
// letting it go never deletes the asset, and keeping it does not prolong the asset's life.
void MainBullet::UseSkill(Settings::SkillSetting* skill) {
    // The clip holds the skill asset for as long as the event can fire.
    if (skill) ApplySkillFromSource(std::shared_ptr<Settings::SkillSetting>(std::shared_ptr<Settings::SkillSetting>(), skill));
}

void MainBullet::ApplySkillFromSource(const std::shared_ptr<Settings::SkillSetting>& skill) {
    Monster* const s = GetSource();
    // The skill is applied at the source's position, not the shot's, and only if the source has a
    // controller.
    if (MonsterController* const c = s ? s->Controller() : nullptr)
        Skill::ApplySkill(skill, c, nullptr, s->transform()->position());
}

void MainBullet::SphereHitAt(int i) {
    // Unlike the part switches below, an index outside the list is passed over without a log
    // entry.
    if (i < 0 || i >= static_cast<int>(sphereHits.size())) return;
    if (game::SphereHit* const h = sphereHits[static_cast<size_t>(i)].get()) MakeSphereHit(h, h->WorldCenter());
}

namespace {

// An index outside the authored list aborts that one event.
template <class Part>
void SwitchPart(const std::vector<engine::Ref<Part>>& parts, int i, bool active) {
    if (i < 0 || i >= static_cast<int>(parts.size())) {
        engine::Log::Error("shot part index out of range");
        return;
    }
    // A valid index whose part has gone is quietly skipped.
    if (Part* const part = parts[static_cast<size_t>(i)].get()) part->gameObject()->SetActive(active);
}

} // namespace

void MainBullet::ActiveWallBullet(int i) { SwitchPart(wallBullets, i, true); }
void MainBullet::DisactiveWallBullet(int i) { SwitchPart(wallBullets, i, false); }
void MainBullet::ActiveRayBullet(int i) { SwitchPart(rayBullets, i, true); }
void MainBullet::DisactiveRayBullet(int i) { SwitchPart(rayBullets, i, false); }

// The quoted names are what messages and animation clips call, so they must stay when a method is
// renamed. "SphereHit", for one, is answered by SphereHitAt.
ENGINE_MESSAGES(MainBullet, Bullet,
                ENGINE_RECEIVER(MainBullet, "Prepare", Prepare),
                ENGINE_RECEIVER(MainBullet, "UnPrepare", UnPrepare),
                ENGINE_RECEIVER(MainBullet, "Interrupt", Interrupt),
                ENGINE_RECEIVER(MainBullet, "Attack", Attack),
                ENGINE_ANIMATION_EVENT(MainBullet, "Audio", Audio),
                ENGINE_ANIMATION_EVENT(MainBullet, "Skill", Skill),
                ENGINE_ANIMATION_EVENT(MainBullet, "Shoot", Shoot),
                ENGINE_ANIMATION_EVENT(MainBullet, "UseSkill", UseSkill),
                ENGINE_ANIMATION_EVENT(MainBullet, "SphereHit", SphereHitAt),
                ENGINE_ANIMATION_EVENT(MainBullet, "ActiveWallBullet", ActiveWallBullet),
                ENGINE_ANIMATION_EVENT(MainBullet, "DisactiveWallBullet", DisactiveWallBullet),
                ENGINE_ANIMATION_EVENT(MainBullet, "ActiveRayBullet", ActiveRayBullet),
                ENGINE_ANIMATION_EVENT(MainBullet, "DisactiveRayBullet", DisactiveRayBullet))

ENGINE_REGISTER_COMPONENT(MainBullet)

} // namespace game
