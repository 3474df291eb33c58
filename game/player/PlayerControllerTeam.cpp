/*
 * Runs the player's team of monster slots, where one controller drives the monster in the slot
 * that fighting points to and the others wait inactive. Changes of fighter pass through
 * SwitchFightingMonster, which checks the index, and SwitchMonster, which hands over room place,
 * position, effects and speeds. InsertMonsterTo builds on this: it steps down from the slot if
 * needed, clears it, takes the newcomer from its former controller and then switches to it. Stand,
 * type and body size are pushed to the whole team, since a switch does not apply them again.
 */
#include <algorithm>

#include <string>

#include "engine/bt/BehaviorTree.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Random.h"
#include "engine/io/Instantiate.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "game/projectiles/MainBullet.h"
#include "game/ui/hud/GameUI.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/abilities/Ability.h"
#include "game/dungeon/Room.h"
#include "game/player/MonsterSlot.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

namespace game {

namespace {
// Gives null for an empty slot too, so the predicates below test for a monster and a controller
// with one check.
MonsterController* ControllerOf(const MonsterSlot& s) { return s.monster ? s.monster->Controller() : nullptr; }
// The slot's monster is the one its controller drives now.
bool Fights(const MonsterSlot& s) {
    // Team monsters share the player's controller, so having a player controller is not enough:
    // only the monster that controller currently holds is the fighting one.
    MonsterController* c = ControllerOf(s);
    return c && c->IsPlayer() && c->Monster() == s.monster.get();
}
Room* Current() {
    GameManager* run = GameManager::instance();
    return run ? run->CurrentRoom() : nullptr;
}
} // namespace

const PlayerController::SlotPredicate PlayerController::All = [](const MonsterSlot&) { return true; };
// Looks at the monster alone, so it also accepts one that has no controller, which the predicates
// built on ControllerOf refuse.
const PlayerController::SlotPredicate PlayerController::NotEmpty = [](const MonsterSlot& s) {
    return static_cast<bool>(s.monster);
};
// Asked of the slot: its monster is not the one fighting now.
const PlayerController::SlotPredicate PlayerController::NotFight = [](const MonsterSlot& s) { return !Fights(s); };
// Fights is false for an empty slot, so NotFight accepts empty slots; the extra check here keeps
// them out.
const PlayerController::SlotPredicate PlayerController::NotEmptyAndNotFight = [](const MonsterSlot& s) {
    return s.monster && !Fights(s);
};
// HP belongs to the controller, not to the monster. Slots driven by the same controller therefore
// give the same answer, and the same holds for the skill and alive checks below.
const PlayerController::SlotPredicate PlayerController::NotEmptyAndNotFullHealth = [](const MonsterSlot& s) {
    MonsterController* c = ControllerOf(s);
    return c && c->HP < c->health.Attribute();
};
const PlayerController::SlotPredicate PlayerController::NotEmptyAndSkillUsed = [](const MonsterSlot& s) {
    MonsterController* c = ControllerOf(s);
    return c && c->SkillUsed();
};
const PlayerController::SlotPredicate PlayerController::NotEmptyAndNotAlive = [](const MonsterSlot& s) {
    MonsterController* c = ControllerOf(s);
    return c && !c->Alive();
};
const PlayerController::SlotPredicate PlayerController::NotEmptyAndAlive = [](const MonsterSlot& s) {
    MonsterController* c = ControllerOf(s);
    return c && c->Alive();
};
const PlayerController::SlotPredicate PlayerController::NotEmptyAndNotFullAbility = [](const MonsterSlot& s) {
    MonsterController* c = ControllerOf(s);
    return c && c->LV < static_cast<int32_t>(c->abilities.size());
};
const PlayerController::SlotPredicate PlayerController::NotEmptyAndNotHasSkill = [](const MonsterSlot& s) {
    MonsterController* c = ControllerOf(s);
    return c && !c->HasSkill();
};

int32_t PlayerController::GetTeamMemCount() const {
    return static_cast<int32_t>(std::count_if(monsters.begin(), monsters.end(),
                                              [](const engine::Ref<MonsterSlot>& s) { return s && s->monster; }));
}

// Returns the lowest free slot, or -1 when there is none. A null slot entry does not count as
// free, since nothing could be stored in it.
int32_t PlayerController::GetEmptyMonsterIndex() const {
    for (size_t i = 0; i < monsters.size(); ++i)
        if (monsters[i] && !monsters[i]->monster) return static_cast<int32_t>(i);
    return -1;
}

int32_t PlayerController::GetMonsterIndex(const game::Monster* mon) const {
    for (size_t i = 0; i < monsters.size(); ++i)
        if (mon && monsters[i] && monsters[i]->monster.get() == mon) return static_cast<int32_t>(i);
    return -1;
}

// Steps to the next index and wraps at the number of monsters, not of slots: with two monsters,
// fighting 0 gives 1, and fighting 1 gives 2 - 2 = 0. This relies on the filled slots coming
// first. It gives -1 with fewer than two monsters or when none is fighting.
int32_t PlayerController::GetIdleMonsterIndex() const {
    const int32_t count = GetTeamMemCount();
    if (count < 2 || fighting < 0) return -1;
    const int32_t next = fighting + 1;
    return next >= count ? next - count : next;
}

std::vector<game::Monster*> PlayerController::GetMonsters() const {
    std::vector<game::Monster*> out;
    for (const engine::Ref<MonsterSlot>& s : monsters)
        if (s && s->monster) out.push_back(s->monster.get());
    return out;
}

bool PlayerController::HasMonster(int32_t id) const {
    // The driven monster is asked first, as it need not sit in a slot.
    if (const game::Monster* own = monster.get(); own && own->idx == id) return true;
    for (const game::Monster* m : GetMonsters())
        if (m->idx == id) return true;
    return false;
}

std::vector<MonsterSlot*> PlayerController::GetSlots(const SlotPredicate& predicate) const {
    std::vector<MonsterSlot*> out;
    // Calling an empty std::function would throw, so no predicate means no slots.
    if (!predicate) return out;
    for (const engine::Ref<MonsterSlot>& s : monsters)
        if (s && predicate(*s)) out.push_back(s.get());
    return out;
}

bool PlayerController::CanSwitch() { return CanAct() && !doingShot; }

// An index of -1 is valid and means that nobody fights. Null comes back for that case as well as
// for a refused switch, so callers that need to tell them apart must check fighting.
game::Monster* PlayerController::SwitchFightingMonster(int32_t index, bool keepPos) {
    const auto count = static_cast<int32_t>(monsters.size());
    if (index == fighting || index >= count) return nullptr;
    if (index >= 0 && !(monsters[index] && monsters[index]->monster)) return nullptr;
    MonsterSlot* from = fighting >= 0 ? monsters[fighting].get() : nullptr;
    // Updated before SwitchMonster, so whatever that call sets off already sees the new index.
    fighting = index;
    MonsterSlot* to = index >= 0 ? monsters[index].get() : nullptr;
    SwitchMonster(from, to, keepPos);
    return to ? to->monster.get() : nullptr;
}

// Either side may be null: no from when nobody was fighting, no to when stepping down. inSwitch is
// true for the whole handover, and the order matters because the new monster copies from the old
// one before the old one is shut off.
void PlayerController::SwitchMonster(MonsterSlot* from, MonsterSlot* to, bool keepPos) {
    inSwitch = true;
    Room* room = Current();
    game::Monster* old = from ? from->monster.get() : nullptr;
    game::Monster* next = to ? to->monster.get() : nullptr;
    // Only for a true swap within a room. When there is no old monster, the AddMonster call below
    // enters the new one.
    if (old && next && room) room->ReplaceMonster(old, next);
    Defended(false, false);
    Monster(next);
    // With nobody to drive, the refs to the former body are dropped, which also makes the force
    // and velocity step below skip itself.
    if (!next) {
        monster = nullptr;
        rigidBody = nullptr;
    }
    // The blocker must not stay attached to the outgoing monster, which the caller may be about to
    // delete, so without a successor it returns to the player's own object.
    if (engine::GameObject* b = blocker.get())
        b->transform()->SetParent(next ? next->transform() : transform(), false);
    if (next) {
        if (room && !room->HasMonster(next)) room->AddMonster(next);
        // Without an old monster the place comes from the player's own transform.
        if (!keepPos) next->transform()->SetPosition(old ? old->transform()->position() : transform()->position());
        if (old && old->rotateObject && next->rotateObject)
            next->rotateObject->transform()->SetLocalRotation(old->rotateObject->transform()->localRotation());
        next->gameObject()->SetActive(true);
        to->ShowFighting(true);
        const auto& att = GameSetting::instance()->attSetting;
        const GameManager* run = GameManager::instance();
        // Mode 2 takes its base speeds from the initH values. Each speed is that base plus the
        // monster's own attack action, so a base of 5 and an action of 1 give 6. The sum is built
        // from the settings, so nothing of the outgoing monster's share is carried along.
        const bool simulated = run && run->save && run->save->mode == 2;
        const auto& action = next->attackAction();
        attackSpeed.Attribute((simulated ? att.attackSpeed.initH : att.attackSpeed.init) + action.attackSpeed);
        moveSpeed.Attribute((simulated ? att.moveSpeed.initH : att.moveSpeed.init) + action.moveSpeed);
        // Done while the old monster is still active; it is switched off just below.
        if (old) old->MoveAllEffectsTo(next);
    }
    if (old) {
        old->ResetPose();
        old->InterruptShot(false);
        old->gameObject()->SetActive(false);
        from->ShowFighting(false);
    }
    // The body is the new monster's by now, and it should not start out with force or speed left
    // from earlier.
    if (rigidBody) {
        ClearForce();
        SetVelocity(engine::Vector2());
    }
    if (next) PutOnFightingModel();
    inSwitch = false;
}

// Refuses without side effects when there is no idle monster or the player is busy. WillExchange
// passives run only in battle and before the switch, with the outgoing monster still driven;
// OnExchange passives follow once the switch has succeeded.
bool PlayerController::Exchange() {
    const int32_t target = GetIdleMonsterIndex();
    if (target < 0 || !CanAct() || doingShot) return false;
    if (battle) Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::WillExchange);
    game::Monster* mon = SwitchFightingMonster(target, false);
    if (!mon) return false;
    ExchangeSucess(mon);
    return true;
}

