/*
 * Carries out effects on the run, the room and the player through one small handler per effect
 * kind. The initialiser at the end puts the handlers into SkillEffectRegistry, and they are
 * reached through that table. Handlers with parameters read them from e.effect, and they fetch the
 * current run, room or player on each call instead of keeping it. The bool result tells whether
 * the effect counts as applied. Handlers differ when an object is absent: some return false,
 * others do nothing and still return true.
 */
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/actors/Monster.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/Room.h"
#include "game/settings/GameSetting.h"
#include "game/skills/EffectContext.h"
#include "game/skills/SkillEffectRegistry.h"

// The world dispatcher: effects whose target kind is None act on the run,
// the current room or the player as a whole.

namespace game::skills {

// The upper bound is left out: 3 and 6 give 3, 4 or 5. An empty or inverted range gives min
// without a draw, so 5 and 5 give 5.
int32_t RangeExclusive(int32_t min, int32_t max) { return max > min ? engine::Random::Range(min, max) : min; }

namespace {

using E = Skill::Effect;
using Kind = Skill::Kind;

engine::Vector3 RoomCentre() {
    Room* room = CurrentRoom();
    return room ? room->transform()->position() : engine::Vector3();
}

// The sign of the drawn amount chooses between gain and loss. A draw of 8 scatters 8 coins, while
// a draw of -8 takes 8 from the player. Zero goes down the loss branch with an amount of 0.
bool Coin(E& e) {
    const auto& c = e.effect->coin;
    const int32_t n = RangeExclusive(c.min, c.max);
    GameManager* run = Run();
    if (n > 0) {
        // Without a source the coins fall at the room's centre.
        const engine::Vector3 at = c.dropAtCenter ? e.center : e.Source() ? PositionOf(e.Source()) : RoomCentre();
        if (run) run->PlayCoinEffect(at, n);
    } else if (PlayerController* player = Player()) {
        if (run) run->PlayLostCoinEffect(PositionOf(player), -n);
        player->DecCoin(-n, true);
    }
    return true;
}

bool GotoRoom(E& e) {
    const auto& g = e.effect->gotoRoom;
    // The revive comes before the checks below, so it happens even when no room can be entered and
    // the effect returns false.
    if (g.revive && e.Source()) e.Source()->Revive(1, 6.0f);
    GameManager* run = Run();
    if (!run) return false;
    // Going back takes precedence: with prev set, the room types are not looked at.
    if (g.prev) return run->BackToPrevRoom();
    const std::vector<GameManager::RoomCell> cells = run->GetRoomsOfType(g.roomTypes, false, !g.undiscovered);
    // An empty list has to return here, since the draw below indexes into it.
    if (cells.empty()) return false;
    const GameManager::RoomCell& cell = cells[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(cells.size())))];
    return run->EnterRoom(engine::Vector2Int(cell.x, cell.y), false);
}

bool NextFloor(E&) {
    if (GameManager* run = Run()) run->NextFloor();
    return true;
}

bool Discover(E&) {
    GameManager* run = Run();
    return run && run->Discover();
}

bool JoinTeam(E& e) {
    PlayerController* player = Player();
    return player && e.Source() && player->JoinTeam(e.Source());
}

bool DestroyRoomWall(E& e) {
    Room* room = CurrentRoom();
    if (!room) return false;
    const auto& d = e.effect->destroyRoomWall;
    // Positive damage takes precedence over count. Without damage, a count below 1 means every
    // wall, and a count of 3 means three walls picked at random.
    if (d.damage > 0.0f)
        room->DamageAllWall(e.Source());
    else if (d.count < 1)
        room->DestroyAllWall(d.includeUndestroyable, false);
    else
        room->DestroyRandomWall(d.count, d.includeUndestroyable);
    return true;
}

bool OpenDoor(E&) { return true; }

bool CreateRoomWall(E& e) {
    Room* room = CurrentRoom();
    if (!room) return false;
    const auto& c = e.effect->createRoomWall;
    // A count below 1 creates nothing, yet the effect still reports success as long as there is a
    // room.
    if (c.count >= 1) room->CreateRandomWalls(c.type, c.count, false);
    return true;
}

