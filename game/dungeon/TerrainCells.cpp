/*
 * Gives special floor cells their behaviour: hurting or buffing actors, a stone pushed into a pit,
 * travel to another room, ground that gives way, and a timed spike. Trigger callbacks resolve the
 * collider to a controlled model, then act through its controller or the run. Spikes share one
 * mask and a static event: a hit on the player sets a bit, listening spikes refresh, and a routine
 * on the run clears the bit later. The stone turns contacts into a status, which FixedUpdate turns
 * into velocity.
 */
#include "game/dungeon/TerrainCells.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/events/EventQueue.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Log.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/Room.h"
#include "game/player/PlayerController.h"
#include "game/run/AudioManager.h"
#include "game/run/GameManager.h"
#include "game/settings/GameModel.h"
#include "game/settings/LotterySetting.h"

namespace game {

namespace {

using BuffType = MonsterControllerTypes::BuffType;

const GameModel& Tuning() { return engine::EventQueue::Instance().Model<GameModel>(); }

// The body filter of every cell: a model with a controller.
MonsterController* ActorIn(engine::Collider* other, Monster** model = nullptr) {
    Monster* m = other ? other->gameObject()->GetComponent<Monster>() : nullptr;
    MonsterController* actor = m ? m->Controller() : nullptr;
    // The model is handed out even when it has no controller, or is null. A non-null return value
    // implies a non-null model, which is why callers test the actor before they touch the model.
    if (model) *model = m;
    return actor;
}

void MoveToLayer(engine::GameObject* go, bool affectEnemies) {
    const int layer =
        engine::LayerMask::NameToLayer(affectEnemies ? "VoxelCollideWithAllExceptBullet" : "VoxelCollideWithHelpAndFlyer");
    // A negative index means the layer name is unknown; the object then keeps its current layer.
    if (layer >= 0) go->layer = layer;
}

// The mask belongs to one run: a new run controller starts it at None
// again, so a category switched off when the last run ended is on again.
engine::Ref<GameManager>& MaskRun() {
    static engine::Ref<GameManager> run;
    return run;
}

} // namespace

// --- spikes ---

engine::Event<> Spikes::OnEnableChanges;

int32_t& Spikes::Mask() {
    static int32_t mask = 0;
    GameManager* run = GameManager::instance();
    // The reset is lazy: it happens on the first read or write of the mask under another run, so
    // all access has to go through this function.
    if (MaskRun().get() != run) {
        MaskRun() = run;
        mask = 0;
    }
    return mask;
}

int32_t Spikes::Disable() { return Mask(); }

void Spikes::Disable(int32_t value) {
    int32_t& mask = Mask();
    // Writing the same value is silent; only a real change plays the sound and wakes the
    // listeners.
    if (mask == value) return;
    mask = value;
    if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(33, 1.0f, 1.0f);
    // The event carries no category, so each listening spike checks its own bit again.
    OnEnableChanges.Invoke();
}

void Spikes::AffectEnemies(bool value) {
    // The flag starts false, so the object keeps the layer it was set up with until the rule first
    // becomes true.
    if (value == affectEnemies_) return;
    affectEnemies_ = value;
    MoveToLayer(gameObject(), value);
}

void Spikes::Start() {
    GameManager* run = GameManager::instance();
    // Worked out once and rounded down: a factor of 0.5 with a level damage of 25 gives 12.
    // Without a run the spikes do 0 damage.
    damage = run ? static_cast<int32_t>(std::floor(damageFactor * static_cast<float>(run->GetLevelDamage()))) : 0;
}

void Spikes::OnEnable() {
    if (GameManager* run = GameManager::instance()) {
        // The current value is read before subscribing, because the event only reports later
        // changes.
        AffectEnemies(run->negativeTrapsAffectEnemies.Attribute());
        trapsListener_ = run->negativeTrapsAffectEnemies.onAttributeChanges.Add(
            [this](bool to, bool from) { OnNegativeTrapsAffectEnemiesChanges(to, from); });
    }
    enableListener_ = OnEnableChanges.Add(this, &Spikes::OnSpikesEnableChanges);
    // Brings the looks in line with a mask that may have changed while this cell was disabled.
    // Nobody is hurt by this call unless colliders has entries, and OnDisable empties it.
    OnSpikesEnableChanges();
}

void Spikes::OnDisable() {
    Voxel::OnDisable();
    // Forgets who stood inside, so that enabling the cell again cannot hurt actors that left in
    // the meantime.
    colliders.clear();
    OnEnableChanges.Remove(enableListener_);
    if (GameManager* run = GameManager::instance()) run->negativeTrapsAffectEnemies.onAttributeChanges.Remove(trapsListener_);
}

void Spikes::OnNegativeTrapsAffectEnemiesChanges(bool to, bool) { AffectEnemies(to); }

void Spikes::OnTriggerEnter(engine::Collider* other) {
    Voxel::OnTriggerEnter(other);
    if (!other) return;
    // Recorded even while the spikes are off, so that an actor who waits on them is hurt when they
    // come back on.
    colliders.emplace_back(other);
    ApplyDamage(other);
}

void Spikes::OnTriggerExit(engine::Collider* other) {
    Voxel::OnTriggerExit(other);
    // References whose collider is gone are dropped along with the one that leaves.
    std::erase_if(colliders, [other](const engine::Ref<engine::Collider>& c) { return !c || c.get() == other; });
}

void Spikes::OnSpikesEnableChanges() {
    const bool on = Enable();
    if (engine::GameObject* look = enableRenderer.get()) look->SetActive(on);
    if (engine::GameObject* look = disableRenderer.get()) look->SetActive(!on);
    if (!on) return;
    // Loops over a copy, because ApplyDamage can change the mask, which calls back into this
    // method, or replace this cell, which may empty the list. If a hit switches the category off
    // midway, the Enable test in ApplyDamage skips the remaining entries.
    for (const auto& c : std::vector<engine::Ref<engine::Collider>>(colliders))
        if (c) ApplyDamage(c.get());
}

namespace {
engine::Routine DelayEnableSpikes(int32_t category, float after) {
    co_await engine::WaitForSeconds{after};
    // The mask is read after the wait and only this category's bit is cleared, so other changes
    // made meanwhile survive. With mask 3 and category 1 the result is 2.
    Spikes::Disable(Spikes::Disable() & ~category);
}
} // namespace

void Spikes::ApplyDamage(engine::Collider* c) {
    Monster* model = nullptr;
    MonsterController* actor = ActorIn(c, &model);
    if (!Enable() || !actor || model->ignoreBullet.Attribute()) return;
    const bool player = actor->IsPlayer();
    MonsterController::DamageArgs args;
    args.type = MonsterController::DamageArgs::Type::Terrain;
    // The enemy factor scales the damage already rounded for the player, and rounds down again:
    // damage 15 with a factor of 0.5 gives 7.
    args.value = player ? damage : static_cast<int32_t>(std::floor(enemyDamageFactor * static_cast<float>(damage)));
    args.bonus = 0.0f;
    args.ignoreShield = ignoreShield;
    args.ignoreDefend = ignoreDefend;
    args.indirect = true;
    const MonsterController::DamageResult result = actor->Damage(args);
    GameManager* run = GameManager::instance();
    // The effect and the drop roll need at least 1 point of actual damage, whether the victim is
    // the player or an enemy.
    if (result.actual >= 1) {
        if (run) run->PlayEffect("Hit", model->transform()->position(), 0.0f, false, 0.1f);
        Room* room = run ? run->CurrentRoom() : nullptr;
        Monster* placed = nullptr;
        if (Wall::RollDrop(drops, "GroundDamageDrop", transform()->position(), room, &placed)) {
            // A placed drop leaves plain ground behind.
            if (placed) room->ChangeVoxel(VoxelSetting::VoxelType::Ground, gameObject(), nullptr);
            return;
        }
    }
    // Outside the damage test above, so a hit on the player that did 0 damage starts the pause
    // too. Hits on enemies never start it.
    if (gameObject()->activeInHierarchy() && player && run) {
        const auto mask = static_cast<int32_t>(category);
        Disable(Disable() | mask);
        // Runs on the run and not on this cell, so the category comes back on even if this cell is
        // disabled or replaced during the wait.
        run->StartCoroutine(DelayEnableSpikes(mask, Tuning().spikeDamageInterval));
    }
}

// --- ice and fire ---

void TrapCell::AffectEnemies(bool value) {
    if (value == affectEnemies_) return;
    affectEnemies_ = value;
    engine::Log::Info("AffectEnemiesChanges");
    MoveToLayer(gameObject(), value);
}

void TrapCell::OnEnable() {
    if (GameManager* run = GameManager::instance()) {
        AffectEnemies(run->negativeTrapsAffectEnemies.Attribute());
        trapsListener_ = run->negativeTrapsAffectEnemies.onAttributeChanges.Add(
            [this](bool to, bool from) { OnNegativeTrapsAffectEnemiesChanges(to, from); });
    }
}

void TrapCell::OnDisable() {
    Voxel::OnDisable();
    if (GameManager* run = GameManager::instance()) run->negativeTrapsAffectEnemies.onAttributeChanges.Remove(trapsListener_);
}

void Ice::OnTriggerEnter(engine::Collider* other) {
    Voxel::OnTriggerEnter(other);
    Monster* model = nullptr;
    MonsterController* actor = ActorIn(other, &model);
    if (!actor || model->ignoreBullet.Attribute() || actor->HasAbilityTag("IgnoreTerrainEffect", false)) return;
    GameManager* run = GameManager::instance();
    const int32_t level = run && run->save ? run->save->curLevel : 1;
    // Level 2 gives 3 and level 3 gives 5; all other levels, and a missing save, give 1.
    const int32_t stack = level == 3 ? 5 : level == 2 ? 3 : 1;
    actor->InsertBuff(BuffType::Cold, Buff::RemoveType::Duration, Buff::StackType::Stack, 3.0f, 0, stack);
}

void Fire::OnTriggerEnter(engine::Collider* other) {
    Voxel::OnTriggerEnter(other);
    Monster* model = nullptr;
    MonsterController* actor = ActorIn(other, &model);
    if (!actor || model->ignoreBullet.Attribute() || actor->HasAbilityTag("IgnoreTerrainEffect", false)) return;
    actor->InsertBuff(BuffType::Burn, Buff::RemoveType::Duration, Buff::StackType::Override, 4.0f, 0, 5);
}

void SpeedUp::OnTriggerEnter(engine::Collider* other) {
    Voxel::OnTriggerEnter(other);
    Monster* model = nullptr;
    MonsterController* actor = ActorIn(other, &model);
    // The "IgnoreTerrainEffect" tag is not tested here, so an actor that ice and fire leave alone
    // still gets this buff.
    if (!actor || model->ignoreBullet.Attribute()) return;
    actor->InsertBuff(static_cast<int32_t>(BuffType::SpeedUp), Buff::RemoveType::Duration, Buff::StackType::Override,
                      2.0f, 0, 5);
}

// --- holes and rolling stones ---

float Hole::throshold = 5.0f;

void Hole::OnEnable() {
    GameManager* run = GameManager::instance();
    const MonsterController* player = run ? run->player.get() : nullptr;
    // Uses the same condition as the stone's OnEnable, so pit and stone return to their starting
    // state together. If the player is not alive, a filled pit stays filled.
    if (player && player->Alive()) Reset();
}

void Hole::Reset() {
    if (!filledStone) return;
    filledStone = nullptr;
    for (const auto& c : colliders)
        if (c) c->SetEnabled(true);
}

void Hole::OnWallEnter(engine::GameObject* o) {
    if (filledStone || !o) return;
    RollingStone* stone = o->GetComponent<RollingStone>();
    if (!stone) return;
    const engine::Vector3 a = stone->transform()->position(), b = transform()->position();
    // Measured in the floor plane, ignoring z. With a limit of 5, an offset of (3, 4) is exactly 5
    // and fills the pit, while (4, 4) is about 5.7 and does not.
    if (std::hypot(a.x - b.x, a.y - b.y) <= throshold) FillWithRollingStone(stone);
}

void Hole::FillWithRollingStone(RollingStone* stone) {
    if (filledStone || !stone) return;
    filledStone = stone;
    const engine::Vector3 at = transform()->position();
    // Centres the stone on the pit but keeps its own z, so its depth relative to other objects
    // does not change.
    stone->transform()->SetPosition(engine::Vector3(at.x, at.y, stone->transform()->position().z));
    stone->FillHole();
    for (const auto& c : colliders)
        if (c) c->SetEnabled(false);
}

void RollingStone::Awake() {
    Voxel::Awake();
    status = Status::Idle;
}

void RollingStone::OnEnable() {
    GameManager* run = GameManager::instance();
    const MonsterController* player = run ? run->player.get() : nullptr;
    engine::GameObject* look = model.get();
    // The home position is recorded on the first enable only; recording it later would store
    // wherever the stone had been pushed to.
    if (!initialised_) {
        initialised_ = true;
        initPos = transform()->position();
        if (look) initModelPos = look->transform()->localPosition();
    } else if (player && player->Alive()) {
        Reset();
        // Reset moves only the root, so the model's own offset is restored separately.
        if (look) look->transform()->SetLocalPosition(initModelPos);
    }
}

void RollingStone::Reset() {
    transform()->SetPosition(initPos);
    // Undoes Filled, which switched these colliders off.
    for (const auto& c : colliders)
        if (c) c->SetEnabled(true);
}

PlayerController* RollingStone::PlayerOf(const engine::Collision& contact) {
    Monster* m = contact.gameObject ? contact.gameObject->GetComponent<Monster>() : nullptr;
    MonsterController* actor = m ? m->Controller() : nullptr;
    return actor && actor->IsPlayer() ? dynamic_cast<PlayerController*>(actor) : nullptr;
}

void RollingStone::ShowTalkNotice(MonsterController* actor) {
    if (actor) actor->ShowTalkBubble("100443", 2.0f, true);
}

void RollingStone::OnFirstCollisionEnter(engine::Collision& contact) {
    PlayerController* player = PlayerOf(contact);
    if (!player) return;
    // A consumeDistance of 0 makes pushing free, so the notice is limited to stones that cost
    // bullets.
    if (consumeDistance > 0.0f && player->storedBullets <= 0) ShowTalkNotice(player);
    SetStatus(CheckPushStatus(contact, player), player);
}

void RollingStone::OnCollisionStay(engine::Collision& contact) {
    Voxel::OnCollisionStay(contact);
    PlayerController* player = PlayerOf(contact);
    if (!player) return;
    // Tests the status from before this contact, so the notice appears when the bullets run out
    // during a push. The Idle set below then keeps it from repeating on each further contact.
    if (status != Status::Idle && consumeDistance > 0.0f && player->storedBullets <= 0) ShowTalkNotice(player);
    SetStatus(CheckPushStatus(contact, player), player);
}

void RollingStone::OnLatestCollisionExist(engine::Collision& contact) {
    if (PlayerController* player = PlayerOf(contact)) SetStatus(Status::Idle, player);
}

RollingStone::Status RollingStone::CheckPushStatus(const engine::Collision& contact, MonsterController* who) const {
    if (!who || contact.contacts.empty()) return Status::Idle;
    if (consumeDistance > 0.0f && who->storedBullets <= 0) return Status::Idle;
    const engine::Vector3 move = who->moveDir;
    // Filters out input too weak to count as a push.
    if (move.magnitude() < Tuning().rollingStonePushMinValue) return Status::Idle;
    engine::Vector3 p;
    // Several contact points are averaged, so a flat touch along a side counts as its middle.
    for (const auto& point : contact.contacts) p = p + point.point;
    p = p / static_cast<float>(contact.contacts.size());
    const engine::Vector3 d = (p - who->transform()->position()).normalized();
    // The player has to move towards the contact, not merely touch it. Moving (1, 0) with the
    // contact straight ahead gives 1 and passes; with the contact at (0, 1) it gives 0 and sliding
    // along the side moves nothing.
    if (d.x * move.x + d.y * move.y < 0.1f) return Status::Idle;
    // The contact relative to the stone's centre tells which side is touched, and the stone moves
    // away from it. With a threshold of 4, (-5, 1) is the left side and gives Right; the corner
    // (-5, 5) lies in neither band and gives Idle.
    const engine::Vector3 r = p - transform()->position();
    const float t = Tuning().rollingStonePushThreshold;
    const bool rowY = -t <= r.y && r.y <= t, rowX = -t <= r.x && r.x <= t;
    if (rowY && r.x < -t) return Status::Right;
    if (rowX && r.y > t) return Status::Down;
    if (rowY && r.x > t) return Status::Left;
    if (rowX && r.y < -t) return Status::Top;
    return Status::Idle;
}

void RollingStone::SetStatus(Status s, PlayerController* who) {
    // While the fill animation plays every change is refused, so a player still leaning on the
    // stone cannot push it out of the pit.
    if ((fillAnimatin && fillAnimatin->isPlaying()) || s == status) return;
    status = s;
    if (engine::Rigidbody* b = body.get()) {
        using C = engine::RigidbodyConstraints;
        // At rest the body is frozen completely, so nothing can shove it; during a push it may
        // move in x and y but not turn.
        b->SetConstraints(s == Status::Idle ? C::FreezeAll : C::FreezePositionZ | C::FreezeRotation);
    }
    SetPusher(s == Status::Idle ? nullptr : who, s);
    Pushing(s != Status::Idle);
}

void RollingStone::SetPusher(PlayerController* p, Status s) {
    if (pusher.get() == p) return;
    // The old pusher is released before the reference is overwritten, since the stone has no other
    // link to it.
    if (PlayerController* old = pusher.get()) old->ClearConstraints();
    pusher = p;
    if (!p) return;
    if (s == Status::Left || s == Status::Right) p->SetVerticalConstraints();
    else if (s == Status::Top || s == Status::Down) p->SetHorientalConstraints();
}

void RollingStone::Pushing(bool value) {
    if (value == pushing_) return;
    pushing_ = value;
    engine::AudioSource* sound = audioSource.get();
    if (!value) {
        if (sound) sound->Stop();
        return;
    }
    if (consumeDistance > 0.0f) {
        // Measuring restarts with each push, so moves made between pushes, such as a reset, cost
        // nothing.
        movedDistance = 0.0f;
        lastPosition = transform()->position();
    }
    if (sound) sound->Play();
}

void RollingStone::FixedUpdate() {
    engine::Rigidbody* b = body.get();
    if (!b) return;
    engine::Vector3 v;
    switch (status) {
    case Status::Left: v = engine::Vector3(-pushSpeed, 0.0f, 0.0f); break;
    case Status::Top: v = engine::Vector3(0.0f, pushSpeed, 0.0f); break;
    case Status::Right: v = engine::Vector3(pushSpeed, 0.0f, 0.0f); break;
    case Status::Down: v = engine::Vector3(0.0f, -pushSpeed, 0.0f); break;
    default: break;
    }
    // Written on every physics step, so the stone stops as soon as the status is Idle instead of
    // gliding on.
    b->SetVelocity(v);
    if (!pushing_ || consumeDistance <= 0.0f) return;
    const engine::Vector3 now = b->transform()->position();
    // Counts the distance really covered, so a stone held back by an obstacle uses no bullets.
    movedDistance += engine::Vector3::Distance(lastPosition, now);
    lastPosition = now;
    if (movedDistance >= consumeDistance) {
        // Charges whole steps and keeps the rest: with a consumeDistance of 10, a movedDistance of
        // 23 costs 2 bullets and leaves 3 towards the next.
        ConsumeBullet(static_cast<int32_t>(std::floor(movedDistance / consumeDistance)));
        movedDistance = std::fmod(movedDistance, consumeDistance);
    }
}

void RollingStone::ConsumeBullet(int32_t count) {
    PlayerController* p = pusher.get();
    if (!p) return;
    p->DecStoreBullet(count, false);
}

void RollingStone::FillHole() {
    // Has to come before Play, because SetStatus refuses changes while the animation runs. It also
    // stops the push sound on the same source before the drop sound starts.
    SetStatus(Status::Idle, nullptr);
    if (engine::Animation* a = fillAnimatin.get()) a->Play();
    if (dropHoleSound)
        if (engine::AudioSource* sound = audioSource.get()) sound->PlayOneShot(dropHoleSound.shared());
}

void RollingStone::Filled() {
    for (const auto& c : colliders)
        if (c) c->SetEnabled(false);
}

// --- portals ---

void Portal::OnTriggerEnter(engine::Collider* other) {
    Voxel::OnTriggerEnter(other);
    MonsterController* actor = ActorIn(other);
    GameManager* run = GameManager::instance();
    if (!actor || !actor->IsPlayer() || !run) return;
    const auto candidates = run->GetRoomsOfType(types, includeCurrent, !includeUndiscovered);
    if (!candidates.empty()) {
        const auto& pick = candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
        run->EnterRoom({pick.x, pick.y}, false);
        return;
    }
    // With no room of the wanted types, a neighbour serves instead. Hidden rooms and the room the
    // player came from are left out, and if nothing remains the player goes back to that previous
    // room.
    std::vector<engine::Vector2Int> neighbours;
    for (const GameManager::RoomCell& cell : run->GetNeighborCells(engine::Vector2Int(run->curX, run->curY))) {
        if (cell.type == GameSettingLevelTypes::Level::Room::Type::Hidden) continue;
        if (cell.x == run->preX && cell.y == run->preY) continue;
        neighbours.emplace_back(cell.x, cell.y);
    }
    if (neighbours.empty()) {
        run->BackToPrevRoom();
        return;
    }
    run->EnterRoom(neighbours[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(neighbours.size())))],
                   false);
}

