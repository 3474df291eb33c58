#include <algorithm>

#include "engine/core/GameObject.h"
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
MonsterController* ControllerOf(const MonsterSlot& s) { return s.monster ? s.monster->Controller() : nullptr; }
// The slot's monster is the one its controller drives now.
bool Fights(const MonsterSlot& s) {
    MonsterController* c = ControllerOf(s);
    return c && c->IsPlayer() && c->Monster() == s.monster.get();
}
Room* Current() {
    GameManager* run = GameManager::instance();
    return run ? run->CurrentRoom() : nullptr;
}
} // namespace

const PlayerController::SlotPredicate PlayerController::All = [](const MonsterSlot&) { return true; };
const PlayerController::SlotPredicate PlayerController::NotEmpty = [](const MonsterSlot& s) {
    return static_cast<bool>(s.monster);
};
// Asked of the slot: its monster is not the one fighting now.
const PlayerController::SlotPredicate PlayerController::NotFight = [](const MonsterSlot& s) { return !Fights(s); };
const PlayerController::SlotPredicate PlayerController::NotEmptyAndNotFight = [](const MonsterSlot& s) {
    return s.monster && !Fights(s);
};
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
    if (const game::Monster* own = monster.get(); own && own->idx == id) return true;
    for (const game::Monster* m : GetMonsters())
        if (m->idx == id) return true;
    return false;
}

std::vector<MonsterSlot*> PlayerController::GetSlots(const SlotPredicate& predicate) const {
    std::vector<MonsterSlot*> out;
    if (!predicate) return out;
    for (const engine::Ref<MonsterSlot>& s : monsters)
        if (s && predicate(*s)) out.push_back(s.get());
    return out;
}

bool PlayerController::CanSwitch() { return CanAct() && !doingShot; }

game::Monster* PlayerController::SwitchFightingMonster(int32_t index, bool keepPos) {
    const auto count = static_cast<int32_t>(monsters.size());
    if (index == fighting || index >= count) return nullptr;
    if (index >= 0 && !(monsters[index] && monsters[index]->monster)) return nullptr;
    MonsterSlot* from = fighting >= 0 ? monsters[fighting].get() : nullptr;
    fighting = index;
    MonsterSlot* to = index >= 0 ? monsters[index].get() : nullptr;
    SwitchMonster(from, to, keepPos);
    return to ? to->monster.get() : nullptr;
}

void PlayerController::SwitchMonster(MonsterSlot* from, MonsterSlot* to, bool keepPos) {
    inSwitch = true;
    Room* room = Current();
    game::Monster* old = from ? from->monster.get() : nullptr;
    game::Monster* next = to ? to->monster.get() : nullptr;
    if (old && next && room) room->ReplaceMonster(old, next);
    Defended(false, false);
    if (next) {
        next->gameObject()->SetActive(true);
        if (room && !room->HasMonster(next)) room->AddMonster(next);
        if (!keepPos) next->transform()->SetPosition(old ? old->transform()->position() : transform()->position());
        if (old && old->rotateObject && next->rotateObject)
            next->rotateObject->transform()->SetLocalRotation(old->rotateObject->transform()->localRotation());
        to->fightingImage = true;
    }
    Monster(next);
    if (!next) {
        monster = nullptr;
        rigidBody = nullptr;
    }
    if (next) {
        const auto& att = GameSetting::instance()->attSetting;
        const GameManager* run = GameManager::instance();
        const bool simulated = run && run->save && run->save->mode == 2;
        const auto& action = next->attackAction();
        attackSpeed.Attribute((simulated ? att.attackSpeed.initH : att.attackSpeed.init) + action.attackSpeed);
        moveSpeed.Attribute((simulated ? att.moveSpeed.initH : att.moveSpeed.init) + action.moveSpeed);
    }
    if (old) {
        old->ResetPose();
        old->InterruptShot(false);
        old->gameObject()->SetActive(false);
        from->fightingImage = false;
    }
    if (rigidBody) {
        ClearForce();
        SetVelocity(engine::Vector2());
    }
    if (next) PutOnFightingModel();
    inSwitch = false;
}