// Works in two passes: first it collects the living opponents that carry the buff, then it acts on
// them. Removing buffs, dealing damage and applying skills can change who is in the room, so none
// of that happens during the walk over the actors. It returns true if at least one step worked on
// at least one target.
bool DetonateBuff(E& e) {
    Room* room = CurrentRoom();
    const auto& d = e.effect->detonateBuff;
    if (!room || d.buff == MonsterController::BuffType::None) return false;
    MonsterController* const source = e.Source();
    std::vector<engine::Ref<MonsterController>> targets;
    room->ForEachActor([&](MonsterController* actor) {
        // Without a source nobody counts as an opponent, so the list stays empty and the effect
        // returns false.
        if (actor->Alive() && source && source->IsOpposite(actor) && actor->InBuff(d.buff)) targets.emplace_back(actor);
    });
    bool applied = false;
    for (const engine::Ref<MonsterController>& ref : targets) {
        MonsterController* target = ref.get();
        // An earlier target's damage or skill may have removed this actor since it was collected.
        if (!target) continue;
        // With damage below 1 the buff is only stripped and no hit is dealt.
        if (d.damage < 1) {
            if (target->RemoveBuff(d.buff)) applied = true;
        } else {
            // Stacks are summed before the buff is removed, because afterwards there would be
            // nothing left to count. Two detonatable buffs with 2 and 3 stacks and a damage of 10
            // give one hit of 50. Buffs that are not detonatable add nothing to the sum.
            int32_t stacks = 0;
            for (Buff* buff : target->GetBuffs(d.buff))
                if (buff->detonatable) stacks += buff->stack;
            if (target->RemoveBuff(static_cast<int32_t>(d.buff), true)) applied = true;
            MonsterController::DamageArgs args(source, stacks * d.damage);
            args.indirect = true;
            // Only damage that really lands counts as applied; a hit reduced to 0 does not.
            if (target->Damage(args).actual > 0) applied = true;
        }
        // The follow-up skill runs in both branches, whether or not the removal or the hit worked.
        if (d.skill && Skill::ApplySkill(d.skill, source, target, PositionOf(target))) applied = true;
    }
    return applied;
}

bool GenBulletEffects(E& e) {
    if (!e.Source()) return false;
    // A count of 0 or less still fires once.
    const int32_t times = std::max(e.effect->genBulletEffects.count, 1);
    for (int32_t i = 0; i < times; ++i) e.Source()->GenBulletEffects();
    return true;
}

bool IncReviveTimes(E& e) {
    if (GameManager* run = Run()) run->IncReviveTimes(e.effect->incReviveTimes.count);
    return true;
}

bool Restore(E& e) {
    if (GameManager* run = Run()) run->RestoreToSourceRoomAndResetRandomSeed(e.effect->restoreToSourceRoomAndResetRandomSeed.skill);
    return true;
}

// Passes once either number is above 1: floor 1 of level 2 passes, floor 1 of level 1 does not.
// Without a run it fails.
bool EnsureNotFirstFloor(E&) {
    GameManager* run = Run();
    return run && (run->save->curFloor > 1 || run->save->curLevel > 1);
}

bool SetSkillConsume(E& e) { return e.Source() && e.Source()->SetSkillConsume(true, true); }

bool RefreshNeutrals(E& e) {
    GameManager* run = Run();
    return run && run->RefreshCurrentRoomNeuturalMonsters(e.Source());
}

bool ClearCurrentRoom(E&) {
    Room* room = CurrentRoom();
    if (!room) return false;
    room->ClearRoom();
    return true;
}

bool ExchangeMonster(E&) {
    PlayerController* player = Player();
    return player && player->Exchange();
}

bool ChangePlayerLeader(E&) {
    PlayerController* player = Player();
    return player && player->ChangeLeader();
}

bool RecordTask(E& e) {
    const auto& r = e.effect->recordTask;
    if (GameManager* run = Run()) run->RecordTaskData(r.name, r.value, r.merge, r.pos, true);
    return true;
}

