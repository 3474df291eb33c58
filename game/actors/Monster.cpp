/*
 * Drives the visible body of an actor: materials, collider, base sprite, effects, animation speed
 * and head bar. A MonsterController is bound to it from outside, and much of what is shown is read
 * from that controller and from GameSetting. Awake attaches handlers to the synced attributes, so
 * a changed attribute reaches the layer, collider or animator through its handler. In the other
 * direction, animation events, contacts and particle hits come in through the message table at the
 * end and are passed on to the controller, a skill or a bullet.
 */
#include "game/actors/Monster.h"

#include "engine/physics/Collision.h"

#include <algorithm>
#include <cmath>

#include "game/skills/Skill.h"

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/InteractProxy.h"
#include "game/actors/MonsterController.h"
#include "game/run/GameManager.h"
#include "game/projectiles/Bullet.h"
#include "game/projectiles/MainBullet.h"
#include "game/settings/GameSetting.h"
#include "game/ui/hud/FollowedHeadBar.h"
#include "game/ui/hud/HeadBar.h"

namespace game {

namespace {

// Without a run or a player the answer is false.
bool PlayerHasAbilityTag(const std::string& tag) {
    GameManager* const run = GameManager::instance();
    MonsterController* const player = run ? run->player.get() : nullptr;
    return player && player->HasAbilityTag(tag);
}

} // namespace

const Monster::HSV Monster::HSV::zero{};

const int Monster::movingHash = engine::Animator::StringToHash("moving");
const int Monster::attackHash = engine::Animator::StringToHash("attack");
const int Monster::interruptHash = engine::Animator::StringToHash("interrupt");
const int Monster::speedHash = engine::Animator::StringToHash("speed");
const int Monster::attackSpeedHash = engine::Animator::StringToHash("attackspeed");
const int Monster::hurtHash = engine::Animator::StringToHash("hurt");
const int Monster::deadHash = engine::Animator::StringToHash("dead");
const int Monster::immueHash = engine::Animator::StringToHash("immue");

Monster::Monster() = default;
// Unbinding takes this model out of its controller's boundModels_, which would otherwise keep a
// dangling pointer.
Monster::~Monster() { Controller(nullptr); }

// The link has two sides: controller_ here and boundModels_ there. Both are changed in this
// setter, so a binding made any other way would leave one side stale.
void Monster::Controller(MonsterController* controller) {
    // Besides saving work, this keeps a model from being listed twice in boundModels_.
    if (controller == controller_) return;
    if (controller_) std::erase(controller_->boundModels_, this);
    controller_ = controller;
    // Worked out once per binding, because the contact handlers read it for every collision
    // message.
    controllerElsewhere_ = controller && controller->gameObject() != gameObject();
    MonsterController::NoteStandChange();  // the model stands where its new actor does
    if (controller) controller->boundModels_.push_back(this);
}

// --- properties ---

const Monster::AttackAction& Monster::attackAction() const {
    // A variation's own config is used just for the Help stand, and then only if the index is in
    // range and the variation has a bullet. An index of -1, meaning no variation, falls through to
    // the model's own action.
    if (Controller() && Controller()->stand == Stand::Help && variation >= 0 &&
        variation < static_cast<int>(variations.size()) && variations[static_cast<size_t>(variation)].bullet)
        return variations[static_cast<size_t>(variation)].config;
    return m_attackAction;
}

// The override wins while it is set; otherwise the model's own bullet is used.
MainBullet* Monster::mainBullet() const {
    if (MainBullet* const over = overridedMainBullet.get()) return over;
    return m_mainBullet.get();
}

void Monster::mainBullet(MainBullet* value) {
    // The comparison is with the override, not with the bullet in effect. Passing null drops the
    // override, and mainBullet() then returns the model's own bullet again.
    if (value == overridedMainBullet.get()) return;
    // Bullets made for the old override are removed while the old pointer is still at hand to name
    // them.
    RemoveBulletsForTemplate(overridedMainBullet.get());
    overridedMainBullet = value;
    if (value) {
        value->src = this;
        value->mon = this;
    }
}

int Monster::layermask() const {
    // Reads the model's own bullet, so an override does not change this mask.
    const MainBullet* const own = m_mainBullet.get();
    return own ? own->layermask : 0;
}

// --- engine entries ---

void Monster::Awake() {
    // The materials are recorded before anything swaps them: defaultMat is what the Default
    // appearance returns to, and mats is what ResetMaterial puts back.
    if (engine::Renderer* const r = model.get()) {
        defaultMat = r->sharedMaterialShared();
        mats = r->sharedMaterials();
    }
    if (MainBullet* const own = m_mainBullet.get()) {
        own->src = this;
        own->mon = this;
        // The bullet list for the own template starts with the template itself, under its instance
        // ID.
        m_mirrorBullets[own->GetInstanceID()] = BulletList{engine::Ref<MainBullet>(own)};
    }
    ignoreBulletDuringDefend = ignoreBullet.GetModifyZone();
    ignoreBulletDuringFlash = ignoreBullet.GetModifyZone();

    ignoreBullet.autoSync = true;
    ignoreBullet.onAttributeChanges.Add(this, &Monster::OnIgnoreBulletChanges);
    persist.autoSync = true;
    persist.onAttributeChanges.Add(this, &Monster::OnPersistOrIgnoreWallChanges);
    ignoreWall.autoSync = true;
    ignoreWall.onAttributeChanges.Add(this, &Monster::OnPersistOrIgnoreWallChanges);
    colliderRadius.autoSync = true;
    colliderRadius.onAttributeChanges.Add(this, &Monster::OnColliderRadiusChanges);
    animationSpeed.Attribute(1.0f);
    animationSpeed.autoSync = true;
    animationSpeed.onAttributeChanges.Add(this, &Monster::OnAnimationSpeedChanges);
    // These calls come after all handlers are attached, so that whatever they report already
    // reaches the layer, collider and animator.
    ignoreBullet.Sync();
    persist.Sync();
    ignoreWall.Sync();
    colliderRadius.Sync();
    animationSpeed.Sync();
}

void Monster::OnEnable() {
    // A model can be enabled again with self-ending effects from earlier still under its roots.
    RemoveAllAutoEffects();
}

void Monster::Update() {
    // While no stand-still is running, the speed is put back to 1 every frame, so any other value
    // written to animationSpeed lasts until the next Update at most.
    if (timeStandStill <= 0.0f) animationSpeed.Attribute(1.0f);
    if (timeStandStill > 0.0f) {
        timeStandStill -= engine::Time::deltaTime();
        // The speed returns in the same frame in which the time runs out. With 0.05 left and
        // frames of 0.02, the time goes 0.03, 0.01, -0.01, and the third frame restores it.
        if (timeStandStill <= 0.0f) animationSpeed.Attribute(1.0f);
    }
    // The range marker is turned in world space to follow the facing. The added 90 makes the rest
    // facing of -90 degrees a rotation of 0. A hidden marker is skipped.
    if (engine::GameObject* const vision = monVisionRangeEff.get(); vision && vision->activeSelf())
        vision->transform()->SetEulerAngles(engine::Vector3(0.0f, 0.0f, ActualFaceDegree() + 90.0f));
}

void Monster::OnIgnoreBulletChanges(bool value, bool /*old*/) {
    MonsterController* const c = Controller();
    if (!c) return;
    const Stand stand = c->stand;
    // The layer depends on ignoreBullet in the Harm, Help and Neutral stands, so it is picked
    // again for each of them, while the material changes for Harm alone.
    SetStandFeature(stand);
    if (stand == Stand::Harm) appearance(value ? Appearance::IgnoreBullet : Appearance::Default);
}

void Monster::OnPersistOrIgnoreWallChanges(bool /*value*/, bool /*old*/) {
    // persist matters to the Neutral layer and ignoreWall to the Harm layer. SetStandFeature
    // weighs all the flags together, so neither new value is needed here.
    if (MonsterController* const c = Controller()) SetStandFeature(c->stand);
}

void Monster::OnColliderRadiusChanges(float value, float /*old*/) {
    // The collider is looked up on demand, so a radius that arrives during Awake finds it too.
    if (engine::CapsuleCollider* const s = GetShape()) s->SetRadius(value);
}

void Monster::OnAnimationSpeedChanges(float value, float /*old*/) {
    if (engine::Animator* const a = animator.get()) a->SetSpeed(value);
}

// --- animation events ---

void Monster::Attack() {
    MainBullet* const main = mainBullet();
    // For a Charge bullet the clip's attack event fires nothing, not even a prepared shot.
    if (main && main->playMode == MainBulletTypes::BulletPlayMode::Charge) return;
    MonsterController* const c = Controller();
    if (prepare) {
        // A shot prepared earlier is fired as it was prepared; without one, a fresh shot is asked
        // for at this moment. The local copy keeps the shot alive past InterruptPrepare, which
        // runs after firing so that the shot is still prepared when it leaves.
        const ShotInfoPtr shot = prepare;
        if (c) c->ShotBullet(shot);
        InterruptPrepare();
    } else {
        if (c) c->ShotBullet(c->GetShotInfo(this));
    }
}

// ApplySkill takes a shared_ptr, but the event delivers a raw pointer. The wrapper is built with
// an empty owner: it points to the asset, deletes nothing and does not prolong its life.
void Monster::Skill(Settings::SkillSetting* skill) {
    MonsterController* const c = Controller();
    if (!skill || !c) return;
    // The clip holds the skill asset for as long as the event can fire.
    const std::shared_ptr<Settings::SkillSetting> held(std::shared_ptr<Settings::SkillSetting>(), skill);
    Skill::ApplySkill(held, c, c->GetTarget(), transform()->position());
}

void Monster::Audio(std::shared_ptr<engine::AudioClip> clip) {
    if (MonsterController* const c = Controller()) c->PlayAudio(clip, 1.0f);
}

void Monster::Shoot(engine::GameObject* root) {
    if (!root) return;
    // The given object serves as a template: the first MainBullet found in it sets the cost and
    // the shape of the shot. Without one, nothing is fired.
    MainBullet* const shotTemplate = root->GetComponentInChildren<MainBullet>(true);
    if (!shotTemplate) return;
    auto info = std::make_shared<ShotInfo>();
    info->cost = shotTemplate->cost;
    info->shooter = Controller();
    info->monster = Controller();
    info->shotTemplate = shotTemplate;
    // Without a controller the shot keeps the damage factor that a new ShotInfo starts with.
    info->dmgf = Controller() ? Controller()->dmgf : info->dmgf;
    info->angle = ActualFaceDegree();
    DoShot(info);
}

// --- facing ---

std::string Monster::AttackAniName() const {
    const MainBullet* const main = mainBullet();
    // The bullet in effect may name its own attack clip, so the name can change with an override.
    if (main && !main->attackAnimationName.empty()) return main->attackAnimationName;
    return "attack";
}

int Monster::AttackHash() const {
    // Hashed on each call because the name follows the current bullet; the constant attackHash
    // covers the plain "attack" name alone.
    return engine::Animator::StringToHash(AttackAniName());
}

float Monster::GetAttackAnimationLength() const {
    const engine::Animator* const a = animator.get();
    if (!a || !a->runtimeAnimatorController()) return 0.0f;
    const std::string name = AttackAniName();
    // The clip is matched by exact name. A length of 0 can mean that the animator, its controller
    // or the clip is absent, so a caller that divides by the result has to check it first.
    for (const auto& clip : a->runtimeAnimatorController()->animationClips)
        if (clip && clip->name == name) return clip->length;
    return 0.0f;
}

// Turns the yaw of the rotating part into an angle in the XY plane. Yaw 0 gives -90, which is also
// the answer without a rotating part, and yaw 270 gives -360, the same direction as 0. The result
// is not wrapped, so comparisons have to do that.
float Monster::ActualFaceDegree() const {
    const engine::GameObject* const r = rotateObject.get();
    if (!r) return -90.0f;
    return -(r->transform()->localRotation().eulerAngles().y + 90.0f);
}

bool Monster::IsBack(const engine::Vector3& direction) const {
    // True when the direction points within 45 degrees of where the model faces, as for something
    // that comes from behind and moves the same way. Facing -360 with direction (1, 1): the target
    // angle is 45, the difference 405 wraps to 45, and the result is true. Facing -90 with
    // direction (0, 1) gives 180 and false.
    const float toward = std::atan2(direction.y, direction.x) * (180.0f / 3.14159265358979f);
    const float a = std::fmod(std::fabs(ActualFaceDegree() - toward), 360.0f);
    // A little slack so that an exact 45 degrees, computed through the
    // rotation, still counts as the back.
    return std::min(a, 360.0f - a) <= 45.0f + 1e-3f;
}

// --- looks ---

void Monster::appearance(Appearance value) {
    // Setting the current look again does nothing, so a material that was swapped by other means
    // is not put back by repeating the call.
    if (value == _appearance) return;
    _appearance = value;
    engine::Renderer* const r = model.get();
    const auto setting = GameSetting::instance();
    if (!r) return;
    switch (value) {
        case Appearance::Stealth:
            if (setting) r->SetMaterial(setting->specialMaterials.monStealth.shared());
            break;
        case Appearance::IgnoreBullet:
            if (setting) r->SetMaterial(setting->specialMaterials.monIgnoreBullet.shared());
            break;
        case Appearance::Reviving:
            if (setting) r->SetMaterial(setting->specialMaterials.monReviving.shared());
            break;
        case Appearance::Default: {
            r->SetSharedMaterial(defaultMat);
            // The default material comes back without the variation's colours. SetVariation
            // ignores an index equal to the current one, so it is moved to -1 first and then back,
            // which writes the colours again.
            const int previous = variation;
            SetVariation(-1);
            SetVariation(previous);
            break;
        }
    }
}

void Monster::ApplyVariation(engine::Material* material, int index) {
    if (!material) return;
    // A negative index means no variation and clears the shift. The upper bound is not tested
    // here; both callers reject an index past the end first.
    const HSV hsv = index < 0 ? HSV::zero : variations[static_cast<size_t>(index)].appearance;
    material->SetFloat("_Hue", hsv.h);
    material->SetFloat("_Sat", hsv.s);
    material->SetFloat("_Val", hsv.v);
}

void Monster::SetVariation(int index) {
    // Negative indexes pass this test on purpose, since -1 is how a variation is taken off.
    if (index >= static_cast<int>(variations.size()) || index == variation) return;
    variation = index;
    if (engine::Renderer* const r = model.get()) ApplyVariation(r->material(), index);
}

void Monster::SetSharedVariation(int index) {
    if (index >= static_cast<int>(variations.size()) || index == variation) return;
    variation = index;
    // Same as SetVariation except for the target: colours written to the shared material show on
    // everything that uses it.
    if (engine::Renderer* const r = model.get()) ApplyVariation(r->sharedMaterial(), index);
}

void Monster::SwitchMaterial(const std::shared_ptr<engine::Material>& m) {
    engine::Renderer* const r = model.get();
    if (!r || !m) return;
    auto shared = r->sharedMaterials();
    // The first slot's texture is copied so that the model keeps its own picture under the new
    // material. It is written into m itself, so models with different textures each need an m of
    // their own.
    if (!shared.empty() && shared.front()) m->SetMainTexture(shared.front()->GetTextureShared("_MainTex"));
    for (auto& slot : shared) slot = m;
    r->SetSharedMaterials(shared);
}

void Monster::ResetMaterial() {
    // Restores the list recorded in Awake, which undoes SwitchMaterial for every slot.
    if (engine::Renderer* const r = model.get()) r->SetSharedMaterials(mats);
}

// Chooses layer, base colour and collider radius from the stand and the current flags. It is safe
// to repeat, and the flag handlers do so whenever ignoreBullet, persist or ignoreWall changes.
void Monster::SetStandFeature(Stand stand) {
    const auto setting = GameSetting::instance();
    const char* layer = nullptr;
    engine::Color color;
    float radius = 0.0f;
    switch (stand) {
        case Stand::Harm:
            // ignoreWall is asked first, so an actor that ignores both walls and bullets ends up
            // on HarmFlyer, not Flyer.
            layer = ignoreWall.Attribute() ? "HarmFlyer" : (ignoreBullet.Attribute() ? "Flyer" : "Harm");
            if (setting) {
                color = setting->harmColor;
                radius = setting->enemyColliderRadius;
            }
            break;
        case Stand::Help:
            layer = ignoreBullet.Attribute() ? "Flyer" : "Help";
            if (setting) {
                color = setting->helpColor;
                radius = setting->playerColliderRadius;
            }
            break;
        case Stand::Neutral: {
            // Here ignoreBullet outranks persist: with both set the layer is Interact.
            layer = ignoreBullet.Attribute() ? "Interact" : (persist.Attribute() ? "Persist" : "Neutral");
            if (setting) {
                color = setting->neutralColor;
                const float scale = (Controller() ? Controller()->BodySizeScale() : 1.0f);
                radius = scale != 0.0f ? setting->neutralColliderRadius / scale : setting->neutralColliderRadius;
            }
            break;
        }
        case Stand::Undefined:
            // An undefined stand leaves the previous layer, colour and radius in place.
            return;
    }
    gameObject()->layer = engine::LayerMask::NameToLayer(layer);
    if (engine::SpriteRenderer* const base = baseRenderer.get()) base->SetColor(color);
    // Written through the attribute, whose handler passes the radius to the capsule.
    colliderRadius.Attribute(radius);
}

void Monster::SetTypeFeature(Type type) {
    // The size comes first because it needs neither a base sprite nor the settings, whose absence
    // ends this method early.
    SetBodySize();
    engine::SpriteRenderer* const base = baseRenderer.get();
    const auto setting = GameSetting::instance();
    if (!base || !setting) return;
    base->SetSortingOrder(setting->specialSortingOrders.monBase);
    const auto& bases = setting->specialIcons.monTypeBases;
    // Elite takes the second sprite, Boss the third and any other type the first. If the list is
    // too short for the entry, the current sprite stays.
    const size_t entry = type == Type::Elite ? 1 : (type == Type::Boss ? 2 : 0);
    if (entry < bases.size()) base->SetSprite(bases[entry].shared());
}

void Monster::SetBodySize() {
    MonsterController* const c = Controller();
    if (!c) return;
    const float scale = (c ? c->BodySizeScale() : 1.0f);
    transform()->SetLocalScale(engine::Vector3(scale, scale, scale));
    // The neutral radius is divided by the body scale, so it must be worked out again when the
    // scale changes. The capsule sits on the scaled object: a setting of 0.6 at scale 2 gives 0.3,
    // which the transform brings back to 0.6 in the world.
    if (c && c->stand == Stand::Neutral) {
        if (const auto setting = GameSetting::instance())
            // A rank with no body size must not divide by zero.
            colliderRadius.Attribute(scale != 0.0f ? setting->neutralColliderRadius / scale
                                                   : setting->neutralColliderRadius);
    }
}

void Monster::SetMonBase(bool visible, int rarity) {
    // Rarity counts only while the base is shown, so hiding a hidden base is a no-op whatever
    // rarity is passed.
    if (visible == monBaseVisible && (!visible || rarity == monBaseRarity)) return;
    monBaseVisible = visible;
    monBaseRarity = rarity;
    if (engine::GameObject* const old = monBaseEff.get()) engine::Destroy(old);
    monBaseEff.reset();
    if (!visible) return;
    const auto setting = GameSetting::instance();
    if (!setting || setting->specialEffects.monBaseEffs.empty()) return;
    const auto& effs = setting->specialEffects.monBaseEffs;
    // A rarity outside the list takes the nearest end: with four effects, 7 becomes 3 and -1
    // becomes 0. The empty list was turned away above, as it would give clamp an upper bound of
    // -1.
    const int at = std::clamp(rarity, 0, static_cast<int>(effs.size()) - 1);
    if (!effs[static_cast<size_t>(at)]) return;
    engine::Transform* const parent = baseRenderer ? baseRenderer->transform() : transform();
    monBaseEff = engine::Instantiate(effs[static_cast<size_t>(at)], parent, false);
}

void Monster::SetMonBaseSelect(bool visible) {
    if (visible == monBaseSelectVisible) return;
    // Unlike the monster base there is no rarity here, so visibility alone decides whether the
    // effect is rebuilt.
    monBaseSelectVisible = visible;
    if (engine::GameObject* const old = monBaseSelectEff.get()) engine::Destroy(old);
    monBaseSelectEff.reset();
    if (!visible) return;
    const auto setting = GameSetting::instance();
    if (!setting || !setting->specialEffects.monBaseSelect) return;
    engine::Transform* const parent = baseRenderer ? baseRenderer->transform() : transform();
    monBaseSelectEff = engine::Instantiate(setting->specialEffects.monBaseSelect, parent, false);
}

void Monster::ShowVisionAndShadow() {
    // The effect is made on the first call and afterwards just switched on and off. Its sizes are
    // therefore those of the actor at that first call.
    if (!monVisionRangeEff) {
        const auto setting = GameSetting::instance();
        if (!setting || !setting->specialEffects.monVisionRange) return;
        engine::Transform* const parent = baseRenderer ? baseRenderer->transform() : transform();
        engine::GameObject* const eff = engine::Instantiate(setting->specialEffects.monVisionRange, parent, false);
        if (!eff) return;
        const float scale = (Controller() ? Controller()->BodySizeScale() : 1.0f);
        // Undoes the body scale that the effect inherits from its parent: at body scale 2 the
        // effect gets 0.5. A scale of zero is replaced by 1 to avoid the division.
        const float s = scale != 0.0f ? 1.0f / scale : 1.0f;
        eff->transform()->SetLocalScale(engine::Vector3(s, s, s));
        if (eff->transform()->childCount() > 0) {
            // The range child is drawn for a range of 30, so a vision range of 45 scales it by
            // 1.5. Without a controller the factor is 1.
            const float r = (Controller() ? Controller()->VisionRange() : 30.0f) / 30.0f;
            eff->transform()->GetChild(0)->SetLocalScale(engine::Vector3(r, r, r));
        }
        if (eff->transform()->childCount() > 1) {
            const float k = 0.8333333f;
            eff->transform()->GetChild(1)->SetLocalScale(engine::Vector3(k, k, k));
        }
        monVisionRangeEff = eff;
    }
    engine::GameObject* const eff = monVisionRangeEff.get();
    // The shadow child is decided on every call, not just at creation, because the player can gain
    // or lose the ability between calls.
    if (eff->transform()->childCount() > 1)
        eff->transform()->GetChild(1)->gameObject()->SetActive(PlayerHasAbilityTag("ShowShadow"));
    eff->SetActive(true);
}

void Monster::HideVisionAndShadow() {
    // The object is kept for the next show, and Update stops turning it while it is inactive.
    if (engine::GameObject* const eff = monVisionRangeEff.get()) eff->SetActive(false);
}

void Monster::Hide() {
    // The renderer is switched off rather than the whole object, so Update and the message
    // handlers go on working while the model is hidden.
    if (engine::Renderer* const r = model.get()) r->SetEnabled(false);
    if (bodyEffect) bodyEffect->gameObject()->SetActive(false);
    if (rootEffect) rootEffect->gameObject()->SetActive(false);
    if (baseRenderer) baseRenderer->gameObject()->SetActive(false);
    HideHeadBar();
    // Self-ending effects are destroyed, not just hidden with their roots, so that Show does not
    // bring back old ones.
    RemoveAllAutoEffects();
}

void Monster::Show() {
    if (engine::Renderer* const r = model.get()) r->SetEnabled(true);
    if (bodyEffect) bodyEffect->gameObject()->SetActive(true);
    if (rootEffect) rootEffect->gameObject()->SetActive(true);
    if (baseRenderer) baseRenderer->gameObject()->SetActive(true);
    ShowHeadBar();
    // A neutral actor's bar is refreshed as well, without a reset, after ShowHeadBar has made it
    // active.
    if (Controller() && Controller()->stand == Stand::Neutral) UpdateHeadBar(false);
}

void Monster::ResetPose() {
    if (engine::Animator* const a = animator.get()) a->Rebind();
}

void Monster::Roar() {
    if (MonsterController* const c = Controller(); c && start.roar) c->PlayAudio(start.roar.shared(), 1.0f);
}

void Monster::StandStill(float strength) {
    if (strength <= 0.0f) return;
    const auto setting = GameSetting::instance();
    const float soft = setting ? setting->globalSoftStandStillFactor : 0.0f;
    const float minTime = setting ? setting->minTimeStandStill : 0.0f;
    // A new hold can lengthen a running one but not shorten it: with a factor of 0.1, strength 2
    // asks for 0.2, and a hold with 0.3 left stays at 0.3.
    timeStandStill = std::max(soft * strength, timeStandStill);
    // Holds below the minimum are dropped entirely instead of freezing the animation for a moment.
    // A longer one sets the speed to 0, and Update counts the time down and restores it.
    if (timeStandStill < minTime) {
        timeStandStill = 0.0f;
        return;
    }
    animationSpeed.Attribute(0.0f);
}

engine::Rigidbody* Monster::GetBody() {
    // The component is looked up on first use and then remembered. While none is found, the result
    // is null and each call searches again.
    if (!body) body = gameObject()->GetComponent<engine::Rigidbody>();
    return body.get();
}

engine::CapsuleCollider* Monster::GetShape() {
    if (!shape) shape = gameObject()->GetComponent<engine::CapsuleCollider>();
    return shape.get();
}

void Monster::Remove() {
    // Destroys the object with everything on it, not this component alone.
    engine::Destroy(gameObject());
}

void Monster::OnInteract(bool value) {
    if (MonsterController* const c = Controller()) c->OnInteract(value);
}

// --- effects ---

engine::GameObject* Monster::PlayEffect(const std::string& name, EffectMode mode) {
    switch (mode) {
        case EffectMode::Root: return PlayEffectOnRoot(name);
        case EffectMode::Body: return PlayEffectOnBody(name);
        case EffectMode::Room: return PlayEffectOnRoom(name);
        case EffectMode::World: return PlayEffectOnWorld(name);
    }
    // Reached only by a value outside the enumeration, as all four modes return above.
    return nullptr;
}

engine::GameObject* Monster::PlayEffect(const engine::Template& effect, EffectMode mode) {
    switch (mode) {
        case EffectMode::Root: return PlayEffectOnRoot(effect);
        case EffectMode::Body: return PlayEffectOnBody(effect);
        case EffectMode::Room: return PlayEffectOnRoom(effect);
        case EffectMode::World: return PlayEffectOnWorld(effect);
    }
    return nullptr;
}

engine::GameObject* Monster::PlayEffectOnRoot(const std::string& name) {
    return PlayEffect(name, engine::Vector3::zero, rootEffect.get(), 0.0f, false, 0.0f);
}
engine::GameObject* Monster::PlayEffectOnRoot(const engine::Template& effect) {
    return PlayEffect(effect, engine::Vector3::zero, rootEffect.get(), 0.0f, false, 0.0f);
}
engine::GameObject* Monster::PlayEffectOnBody(const std::string& name) {
    return PlayEffect(name, engine::Vector3::zero, bodyEffect.get(), 0.0f, false, 0.0f);
}
engine::GameObject* Monster::PlayEffectOnBody(const engine::Template& effect) {
    return PlayEffect(effect, engine::Vector3::zero, bodyEffect.get(), 0.0f, false, 0.0f);
}
engine::GameObject* Monster::PlayEffectOnRoom(const std::string& name) {
    GameManager* const run = GameManager::instance();
    // Room and world effects need a run; without one these four methods return null.
    return run ? run->PlayEffectInRoom(name, engine::Vector3::zero) : nullptr;
}
engine::GameObject* Monster::PlayEffectOnRoom(const engine::Template& effect) {
    GameManager* const run = GameManager::instance();
    return run ? run->PlayEffectInRoom(effect, engine::Vector3::zero) : nullptr;
}
engine::GameObject* Monster::PlayEffectOnWorld(const std::string& name) {
    GameManager* const run = GameManager::instance();
    // The position is read at the moment of the call.
    return run ? run->PlayEffect(name, transform()->position()) : nullptr;
}
engine::GameObject* Monster::PlayEffectOnWorld(const engine::Template& effect) {
    GameManager* const run = GameManager::instance();
    return run ? run->PlayEffect(effect, transform()->position()) : nullptr;
}

// Just the name and the parent have an effect here: position, offset, rotation and scale are
// ignored, and the effect is placed at zero under the parent.
engine::GameObject* Monster::PlayEffect(const std::string& name, const engine::Vector3& /*position*/,
                                        engine::Transform* parent, float /*randomOffset*/, bool /*randomRotation*/,
                                        float /*randomScale*/) {
    GameManager* const run = GameManager::instance();
    return run ? run->PlayEffect(name, parent, engine::Vector3::zero) : nullptr;
}

engine::GameObject* Monster::PlayEffect(const engine::Template& effect, const engine::Vector3& /*position*/,
                                        engine::Transform* parent, float /*randomOffset*/, bool /*randomRotation*/,
                                        float /*randomScale*/) {
    // The unnamed parameters are ignored here as well. Unlike a name, a template can be
    // instantiated directly, which is why this overload still works without a run.
    if (GameManager* const run = GameManager::instance()) return run->PlayEffect(effect, parent, engine::Vector3::zero);
    // Without a run: under the parent at the template's own local placement.
    return engine::Instantiate(effect, parent, false);
}

namespace {

template <class Pred>
void DestroyChildren(engine::Transform* t, Pred pred) {
    if (!t) return;
    // Walking forward by index relies on Destroy leaving the child in the list during the loop. If
    // children were detached at once, the next sibling would slide into the current index and be
    // skipped.
    for (int i = 0; i < t->childCount(); ++i) {
        engine::GameObject* const child = t->GetChild(i)->gameObject();
        if (pred(child)) engine::Destroy(child);
    }
}

} // namespace

void Monster::RemoveAllEffects() {
    // Bullets under bulletRoot are left alone.
    DestroyChildren(rootEffect.get(), [](engine::GameObject*) { return true; });
    DestroyChildren(bodyEffect.get(), [](engine::GameObject*) { return true; });
}

void Monster::RemoveAllAutoEffects() {
    // Effects that end themselves after a delay carry the component named
    // "AutoDestroyDelayTime"; it is matched by class name so the effect
    // helpers can come later.
    const auto isAuto = [](engine::GameObject* child) {
        for (const auto& c : child->Components()) {
            // typeid needs the dereferenced component to give its real class. The match is exact,
            // so a class derived from the named one does not count.
            const engine::Component& component = *c;
            const auto* entry = engine::ComponentRegistry::Find(std::type_index(typeid(component)));
            if (entry && entry->name == "AutoDestroyDelayTime") return true;
        }
        return false;
    };
    DestroyChildren(rootEffect.get(), isAuto);
    DestroyChildren(bodyEffect.get(), isAuto);
}

void Monster::MoveAllEffectsTo(Monster* other) {
    // Moving to itself must be ruled out: the loops below run until the source has no children,
    // which would not happen if source and target were the same transform.
    if (!other || other == this) return;
    const auto move = [](engine::Transform* from, engine::Transform* to) {
        if (!from || !to) return;
        while (from->childCount() > 0) from->GetChild(0)->SetParent(to, false);
    };
    move(rootEffect.get(), other->rootEffect.get());
    move(bodyEffect.get(), other->bodyEffect.get());
    // Bullets move along with the effects. A root that is missing on either side is skipped, and
    // its children stay where they are.
    move(bulletRoot.get(), other->bulletRoot.get());
}

// --- head bar ---

bool Monster::HeadBarShouldShow() const {
    MonsterController* const c = Controller();
    const FollowedHeadBar* const follower = headBar.get();
    // An existing bar makes this false, so an unforced CreateHeadBar does not build a second one.
    // The dead and the player get none either.
    return c && c->HP > 0 && follower && !follower->ui && !c->IsPlayer();
}

void Monster::CreateHeadBar(bool force) {
    // force skips the conditions about health, player and an existing bar, but a follower is still
    // required.
    if (!force && !HeadBarShouldShow()) return;
    FollowedHeadBar* const follower = headBar.get();
    if (!follower) return;
    follower->CreateUI();
    // The controller is handed over after CreateUI, since the bar exists only from then on.
    if (HeadBar* const ui = follower->ui.get()) ui->Controller(Controller());
}

void Monster::UpdateHeadBar(bool reset) {
    FollowedHeadBar* const follower = headBar.get();
    if (HeadBar* const ui = follower ? follower->ui.get() : nullptr) ui->UpdateHeadBar(reset);
}

void Monster::DestroyHeadBar() {
    FollowedHeadBar* const follower = headBar.get();
    if (!follower || !follower->ui) return;
    // The bar lets go of its controller before it is destroyed.
    follower->ui->Controller(nullptr);
    follower->DestroyUI();
}

void Monster::ShowHeadBar() {
    FollowedHeadBar* const follower = headBar.get();
    HeadBar* const ui = follower ? follower->ui.get() : nullptr;
    if (!ui) return;
    // Activated first and updated afterwards, so the bar is brought up to date as soon as it is
    // visible.
    ui->gameObject()->SetActive(true);
    follower->UpdateUI();
}

void Monster::HideHeadBar() {
    FollowedHeadBar* const follower = headBar.get();
    HeadBar* const ui = follower ? follower->ui.get() : nullptr;
    if (!ui) return;
    // The bubble is reset while the bar is still active, so that no old bubble is left when the
    // bar is shown again.
    ui->ResetBubble(false);
    ui->gameObject()->SetActive(false);
}

void Monster::HideSkillBubble() {
    FollowedHeadBar* const follower = headBar.get();
    if (HeadBar* const ui = follower ? follower->ui.get() : nullptr) ui->HideSkillBubble();
}

bool Monster::HasHideCallback() const {
    const FollowedHeadBar* const follower = headBar.get();
    const HeadBar* const ui = follower ? follower->ui.get() : nullptr;
    return ui && ui->HasHideCallback();
}

void Monster::OnParticleCollision(engine::GameObject* other) {
    if (!other) return;
    // The colliding object is the particle system's. It counts as a hit only if it carries a
    // Bullet; other particles pass without effect.
    if (Bullet* const shot = other->GetComponent<Bullet>()) shot->Hit(this, gameObject());
}

// Only to an actor on another object: one on the body hears the contacts on its own.
void Monster::OnBodyContactBegin(engine::Collision& collision) {
    if (controller_ && controllerElsewhere_) controller_->OnContactBegin(collision);
}
void Monster::OnBodyContactStay(engine::Collision& collision) {
    if (controller_ && controllerElsewhere_) controller_->OnContactStay(collision);
}
void Monster::OnBodyContactEnd(engine::Collision& collision) {
    if (controller_ && controllerElsewhere_) controller_->OnContactEnd(collision);
}

// The quoted names are what the engine and the clips send, and they need not match the method:
// "OnCollisionEnter" arrives at OnBodyContactBegin. Methods can be renamed freely, but changing a
// string cuts off the events that use it. The last three entries are animation events that carry
// an argument.
ENGINE_MESSAGES(Monster, engine::Component,
                ENGINE_RECEIVER(Monster, "Attack", Attack),
                ENGINE_RECEIVER(Monster, "OnCollisionEnter", OnBodyContactBegin),
                ENGINE_RECEIVER(Monster, "OnCollisionStay", OnBodyContactStay),
                ENGINE_RECEIVER(Monster, "OnCollisionExit", OnBodyContactEnd),
                ENGINE_RECEIVER(Monster, "OnParticleCollision", OnParticleCollision),
                ENGINE_ANIMATION_EVENT(Monster, "Skill", Skill),
                ENGINE_ANIMATION_EVENT(Monster, "Audio", Audio),
                ENGINE_ANIMATION_EVENT(Monster, "Shoot", Shoot))

ENGINE_REGISTER_COMPONENT(Monster)

} // namespace game