// Shared ending of Exchange and InsertMonsterTo, so adding a monster also counts as an exchange
// and sets off the OnExchange passives.
void PlayerController::ExchangeSucess(game::Monster* mon) {
    Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnExchange);
    InvokeGuideTrigger(GuideTrigger::ExchangeMonster);
    ++exchanges;
    if (mon) {
        mon->Roar();
        if (GameManager* run = GameManager::instance()) run->PlayEffect("Exchange", mon->transform()->position());
    }
    SendMessage("OnPlayerExchange");
    BeAtk();
}

// Chooses among the filled slots other than the fighting one. When none is left the run ends as
// lost and null is returned.
game::Monster* PlayerController::SwitchRandomValidFightingMonster() {
    std::vector<int32_t> candidates;
    for (size_t i = 0; i < monsters.size(); ++i)
        if (static_cast<int32_t>(i) != fighting && monsters[i] && monsters[i]->monster)
            candidates.push_back(static_cast<int32_t>(i));
    if (candidates.empty()) {
        gameObject()->SetActive(false);
        if (game::Monster* m = monster.get()) m->DestroyHeadBar();
        if (GameManager* run = GameManager::instance()) run->GameOver(false);
        return nullptr;
    }
    // The pick is used directly as an index, so this depends on Range leaving out its upper bound.
    const auto pick = engine::Random::Range(0, static_cast<int>(candidates.size()));
    return SwitchFightingMonster(candidates[static_cast<size_t>(pick)], false);
}

