// The species model's shot pool: instances per template, reuse, the cap,
// masks per side, interrupts and clean-up.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/projectiles/MainBullet.h"
#include "game/run/GameManager.h"

namespace game {

namespace {

// The message starts at the shot's root when it has one, so parts of the shot outside b's own
// object hear it too. A null b is ignored.
void SendToTree(MainBullet* b, std::string_view message) {
    if (!b) return;
    if (engine::GameObject* const r = b->root.get())
        r->BroadcastMessage(message);
    else
        b->gameObject()->BroadcastMessage(message);
}

// Drops the instances that are gone, keeping the first instance's place.
void DropGone(Monster::BulletList& list) {
    // Slot 0 holds the template and slot 1 the first instance, so the sweep starts at slot 2 and a
    // shorter list has nothing to sweep.
    if (list.size() <= 2) return;
    const auto kept = std::remove_if(list.begin() + 2, list.end(), [](const auto& ref) { return !ref; });
    // Swept instances go on counting towards the cap in GetBullet: a template with three instances
    // counts 3, and after one is swept the sum is 2 + 1 dropped, still 3.
    list.dropped += static_cast<int>(list.end() - kept);
    list.erase(kept, list.end());
}

} // namespace

// The pool methods reach the lists through here. The controller's shared pool wins when there is
// one; the model's own pool serves only without it, and nothing here moves entries between the
// two.
Monster::BulletPool& Monster::mirrorBullets() {
    if (MonsterController* const c = Controller())
        if (BulletPool* const shared = c->MirrorBullets()) return *shared;
    return m_mirrorBullets;
}

// Copies the template's whole root, not just the object carrying the component. The result is not
// pooled yet; GetBullet adds it. Returns null when no usable copy could be made.
MainBullet* Monster::NewBulletInstance(bool detachValue, Monster* src, MainBullet* shotTemplate) {
    engine::GameObject* const templateRoot = shotTemplate->root ? shotTemplate->root.get() : shotTemplate->gameObject();
    engine::GameObject* copy = nullptr;
    if (detachValue) {
        GameManager* const run = GameManager::instance();
        copy = run ? run->PlayEffect(templateRoot, templateRoot->transform()->position())
                   : engine::Instantiate(templateRoot, nullptr, true);
    } else {
        // A shot that is not detached hangs under the model, so it follows the model's transform;
        // a detached one gets no parent from here.
        copy = engine::Instantiate(templateRoot, bulletRoot ? bulletRoot.get() : transform(), true);
    }
    if (!copy) return nullptr;
    auto* const instance = copy->GetComponentInChildren<MainBullet>(true);
    // A copy without the component could never be pooled or ended through it, so it is destroyed
    // at once.
    if (!instance) {
        engine::Destroy(copy);
        return nullptr;
    }
    instance->Init(detachValue, src, this);
    return instance;
}

// Finds a shot to fire from this template: a free pooled one, at the cap even a busy one,
// otherwise a new copy. The caller must still set the shot up, and null means none could be had.
MainBullet* Monster::GetBullet(bool detachValue, Monster* src, MainBullet* shotTemplate) {
    if (!shotTemplate) return nullptr;
    BulletPool& pool = mirrorBullets();
    const int key = shotTemplate->GetInstanceID();
    auto it = pool.find(key);
    if (it == pool.end()) {
        // The template itself seeds slot 0, which is why the loops over instances start at 1. A
        // template seen for the first time has nothing to reuse and goes straight to creation.
        it = pool.emplace(key, BulletList{engine::Ref<MainBullet>(shotTemplate)}).first;
    } else {
        BulletList& list = it->second;
        const int instances = static_cast<int>(list.size()) - 1 + list.dropped;
        // A count of zero or less means no cap. With count 3, the fourth request finds 3 >= 3 and
        // has to take an existing instance.
        if (shotTemplate->count > 0 && instances >= shotTemplate->count) {
            // At the cap: any free instance, else the oldest firing is taken back.
            MainBullet* oldest = nullptr;
            for (size_t i = 1; i < list.size(); ++i) {
                MainBullet* const b = list[i].get();
                if (!b) continue;
                // At the cap any free instance will do, even one whose detach differs from the
                // value asked for.
                if (!b->inuse()) return b;
                if (!oldest || b->param->time < oldest->param->time) oldest = b;
            }
            if (oldest) {
                // The interrupt goes out before the instance is handed back, so its present firing
                // is told to end before the next one sets it up.
                SendToTree(oldest, "Interrupt");
                return oldest;
            }
        } else {
            // Below the cap a free instance is reused only if its detach matches, since that value
            // decided what it was parented to when it was made.
            for (size_t i = 1; i < list.size(); ++i) {
                MainBullet* const b = list[i].get();
                if (b && !b->inuse() && b->detach == detachValue) return b;
            }
        }
    }
    // Also reached at the cap when every pooled instance is gone, so a shot can still be fired
    // then.
    MainBullet* const instance = NewBulletInstance(detachValue, src, shotTemplate);
    if (instance) {
        // The list is fetched again by key, so nothing relies on an iterator taken before the new
        // instance was created and initialised.
        BulletList& list = pool[key];
        DropGone(list);
        list.push_back(engine::Ref<MainBullet>(instance));
    }
    return instance;
}

// Fires info->shoots shots from one template. `fired`, if given, is emptied even when nothing can
// be fired, so the caller never reads results of an earlier call.
void Monster::DoShot(const ShotInfoPtr& info, std::vector<MainBullet*>* fired) {
    if (fired) fired->clear();
    if (!info) return;
    MainBullet* const shotTemplate = info->shotTemplate.get();
    if (!shotTemplate) return;
    // A shot bound to battle is refused unless a controller exists and is in battle; a model
    // without a controller cannot fire it.
    if (shotTemplate->existInBattle && !(Controller() && Controller()->InBattle())) return;
    engine::GameObject* const templateRoot = shotTemplate->root ? shotTemplate->root.get() : shotTemplate->gameObject();
    engine::Transform* const tr = templateRoot->transform();
    MonsterController* const shooter = info->shooter.get();
    Monster* const shooterModel = shooter ? shooter->Monster() : nullptr;
    for (int i = 0; i < info->shoots; ++i) {
        engine::Vector3 position;
        // A local shot is placed in bulletObject's space and so follows its rotation and scale.
        // Without bulletObject it falls back to the world-space sum below.
        if (info->local && bulletObject) {
            engine::Transform* const frame = bulletObject->transform();
            engine::Vector3 local;
            if (info->center) local = frame->InverseTransformPoint(*info->center);
            const engine::Vector3 rootLocal = tr->localPosition();
            // The centre supplies only x and y, and depth comes from the template: a centre at
            // local (2, 1, 5) with a template root at (0.5, 0, -1) gives (2.5, 1, -1).
            position = frame->TransformPoint(
                engine::Vector3(local.x + rootLocal.x, local.y + rootLocal.y, rootLocal.z));
        } else {
            const engine::Vector3 base = info->center ? *info->center : transform()->position();
            position = base + tr->position();
        }
        MainBullet* instance = nullptr;
        // The prepared instance serves as the first shot only; later shots, or a first one without
        // it, come from the pool. A given centre forces a detached instance, as the shot then no
        // longer starts from the model.
        if (i == 0 && info->prepare)
            instance = info->prepare.get();
        else
            instance = GetBullet(shotTemplate->detach || info->center.has_value(), shooterModel, shotTemplate);
        // One failed instance skips its own shot and leaves the rest of the volley to go on.
        if (!instance) continue;
        // Setup receives the index i, so shots of one volley can differ. What it returns is what
        // gets reported, not the instance it was called on.
        MainBullet* const shot = instance->Setup(i, position, tr->rotation(), info, shooterModel, this);
        if (fired) fired->push_back(shot);
    }
}

// Starts the attack animation and readies the main shot in `prepare`, where InterruptPrepare or
// InterruptShot can still cancel it. Returns null when no shot was readied, though the animation
// and effects may have played.
MainBullet* Monster::PlayShot(float speed, int keyshoot, Monster* src) {
    if (engine::Animator* const a = animator.get()) {
        // Clearing the trigger first keeps an attack request that was not yet consumed from being
        // left over beside the new one.
        a->ResetTrigger(AttackHash());
        a->SetTrigger(AttackHash());
        a->SetFloat(attackSpeedHash, speed);
    }
    if (keyshoot > 0) {
        // The effect's scale stops at 3: a keyshoot of 2 gives 2, and 7 gives 3.
        const int v = keyshoot < 1 ? 1 : (keyshoot > 3 ? 3 : keyshoot);
        if (engine::GameObject* const eff = PlayEffectOnRoot(std::string("Ability")))
            eff->transform()->SetLocalScale(engine::Vector3(static_cast<float>(v), static_cast<float>(v),
                                                            static_cast<float>(v)));
        if (MonsterController* const c = Controller()) c->PlayEffect(3, static_cast<float>(v));
    }
    MonsterController* const c = Controller();
    static const std::string noOriginTag = "DisableOriginBullet";  // made once, not per shot
    // The tag suppresses only the shot. Animation and effects have already run, and `prepare`
    // keeps whatever it held before.
    if (c && c->HasAbilityTag(noOriginTag)) return nullptr;
    MainBullet* const main = mainBullet();
    if (!main) return nullptr;
    prepare = c ? c->GetShotInfo(this) : std::make_shared<ShotInfo>();
    prepare->shotTemplate = main;
    prepare->local = true;
    prepare->speed = speed;
    // The absolute value keeps the random range in order when the tags outweigh the shake: a shake
    // of 5 with a sum of -8 gives 3, so the angle falls within 3 degrees either side of the
    // facing.
    const float m = std::fabs(main->shake + static_cast<float>(c ? c->GetAbilityTagSum("AttackShake", false) : 0));
    prepare->angle = ActualFaceDegree() + engine::Random::Range(-m, m);
    MainBullet* const instance = GetBullet(main->detach, src, main);
    // Stored before the null check, so without an instance `prepare` still holds the shot's data
    // but no prepared shot.
    prepare->prepare = instance;
    if (!instance) return nullptr;
    // The instance shares this same info object, and its angle is the one already drawn, so the
    // aim shown and the stored angle agree.
    instance->param->info = prepare;
    instance->speed = speed;
    instance->angle = prepare->angle;
    engine::GameObject* const templateRoot = main->root ? main->root.get() : main->gameObject();
    if (engine::GameObject* const r = instance->root ? instance->root.get() : instance->gameObject()) {
        engine::Transform* const frame = bulletObject ? bulletObject->transform() : transform();
        // Rotation restarts from the template's each time. A reused instance would otherwise add
        // the turn below to the one left from its last firing.
        r->transform()->SetPositionAndRotation(frame->TransformPoint(templateRoot->transform()->localPosition()),
                                               templateRoot->transform()->rotation());
        r->transform()->RotateAround(r->transform()->position(), engine::Vector3::forward, instance->angle + 90.0f);
        r->SetActive(true);
    }
    // Sent after SetActive, so the tree is active and in place when it hears the message.
    SendToTree(instance, "Prepare");
    return instance;
}

// Cancels a readied shot with its own message, distinct from the "Interrupt" a fired shot gets.
// Does nothing when no shot is readied.
void Monster::InterruptPrepare() {
    if (!prepare) return;
    if (MainBullet* const b = prepare->prepare.get()) SendToTree(b, "UnPrepare");
    prepare.reset();
}

void Monster::InterruptShot(bool force) {
    if (engine::Animator* const a = animator.get()) {
        a->SetBool(movingHash, false);
        a->ResetTrigger(AttackHash());
        a->SetTrigger(interruptHash);
    }
    // A readied shot takes the whole interrupt: it is ended and the method returns, leaving shots
    // already in flight untouched.
    if (prepare) {
        if (MainBullet* const b = prepare->prepare.get()) SendToTree(b, "Interrupt");
        prepare.reset();
        return;
    }
    for (auto& [key, list] : mirrorBullets()) {
        for (size_t i = 1; i < list.size(); ++i) {
            MainBullet* const b = list[i].get();
            if (!b || b->param->force) continue;
            // With force, whatever is not existForever is told, even when idle. Without it, only
            // interruptable shots in use are. An existForever shot can still be reached through
            // the second test.
            if ((!b->existForever && force) || (b->interruptable && b->inuse())) SendToTree(b, "Interrupt");
        }
    }
}

// Idle shots are left alone here; only those in use and flagged for the start of a fight are told.
void Monster::InterruptOnEnterBattle() {
    for (auto& [key, list] : mirrorBullets())
        for (const auto& ref : list)
            if (MainBullet* const b = ref.get(); b && b->inuse() && b->interruptOnStartFight) SendToTree(b, "Interrupt");
}

// Shots bound to battle are told even when idle, while the others must be in use and flagged for
// the end of a fight.
void Monster::InterruptOnExitBattle() {
    for (auto& [key, list] : mirrorBullets())
        for (const auto& ref : list)
            if (MainBullet* const b = ref.get(); b && ((b->inuse() && b->interruptOnClearFight) || b->existInBattle))
                SendToTree(b, "Interrupt");
}

// Tells whether b belongs to the current main shot, by identity. The template in slot 0 matches
// too, and shots of other templates do not.
bool Monster::IsShootBullet(const MainBullet* b) {
    const MainBullet* const main = mainBullet();
    if (!b || !main) return false;
    const BulletList* const list = BulletsForTemplate(main);
    if (!list) return false;
    for (const auto& ref : *list)
        if (ref.get() == b) return true;
    return false;
}

// Null means this template has no entry in the pool. The pointer leads into the pool itself, so it
// must not be kept past a call that erases the entry.
Monster::BulletList* Monster::BulletsForTemplate(const MainBullet* shotTemplate) {
    if (!shotTemplate) return nullptr;
    BulletPool& pool = mirrorBullets();
    const auto it = pool.find(shotTemplate->GetInstanceID());
    return it == pool.end() ? nullptr : &it->second;
}

void Monster::RemoveBulletsForTemplate(const MainBullet* shotTemplate) {
    if (!shotTemplate) return;
    BulletPool& pool = mirrorBullets();
    const auto it = pool.find(shotTemplate->GetInstanceID());
    if (it == pool.end()) return;
    // The list is moved out and its entry erased before any Remove runs, so code reached from
    // Remove can change the pool without disturbing this loop.
    const BulletList list = std::move(it->second);
    pool.erase(it);
    for (size_t i = 1; i < list.size(); ++i)
        if (MainBullet* const b = list[i].get()) b->Remove();
}

namespace {

// Takes every instance that is not existForever out of the pool, cancelling
// a prepared shot that uses it first; `act` ends it.
template <class Act>
void TakeOutInstances(Monster& model, Act act) {
    for (auto& [key, list] : model.mirrorBullets()) {
        // The index advances only past shots that stay. An erase shifts the next one into slot i,
        // and stepping on would skip it.
        for (size_t i = 1; i < list.size();) {
            MainBullet* const b = list[i].get();
            if (b && b->existForever) {
                ++i;
                continue;
            }
            // Cancelled while the instance is still alive, so it hears "UnPrepare" and `prepare`
            // does not go on naming a shot that has been ended.
            if (b && model.prepare && model.prepare->prepare.get() == b) model.InterruptPrepare();
            if (b) act(b);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
        list.dropped = 0;  // those would have been taken out here
    }
}

} // namespace

void Monster::RemoveBullets() {
    TakeOutInstances(*this, [](MainBullet* b) { b->Remove(); });
}

// Detached shots are released through Detach, and the rest are removed. Either way the pool
// forgets them.
void Monster::DetachBullets() {
    TakeOutInstances(*this, [](MainBullet* b) {
        if (b->detach)
            b->Detach();
        else
            b->Remove();
    });
}

void Monster::MoveMirrorBulletsTo(Monster* other) {
    if (!other || other == this) return;
    const MainBullet* const main = mainBullet();
    const int mainKey = main ? main->GetInstanceID() : 0;
    BulletPool& target = other->mirrorBullets();
    for (auto& [key, list] : mirrorBullets()) {
        // The main shot's list stays with this model. Testing `main` first keeps the placeholder
        // key 0 from being matched when there is no main shot.
        if (main && key == mainKey) continue;
        BulletList& dst = target[key];
        for (size_t i = 1; i < list.size(); ++i) {
            MainBullet* const b = list[i].get();
            if (!b) continue;
            dst.push_back(engine::Ref<MainBullet>(b));
            b->Init(b->detach, this, this);
        }
        list.clear();
        list.dropped = 0;
    }
}

// Each side splits the same nine layers between the two masks, so a change of side names every one
// of them again. Undefined leaves the masks as they are.
void Monster::SetBulletStand(Stand stand) {
    switch (stand) {
        case Stand::Neutral:
            SetBulletMask(engine::LayerMask::GetMask({"Help", "Harm", "HarmWall", "HelpWall", "Wall", "Persist"}),
                          engine::LayerMask::GetMask({"Neutral", "HarmFlyer", "VoxelCollideWithOnlyHarmBullet"}),
                          stand);
            break;
        case Stand::Help:
            SetBulletMask(engine::LayerMask::GetMask({"Harm", "HarmWall", "Wall", "HarmFlyer", "Neutral"}),
                          engine::LayerMask::GetMask({"Help", "HelpWall", "Persist", "VoxelCollideWithOnlyHarmBullet"}),
                          stand);
            break;
        case Stand::Harm:
            SetBulletMask(
                engine::LayerMask::GetMask({"Help", "HelpWall", "Wall", "Persist", "VoxelCollideWithOnlyHarmBullet"}),
                engine::LayerMask::GetMask({"Neutral", "Harm", "HarmWall", "HarmFlyer"}), stand);
            break;
        case Stand::Undefined:
            break;
    }
}

// The model's own main template is changed first and then serves as the source: pooled instances
// of every template copy its finished mask and side. Without that template nothing changes.
void Monster::SetBulletMask(int insertMasks, int removeMasks, Stand stand) {
    MainBullet* const own = m_mainBullet.get();
    if (!own) return;
    own->SetCollisionMask(insertMasks, removeMasks, stand);
    for (auto& [key, list] : mirrorBullets()) {
        for (size_t i = 1; i < list.size(); ++i) {
            if (MainBullet* const b = list[i].get()) {
                b->layermask = own->layermask;
                b->SyncCollisionMask(own->stand);
            }
        }
    }
}

} // namespace game