bool RandomGoodsFree(E&) {
    GameManager* run = Run();
    return run && run->RandomGoodsFreeInCurrentRoom();
}

// Goes through a list of drops one entry at a time, using the number of earlier drops under the
// same name as the index. With three items and one earlier drop, the second item is tried. The
// tally is kept by the source when permon is set, otherwise by the run.
bool Drop(E& e) {
    const auto& d = e.effect->drop;
    GameManager* run = Run();
    MonsterController* const source = e.Source();
    // With always set the index stays at 0, so the first entry is tried each time however many
    // drops were counted. A missing source or run also reads as 0.
    const int32_t count = d.always ? 0 : d.permon ? (source ? source->GetDropsCount(d.name) : 0)
                                       : (run ? run->GetDropsCount(d.name) : 0);
    const auto items = static_cast<int32_t>(d.items.size());
    bool placed = false;
    // Once every entry has dropped, count reaches the list size and nothing more falls. An empty
    // list stops here too, which keeps the upper bound of the clamp below from going negative.
    if (count < items) {
        const auto& item = d.items[static_cast<size_t>(std::clamp(count, 0, items - 1))];
        // The probability is in thousandths: 250 passes for draws 0 to 249, one time in four.
        if (engine::Random::Range(0, 1000) < item.probability) {
            Room* room = CurrentRoom();
            Monster* mon = MonsterGenerator::GenerateMonster(item.lottery.shared(), run ? run->save->totalFloor : 0,
                                                             run ? run->save->level : 0, room, false, true);
            if (mon && room) {
                const engine::Vector3 at = PositionOf(source);
                mon->transform()->SetPosition(engine::Vector3(at.x, at.y, 0.0f));
                room->AddMonster(mon);
                // The tally moves on only after the monster is in the room. A failed roll or a
                // failed generation leaves the same entry to be tried next time.
                if (d.permon) {
                    if (source) source->CountDrops(d.name);
                } else if (run) {
                    run->CountDrops(d.name);
                }
                placed = true;
            } else if (mon) {
                // Nowhere to go: a drawn actor is not left behind.
                engine::Destroy(mon->gameObject());
            }
        }
    }
    // With this flag the effect counts as applied whatever happened above, even when nothing was
    // placed.
    if (d.applyOnDropNothing) return true;
    // Here count is still the value from before this drop, hence the + 1. With three items and a
    // count of 2, this drop was the last one, and applyOnAllDropped lets the effect succeed.
    return placed && (!d.applyOnAllDropped || count + 1 == items);
}

bool RecycleAbility(E&) {
    if (PlayerController* player = Player()) player->ShowPlayerInfo(nullptr, 0, PlayerController::InfoMode::Recycle);
    return true;
}

bool ResetDefendCooldown(E&) {
    if (PlayerController* player = Player()) player->ResetDefenseCooldown();
    return true;
}

bool ChargePlayerActiveSkill(E& e) {
    PlayerController* player = Player();
    if (!player) return false;
    const int32_t v = e.effect->chargeSkill.value;
    // A negative value asks for the largest possible charge. The effect succeeds only if
    // ChargeActiveSkill reports at least 1.
    return player->ChargeActiveSkill(v < 0 ? std::numeric_limits<int32_t>::max() : v) >= 1;
}

bool SelectMasterAbilities(E&) {
    if (PlayerController* player = Player()) player->ShowPlayerInfo(nullptr, 0, PlayerController::InfoMode::SelectMaster);
    return true;
}

bool ExchangeSummonOfAbility(E& e) {
    PlayerController* player = Player();
    if (!player || !e.Source()) return false;
    // Stops at the first ability that accepts the exchange, so at most one slot swaps its summon.
    for (const MonsterController::AbilitySlotPtr& slot : player->GetAbilitySlots(false))
        if (slot->ability->ExchangeSummonOfAbilityWithPlayer(e.Source(), player)) return true;
    return false;
}

bool TimeElapse(E& e) {
    if (PlayerController* player = Player()) player->TimeElapse(e.effect->timeElapse.duration);
    return true;
}

bool AddPlayerBomb(E&) {
    PlayerController* player = Player();
    return player && player->AddBomb(1) > 0;
}