void PlayerController::JoinInteractTarget(int32_t) {
    // The monster is read before the interact target is cleared, since it can only be reached
    // through that target.
    MonsterController* target = interactTarget.get();
    game::Monster* mon = target ? target->Monster() : nullptr;
    SetInteractTarget(nullptr);
    if (mon) InsertMonster(mon, false, false, false);
    if (GameUI* ui = GameUI::instance()) ui->Dirty();
}

// Turns away the player itself and monsters already on the team, so one monster cannot fill two
// slots. The effect plays only after a successful insert.
bool PlayerController::JoinTeam(MonsterController* actor) {
    game::Monster* mon = actor && actor != this ? actor->Monster() : nullptr;
    if (!mon || GetMonsterIndex(mon) >= 0 || !InsertMonster(mon, false, false, false)) return false;
    PlayEffect(7, 1.0f);
    return true;
}

// A team of fewer than two takes a free slot; a full one gives up the fighting monster's place. If
// either index is -1, InsertMonsterTo refuses it.
bool PlayerController::InsertMonster(game::Monster* mon, bool force, bool keepPos, bool deleteOld) {
    const int32_t index = GetTeamMemCount() < 2 ? GetEmptyMonsterIndex() : fighting;
    return InsertMonsterTo(index, mon, force, keepPos, deleteOld);
}

