/*
 * Adds hidden monsters and drops to the terrain cell. A wall draws its monster through Lottery,
 * keeps it inactive through HideMonster and lets it out through DropHiddenMonster, which Remove
 * calls when the wall breaks; hiddenMonster is the state that links these steps. One derived wall
 * also shows a still copy of what it hides. The creation-realm wall runs a timer from the moment
 * it is enabled, and whether the time has run out decides how its monster comes out.
 */
#include "game/dungeon/Wall.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Localization.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/Room.h"
#include "game/run/AudioManager.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/settings/LotterySetting.h"

namespace game {

const int Wall::blinkHash = engine::Animator::StringToHash("blink");

// DropHiddenMonster clears the reference, so a monster already let out outlives its wall.
void Wall::OnDestroy() {
    // A monster still hidden goes with its wall.
    if (Monster* hidden = hiddenMonster.get()) hidden->Remove();
}

bool Wall::RollDrop(const std::vector<Drop>& drops, const std::string& counter, const engine::Vector3& at, Room* room,
                    Monster** placed) {
    GameManager* run = GameManager::instance();
    const int32_t n = run ? run->GetDropsCount(counter) : 0;
    // The counter is also the index into the table: once it reaches the end nothing more drops. A
    // probability of 250 wins on rolls 0 to 249 out of 0 to 999. A lost roll leaves the counter
    // alone, so the next roll tries the same entry.
    if (n >= static_cast<int32_t>(drops.size()) ||
        engine::Random::Range(0, 1000) >= drops[static_cast<std::size_t>(n)].probability)
        return false;
    Monster* m = MonsterGenerator::GenerateMonster(drops[static_cast<std::size_t>(n)].lottery.shared(), 0, 0, nullptr,
                                                   false, true);
    if (m && room) {
        m->transform()->SetPosition(engine::Vector3(at.x, at.y, 0.0f));
        room->AddMonster(m);
        // Counted only once the monster is in the room, so a won roll that places nothing does not
        // use up the entry.
        if (run) run->CountDrops(counter);
        if (placed) *placed = m;
    } else if (m) {
        // No room to put it in: nothing may stand about unowned.
        m->Remove();
    }
    // True means the roll was won, not that a monster stands in the room; a caller who needs the
    // monster must look at placed.
    return true;
}

// The order matters. Voxel::Remove leaves an active wall alive until the end of the frame, so the
// room can still take it off its list, and the hidden monster must be let out before OnDestroy
// would remove it.
void Wall::Remove(Room* room) {
    RollDrop(drops, "WallSkillDrop", transform()->position(), room);
    Voxel::Remove(room);
    if (room) room->RemoveWall(this);
    DropHiddenMonster(room);
}

void Wall::Lottery() {
    if (!lottery || lotteryed) return;
    // Set before the draw, so a draw that yields no monster is not repeated.
    lotteryed = true;
    GameManager* run = GameManager::instance();
    Monster* m = MonsterGenerator::GenerateMonster(lottery.shared(), run ? run->save->totalFloor : 0,
                                                   run ? run->save->level : 0, nullptr, false, true);
    if (m) HideMonster(m);
}

void Wall::HideMonster(Monster* monster) {
    if (!monster) return;
    // Hiding the monster that is already hidden changes nothing.
    if (hiddenMonster) {
        // One monster per wall: a second one would stand about unowned.
        if (hiddenMonster.get() != monster) monster->Remove();
        return;
    }
    hiddenMonster = monster;
    // Moved while hidden, so that it appears where the wall stood.
    monster->transform()->SetPosition(transform()->position());
    monster->gameObject()->SetActive(false);
}

void Wall::DropHiddenMonster(Room* room) {
    Monster* monster = hiddenMonster.get();
    if (!monster) return;
    monster->gameObject()->SetActive(true);
    if (room) room->AddMonster(monster);
    // The stand is read at this point, so a caller that wants to change it must do so first.
    // OnBreakBeforeInfection relies on this: its monster is already on Help and does not get
    // "Harder".
    if (MonsterController* actor = monster->Controller(); actor && actor->stand == MonsterController::Stand::Harm)
        actor->SetVariableToBehavior("Harder", engine::bt::BoxedValue(true));
    // Without this OnDestroy would remove the monster that has just been let out.
    hiddenMonster = nullptr;
}

void Wall::UpdateEyes() {
    engine::Animator* a = animator.get();
    if (!a) return;
    // Starts as false and is written on every call that has an animator, so the eyes stop blinking
    // once the monster is gone or the player loses the ability.
    bool blink = false;
    Monster* hidden = hiddenMonster.get();
    if (MonsterController* actor = hidden ? hidden->Controller() : nullptr) {
        GameManager* run = GameManager::instance();
        MonsterController* player = run ? run->player.get() : nullptr;
        const bool harm = player && player->HasAbilityTag("ShowHarmWallHidden", false);
        const bool neutral = player && player->HasAbilityTag("ShowNeutralWallHidden", false);
        const auto& icons = GameSetting::instance()->specialIcons;
        // The two stands need different ability tags; a monster with another stand never makes the
        // wall blink.
        if (actor->stand == MonsterController::Stand::Neutral) {
            if (neutral && hiddenSprite) hiddenSprite->SetSprite(icons.neutralEye.shared());
            blink = neutral;
        } else if (actor->stand == MonsterController::Stand::Harm) {
            if (harm && hiddenSprite) hiddenSprite->SetSprite(icons.harmEye.shared());
            blink = harm;
        }
    }
    a->SetBool(blinkHash, blink);
}

// --- the wall with a view ---

void WallWithMonster::HideMonster(Monster* monster) {
    Wall::HideMonster(monster);
    // An existing view is kept, so repeated calls do not pile up copies.
    if (view || !monster) return;
    const auto& map = GameSetting::instance()->monsterMap;
    // The index is one-based: 1 picks the first entry of the map. An index of 0, one past the end
    // or an empty entry leaves the wall without a view.
    const int32_t k = monster->idx - 1;
    if (k < 0 || k >= static_cast<int32_t>(map.size()) || !map[static_cast<std::size_t>(k)]) return;
    engine::GameObject* made = engine::Instantiate(*map[static_cast<std::size_t>(k)]);
    Monster* copy = made ? made->GetComponent<Monster>() : nullptr;
    if (!copy) {
        // An object without a Monster component is of no use as a view and must not be left in the
        // scene.
        if (made) engine::Destroy(made);
        return;
    }
    view = copy;
    engine::Transform* t = made->transform();
    if (engine::Transform* root = monsterRoot.get()) {
        t->SetParent(root, false);
        t->SetLocalPosition(engine::Vector3());
    } else {
        // Without a root the copy hangs on the wall itself and gets its offset, size and tilt
        // here; under a root only its position is reset.
        t->SetParent(transform(), false);
        t->SetLocalPosition(engine::Vector3(0.0f, -3.5f, -5.5f));
        t->SetLocalScale(engine::Vector3(0.35f, 0.35f, 0.35f));
        t->SetLocalRotation(engine::Quaternion::Euler(225.0f, 0.0f, 0.0f));
    }
    // A picture only: it neither moves, nor shows its rank, nor collides.
    if (engine::Animator* a = copy->animator.get()) a->SetEnabled(false);
    if (engine::SpriteRenderer* base = copy->baseRenderer.get()) base->SetEnabled(false);
    if (engine::Renderer* body = copy->model.get())
        if (engine::Material* m = body->material()) m->SetFloat("_OutlineWidth", 0.0f);
    if (engine::Rigidbody* body = copy->body.get()) body->SetDetectCollisions(false);
}

// --- the creation-realm wall ---

bool SpecialWallCreationRealm::InfectionComplete() const { return engine::Time::time() >= startTime + infectionTime; }

// Enabling the wall again starts the full time anew.
void SpecialWallCreationRealm::OnEnable() { startTime = engine::Time::time(); }

// Runs from green at 0 to red at 1; halfway, at 0.5, red and green are both 0.5.
void SpecialWallCreationRealm::Tint(float t) {
    const engine::Color from(0.0f, 1.0f, 0.0f, 1.0f), to(1.0f, 0.0f, 0.0f, 1.0f);
    const engine::Color c = engine::Color::Lerp(from, to, t);
    for (const auto& ps : particleEffects)
        if (ps) ps->main.startColor = c;
}

void SpecialWallCreationRealm::Update() {
    // A start time of 0 means that no timer is running.
    if (startTime <= 0.0f) {
        Tint(0.0f);
        return;
    }
    if (engine::Time::time() >= startTime + infectionTime) {
        GameManager* run = GameManager::instance();
        // The player is named as source because DamageShouldApply refuses anyone else. For a cell
        // of quality 0 the largest float empties any hp, and the break runs through Remove into
        // DropHiddenMonster within this call, which then finds the time run out.
        DamageWeak(3.4028235e38f, run ? run->player.get() : nullptr);
        startTime = 0.0f;
        Tint(1.0f);
        return;
    }
    // The share of the time gone by: 1.5 seconds of 6 give 0.25. A zero infectionTime never gets
    // here, since the branch above has already returned.
    Tint((engine::Time::time() - startTime) / infectionTime);
}

// Hits without a source are refused too.
bool SpecialWallCreationRealm::DamageShouldApply(bool, MonsterController* source) {
    return source && source->IsPlayer();
}

void SpecialWallCreationRealm::DropHiddenMonster(Room* room) {
    GameManager* run = GameManager::instance();
    const MonsterController* player = run ? run->player.get() : nullptr;
    // Without a player in battle the monster stays hidden, and OnDestroy removes it along with the
    // wall.
    if (!player || !player->battle) return;
    if (engine::Time::time() >= startTime + infectionTime) OnBreakAfterInfection(room);
    else OnBreakBeforeInfection(room);
}

void SpecialWallCreationRealm::OnBreakBeforeInfection(Room* room) {
    Monster* hidden = hiddenMonster.get();
    if (MonsterController* actor = hidden ? hidden->Controller() : nullptr) {
        // Must come before Wall::DropHiddenMonster, which reads the stand to decide on "Harder".
        actor->SetStand(MonsterController::Stand::Help, false);
        if (actor->damageMultiplier) actor->damageMultiplier->Attribute(1.2f);
        actor->rooms = 1;
        // No lines authored: the rescued monster says nothing.
        const auto& language = engine::Localization::Instance();
        if (!openTalks.empty())
            actor->openTalk = language.Get(openTalks[static_cast<std::size_t>(
                engine::Random::Range(0, static_cast<int>(openTalks.size())))]);
        // Drawn separately from the opening line, so the two lists need not match in length or
        // order.
        if (!closeTalks.empty())
            actor->closeTalk = language.Get(closeTalks[static_cast<std::size_t>(
                engine::Random::Range(0, static_cast<int>(closeTalks.size())))]);
        hidden->ignoreBullet.Attribute(true);
        if (room) {
            const auto bosses = room->FindMonster([](Monster* m) {
                const MonsterController* c = m->Controller();
                return c && c->type == MonsterController::Type::Boss && c->stand == MonsterController::Stand::Harm;
            });
            // The first hostile boss found becomes the target; without one, or without a room, no
            // target is set here.
            if (!bosses.empty()) actor->SetTarget(bosses.front()->Controller(), false);
        }
        if (rescueClip)
            if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(rescueClip.shared(), 1.0f, 1.0f);
    }
    // The call names Wall because a plain virtual call would come back to this class's override
    // and never end.
    Wall::DropHiddenMonster(room);
}

void SpecialWallCreationRealm::OnBreakAfterInfection(Room* room) {
    Monster* hidden = hiddenMonster.get();
    // The stand stays as it was drawn, so a monster of stand Harm also gets "Harder" from the call
    // at the end.
    if (MonsterController* actor = hidden ? hidden->Controller() : nullptr) {
        actor->duration = 6.0f;
        if (actor->healthMultiplier) actor->healthMultiplier->Attribute(3.0f);
        if (actor->damageMultiplier) actor->damageMultiplier->Attribute(1.0f);
        if (infectionClip)
            if (AudioManager* audio = AudioManager::instance())
                audio->PlayUIEffect(infectionClip.shared(), 1.0f, 1.0f);
    }
    Wall::DropHiddenMonster(room);
}

ENGINE_REGISTER_COMPONENT(Wall)
ENGINE_REGISTER_COMPONENT(WallWithMonster)
ENGINE_REGISTER_COMPONENT(SpecialWallCreationRealm)

} // namespace game