bool UsePlayerBomb(E&) {
    PlayerController* player = Player();
    return player && player->UseBomb();
}

// Builds a wild, neutral monster of the same species as the player's own and summons it where the
// player stands. The player, the settings, the player's monster and its template are all needed
// before anything is built.
bool DiscoverPlayerMonster(E&) {
    PlayerController* player = Player();
    const auto setting = GameSetting::instance();
    game::Monster* own = player ? player->Monster() : nullptr;
    if (!player || !setting || !own) return false;
    const std::shared_ptr<engine::Template> species = setting->GetMonsterTemplate(own->idx);
    if (!species) return false;
    MonsterLotterySetting::Select select;
    select.type = MonsterController::Type::Wild;
    select.stand = MonsterController::Stand::Neutral;
    Monster* mon = MonsterGenerator::BuildMonster(species.get(), select, nullptr, setting->specialSkills.join, nullptr, -1, -1.0f);
    if (!mon) return false;
    auto info = std::make_shared<SummonInfo>();
    // The summon carries a finished monster, so there is no lottery to draw from here.
    info->monsters.emplace_back(mon);
    info->distance = 10.0f;
    player->Summon(info, PositionOf(player), -1);
    return false;
}

bool RageNeutrals(E& e) {
    GameManager* run = Run();
    const auto& r = e.effect->rageCurrentRoomNeuturalMonsters;
    return run && run->RageCurrentRoomNeuturalMonsters(e.Source(), r.monsterType, static_cast<int32_t>(r.keySkillEffectType));
}

// The constant exists only for its initialiser, where the comma operator turns the void call into
// a bool. A handler has no effect until it is listed here, and if a kind were listed twice the
// later entry would win.
const bool registered = (SkillEffectRegistry::RegisterWorld({
                             {Kind::Coin, &Coin},
                             {Kind::GotoRoom, &GotoRoom},
                             {Kind::NextFloor, &NextFloor},
                             {Kind::Discover, &Discover},
                             {Kind::JoinTeam, &JoinTeam},
                             {Kind::DestroyRoomWall, &DestroyRoomWall},
                             {Kind::OpenDoor, &OpenDoor},
                             {Kind::CreateRoomWall, &CreateRoomWall},
                             {Kind::DetonateBuff, &DetonateBuff},
                             {Kind::GenBulletEffects, &GenBulletEffects},
                             {Kind::IncReviveTimes, &IncReviveTimes},
                             {Kind::RestoreToSourceRoomAndResetRandomSeed, &Restore},
                             {Kind::EnsureNotFirstFloor, &EnsureNotFirstFloor},
                             {Kind::SetSkillConsume, &SetSkillConsume},
                             {Kind::RefreshCurrentRoomNeuturalMonsters, &RefreshNeutrals},
                             {Kind::ClearCurrentRoom, &ClearCurrentRoom},
                             {Kind::ExchangeMonster, &ExchangeMonster},
                             {Kind::ChangePlayerLeader, &ChangePlayerLeader},
                             {Kind::RecordTask, &RecordTask},
                             {Kind::RandomGoodsFreeInCurrentRoom, &RandomGoodsFree},
                             {Kind::Drop, &Drop},
                             {Kind::RecycleAbility, &RecycleAbility},
                             {Kind::ResetDefendCooldown, &ResetDefendCooldown},
                             {Kind::ChargePlayerActiveSkill, &ChargePlayerActiveSkill},
                             {Kind::SelectMasterAbilities, &SelectMasterAbilities},
                             {Kind::ExchangeSummonOfAbilityWithPlayer, &ExchangeSummonOfAbility},
                             {Kind::TimeElapse, &TimeElapse},
                             {Kind::AddPlayerBomb, &AddPlayerBomb},
                             {Kind::UsePlayerBomb, &UsePlayerBomb},
                             {Kind::DiscoverPlayerMonster, &DiscoverPlayerMonster},
                             {Kind::RageCurrentRoomNeuturalMonsters, &RageNeutrals},
                         }),
                         true);

} // namespace
} // namespace game::skills