bool PlayerController::ReplaceFightingMonster(game::Monster* mon, bool force, bool keepPos, bool deleteOld) {
    return InsertMonsterTo(fighting, mon, force, keepPos, deleteOld);
}

bool PlayerController::InsertMonsterTo(int32_t index, game::Monster* mon, bool, bool keepPos, bool deleteOld) {
    if (!mon || index < 0 || index >= static_cast<int32_t>(monsters.size()) || !monsters[index]) return false;
    MonsterSlot* slot = monsters[index].get();
    OnPlayerInsertMonsterArgs inserted{engine::Ref<game::Monster>(mon)};
    // Sent before anything changes, so listeners still find the old team.
    SendMessage("OnPlayerInsertMonster", inserted);
    // Stepping down first is needed for the switch at the end: SwitchFightingMonster returns early
    // when the index is already the fighting one, and the newcomer would never be activated.
    if (index == fighting) SwitchFightingMonster(-1, false);
    // The former occupant is either removed for good or set down as a neutral where the newcomer
    // stood. Only when it is set down do its effects and its lasting surrounding shots pass to the
    // newcomer.
    if (slot->monster) {
        if (deleteOld) {
            DeleteMonster(index);
        } else if (game::Monster* released =
                       DeleteMonster(index, mon->transform()->position(), Stand::Neutral, Type::Default)) {
            released->MoveAllEffectsTo(mon);
            RebindSurroundBullets(mon);
        }
    }
    // Ties to the former controller are cut before the slot takes the monster: it leaves its
    // summoner's list, its own summons are detached, and buffs and behavior are stopped. The
    // controller then lets go of the monster, so that two controllers do not hold it.
    MonsterController* oldLife = mon->Controller();
    if (oldLife && oldLife != this) {
        if (MonsterController* s = oldLife->Summoner()) s->RemoveSummon(mon, true, false);
        oldLife->DetachAllSummons();
    }
    // Taken out of the room here; SwitchMonster adds it again as the fighter.
    if (Room* room = Current()) room->RemoveMonster(mon);
    if (oldLife && oldLife != this) {
        oldLife->Interrupt(false, false);
        oldLife->RemoveAllBuffs();
        oldLife->KillAllSummons();
        if (engine::bt::BehaviorTree* tree = oldLife->behavior.get()) tree->DisableBehavior();
        oldLife->SetEnabled(false);
        oldLife->monster = nullptr;
    }
    // The slot must be filled before the switch below, which refuses an empty one.
    slot->Monster(mon);
    mon->Controller(this);
    mon->ignoreBullet.Attribute(false);
    mon->persist.Attribute(false);
    // The body takes over the player's mass and drag, so movement follows the player's attributes
    // and not those of the former life.
    if (engine::Rigidbody* body = mon->GetBody()) {
        body->SetMass(mass.Attribute());
        body->SetDrag(drag.Attribute());
    }
    mon->mainBullet(nullptr);
    CreateHeadRendererForMonster(slot, mon, index);
    mon->SetStandFeature(stand);
    mon->SetBulletStand(stand);
    mon->SetTypeFeature(type);
    mon->SetMonBase(false, 0);
    // Stays inactive until SwitchMonster places it and turns it on.
    mon->gameObject()->SetActive(false);
    SwitchFightingMonster(index, keepPos);
    ExchangeSucess(mon);
    for (game::Monster* m : GetMonsters()) m->InterruptShot(true);
    OnMonsterChanges();
    return true;
}

