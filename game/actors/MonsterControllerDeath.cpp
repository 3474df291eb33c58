// Health, revival, power points and the death sequence: dying, dead, removed.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/events/EventQueue.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/abilities/Ability.h"
#include "game/actors/MonsterController.h"
#include "game/skills/Skill.h"
#include "game/dungeon/EnemyOnDeadEvent.h"
#include "game/dungeon/Room.h"
#include "game/run/AudioManager.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/run/ShakeableTransform.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SummonInfo.h"
#include "game/ui/hud/FollowedHeadBar.h"
#include "game/ui/hud/HeadBar.h"

namespace game {

namespace {

// Each of the model's selections, in order, applies one of its skills. A copy
// of the list, since a skill may change the model.
void ApplySelectionSkills(const game::Monster& model, AssetRef<Settings::SkillSetting> MonsterLotterySetting::Select::*which,
                          MonsterController* source, MonsterController* target, const engine::Vector3& at) {
    // The member pointer `which` names the field to read, so this one loop serves deathSkill,
    // dropSkill and angerSkill. A null selection, or one without that skill, is passed over.
    for (const MonsterLotterySetting::Select* config : std::vector<const MonsterLotterySetting::Select*>(model.configs))
        if (config && config->*which) Skill::ApplySkill(config->*which, source, target, at);
}

// Species whose death in the floor's target room opens the next fight.
constexpr int32_t alphaSpecies1 = 37;
constexpr int32_t alphaSpecies2 = 38;
constexpr int32_t tailBeastSpecies = 49;

// Null at any step (no model, no followed bar, no ui) gives null, which the wait on the closing
// talk takes as "no bubble showing".
HeadBar* BarOf(game::Monster* m) {
    if (!m) return nullptr;
    FollowedHeadBar* followed = m->headBar.get();
    return followed ? followed->ui.get() : nullptr;
}

// Decides whether a fallen enemy surrenders instead of being removed. OnDead asks it for ordinary
// enemies and BossDead for bosses, each together with args.surrend.
bool CarriesSkill(const MonsterController& actor) {
    return static_cast<bool>(actor.skill.skill) || static_cast<bool>(actor.skill.lottery) || actor.HasTalkSkill();
}

// Switches off the whole object that holds the part, not just the component. Null is accepted, so
// callers pass `get()` results unchecked.
void HideObjectOf(engine::Component* part) {
    if (part) part->gameObject()->SetActive(false);
}

// Fills the time between HP reaching 0 and OnDead. `args` is taken by value because the routine
// outlives the call: Kill and Disappear pass a local that is gone by the first resume.
engine::Routine WillDeadSequence(MonsterController* self, MonsterController::DeadArgs args) {
    // The tree hears of the death and winds down; a revival on the way cancels it.
    if (self->behavior) {
        // HP is part of the condition so that a Revive during the wait ends it, even if the tree
        // goes on running.
        co_await engine::WaitUntil{[self] {
            engine::bt::BehaviorTree* tree = self->behavior.get();
            // A paused tree cannot wind down by itself: nothing to wait for.
            return self->HP > 0 || !tree || tree->executionStatus() == engine::bt::TaskStatus::Inactive ||
                   tree->isPaused();
        }};
    } else {
        // Without a tree the routine still yields once, so OnDead does not run inside the WillDead
        // call that started it.
        co_await engine::WaitForEndOfFrame{};
    }
    // The closing line holds the body until its bubble is gone. An actor with no head bar does not
    // wait here, as BarOf returns null.
    if (!self->closeTalk.empty()) {
        self->ShowTalkBubble(self->closeTalk, 3.0f, false);
        co_await engine::WaitWhile{[self] {
            HeadBar* bar = BarOf(self->Monster());
            return bar && bar->BubbleShowing();
        }};
    }
    // Undoes the SetFixed(true) of WillDead. It comes before the check below so that a revived
    // actor is freed as well.
    self->SetFixed(false);
    // Many frames may have passed since WillDead, so life is tested again: after a Revive the
    // death simply stops here.
    if (!self->Alive()) self->OnDead(args);
}

// The last stage: death skills, the death effect, the didDead event, then removal of the model.
// OnDead, BossDead and OnStartFight reach it through DidDead, and `args` is again a copy that must
// outlive the caller.
engine::Routine DidDeadSequence(MonsterController* self, float delay, MonsterController::DeadArgs args) {
    if (delay > 0.0f) {
        co_await engine::WaitForSeconds{delay};
    } else {
        co_await engine::WaitForEndOfFrame{};
    }
    // The model is looked up after the delay, not passed in, since it may be gone by now. The
    // steps below accept null.
    game::Monster* m = self->Monster();
    if (m) ApplySelectionSkills(*m, &MonsterLotterySetting::Select::deathSkill, self, nullptr, self->transform()->position());
    // Disappear sets `effected` to false, so an actor that leaves that way shows no "Dead" effect
    // here.
    if (args.effected) {
        if (GameManager* run = GameManager::instance())
            run->PlayEffect("Dead", self->transform()->position() + engine::Vector3(0.0f, 0.0f, -12.0f), 0.0f, false,
                            0.1f);
    }
    // Listeners are told before Remove, while the model they receive is still in place.
    self->didDead.Invoke(m);
    if (engine::GameObject* warning = self->appearWarnning.get()) {
        engine::Destroy(warning);
        self->appearWarnning = nullptr;
    }
    // Delayed actions of the actor still run on the body.
    co_await engine::WaitWhile{[self] { return self->pending.Attribute(); }};
    // Looked up once more, because the wait on `pending` can last as long as the longest DelayDo.
    if (game::Monster* body = self->Monster()) body->Remove();
}

} // namespace

// --- health ---

int32_t MonsterController::Health(int32_t value, bool, bool) {
    // The dead cannot be healed this way; only Revive brings them back. The gain is rounded down
    // and never negative: value 15 at rate 0.5 gives 7.5, so 7, while a value of -4 gives 0.
    const float rate = healthRate.Attribute();
    if (HP <= 0 || rate <= 0.0f) return 0;
    const int32_t gain = std::max(0, engine::Mathf::FloorToInt(rate * static_cast<float>(value)));
    // The caller gets what SetHP reports, not the gain asked for, and the recovery effect plays
    // only if that is above 0.
    const int32_t gained = SetHP(HP + gain);
    if (gained > 0)
        if (game::Monster* m = monster.get()) m->PlayEffectOnRoot("RecoverHP");
    return gained;
}

// Asks for the full health value, but the request still goes through healthRate: with health 100
// and a rate of 0.5 it asks SetHP for 50 more.
int32_t MonsterController::HealthFull(bool effected, bool byPlant) {
    return Health(health.Attribute(), effected, byPlant);
}

// Works on the dead only and returns false for anyone with HP left. An `hp` of 0 or less still
// gives 1, so a successful call does not leave the actor dead.
bool MonsterController::Revive(int32_t hp, float invulnerableTime) {
    if (HP > 0) return false;
    // Raising HP is what calls off a death in progress: WillDeadSequence watches for HP above 0
    // and then skips OnDead.
    SetHP(std::max(hp, 1));
    RemoveAllDebuff();
    ClearForce();
    ClearTarget();
    // The grace period is for the player alone, and a time of 0 or less gives none.
    if (IsPlayer() && invulnerableTime > 0.0f)
        InsertBuff(BuffType::Invulnerable, Buff::RemoveType::Duration, Buff::StackType::Auto, invulnerableTime, 0, 1,
                   false, false);
    return true;
}

bool MonsterController::ReviveFull(float invulnerableTime) {
    return Revive(health.Attribute(), invulnerableTime);
}

// Death without a blow. `indirect` keeps OnDead from throwing the body, and `trigger` set to false
// skips the on-killed skill and the passives of both victim and killer. `source` may be null, as
// when OnClearFight calls it.
void MonsterController::Kill(MonsterController* source) {
    // An actor at 0 HP is already dying; going on would start a second death sequence beside the
    // first.
    if (HP <= 0) return;
    // HP must be 0 before WillDead, which returns at once for a living actor.
    SetHP(0);
    DeadArgs args;
    args.indirect = true;
    args.trigger = false;
    args.source = source;
    WillDead(args);
}

// Makes a living actor leave the stage. With `surrend` false even a carrier of a skill is removed
// rather than turned, and with `effected` false the "Appear" effect played here replaces the death
// effect.
void MonsterController::Disappear() {
    if (HP <= 0) return;
    if (!gameObject()->activeInHierarchy()) {
        // Off stage: no sequence can run on the object, so it goes at once.
        game::Monster* m = monster.get();
        // The same order as the end of DidDeadSequence: listeners first, then removal of the model
        // they were given.
        didDead.Invoke(m);
        if (m) m->Remove();
        monster = nullptr;
        return;
    }
    if (GameManager* run = GameManager::instance()) run->PlayEffect("Appear", transform()->position());
    SetHP(0);
    DeadArgs args;
    args.indirect = true;
    args.effected = false;
    args.trigger = false;
    args.surrend = false;
    WillDead(args);
}

// --- power points ---

float MonsterController::IncPP(float val, bool) {
    // Power points belong to the top of the summon chain, so a summon of a summon pays into its
    // first summoner.
    MonsterController* root = this;
    while (root->summoner) root = root->summoner.get();
    // A negative amount is a withdrawal from the same root, and the result is then the amount
    // taken, as a positive number.
    if (val <= 0.0f) return root->DecPP(-val);
    const float maxPP = GameSetting::instance()->ppSetting.maxPP;
    const float old = root->PP;
    // Clamped to the range 0 to maxPP, and the return value is what really went in. With a maximum
    // of 10 and 8 held, adding 5 stores 10 and returns 2.
    root->PP = std::clamp(root->PP + val, 0.0f, maxPP);
    return root->PP - old;
}

// Takes from this actor itself without climbing to the summoner; IncPP finds the root before it
// calls this. With 3 held, asking for 5 leaves 0 and returns 3.
float MonsterController::DecPP(float val) {
    if (val <= 0.0f) return 0.0f;
    const float maxPP = GameSetting::instance()->ppSetting.maxPP;
    const float old = PP;
    PP = std::clamp(PP - val, 0.0f, maxPP);
    return old - PP;
}

// --- the death sequence ---

void MonsterController::WillDead(const DeadArgs& args) {
    // Callers set HP to 0 first. Anyone still alive is left untouched.
    if (Alive()) return;
    // Sent before the sequence starts, since WillDeadSequence waits for the tree to finish its
    // reaction to this event.
    SendEventToBehavior("OnDead", static_cast<engine::Object*>(this));
    if (args.trigger) {
        // The summoner is the one who casts this skill, the killer is its target, and it lands
        // where the summon fell.
        if (summonInfo && summonInfo->onKilledSkill)
            Skill::ApplySkill(summonInfo->onKilledSkill, Summoner(), args.source.get(), transform()->position());
        Ability::ApplyPassiveAbilities(this, args.source.get(), Ability::When::OnDead);
    }
    // From here the actor is stopped piece by piece: defence, walk, scripted attack, current
    // action, then forces and speed. Only then is it fixed in place, and it stays so until
    // WillDeadSequence frees it.
    Defended(false, false);
    CancelGoto(true);
    CancelScriptedAttack();  // its Attack event will not come now
    Interrupt(false, true);
    ClearForce();
    SetVelocity(engine::Vector2());
    SetFixed(true);
    // A running talk or trade with the player is ended by the interaction
    // proxy once it tracks one.
    StartCoroutine(WillDeadSequence(this, args));
}

// Runs once the waiting is over and the actor is still dead. It ends in one of three ways: a boss
// goes to BossDead, a carrier of a skill surrenders and stays, and anyone else goes to DidDead for
// removal.
void MonsterController::OnDead(const DeadArgs& args) {
    game::Monster* m = monster.get();
    GameManager* run = GameManager::instance();
    // The flag makes drop skills a one-time matter: an actor that is revived and dies again drops
    // nothing more. ClearAllDrops sets it beforehand to the same end.
    if (!dropped) {
        dropped = true;
        if (m) ApplySelectionSkills(*m, &MonsterLotterySetting::Select::dropSkill, this, nullptr, transform()->position());
    }
    // A boss takes its summons and shots with it; anyone else lets them go.
    if (type == Type::Boss) {
        KillAllSummons();
    } else {
        DetachAllSummons();
    }
    if (m) {
        if (type == Type::Boss) {
            m->RemoveBullets();
        } else {
            m->DetachBullets();
        }
    }
    // A kill by a summon counts for its summoner. This climbs a single step, unlike IncPP, which
    // goes to the root. Deaths with `trigger` false, such as Kill, reward nobody here.
    if (args.trigger && args.source) {
        MonsterController* killer = args.source.get();
        if (MonsterController* owner = killer->Summoner()) killer = owner;
        const engine::Vector3 at = transform()->position();
        Ability::ApplyPassiveAbilities(killer, this, Ability::When::OnKillEnemy, false, at);
        if (args.indirect) Ability::ApplyPassiveAbilities(killer, this, Ability::When::OnKillEnemyIndirect, false, at);
    }
    // A dead monster keeps only its first visible ability.
    ForgetAllAbilities();
    ForgetAllHiddenAbilities();
    RemoveAllBuffs();
    if (m) m->DestroyHeadBar();

    // Stays 0 unless the body is thrown below; only then does it need time to fly before removal.
    float delay = 0.0f;
    if (stand == Stand::Harm) {
        engine::EventQueue::Instance().Schedule<EnemyOnDeadEvent>(
            0.0f, [this](EnemyOnDeadEvent& event) { event.enemy = this; });
        // Summons are not counted as kills, nor are monsters whose base ignoreBullet is set.
        if (!IsSummon() && m && !m->ignoreBullet.Base() && run) {
            run->KilledMonster(m->idx, static_cast<int32_t>(type), m->variation);
            if (killByBombOnly) {
                if (type == Type::Elite)
                    run->RecordTaskData("KillEliteByBombOnly", 1, DataManagerTypes::RecordMergeType::OVERRIDE, 0, true);
                else if (type == Type::Boss)
                    run->RecordTaskData("KillBossByBombOnly", 1, DataManagerTypes::RecordMergeType::OVERRIDE, 0, true);
            }
        }
        // BossDead handles coins, surrender, onDead and DidDead itself, at moments the camera
        // chooses, so the steps below must not run too. A boss that is a summon takes the ordinary
        // path.
        if (type == Type::Boss && !IsSummon()) {
            gameObject()->SetLayerRecursively(engine::LayerMask::NameToLayer("Flyer"));
            // WillDead already halted the actor, but SetFixed(false) has since released it, so it
            // is brought to rest again for its last scene.
            ClearForce();
            Move(engine::Vector3::zero);
            SetVelocity(engine::Vector2());
            BossDead(args);
            return;
        }
        if (m) m->RemoveAllEffects();
        if (!IsSummon()) {
            if (drop.coin > 0 && run) run->PlayCoinEffect(transform()->position(), drop.coin);
            // Surrender returns before onDead and DidDead: the actor changes sides with its body
            // intact.
            if (args.surrend && CarriesSkill(*this)) {
                Surrend();
                return;
            }
        }
        onDead.Invoke(m);
        if (m) HideObjectOf(m->baseRenderer.get());
        PlayEffect(2, 1.0f);
        if (type == Type::Elite && run) run->SlowDown(0.5f);
        // Only a direct blow throws the body. After Kill or Disappear the block is skipped and
        // removal follows with no delay.
        if (!args.indirect) {
            const auto setting = GameSetting::instance();
            // With no drag the push below is not slowed while the body flies.
            if (engine::Rigidbody* body = rigidBody.get()) body->SetDrag(0.0f);
            if (engine::CapsuleCollider* shape = colliderBody.get())
                if (run) shape->SetMaterial(run->deadMaterial);
            gameObject()->SetLayerRecursively(engine::LayerMask::NameToLayer("Flyer"));
            if (m && m->animator) m->animator->SetTrigger(game::Monster::deadHash);
            engine::Vector2 push;
            // A blow without a direction throws the body a random way. One angle feeds both cosine
            // and sine, so this push has length 1.
            if (args.dir.x == 0.0f && args.dir.y == 0.0f && args.dir.z == 0.0f) {
                const float a = engine::Random::Range(0.0f, 360.0f) * engine::Mathf::Deg2Rad;
                push = engine::Vector2(std::cos(a), std::sin(a));
            } else {
                // Normalized in three dimensions before z is dropped, so a blow with depth pushes
                // less: (0, 3, 4) becomes (0, 0.6, 0.8) and leaves a push of 0.6.
                const engine::Vector3 along = args.dir.normalized();
                push = engine::Vector2(along.x, along.y);
            }
            if (engine::Rigidbody* body = rigidBody.get())
                body->AddForce(engine::Vector3(push.x, push.y, 0.0f) * setting->deadVelocity,
                               engine::ForceMode::VelocityChange);
            delay = setting->deadWaitTime;
        }
    } else {
        // Helpers and neutrals give no coins, kill count or throw; their death is announced and
        // they are removed.
        onDead.Invoke(m);
    }
    DidDead(delay, args);
}

void MonsterController::DidDead(float delay, const DeadArgs& args) {
    StartCoroutine(DidDeadSequence(this, delay, args));
}

// The boss's last scene: the camera's cut-scene runs the removal and then
// the end at its animation events. In the floor's target room the alpha and
// the tail beast open the floor's last fight as they go.
void MonsterController::BossDead(const DeadArgs& args) {
    game::Monster* m = monster.get();
    GameManager* run = GameManager::instance();
    // Without a model the species is 0, which matches none of the special ones, so the plain boss
    // scene is used.
    const int32_t species = m ? m->idx : 0;
    // Both must hold: the run is in the room where this boss stands, and that room lies at the
    // floor's target point. The same species elsewhere gets the plain scene.
    const bool targetRoom = run && room && run->CurrentRoom() == room.get() &&
                            run->curX == run->targetPoint.x && run->curY == run->targetPoint.y;
    const bool alpha = targetRoom && (species == alphaSpecies1 || species == alphaSpecies2);
    const bool tailBeast = targetRoom && species == tailBeastSpecies;
    CameraController* const camera = run ? run->camera.get() : nullptr;
    AudioManager* const audioManager = AudioManager::instance();
    if (audioManager) audioManager->SetBMG(AudioManager::BMG::None, 1.0f);

    // The callbacks below run later, from the camera's animation, when the actor may be gone. They
    // hold this reference and test it instead of capturing `this`.
    engine::Ref<MonsterController> self(this);
    // Looks the camera up at the moment of the shake instead of keeping the pointer found above.
    const auto shake = [] {
        const GameManager* manager = GameManager::instance();
        const CameraController* rig = manager ? manager->camera.get() : nullptr;
        if (ShakeableTransform* shaker = rig ? rig->shake.get() : nullptr) shaker->ShakeBossDead();
    };
    const auto roar = [](MonsterController* actor) {
        const game::Monster* body = actor->Monster();
        if (body && actor->audio && body->start.roar.shared()) actor->PlayAudio(body->start.roar.shared(), 2.0f);
    };
    // Coins burst and effects go; a carrier of a skill surrenders (false),
    // anyone else's body is hidden (true).
    const auto removal = [args](MonsterController* actor) -> bool {
        game::Monster* body = actor->Monster();
        GameManager* manager = GameManager::instance();
        // OnDead handed the boss over before its own coin step, so the coins are paid out here.
        if (body && manager && actor->drop.coin > 0)
            manager->PlayCoinEffect(actor->transform()->position(), actor->drop.coin);
        if (body) body->RemoveAllEffects();
        if (args.surrend && CarriesSkill(*actor)) {
            actor->Surrend();
            return false;
        }
        if (body) {
            if (engine::GameObject* rotate = body->rotateObject.get()) rotate->SetActive(false);
            HideObjectOf(body->baseRenderer.get());
        }
        return true;
    };
    // The next fight's monster is summoned by the fallen boss, then the music turns.
    const auto openFight = [](MonsterController* actor, const AssetRef<MonsterLotterySetting>& lottery,
                              const engine::Vector3& at) {
        // Without a configured lottery nothing is summoned, while the rest of the ending still
        // goes on.
        if (lottery) actor->Summon(std::make_shared<SummonInfo>(lottery), at, -1);
    };
    // A surrendered boss is Neutral by then: the end passes it by.
    const auto done = [self, args](const std::function<void(MonsterController*)>& first, bool fight) {
        MonsterController* actor = self.get();
        if (!actor || actor->stand != Stand::Harm) return;
        // `first` goes before onDead and DidDead because the summoning needs the fallen boss, its
        // place and its room, and DidDead starts the removal.
        if (first) first(actor);
        actor->onDead.Invoke(actor->Monster());
        actor->DidDead(0.0f, args);
        if (fight)
            if (AudioManager* music = AudioManager::instance()) music->SetBMG(AudioManager::BMG::AlphaFight, 1.0f);
    };

    // Each of the three branches below fills both callbacks, so the direct calls made when there
    // is no camera do not meet an empty one.
    CameraController::Callback onRemove;
    CameraController::Callback onDone;
    if (alpha) {
        onRemove = [self, removal, roar, shake] {
            MonsterController* actor = self.get();
            if (!actor) return;
            if (GameManager* manager = GameManager::instance())
                manager->PlayEffect("BossDeadAlpha", actor->transform()->position());
            roar(actor);
            shake();
            // A boss that surrendered stays in the scene, so the change of sky is left out for it.
            if (!removal(actor)) return;
            const GameManager* manager = GameManager::instance();
            if (CameraController* rig = manager ? manager->camera.get() : nullptr) rig->UseSkyBox(true);
            // The room's edge walls fall here once rooms build their walls.
        };
        onDone = [done, openFight] {
            done(
                [openFight](MonsterController* actor) {
                    openFight(actor, GameSetting::instance()->specialLotterys.alphaFight,
                              actor->transform()->position());
                },
                true);
        };
    } else if (tailBeast) {
        Face(engine::Vector2(0.0f, -1.0f), true, true);
        // The model plays its own death here, so this branch's onRemove neither shakes nor roars.
        if (m && m->animator) m->animator->SetTrigger("049@dead");
        onRemove = [self, removal] {
            if (MonsterController* actor = self.get()) removal(actor);
        };
        onDone = [done, openFight] {
            done(
                [openFight](MonsterController* actor) {
                    // This fight opens at the room's own position, with the body's place as
                    // fallback; the alpha's opens where the boss fell.
                    const Room* at = actor->room.get();
                    openFight(actor, GameSetting::instance()->specialLotterys.hugeNightmareTailBeast,
                              at ? at->transform()->position() : actor->transform()->position());
                },
                true);
        };
    } else {
        // The effect plays at once here, while the alpha's waits for onRemove. The roar also
        // differs: it is heard only if the body was really removed.
        if (run) run->PlayEffect("BossDead", transform()->position());
        onRemove = [self, removal, roar, shake] {
            MonsterController* actor = self.get();
            if (!actor) return;
            shake();
            if (removal(actor)) roar(actor);
        };
        onDone = [done] { done(nullptr, false); };
    }

    // With no camera to time them, both steps run back to back in the same order, so the boss is
    // still removed and the next fight still opens.
    if (!camera) {
        onRemove();
        onDone();
    } else if (alpha) {
        camera->PlayAlphaEnterAnimation(this, onRemove, onDone);
    } else if (tailBeast) {
        camera->PlayHugeNightmareTailBeastEnterAnimation(this, onRemove, onDone);
    } else if (m && m->start.huge) {
        // Size matters only for a plain boss, since the two special scenes are tested first.
        camera->PlayHugeBossDeadAnimation(this, onRemove, onDone);
    } else {
        camera->PlayBossDeadAnimation(this, onRemove, onDone);
    }
}

// --- loot ---

void MonsterController::ClearAllDrops() {
    // Each line shuts one source of loot: zero coins fail the `drop.coin > 0` tests, and `dropped`
    // makes OnDead pass over the drop skills.
    drop.coin = 0;
    drop.bullets.clear();
    dropped = true;
    ForgetSkill();
}

bool MonsterController::StealCoin(int32_t) {
    if (immueSteal.Attribute()) return false;
    // The player's purse (which then takes all drop coins, leaving 0 here)
    // joins with the player's controller; until then the coins stay put.
    return false;
}

void MonsterController::OnExplosionHit(MonsterController* target) {
    // Only a neutral actor takes offence. The roles turn round: the one that was hit casts its
    // anger skill at this actor, at this actor's position.
    if (!target || target->stand != Stand::Neutral) return;
    if (const game::Monster* const model = target->Monster())
        ApplySelectionSkills(*model, &MonsterLotterySetting::Select::angerSkill, target, this, transform()->position());
}

} // namespace game
