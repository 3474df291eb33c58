#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/KeptBlocks.h"
#include "engine/core/Object.h"
#include "engine/io/Fields.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/common/DynamicAttribute.h"
#include "game/settings/MonsterControllerTypes.h"
#include "game/settings/MonsterStart.h"
#include "game/settings/MonsterTypes.h"
#include "game/projectiles/MainBulletTypes.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class Animator;
class CapsuleCollider;
class Material;
class Renderer;
class Rigidbody;
class SpriteRenderer;
class Transform;
class GameObject;
class AudioClip;
struct Collision;
class Collider;
} // namespace engine

namespace game {

class MainBullet;
class MonsterController;
class FollowedHeadBar;
class InteractProxy;
class AbilityLotterySetting;
namespace Settings {
class AbilitySetting;
class SkillSetting;
} // namespace Settings

// The species model: what a species is (its record, colour variations, attack
// and defend actions, main shot) and what the actor looks like and is made of
// (renderer, animator, base sprite, effect points, body). It owns the pool of
// shot instances fired from this body, and it stands beside the actor's
// MonsterController on the same object, linked both ways.
class Monster : public engine::Component, public MonsterTypes {
    ENGINE_DECLARE_MESSAGES()

private:
    friend class MonsterController;
    // The actor as a plain pointer, in the model's first lines (every contact
    // and every nearest ask reads it): the actor lists the models that name
    // it and clears them as it goes, a model takes itself off as it goes.
    MonsterController* controller_ = nullptr;
    // The actor sits on another object (then the model hands it the body's
    // contacts), as of binding: a component never changes object.
    bool controllerElsewhere_ = false;

public:
    // What the model's and its actor's frame steps read, beside the actor.
    float timeStandStill = 0.0f;  // seconds left of the animation freeze
    engine::Ref<engine::GameObject> monVisionRangeEff;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::GameObject> rotateObject;  // its local rotation gives the facing

    using Stand = MonsterControllerTypes::Stand;
    using Type = MonsterControllerTypes::Type;
    using BulletEffect = MainBulletTypes::BulletParamTypes::BulletEffect;
    using BulletEffects = MainBulletTypes::BulletParamTypes::BulletEffects;

    struct HSV {
        float h = 0.0f;
        float s = 0.0f;
        float v = 0.0f;
        static const HSV zero;

        template <class V>
        void Fields(V& f) {
            f("h", h);
            f("s", s);
            f("v", v);
        }
    };

    struct AttackAction {
        int32_t cost = 2;  // loaded bullets one shot uses
        int32_t plus = 0;  // stored bullets it also uses
        int32_t minus = 0;
        float damage = 2.0f;  // the actor's damage factor
        float cooldown = 0.5f;
        int32_t number = 5;  // magazine size
        float attackSpeed = 0.0f;
        float moveSpeed = 0.0f;
        bool continueAiming = false;
        float minAttackDistance = 0.0f;
        float maxAttackDistance = 0.0f;

        template <class V>
        void Fields(V& v) {
            v("cost", cost);
            v("plus", plus);
            v("minus", minus);
            v("damage", damage);
            v("cooldown", cooldown);
            v("number", number);
            v("attackSpeed", attackSpeed);
            v("moveSpeed", moveSpeed);
            v("continueAiming", continueAiming);
            v("minAttackDistance", minAttackDistance);
            v("maxAttackDistance", maxAttackDistance);
        }
    };

    struct DefendAction {
        int32_t cost = 1;

        template <class V>
        void Fields(V& v) {
            v("cost", cost);
        }
    };

    // A colour form of the species; one with a shot template has its own attack.
    struct Variation {
        HSV appearance;
        engine::Ref<MainBullet> bullet;
        AttackAction config;

        template <class V>
        void Fields(V& v) {
            v("appearance", appearance);
            v("bullet", bullet);
            v("config", config);
        }
    };

    struct MonsterLotterys {
        std::vector<AssetRef<MonsterLotterySetting>> harm;

        template <class V>
        void Fields(V& v) {
            v("harm", harm);
        }
    };

    // One shot request: who pays, who shoots, what is fired and how.
    struct ShotInfo {
        engine::Ref<MonsterController> shooter;  // whose ammunition pays
        engine::Ref<MonsterController> monster;  // who shoots
        engine::Ref<MainBullet> shotTemplate;
        engine::Ref<MainBullet> prepare;  // an instance already placed for the first shot
        std::shared_ptr<BulletEffects> effects = engine::MakeKept<BulletEffects>();  // made per shot
        bool bullet = true;  // pay with ammunition
        int32_t cost = 0;
        int32_t plus = 0;
        bool local = false;  // positions in the model's frame
        float angle = 0.0f;  // degrees
        int32_t shoots = 1;  // instances per shot
        bool ignoreWall = false;
        bool force = false;  // fire even when attacking is not allowed
        float speed = 1.0f;
        float dmgf = 2.0f;
        int32_t exceed = 0;  // stored bullets the shot was short of
        std::optional<engine::Vector3> center;
    };
    using ShotInfoPtr = std::shared_ptr<ShotInfo>;