// Removes the monster for good. The slot is emptied before the message, so listeners count the
// team without it, while the arguments still refer to the monster.
bool PlayerController::DeleteMonster(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(monsters.size()) || !monsters[index] || !monsters[index]->monster)
        return false;
    game::Monster* mon = monsters[index]->monster.get();
    monsters[index]->Monster(nullptr);
    OnPlayerDeleteMonsterArgs deleted{engine::Ref<game::Monster>(mon)};
    SendMessage("OnPlayerDeleteMonster", deleted);
    mon->RemoveBullets();
    mon->Remove();
    return true;
}

// Releases the monster into the world instead of removing it, and returns it so the caller can
// move effects off it.
game::Monster* PlayerController::DeleteMonster(int32_t index, const engine::Vector3& position, Stand s, Type t) {
    if (index < 0 || index >= static_cast<int32_t>(monsters.size()) || !monsters[index] || !monsters[index]->monster)
        return nullptr;
    game::Monster* mon = monsters[index]->monster.get();
    monsters[index]->Monster(nullptr);
    OnPlayerDeleteMonsterArgs deleted{engine::Ref<game::Monster>(mon)};
    SendMessage("OnPlayerDeleteMonster", deleted);
    mon->transform()->SetPosition(position);
    mon->gameObject()->SetActive(true);
    // Reuses the controller that InsertMonsterTo disabled, if the object still has one. The
    // player's own controller must not be used here, or the released monster would remain under
    // the player.
    MonsterController* own = mon->gameObject()->GetComponent<MonsterController>();
    if (!own || own == this) own = mon->gameObject()->AddComponent<MonsterController>();
    own->SetEnabled(true);
    own->monster = nullptr;
    own->Monster(mon);
    own->SetStand(s, true);
    own->SetType(t, true);
    own->LearnSkill(GameSetting::instance()->specialSkills.join, {}, 0, false, false, false);
    Room* room = Current();
    // Between rooms, the room at the run's source point takes the monster; if that is missing too,
    // it belongs to no room.
    if (GameManager* run = GameManager::instance(); !room && run)
        room = run->RoomAt(run->sourcePoint.x, run->sourcePoint.y);
    if (room) room->AddMonster(mon);
    mon->CreateHeadBar(false);
    mon->UpdateHeadBar(false);
    mon->RemoveBullets();
    mon->PlayEffectOnWorld("Appear");
    return mon;
}

game::Monster* PlayerController::MirrorMonsterModel(bool mirUseIdleMonster) {
    if (!mirUseIdleMonster) return monster.get();
    const int32_t idle = GetIdleMonsterIndex();
    return idle >= 0 ? monsters[idle]->monster.get() : nullptr;
}

// Setting the same value does nothing unless forced. Idle monsters are updated too, because
// SwitchMonster does not set the stand when they come in. The target chosen under the old stand is
// dropped.
void PlayerController::SetStand(Stand value, bool force) {
    if (value == stand && !force) return;
    stand = value;
    NoteStandChange();
    ClearTarget();
    for (game::Monster* m : GetMonsters()) {
        m->SetStandFeature(value);
        m->SetBulletStand(value);
    }
}

void PlayerController::SetType(Type value, bool force) {
    if (value == type && !force) return;
    type = value;
    // Runs after type is stored, so the attributes are worked out with the new type in place.
    ApplyAttribute();
    for (game::Monster* m : GetMonsters()) m->SetTypeFeature(value);
}

void PlayerController::OnBodySizeChanges(float, float) {
    for (game::Monster* m : GetMonsters()) m->SetBodySize();
    game::Monster* model = monster.get();
    engine::GameObject* b = blocker.get();
    if (!model || !b) return;
    // The blocker is detached, set to scale 1 and attached again, so its local scale starts clean
    // under the resized model.
    b->transform()->SetParent(nullptr, false);
    b->transform()->SetLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f));
    b->transform()->SetParent(model->transform(), false);
}

