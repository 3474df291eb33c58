#pragma once
#include "engine/core/GameObject.h"
#include "game/actors/Buff.h"

namespace game {

// A plague passed on by hitting: an attack charges it; the charged shot
// hands it to the monster it hits, or, when it hits nobody, turns on the
// carrier as poison. It never wears off by itself.
class PestilenceBuff : public Buff {
public:
    PestilenceBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                   int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;

    // The carrier's attack, shot-hit and shot-miss events call these.
    void OnPlayShoot();
    void OnShootSucess(MonsterController* target);
    void OnShootMissed();
    // The plague's arrival on the target of a passing shot.
    static void PassOn(MonsterController* target);

    bool Charged() const { return charged; }

    static constexpr float kSelfPoison = 5.0f;
    static constexpr float kChargedScale = 2.5f;
    static constexpr float kChargedLift = 10.0f;
    static constexpr int32_t kChargeSound = 3;
    static constexpr int32_t kBurstSound = 30;

private:
    void Listen(MonsterController* carrier);
    void StopListening();

    engine::Ref<engine::GameObject> effect;
    bool charged = false;
    engine::Ref<MonsterController> listened;
    uint64_t playShootId = 0;
    uint64_t missedId = 0;
    uint64_t sucessId = 0;
};

} // namespace game