    // The species' authored record (collection, eggs, encyclopedia, runs).
    using Start = MonsterStart;

    // A pool list: element 0 is the template itself, instances follow.
    // Instances that are gone are dropped from it as new ones join (all
    // but the first instance, whose place the surround abilities read);
    // `dropped` counts them, as the template's cap still counts them until
    // the instances are taken out.
    struct BulletList : std::vector<engine::Ref<MainBullet>> {
        using std::vector<engine::Ref<MainBullet>>::vector;
        int dropped = 0;
    };
    using BulletPool = std::unordered_map<int, BulletList>;

    // Animator parameter ids.
    static const int movingHash;
    static const int attackHash;
    static const int interruptHash;
    static const int speedHash;
    static const int attackSpeedHash;
    static const int hurtHash;
    static const int deadHash;
    static const int immueHash;

    Monster();
    ~Monster() override;

    // --- fields, in the species template's order ---
    int32_t id = 0;   // display number
    int32_t idx = 0;  // species id: place in GameSetting.monsterMap plus one
    std::string select;
    Start start;
    int32_t variation = -1;  // -1 = none
    std::vector<Variation> variations;
    engine::Vector2 variationIconOffset;
    AttackAction m_attackAction;
    DefendAction defendAction;
    MonsterLotterys monsterLotterys;
    engine::Ref<MainBullet> m_mainBullet;  // the species' own main shot, a child of the template
    engine::Ref<MainBullet> overridedMainBullet;
    BulletPool m_mirrorBullets;
    ShotInfoPtr prepare;  // the shot prepared by the last attack animation start
    engine::Ref<FollowedHeadBar> headBar;
    engine::Ref<engine::GameObject> bulletObject;  // reference frame of local shot positions
    engine::Ref<engine::Transform> bulletRoot;     // parent of attached shot instances
    engine::Ref<engine::Transform> bodyEffect;
    engine::Ref<engine::Transform> rootEffect;
    engine::Ref<InteractProxy> interact;
    engine::Ref<engine::SpriteRenderer> baseRenderer;  // rank and side colour under the body
    engine::Ref<engine::GameObject> headRenderer;
    std::shared_ptr<engine::Material> defaultMat;
    std::vector<std::shared_ptr<engine::Material>> mats;
    DynamicOrBoolAttribute ignoreBullet;  // shots pass through the body
    DynamicOrBoolAttribute::ZonePtr ignoreBulletDuringDefend;
    DynamicOrBoolAttribute::ZonePtr ignoreBulletDuringFlash;
    DynamicOrBoolAttribute persist;     // never chosen as a target
    DynamicOrBoolAttribute ignoreWall;  // flies over walls
    DynamicFloatAttribute colliderRadius;  // before the body scale
    DynamicMultiplierAttribute animationSpeed;
    engine::Ref<engine::Renderer> model;  // the body mesh
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<engine::CapsuleCollider> shape;
    AssetRef<MonsterLotterySetting> lottery;
    std::vector<const MonsterLotterySetting::Select*> configs;
    Appearance _appearance = Appearance::Default;
    bool monBaseVisible = false;
    int32_t monBaseRarity = 0;
    engine::Ref<engine::GameObject> monBaseEff;
    bool monBaseSelectVisible = false;
    engine::Ref<engine::GameObject> monBaseSelectEff;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("idx", idx);
        v("select", select);
        v("start", start);
        v("variation", variation);
        v("variations", variations);
        v("variationIconOffset", variationIconOffset);
        v("m_attackAction", m_attackAction);
        v("defendAction", defendAction);
        v("monsterLotterys", monsterLotterys);
        v("m_mainBullet", m_mainBullet);
        v("headBar", headBar);
        v("bulletObject", bulletObject);
        v("rotateObject", rotateObject);
        v("bulletRoot", bulletRoot);
        v("bodyEffect", bodyEffect);
        v("rootEffect", rootEffect);
        v("interact", interact);
        v("baseRenderer", baseRenderer);
        v("headRenderer", headRenderer);
        v("animator", animator);
        v("model", model);
    }

    // --- the actor ---
    MonsterController* Controller() const { return controller_; }
    void Controller(MonsterController* controller);  // set by the controller's binding

    // --- properties ---
    // The variation's attack for a Help actor whose variation has a shot, else the species'.
    const AttackAction& attackAction() const;
    // The override when set, else the species' own main shot.
    MainBullet* mainBullet() const;
    void mainBullet(MainBullet* value);
    // The controller's shared pool when it offers one, else this model's own.
    BulletPool& mirrorBullets();
    int layermask() const;   // of m_mainBullet, never the override
    MainBullet* bullet() const { return m_mainBullet.get(); }
    Appearance appearance() const { return _appearance; }
    void appearance(Appearance value);