// --- cracked ground ---

bool CrackedGround::SkillShouldApply(Monster* target) {
    // Draws anew on every call, so asking twice can give two answers. The base class is asked only
    // when the draw succeeds.
    return engine::Random::Range(0.0f, 1.0f) < 0.5f && Voxel::SkillShouldApply(target) && cracked;
}

bool CrackedGround::ApplySkill(Monster* target) {
    // If the base class refuses, the ground stays cracked and can be tried again.
    if (!Voxel::ApplySkill(target)) return false;
    cracked = false;
    if (engine::GameObject* look = voxel.get()) look->SetActive(true);
    if (engine::GameObject* look = crackedVoxel.get()) look->SetActive(false);
    // With the collider off and cracked false, the cell is spent; nothing in this class restores
    // it.
    if (engine::Collider* own = Collider()) own->SetEnabled(false);
    return true;
}

// --- spike trap ---

float SpikeTrap::Span(float duration) const {
    // A duration of 2 becomes anything from 0.5 to 2.5, drawn anew for each phase, so randomized
    // traps drift apart.
    return randomize ? engine::Random::Range(0.25f * duration, 1.25f * duration) : duration;
}

void SpikeTrap::Start() {
    if (startActive) SetActive();
    else SetInactive();
}

void SpikeTrap::SetActive() {
    isActive = true;
    if (engine::Transform* s = spike.get()) s->gameObject()->SetActive(true);
    // Each of the two methods schedules the other, which keeps the cycle going without an Update.
    // Every call queues one more switch, including calls from elsewhere.
    Invoke("SetInactive", Span(activeDuration));
}

void SpikeTrap::SetInactive() {
    isActive = false;
    if (engine::Transform* s = spike.get()) s->gameObject()->SetActive(false);
    Invoke("SetActive", Span(inactiveDuration));
}

// Invoke finds its target by these strings, so renaming a method means changing both the entry
// here and the Invoke call.
ENGINE_MESSAGES(SpikeTrap, engine::Component, ENGINE_RECEIVER(SpikeTrap, "SetActive", SetActive),
                ENGINE_RECEIVER(SpikeTrap, "SetInactive", SetInactive))

ENGINE_REGISTER_COMPONENT(Spikes)
ENGINE_REGISTER_COMPONENT(Ice)
ENGINE_REGISTER_COMPONENT(Fire)
ENGINE_REGISTER_COMPONENT(SpeedUp)
ENGINE_REGISTER_COMPONENT(Hole)
ENGINE_REGISTER_COMPONENT(RollingStone)
ENGINE_REGISTER_COMPONENT(Portal)
ENGINE_REGISTER_COMPONENT(CrackedGround)
ENGINE_REGISTER_COMPONENT(SpikeTrap)

} // namespace game
