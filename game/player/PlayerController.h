#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "game/actors/MonsterController.h"
#include "game/player/PlayerControllerTypes.h"

namespace game {

// The player's actor. This is its least form: the coins, bombs, team and
// panels that skills act on; the input, the two-slot team switch and the
// run save join with the player's own work.
class PlayerController : public MonsterController, public PlayerControllerTypes {
public:
    // The modes of the in-run player panel.
    enum class InfoMode : int32_t { Info = 0, Recycle = 1, SelectMaster = 2 };

    int32_t coin = 0;
    int32_t bombs = 0;
    int32_t maxBombs = 99;
    std::vector<engine::Ref<game::Monster>> team;  // the team's models, the fighting one at `fighting`
    int32_t fighting = 0;
    int32_t leader = 0;
    engine::Ref<MonsterController> activeSkillSource;  // the summon whose skill the skill button uses
    // What the run shows of the player, kept until the interface reads it.
    std::vector<InfoMode> panels;
    std::vector<engine::Vector3> bombsFired;
    int32_t defendCooldownResets = 0;
    int32_t resonanceClears = 0;

    bool IsPlayer() const override { return true; }

    // Takes coins; fails when the player has fewer unless forced (then down to 0).
    bool DecCoin(int32_t count, bool force);
    void AddCoin(int32_t count);
    // The bombs added.
    int32_t AddBomb(int32_t count);
    void DelBomb(int32_t count);
    int32_t BombCount() const { return bombs; }
    bool UseBomb(const engine::Vector3& position);
    bool UseBomb() { return UseBomb(transform()->position()); }
    bool JoinTeam(MonsterController* actor);
    // To the next team member; false with fewer than two.
    bool Exchange();
    // The current member leads; false when it already does.
    bool ChangeLeader();
    void ShowPlayerInfo(const AbilityTypes::Info* offered, int32_t price, InfoMode mode);
    void ResetDefenseCooldown() { ++defendCooldownResets; }
    void ClearResonances() { ++resonanceClears; }
    // Ability cooldowns fast-forwarded by duration seconds.
    void TimeElapse(float duration);
    int32_t ChargeActiveSkill(int32_t rooms);
    // Takes min(2 x count, coins - 1) and drops the part above count.
    bool StealCoin(int32_t count) override;
};

} // namespace game