// Entry 0 of a pool is the template and keeps its owner; the shots after it get the new one. Only
// pools whose template exists forever are touched, as those shots stay around when the monster
// changes.
void PlayerController::RebindSurroundBullets(game::Monster* mon) {
    for (auto& [id, pool] : mirrorBullets) {
        MainBullet* shotTemplate = pool.empty() ? nullptr : pool.front().get();
        if (!shotTemplate || !shotTemplate->existForever) continue;
        for (size_t i = 1; i < pool.size(); ++i)
            if (MainBullet* shot = pool[i].get()) {
                shot->src = mon;
                shot->mon = mon;
            }
    }
}

void PlayerController::RemoveBullets() {
    for (game::Monster* m : GetMonsters()) m->RemoveBullets();
}

// Records the task once two purple monsters are on the team. The value is merged with OVERRIDE, so
// later calls with the same team set 1 again and do not add up.
void PlayerController::OnMonsterChanges() {
    int32_t purple = 0;
    for (const game::Monster* m : GetMonsters())
        if (m->start.rarity == game::Monster::Start::Rarity::Purple) ++purple;
    if (purple > 1)
        if (GameManager* run = GameManager::instance())
            run->RecordTaskData("DoublePurpleFightingMonster", 1, DataManagerTypes::RecordMergeType::OVERRIDE, 0, true);
}

// Builds the portrait for slot pos: a clone of the monster with its camera and light, on a layer
// named after the position. The separate layers keep one slot's camera from drawing another slot's
// clone. A monster without a headRenderer gets the clone only.
void PlayerController::CreateHeadRendererForMonster(MonsterSlot* slot, game::Monster* mon, int32_t pos) {
    if (!slot || !mon || pos < 0 || pos >= static_cast<int32_t>(showRoom.size())) return;
    const int layer = engine::LayerMask::NameToLayer("Head Renderer " + std::to_string(pos));
    ShowRoom& stage = showRoom[static_cast<size_t>(pos)];
    // The former clone is destroyed first, so a slot that changes monsters does not pile up heads
    // on its stage.
    if (engine::GameObject* old = stage.head.get()) engine::Destroy(old);
    engine::Transform* anchor = stage.pos ? stage.pos->transform() : nullptr;
    engine::GameObject* head = engine::Instantiate(mon->gameObject(), anchor, false);
    head->transform()->SetLocalPosition(engine::Vector3());
    if (layer >= 0) head->layer = layer;
    stage.head = head;
    engine::GameObject* rigTemplate = mon->headRenderer.get();
    if (!rigTemplate) return;
    engine::GameObject* rig = engine::Instantiate(rigTemplate, head->transform(), false);
    rig->transform()->SetLocalPosition(rigTemplate->transform()->localPosition());
    rig->transform()->SetLocalRotation(rigTemplate->transform()->localRotation());
    rig->transform()->SetLocalScale(rigTemplate->transform()->localScale());
    if (layer >= 0) {
        rig->layer = layer;
        for (int i = 0; i < rig->transform()->childCount(); ++i) rig->transform()->GetChild(i)->gameObject()->layer = layer;
    }
    // One bit for the slot's layer: layer 9 gives 1 << 9 = 512. If the layer name is unknown the
    // mask is 0, and the camera and light then reach no layer at all.
    const int mask = layer >= 0 ? 1 << layer : 0;
    if (engine::Camera* cam = rig->GetComponentInChildren<engine::Camera>()) {
        engine::RawImage* picture = slot->headRenderer.get();
        // The camera draws into the slot's picture only if that holds a render texture; otherwise
        // its target is left alone.
        if (auto target = picture ? std::dynamic_pointer_cast<engine::RenderTexture>(picture->textureShared()) : nullptr)
            cam->SetTargetTexture(std::move(target));
        cam->SetCullingMask(mask);
        stage.camera = cam;
    }
    if (engine::Light* light = rig->GetComponentInChildren<engine::Light>()) {
        light->SetCullingMask(mask);
        stage.light = light;
    }
}

// Compares the address of the start record, not its contents, so two monsters with equal records
// still count as a change. The level is worked out again only on a real change, and the result
// tells the caller whether there was one.
bool PlayerController::ChangeLeader() {
    const game::Monster::Start* now = monster ? &monster->start : nullptr;
    if (!now || now == leader) return false;
    leader = now;
    CalLevel();
    return true;
}

} // namespace game