    // --- engine entries ---
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // --- animation events ---
    void Attack();
    void Skill(Settings::SkillSetting* skill);
    void Audio(std::shared_ptr<engine::AudioClip> clip);
    void Shoot(engine::GameObject* bulletRoot);

    // --- shots and the pool ---
    MainBullet* GetBullet(bool detach, Monster* src, MainBullet* shotTemplate);
    // Fires the request's instances; those fired go into `fired` when given
    // (emptied first), a list the caller keeps.
    void DoShot(const ShotInfoPtr& info, std::vector<MainBullet*>* fired = nullptr);
    MainBullet* PlayShot(float speed, int keyshoot, Monster* src);
    void InterruptPrepare();
    void InterruptShot(bool force);
    void InterruptOnEnterBattle();
    void InterruptOnExitBattle();
    bool IsShootBullet(const MainBullet* b);
    bool BulletIsMain(const MainBullet* b) { return IsShootBullet(b); }
    BulletList* BulletsForTemplate(const MainBullet* shotTemplate);
    void RemoveBulletsForTemplate(const MainBullet* shotTemplate);
    void RemoveBullets();
    void DetachBullets();
    void MoveMirrorBulletsTo(Monster* other);
    void SetBulletStand(Stand stand);
    void SetBulletMask(int insertMasks, int removeMasks, Stand stand);
    std::string AttackAniName() const;
    int AttackHash() const;
    float GetAttackAnimationLength() const;
    float ActualFaceDegree() const;
    bool IsBack(const engine::Vector3& direction) const;

    // --- looks and body ---
    void SetVariation(int idx);
    void SetSharedVariation(int idx);
    void SwitchMaterial(const std::shared_ptr<engine::Material>& m);
    void ResetMaterial();
    void SetStandFeature(Stand stand);
    void SetTypeFeature(Type type);
    void SetBodySize();
    void SetMonBase(bool visible, int rarity);
    void SetMonBaseSelect(bool visible);
    void ShowVisionAndShadow();
    void HideVisionAndShadow();
    void Hide();
    void Show();
    void ResetPose();
    void Roar();
    void StandStill(float strength);
    engine::Rigidbody* GetBody();
    engine::CapsuleCollider* GetShape();
    void Remove();
    void OnInteract(bool interact);

    // --- effects ---
    engine::GameObject* PlayEffect(const std::string& name, EffectMode mode);
    engine::GameObject* PlayEffect(const engine::Template& effect, EffectMode mode);
    engine::GameObject* PlayEffectOnRoot(const std::string& name);
    engine::GameObject* PlayEffectOnRoot(const engine::Template& effect);
    engine::GameObject* PlayEffectOnBody(const std::string& name);
    engine::GameObject* PlayEffectOnBody(const engine::Template& effect);
    engine::GameObject* PlayEffectOnRoom(const std::string& name);
    engine::GameObject* PlayEffectOnRoom(const engine::Template& effect);
    engine::GameObject* PlayEffectOnWorld(const std::string& name);
    engine::GameObject* PlayEffectOnWorld(const engine::Template& effect);
    static engine::GameObject* PlayEffect(const std::string& name, const engine::Vector3& position,
                                          engine::Transform* parent, float randomOffset, bool randomRotation,
                                          float randomScale);
    static engine::GameObject* PlayEffect(const engine::Template& effect, const engine::Vector3& position,
                                          engine::Transform* parent, float randomOffset, bool randomRotation,
                                          float randomScale);
    void RemoveAllEffects();
    void RemoveAllAutoEffects();
    void MoveAllEffectsTo(Monster* other);

    // --- head bar ---
    bool HeadBarShouldShow() const;
    void CreateHeadBar(bool force);
    void UpdateHeadBar(bool reset);
    void DestroyHeadBar();
    void ShowHeadBar();
    void HideHeadBar();
    void HideSkillBubble();
    bool HasHideCallback() const;

private:
    // A particle of another object's shot touched the body.
    void OnParticleCollision(engine::GameObject* other);
    // The player's controller owns no body: a team model hands the contacts
    // of its body on to a controller that sits on another object.
    void OnBodyContactBegin(engine::Collision& collision);
    void OnBodyContactStay(engine::Collision& collision);
    void OnBodyContactEnd(engine::Collision& collision);
    // Attribute listeners (set to sync on every change at creation).
    void OnIgnoreBulletChanges(bool value, bool old);
    void OnPersistOrIgnoreWallChanges(bool value, bool old);
    void OnColliderRadiusChanges(float value, float old);
    void OnAnimationSpeedChanges(float value, float old);
    MainBullet* NewBulletInstance(bool detach, Monster* src, MainBullet* shotTemplate);
    void ApplyVariation(engine::Material* material, int idx);
};

} // namespace game
