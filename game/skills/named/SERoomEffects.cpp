/*
 * Carries out named effects that rebuild walls, move the source to an entrance, bring out a
 * neutral actor's hostile form or apply random skills. Each works on the current room, the source
 * or the settings, and lists its candidates before drawing one. SEMakeAWish draws from the run's
 * own random sequence, the others that draw use engine::Random. Work that may run later holds refs
 * to actors and checks them again, because an actor can be gone by then.
 */
#include "game/skills/named/SERoomEffects.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/SeededRandom.h"
#include "game/actors/Monster.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/settings/GameSetting.h"
#include "game/settings/LotterySetting.h"
#include "game/skills/EffectContext.h"
#include "game/skills/SkillEffectRegistry.h"

namespace game {

using skills::CurrentRoom;
using skills::PositionOf;
using skills::Run;

bool SEEnemy049GenWall::Apply() {
    Room* room = CurrentRoom();
    if (!room) return false;
    // The old walls, undestroyable ones included, must go first, or this call would also remove
    // the four created next.
    room->DestroyAllWall(true, false);
    room->CreateRandomWalls(VoxelSetting::VoxelType::SpecialWallCreationRealm, 4, true);
    return true;
}

bool SETransport::Apply() {
    Room* room = CurrentRoom();
    MonsterController* source = Source();
    if (!room || !source) return false;
    // Each offset points from the entrance into the room, so the source lands 10 units inside. A
    // left entrance at x -50 gives a target at x -40.
    const std::pair<RoomEntrance*, engine::Vector3> doors[] = {
        {room->leftEntrance.get(), {10.0f, 0.0f, 0.0f}},
        {room->topEntrance.get(), {0.0f, -10.0f, 0.0f}},
        {room->rightEntrance.get(), {-10.0f, 0.0f, 0.0f}},
        {room->downEntrance.get(), {0.0f, 10.0f, 0.0f}}};
    std::vector<engine::Vector3> places;
    for (const auto& [door, inside] : doors)
        if (door) places.push_back(door->transform()->position() + inside);
    // A room without entrances stops here, before the draw would index an empty list.
    if (places.empty()) return false;
    const engine::Vector3 to = places[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(places.size())))];
    return source->Goto(to, true, true, 2.0f);
}

namespace {

// The candidate's hostile form, with the applied skill's first skill as its drop.
void CreateEnemy(const engine::Ref<MonsterController>& who, const engine::Ref<MonsterController>& at,
                 const std::shared_ptr<Settings::SkillSetting>& skill) {
    // The refs are resolved only now because this may run from a callback, after the actor has
    // gone. Without the candidate nothing is summoned.
    MonsterController* candidate = who.get();
    game::Monster* model = candidate ? candidate->Monster() : nullptr;
    if (!model || model->monsterLotterys.harm.empty()) return;
    const auto& harm = model->monsterLotterys.harm;
    // The candidate's type selects the entry, and a type past the end takes the last one: with two
    // entries, type 3 uses index 1.
    const auto index = std::clamp(static_cast<size_t>(candidate->type), size_t{0}, harm.size() - 1);
    const MonsterLotterySetting* original = harm[index].get();
    if (!original) return;
    // The drop is written into a copy, since the original setting is shared and would otherwise
    // keep the change for later summons. Only selectType and selects are carried over; the other
    // fields keep their defaults.
    auto copy = std::make_shared<MonsterLotterySetting>();
    copy->selectType = original->selectType;
    copy->selects = original->selects;
    // Only the first select gets the drop, and without a referenced skill it keeps its original
    // one.
    if (!copy->selects.empty() && skill && skill->reference && !skill->reference->skill.empty())
        copy->selects.front().dropSkill = skill->reference->skill.front();
    auto info = std::make_shared<SummonInfo>(AssetRef<MonsterLotterySetting>(copy));
    // If the source has gone, the enemy appears where the candidate stands.
    candidate->Summon(info, PositionOf(at.get() ? at.get() : candidate), -1);
}

} // namespace

bool SEProvocative::Apply() {
    Room* room = CurrentRoom();
    MonsterController* source = Source();
    if (!room) return false;
    std::vector<MonsterController*> candidates;
    for (MonsterController* actor : room->GetMonsters(MonsterControllerTypes::Stand::Neutral, false))
        if (actor->Monster() && !actor->Monster()->monsterLotterys.harm.empty() && actor->HasSkill())
            candidates.push_back(actor);
    if (candidates.empty()) return false;
    MonsterController* picked = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    const engine::Vector3 toward = PositionOf(source) - PositionOf(picked);
    picked->Face(engine::Vector2(toward.x, toward.y), false, false);
    const engine::Ref<MonsterController> who(picked);
    const engine::Ref<MonsterController> at(source);
    // The callback gets its own shared pointer to the skill and so does not rely on this effect
    // object still existing.
    const std::shared_ptr<Settings::SkillSetting> applied = skill;
    // In battle the enemy is created at once. Otherwise its creation is handed to the bubble as a
    // callback, and true is returned without waiting for it.
    if (source && source->InBattle()) {
        picked->ShowEmoBubble(49, 1.0f, false, nullptr);
        CreateEnemy(who, at, applied);
    } else {
        picked->ShowEmoBubble(49, 3.0f, true, [who, at, applied] { CreateEnemy(who, at, applied); });
    }
    return true;
}

bool SEMakeAWish::Apply() {
    MonsterController* source = Source();
    const auto setting = GameSetting::instance();
    if (!setting) return true;
    std::vector<std::shared_ptr<Settings::SkillSetting>> candidates;
    // Leaves out skills flagged leagcy and the skill that owns this effect, which could otherwise
    // pick itself and start over.
    for (const AssetRef<Settings::SkillSetting>& s : setting->skillMap)
        if (s && !s->leagcy && s.get() != skill.get()) candidates.push_back(s.shared());
    GameManager* run = Run();
    // Applies up to three different skills, since each pick is erased from the list. With only two
    // candidates it stops after two.
    for (int32_t i = 0; i < 3 && !candidates.empty(); ++i) {
        // Without a run the draw is 0, so the first remaining candidate is taken each round.
        const int draw = run ? run->GetCurrentRandom()->Next() : 0;
        const size_t k = static_cast<size_t>(draw) % candidates.size();
        // The shared pointer is copied before the erase, which destroys the list's own element.
        const std::shared_ptr<Settings::SkillSetting> picked = candidates[k];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
        Skill::ApplySkill(picked, source, source, PositionOf(source));
        // Without a source the skills are still applied, but no icons are shown.
        if (!source) continue;
        const auto icon = picked->icon.shared();
        if (i == 0) {
            source->ShowIconTrigger(icon);
        } else {
            const engine::Ref<MonsterController> who(source);
            // Icons are spread out so that they do not all show at once: the first comes
            // immediately, the second after one interval and the third after two. The ref covers a
            // source that disappears in the meantime.
            source->DelayDoThing(static_cast<float>(i) * ShowIconInterval, [who, icon] {
                if (MonsterController* actor = who.get()) actor->ShowIconTrigger(icon);
            });
        }
    }
    return true;
}

GAME_REGISTER_SKILL_EFFECT(SEEnemy049GenWall)
GAME_REGISTER_SKILL_EFFECT(SETransport)
GAME_REGISTER_SKILL_EFFECT(SEProvocative)
GAME_REGISTER_SKILL_EFFECT(SEMakeAWish)

} // namespace game