bool PlayerController::Exchange() {
    const int32_t target = GetIdleMonsterIndex();
    if (target < 0 || !CanAct() || doingShot) return false;
    if (battle) Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::WillExchange);
    game::Monster* mon = SwitchFightingMonster(target, false);
    if (!mon) return false;
    ExchangeSucess(mon);
    return true;
}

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

bool PlayerController::JoinTeam(MonsterController* actor) {
    game::Monster* mon = actor && actor != this ? actor->Monster() : nullptr;
    if (!mon || GetMonsterIndex(mon) >= 0 || !InsertMonster(mon, false, false, false)) return false;
    PlayEffect(7, 1.0f);
    return true;
}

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
    engine::Object* arg = mon;
    SendMessage("OnPlayerInsertMonster", arg);
    if (index == fighting) SwitchFightingMonster(-1, false);
    if (slot->monster) {
        if (deleteOld) DeleteMonster(index);
        else DeleteMonster(index, mon->transform()->position(), Stand::Neutral, Type::Default);
    }
    MonsterController* oldLife = mon->Controller();
    if (oldLife && oldLife != this) {
        if (MonsterController* s = oldLife->Summoner()) s->RemoveSummon(mon, true, false);
        oldLife->DetachAllSummons();
    }
    if (Room* room = Current()) room->RemoveMonster(mon);
    if (oldLife && oldLife != this) {
        oldLife->Interrupt(false, false);
        oldLife->RemoveAllBuffs();
        oldLife->SetEnabled(false);
        oldLife->monster = nullptr;
    }
    slot->Monster(mon);
    mon->Controller(this);
    if (engine::Rigidbody* body = mon->GetBody()) {
        body->SetMass(mass.Attribute());
        body->SetDrag(drag.Attribute());
    }
    mon->SetStandFeature(stand);
    mon->SetBulletStand(stand);
    mon->SetTypeFeature(type);
    mon->gameObject()->SetActive(false);
    SwitchFightingMonster(index, keepPos);
    ExchangeSucess(mon);
    for (game::Monster* m : GetMonsters()) m->InterruptShot(true);
    return true;
}

bool PlayerController::DeleteMonster(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(monsters.size()) || !monsters[index] || !monsters[index]->monster)
        return false;
    game::Monster* mon = monsters[index]->monster.get();
    monsters[index]->Monster(nullptr);
    engine::Object* arg = mon;
    SendMessage("OnPlayerDeleteMonster", arg);
    mon->RemoveBullets();
    mon->Remove();
    return true;
}

game::Monster* PlayerController::DeleteMonster(int32_t index, const engine::Vector3& position, Stand s, Type t) {
    if (index < 0 || index >= static_cast<int32_t>(monsters.size()) || !monsters[index] || !monsters[index]->monster)
        return nullptr;
    game::Monster* mon = monsters[index]->monster.get();
    monsters[index]->Monster(nullptr);
    engine::Object* arg = mon;
    SendMessage("OnPlayerDeleteMonster", arg);
    mon->transform()->SetPosition(position);
    mon->gameObject()->SetActive(true);
    MonsterController* own = mon->gameObject()->GetComponent<MonsterController>();
    if (!own || own == this) own = mon->gameObject()->AddComponent<MonsterController>();
    own->SetEnabled(true);
    own->monster = nullptr;
    own->Monster(mon);
    own->SetStand(s, true);
    own->SetType(t, true);
    own->LearnSkill(GameSetting::instance()->specialSkills.join, {}, 0, false, false, false);
    if (Room* room = Current()) room->AddMonster(mon);
    mon->RemoveBullets();
    return mon;
}

game::Monster* PlayerController::MirrorMonsterModel(bool mirUseIdleMonster) {
    if (!mirUseIdleMonster) return monster.get();
    const int32_t idle = GetIdleMonsterIndex();
    return idle >= 0 ? monsters[idle]->monster.get() : nullptr;
}

bool PlayerController::ChangeLeader() {
    const game::Monster::Start* now = monster ? &monster->start : nullptr;
    if (!now || now == leader) return false;
    leader = now;
    CalLevel();
    return true;
}

} // namespace game
