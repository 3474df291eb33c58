#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/KeptBlocks.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/settings/MonsterControllerTypes.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "game/projectiles/RayBullet.h"
#include "game/projectiles/SphereHit.h"
#include "game/projectiles/WallBullet.h"
#include "game/projectiles/Bullet.h"
#include "game/projectiles/MainBulletTypes.h"

namespace engine {
class Animation;
class AudioSource;
class GameObject;
} // namespace engine

namespace game {

class MonsterController;
class RayBullet;
class WallBullet;

// The shot an actor fires: made from a template by the owner's shot pool,
// armed once per firing from a shot request, played at once or after a
// volley delay, prepared in advance, interrupted, reused, detached from its
// owner and destroyed; it keeps the collision masks of its parts in line
// with the side it fights for.
class MainBullet : public Bullet, public MainBulletTypes {
    ENGINE_DECLARE_MESSAGES()

public:
    using Stand = MonsterControllerTypes::Stand;
    using BulletEffects = BulletParamTypes::BulletEffects;
    using BulletEffectPtr = BulletParamTypes::BulletEffectPtr;

    // Per-firing data, created new by Init and refilled by every Setup.
    struct BulletParam : BulletParamTypes {
        float dmgf = 1.0f;
        float time = 0.0f;  // game time of the last arming; the pool steals the smallest
        bool force = false;
        bool hasSummoned = false;
        bool dropPower = false;
        // Per target actor's object id: the hits and their damage added up in
        // hit order (all that is asked of them, so a long-lived shot's record
        // does not grow). Every shot starts it empty and fills it as it hits,
        // so its entries come from kept blocks.
        struct DamageHits {
            int count = 0;
            int total = 0;
        };
        std::map<int, DamageHits, std::less<int>, engine::KeptAllocator<std::pair<const int, DamageHits>>>
            damageRecord;
        AttributeSnapshot snapshotOnBulletShot;
        Monster::ShotInfoPtr info;
        std::shared_ptr<BulletEffects> effects = engine::MakeKept<BulletEffects>();

        bool HasDamage(int target) const { return damageRecord.count(target) > 0; }
        int GetDamageCountForTarget(int target) const;
        int GetDamageTimes() const;
        int GetDamageCount() const;
        int GetDamageValueForTarget(int target) const;
        int RecordDamage(int target, int damage);
    };

    MainBullet();
    ~MainBullet() override;

    // What every shot's frame reads, in use or not, packed against the base
    // shot's own (a fight holds hundreds of pooled shots that wait); the
    // flags first, where they fill the base's tail.
    bool markToDetach = false;
    bool markToRemove = false;
    bool use = false;  // a delayed play is pending
    std::vector<engine::Ref<engine::ParticleSystem>> effects;  // authored, decorative; keep the shot in use
    engine::Ref<engine::Animation> animation;
    // Authored: placed, activated and destroyed as a whole; a frame reads it
    // only for a shot marked to go.
    engine::Ref<engine::GameObject> root;

    // --- authored ---
    int32_t cost = 0;
    BulletPlayMode playMode = BulletPlayMode::Continue;
    float rforce = 0.0f;
    float shake = 0.0f;
    float move = 0.0f;
    bool detach = true;
    int32_t times = 0;
    int32_t count = 0;  // > 0: the most pooled instances of this template
    bool dynamicDamage = false;
    bool existForever = false;
    bool existInBattle = false;
    bool interruptable = false;
    bool ignoreWall = false;
    bool interruptOnStartFight = false;
    bool interruptOnClearFight = false;
    bool autoPlayOnEnable = false;
    bool constantSpeed = false;
    bool animationOnPrepare = false;
    bool fixPositinAndRotationOnPrepare = false;
    float speed = 1.0f;
    AssetRef<Settings::SkillSetting> playSkill;
    engine::Ref<SphereHit> playHit;
    engine::Ref<engine::AudioSource> playEff;
    std::vector<engine::Ref<SphereHit>> sphereHits;    // made by animation events, by index
    std::vector<engine::Ref<WallBullet>> wallBullets;  // switched by animation events
    std::vector<engine::Ref<RayBullet>> rayBullets;
    engine::Ref<engine::GameObject> warnning;
    std::string attackAnimationName;

    // --- run time ---
    std::vector<engine::Ref<engine::Animation>> animations;
    Stand stand = Stand::Undefined;
    int layermask = 0;
    float angle = 0.0f;
    std::shared_ptr<BulletParam> param = engine::MakeKept<BulletParam>();  // made with every shot
    engine::Ref<Monster> src;
    engine::Ref<Monster> mon;
    bool _ignoreWall = false;

