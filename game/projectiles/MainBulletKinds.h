#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/common/DynamicAttribute.h"
#include "game/projectiles/MainBullet.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class Animation;
class AudioClip;
} // namespace engine

namespace game {

// The special main shots: each replaces a few operations of the main shot;
// the template's component decides which kind a firing uses.

// An aiming marker moved to the point the owner faces.
class MBMaskShadow : public MainBullet {
public:
    float maxTargetDis = 40.0f;
    engine::Ref<engine::GameObject> targetRoot;

    template <class V>
    void Fields(V& v) {
        MainBullet::Fields(v);
        v("maxTargetDis", maxTargetDis);
        v("targetRoot", targetRoot);
    }

    void Prepare() override;
    // The marker's local y = -(the distance to the first wall or target along the facing, or reach).
    static void Aim(Monster* owner, engine::GameObject* marker, const engine::Vector3& from, float reach, int mask);
};

// Breaks terrain strongly only while its source is in battle.
class MBMinersHoe : public MainBullet {
public:
    void OnHitVoxel(Voxel* dst, const engine::Vector3& direction, const engine::Vector3& intersection, bool strong,
                    float damage, SphereHit* hit, const AssetRef<Settings::SkillSetting>& hitSkill,
                    const engine::Template* hitEffect) override;
};

// The charge shot: held while the attack plays, charged in levels, paid per level.
class MBRockTurtle : public MainBullet {
    ENGINE_DECLARE_MESSAGES()

public:
    static constexpr float ChargeTimeLv1 = 0.4f;
    static constexpr float TargetScaleLv1 = 2.0f;
    static constexpr float ChargeTimeLv2 = 1.2f;
    static constexpr float TargetScaleLv2 = 5.0f;
    static constexpr float MaxTargetDis = 40.0f;
    static constexpr float MinChargeTime = 0.1f;

    engine::Ref<engine::GameObject> targetRoot;
    TemplateRef onChargeFullEff;
    AudioClipRef chargeUpAudio;
    DynamicMultiplierAttribute::ZonePtr animationSpeed;
    bool charging = false;
    float chargedTime = 0.0f;
    bool attackWhenAvailable = false;
    float effectSpeed = 1.0f;

    template <class V>
    void Fields(V& v) {
        MainBullet::Fields(v);
        v("targetRoot", targetRoot);
        v("onChargeFullEff", onChargeFullEff);
        v("chargeUpAudio", chargeUpAudio);
    }

    void Update() override;
    bool CheckInUse() override;
    void Init(bool detach, Monster* src, Monster* mon) override;
    MainBullet* Setup(int n, const engine::Vector3& position, const engine::Quaternion& rotation,
                      const Monster::ShotInfoPtr& info, Monster* src, Monster* mon) override;
    void Prepare() override;
    void Interrupt() override;
    std::string AnimationClipName() override;
    float EffectSpeed() override { return effectSpeed; }
    void StopCharge();
    void Attack() override;
    // The marker's scale at the current charge.
    float TargetScale() const;

private:
    void Charge();
    void Pay(int32_t count);
    void SetZone(float value);
    float OwnerEffectSpeed() const;
    void AimFrom(const engine::Vector3& from);
};

// Sweeps with its owner, who turns toward the player while it lasts.
class MBEnemy047 : public MainBullet {
public:
    float rotationSpeed = 1.0f;  // degrees per frame

    template <class V>
    void Fields(V& v) {
        MainBullet::Fields(v);
        v("rotationSpeed", rotationSpeed);
    }

    void Update() override;
};

// Shows up on the player.
class MBEnemy049_1 : public MainBullet {
public:
    void DoPlay() override;
};

// Each further hit of one firing is stronger, up to five times.
class MBExoticEnergy : public MainBullet {
public:
    void OnHitMonster(Monster* dst, const engine::Vector3& direction, const engine::Vector3& intersection,
                      float factor, float softss, float hardss, float force, bool impulse, bool trueDamage,
                      bool indirect, bool defended, SphereHit* hit, const AssetRef<Settings::SkillSetting>& hitSkill,
                      const engine::Template* hitEffect) override;
};

// The meteorite rain. An interrupt ends the rain (its drop sequence stops),
// and a new play replaces the old sequence rather than adding one.
class MBFireHit : public MainBullet {
public:
    std::vector<engine::Ref<engine::Animation>> meteorites;
    float distance = 100.0f;
    float interval = 0.5f;
    float duration = 5.0f;
    float elapsed = 0.0f;
    int32_t dropcount = 0;

    template <class V>
    void Fields(V& v) {
        MainBullet::Fields(v);
        v("meteorites", meteorites);
        v("distance", distance);
        v("interval", interval);
        v("duration", duration);
    }

    void DoPlay() override;
    bool CheckInUse() override;
    void Interrupt() override;

private:
    engine::Routine Rain();
    void Drop();
    engine::RoutineHandle rain_;
};

// The counter-attack: damage taken while preparing makes it strong.
class MBForestGiant : public MainBullet {
public:
    enum class Status : int32_t { Idle = 0, Prepare = 1, Recover = 2, Strengthen = 3 };
    static constexpr float RecoverPercentage = 0.1f;

    Status status = Status::Idle;
    int32_t damageCount = 0;

    void OnHitMonster(Monster* dst, const engine::Vector3& direction, const engine::Vector3& intersection,
                      float factor, float softss, float hardss, float force, bool impulse, bool trueDamage,
                      bool indirect, bool defended, SphereHit* hit, const AssetRef<Settings::SkillSetting>& hitSkill,
                      const engine::Template* hitEffect) override;
    void OnUse() override { MainBullet::OnUse(); }
    void OnUsed() override;
    void Prepare() override;
    void Interrupt() override;
    // The shot's own animation event "Attack".
    void Attack() override;

private:
    void Listen(bool on);
    engine::Ref<MonsterController> listened;
    uint64_t listenId = 0;
};

// Cold on the first hit, Frozen on one already Cold.
class MBIcyAirflow : public MainBullet {
public:
    void OnHitMonster(Monster* dst, const engine::Vector3& direction, const engine::Vector3& intersection,
                      float factor, float softss, float hardss, float force, bool impulse, bool trueDamage,
                      bool indirect, bool defended, SphereHit* hit, const AssetRef<Settings::SkillSetting>& hitSkill,
                      const engine::Template* hitEffect) override;
};

} // namespace game
