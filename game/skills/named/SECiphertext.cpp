/*
 * Carries out the riddle skills, which are found by class name through the registrations at the
 * end. Every Apply returns true, even when the target, room or settings it needs are missing, so
 * the result does not tell whether anything happened. Several of them act only when the target is
 * the player itself and ignore other targets. The rest work on whichever target they get or on the
 * neutral actors of the current room.
 */
#include "game/skills/named/SECiphertext.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/SeededRandom.h"
#include "game/actors/Monster.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/Room.h"
#include "game/settings/GameSetting.h"
#include "game/skills/EffectContext.h"
#include "game/skills/SkillEffectRegistry.h"

namespace game {

using skills::CurrentRoom;
using skills::Player;
using skills::PositionOf;
using skills::Run;

bool SECiphertext004::Apply() {
    PlayerController* player = Player();
    if (player && Target() == player) player->StealCoin(player->coin / 2);
    return true;
}

bool SECiphertext006::Apply() {
    MonsterController* target = Target();
    if (!target) return true;
    // The attack is sized from both bullet counts, so it must come before the two calls that empty
    // them. With 12 stored and 3 in the list, it gets 15.
    target->InstantAttack(target->storedBullets + static_cast<int32_t>(target->bullets.size()), PositionOf(target));
    target->ClearStoreBullet();
    target->DropAllBullets();
    return true;
}

bool SECiphertext008::Apply() {
    MonsterController* target = Target();
    const auto setting = GameSetting::instance();
    if (!target || !setting) return true;
    // No skills to pick from: nothing is picked (never a modulo by zero).
    if (setting->skillMap.empty()) {
        engine::Log::Error("no skill to pick");
        return true;
    }
    GameManager* run = Run();
    // The draw comes from the run's own random sequence; without a run it is 0 and picks the first
    // skill. Casting to size_t before the modulo keeps the index in range even for a negative
    // draw.
    const int draw = run ? run->GetCurrentRandom()->Next() : 0;
    const auto& picked = setting->skillMap[static_cast<size_t>(draw) % setting->skillMap.size()];
    Skill::ApplySkill(picked, target, target, PositionOf(target));
    if (picked) target->ShowIconTrigger(picked->icon.shared());
    return true;
}

bool SECiphertext009::Apply() {
    PlayerController* player = Player();
    if (!player || Target() != player) return true;
    // The carriers are held as refs because one carrier's skill may remove another before its
    // turn. The player is added last and so acts after its summons.
    std::vector<engine::Ref<MonsterController>> carriers;
    for (MonsterController* summon : player->GetChildSummons())
        if (summon->HasSkill()) carriers.emplace_back(summon);
    carriers.emplace_back(player);
    for (const engine::Ref<MonsterController>& ref : carriers) {
        MonsterController* carrier = ref.get();
        // The source is left out, so the actor behind this effect is not made to use its skill
        // again.
        if (!carrier || carrier == Source()) continue;
        carrier->ChargeSkill(std::numeric_limits<int32_t>::max(), true);
        carrier->UseSkill(player, true);
    }
    return true;
}

bool SECiphertext010::Apply() {
    PlayerController* player = Player();
    if (!player || Target() != player || !skill || !skill->reference || skill->reference->mon.empty()) return true;
    // The count is read once, so the summons cannot change the number of rounds. Each bomb held
    // gives one summon, and this code spends no bombs.
    const int32_t bombs = player->BombCount();
    for (int32_t i = 0; i < bombs; ++i) {
        auto info = std::make_shared<SummonInfo>(skill->reference->mon.front());
        info->distance = -1.0f;
        player->Summon(info, PositionOf(player), -1);
    }
    return true;
}

bool SECiphertext012::Apply() {
    PlayerController* player = Player();
    if (!player || Target() != player) return true;
    // Half the bombs, rounded up: 5 gives 3, 1 gives 1 and 0 gives 0.
    const int32_t n = (player->BombCount() + 1) / 2;
    player->DelBomb(n);
    Room* room = CurrentRoom();
    for (int32_t i = 0; i < n; ++i)
        player->UseBomb(room ? room->GetRandomValidPositionInWorldSpace() : PositionOf(player));
    return true;
}

bool SECiphertext013::Apply() {
    Room* room = CurrentRoom();
    if (!room) return true;
    GameManager* run = Run();
    for (MonsterController* actor : room->GetMonsters(MonsterControllerTypes::Stand::Neutral, false)) {
        game::Monster* model = actor->Monster();
        if (!model || !model->lottery) continue;
        game::Monster* mon = MonsterGenerator::GenerateMonster(model->lottery.shared(), run ? run->save->totalFloor : 0,
                                                              0, nullptr, false, true);
        if (!mon) continue;
        const engine::Vector3 at = PositionOf(actor);
        // The new monster, drawn from the same lottery as the actor, is placed 5 units lower in y
        // before the room receives it.
        mon->transform()->SetPosition(engine::Vector3(at.x, at.y - 5.0f, at.z));
        room->AddMonster(mon);
    }
    return true;
}

bool SECiphertext015::Apply() {
    if (Room* room = CurrentRoom())
        for (MonsterController* actor : room->GetMonsters(MonsterControllerTypes::Stand::Neutral, false)) actor->Disappear();
    return true;
}

// The class name itself becomes the lookup key, so renaming a class breaks effect data that stores
// the old name.
GAME_REGISTER_SKILL_EFFECT(SECiphertext000)
GAME_REGISTER_SKILL_EFFECT(SECiphertext004)
GAME_REGISTER_SKILL_EFFECT(SECiphertext006)
GAME_REGISTER_SKILL_EFFECT(SECiphertext008)
GAME_REGISTER_SKILL_EFFECT(SECiphertext009)
GAME_REGISTER_SKILL_EFFECT(SECiphertext010)
GAME_REGISTER_SKILL_EFFECT(SECiphertext012)
GAME_REGISTER_SKILL_EFFECT(SECiphertext013)
GAME_REGISTER_SKILL_EFFECT(SECiphertext015)

} // namespace game