    template <class V>
    void Fields(V& v) {
        Bullet::Fields(v);
        v("cost", cost);
        v("playMode", playMode);
        v("rforce", rforce);
        v("shake", shake);
        v("move", move);
        v("detach", detach);
        v("times", times);
        v("count", count);
        v("dynamicDamage", dynamicDamage);
        v("existForever", existForever);
        v("existInBattle", existInBattle);
        v("interruptable", interruptable);
        v("ignoreWall", ignoreWall);
        v("interruptOnStartFight", interruptOnStartFight);
        v("interruptOnClearFight", interruptOnClearFight);
        v("autoPlayOnEnable", autoPlayOnEnable);
        v("constantSpeed", constantSpeed);
        v("animationOnPrepare", animationOnPrepare);
        v("fixPositinAndRotationOnPrepare", fixPositinAndRotationOnPrepare);
        v("speed", speed);
        v("root", root);
        v("playSkill", playSkill);
        v("playHit", playHit);
        v("playEff", playEff);
        v("sphereHits", sphereHits);
        v("wallBullets", wallBullets);
        v("rayBullets", rayBullets);
        v("effects", effects);
        v("warnning", warnning);
        v("attackAnimationName", attackAnimationName);
    }

    void Awake() override;
    void Update() override;
    void OnEnable() override;
    Monster* GetSource() override { return src.get(); }
    bool CheckInUse() override;
    // The missed-shot event of the source's main shot.
    void OnUsed() override;

    // --- hits (MainBulletHits.cpp) ---
    void OnHitMonster(Monster* dst, const engine::Vector3& direction, const engine::Vector3& intersection,
                      float factor, float softss, float hardss, float force, bool impulse, bool trueDamage,
                      bool indirect, bool defended, SphereHit* hit, const AssetRef<Settings::SkillSetting>& hitSkill,
                      const engine::Template* hitEffect) override;
    void OnHitVoxel(Voxel* dst, const engine::Vector3& direction, const engine::Vector3& intersection, bool strong,
                    float damage, SphereHit* hit, const AssetRef<Settings::SkillSetting>& hitSkill,
                    const engine::Template* hitEffect) override;
    void OnHitOther(engine::GameObject* obj, const engine::Vector3& direction, const engine::Vector3& intersection,
                    float damage, SphereHit* hit) override;
    void OnParticleDead(engine::ParticleSystem* system, Particle& particle, SphereHit* hit) override;
    // Everything in the sphere around center; the hooks take each hit.
    void MakeSphereHit(SphereHit* hit, const engine::Vector3& center);
    void MakeSpatterHit(const Settings::AbilitySetting::Effect::Bullet::Spatter& spatter, Monster* source,
                        Monster* target, float factor, const MonsterController::DamageResult& result);

    virtual void Init(bool detach, Monster* src, Monster* mon);
    virtual MainBullet* Setup(int n, const engine::Vector3& position, const engine::Quaternion& rotation,
                              const Monster::ShotInfoPtr& info, Monster* src, Monster* mon);
    virtual void Prepare();
    virtual void DoPlay();
    virtual void Interrupt();
    void UnPrepare();
    void Play(float delay);

    bool IgnoreWall() const { return _ignoreWall; }
    void IgnoreWall(bool value);
    void SetCollisionMask(int insertMasks, int removeMasks, Stand stand);
    void SyncCollisionMask(Stand stand);
    void Detach();
    void Remove();
    // Recoil on the shooting actor; none for a forced firing.
    void ApplyForce(int force);
    virtual std::string AnimationClipName();
    virtual float EffectSpeed() { return speed; }

    // --- animation events of the shot's own clips ---
    virtual void Attack();
    void Audio(std::shared_ptr<engine::AudioClip> clip);
    void Skill(Settings::SkillSetting* skill);
    void Shoot(engine::GameObject* bulletRoot);
    void UseSkill(Settings::SkillSetting* skill);
    void SphereHitAt(int i);  // the event "SphereHit"
    void ActiveWallBullet(int i);
    void DisactiveWallBullet(int i);
    void ActiveRayBullet(int i);
    void DisactiveRayBullet(int i);

private:
    // From the source's actor, no target, at the source model.
    void ApplySkillFromSource(const std::shared_ptr<Settings::SkillSetting>& skill);
    engine::Routine DelayedPlay(float delay);
    // Turns root about the world forward axis through its own position by angle + 90 degrees.
    void TurnRootByAngle();
};

} // namespace game
