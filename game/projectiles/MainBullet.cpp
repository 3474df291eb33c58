#include "game/projectiles/MainBullet.h"

#include <numeric>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/MonsterController.h"
#include "game/run/GameManager.h"

namespace game {

namespace {

bool PlayerInBattle() {
    const GameManager* const gm = GameManager::instance();
    const MonsterController* const player = gm ? gm->player.get() : nullptr;
    return player && player->battle;
}

} // namespace

int MainBullet::BulletParam::GetDamageCountForTarget(int target) const {
    const auto it = damageRecord.find(target);
    return it == damageRecord.end() ? 0 : static_cast<int>(it->second.size());
}

int MainBullet::BulletParam::GetDamageTimes() const {
    int n = 0;
    for (const auto& [target, hits] : damageRecord) n += static_cast<int>(hits.size());
    return n;
}

int MainBullet::BulletParam::GetDamageCount() const {
    int sum = 0;
    for (const auto& [target, hits] : damageRecord) sum = std::accumulate(hits.begin(), hits.end(), sum);
    return sum;
}

int MainBullet::BulletParam::GetDamageValueForTarget(int target) const {
    const auto it = damageRecord.find(target);
    return it == damageRecord.end() ? 0 : std::accumulate(it->second.begin(), it->second.end(), 0);
}

int MainBullet::BulletParam::RecordDamage(int target, int damage) {
    auto& hits = damageRecord[target];
    hits.push_back(damage);
    return static_cast<int>(hits.size());
}

MainBullet::MainBullet() = default;
MainBullet::~MainBullet() = default;

void MainBullet::OnEnable() {
    if (autoPlayOnEnable) DoPlay();
}

void MainBullet::Update() {
    Bullet::Update();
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
    return Bullet::CheckInUse() || use;
}

void MainBullet::Init(bool detachValue, Monster* srcValue, Monster* monValue) {
    src = srcValue;
    mon = monValue;
    detach = detachValue;
    param = std::make_shared<BulletParam>();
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
    param->dropPower =
        source && source->ShouldDropPowerWhenCauseRealDamage() && (info->plus < 1 || info->exceed != 0);
    param->damageRecord.clear();
    src = srcValue;
    mon = monValue;
    // Shots pass walls only in battle.
    bool wantIgnoreWall = false;
    if (PlayerInBattle()) {
        MonsterController* const owner = monValue ? monValue->Controller() : nullptr;
        wantIgnoreWall = info->ignoreWall || (owner && owner->bulletIgnoreWall.Attribute());
    }
    if (wantIgnoreWall != _ignoreWall) IgnoreWall(wantIgnoreWall);
    if (engine::GameObject* const r = root.get()) {
        if (!fixPositinAndRotationOnPrepare || info->force) {
            r->transform()->SetPositionAndRotation(position, rotation);
            TurnRootByAngle();
        }
        r->SetActive(true);
    }
    if (n > 0) {
        Play(static_cast<float>(n) * 0.1f);
    } else {
        DoPlay();
    }
    return this;
}

void MainBullet::TurnRootByAngle() {
    engine::Transform* const t = root ? root->transform() : nullptr;
    if (!t) return;
    t->RotateAround(t->position(), engine::Vector3::forward, angle + 90.0f);
}

void MainBullet::Prepare() {
    if (warnning) warnning->SetActive(true);
}

void MainBullet::UnPrepare() {
    if (warnning) warnning->SetActive(false);
}

void MainBullet::Play(float delay) {
    if (delay > 0.0f) {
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
    use = false;
    SetInuse(CheckInUse());
}

void MainBullet::Interrupt() {
    if (warnning) warnning->SetActive(false);
    if (engine::ParticleSystem* const ps = TryGetParticle()) {
        ps->Stop(true);
        ps->Clear(true);
    }
}

void MainBullet::IgnoreWall(bool value) {
    if (value == _ignoreWall) return;
    _ignoreWall = value;
    SyncCollisionMask(stand);
}

void MainBullet::SetCollisionMask(int insertMasks, int removeMasks, Stand standValue) {
    if (removeMasks > 0) layermask &= ~removeMasks;
    if (insertMasks > 0) layermask |= insertMasks;
    SyncCollisionMask(standValue);
}

void MainBullet::SyncCollisionMask(Stand standValue) {
    if (engine::ParticleSystem* const ps = TryGetParticle(); ps && ps->collision.enabled) {
        const int wall = engine::LayerMask::GetMask({"Wall"});
        ps->collision.collidesWith = (_ignoreWall || ignoreWall) ? (layermask & ~wall) : layermask;
    }
    if (standValue != stand) stand = standValue;
}

void MainBullet::Detach() {
    if (detach && !markToDetach) markToDetach = true;
}

void MainBullet::Remove() {
    markToRemove = true;
}

ENGINE_MESSAGES(MainBullet, Bullet,
                ENGINE_RECEIVER(MainBullet, "Prepare", Prepare),
                ENGINE_RECEIVER(MainBullet, "UnPrepare", UnPrepare),
                ENGINE_RECEIVER(MainBullet, "Interrupt", Interrupt))

ENGINE_REGISTER_COMPONENT(MainBullet)

} // namespace game
