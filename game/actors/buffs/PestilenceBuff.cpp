/*
 * Runs a small state machine on the carrier's shooting events. OnInsert starts uncharged and
 * listens; a shot sets the charge, and the next hit or miss spends it and removes the buff. A hit
 * sends a flight that inserts the buff on the target when it ends, while a miss poisons the
 * carrier.
 */
#include "game/actors/buffs/PestilenceBuff.h"

#include <limits>

#include "engine/core/Transform.h"
#include "engine/io/Localization.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/buffs/BuffParts.h"
#include "game/projectiles/CurveEffect.h"
#include "game/run/GameManager.h"

namespace game {

// The removal type and duration passed in are ignored: the buff is built as Never with the largest
// float.
PestilenceBuff::PestilenceBuff(MonsterController* source, RemoveType, float, int32_t rooms,
                               int32_t stack, MonsterController* origin)
    : Buff(source, RemoveType::Never, std::numeric_limits<float>::max(), rooms, stack, origin) {
    stackType = StackType::Override;
}

void PestilenceBuff::OnInsert(Monster* mon) {
    buffparts::Drop(effect);  // a restored buff applies anew, never twice
    charged = false;
    effect = buffparts::OnRoot(mon, "Pestilence");
    Listen(source.get());
}

void PestilenceBuff::OnRemove(Monster*) {
    StopListening();
    charged = false;
    buffparts::Drop(effect);
}

void PestilenceBuff::Listen(MonsterController* carrier) {
    // Unhooks earlier handlers first, so a second insertion does not leave each event handled
    // twice.
    StopListening();
    if (!carrier) return;
    // Remembers whose events hold the handlers, so that StopListening removes the ids from that
    // same carrier.
    listened = carrier;
    playShootId = carrier->onPlayShoot.Add([this] { OnPlayShoot(); });
    missedId = carrier->onShootMissed.Add([this] { OnShootMissed(); });
    sucessId = carrier->onShootSucess.Add([this](Monster*, Monster* dst, const MonsterController::DamageResult&) {
        OnShootSucess(dst ? dst->Controller() : nullptr);
    });
}

void PestilenceBuff::StopListening() {
    if (MonsterController* const carrier = listened.get()) {
        carrier->onPlayShoot.Remove(playShootId);
        carrier->onShootMissed.Remove(missedId);
        carrier->onShootSucess.Remove(sucessId);
    }
    listened.reset();
}

void PestilenceBuff::OnPlayShoot() {
    engine::GameObject* const shown = effect.get();
    MonsterController* const carrier = source.get();
    // While charged, further shots change nothing; without this test each one would lift the
    // effect by another kChargedLift, since the position is added to rather than set.
    if (charged || !shown || !carrier) return;
    if (carrier->IsPlayer()) carrier->PlayEffect(kChargeSound, 1.0f);
    engine::Transform* const place = shown->transform();
    place->SetLocalScale(engine::Vector3(kChargedScale, kChargedScale, kChargedScale));
    place->SetLocalPosition(place->localPosition() + engine::Vector3(0.0f, kChargedLift, 0.0f));
    charged = true;
}

void PestilenceBuff::OnShootSucess(MonsterController* target) {
    MonsterController* const carrier = source.get();
    if (!charged || !carrier) return;
    // Cleared before anything else happens, so a second hit from the same shot returns above.
    charged = false;
    // RemoveBuff may drop the carrier's hold on this buff while this method is still running; the
    // extra pointer keeps it alive until the return.
    const BuffPtr keep = buffparts::Held(carrier, this);
    carrier->RemoveBuff(this);
    // The plague flies to the target and lands when the flight ends there;
    // without the flight nothing spreads.
    GameManager* const run = GameManager::instance();
    // The buff is already spent here, so a hit without a target ends the plague.
    if (!run || !target) return;
    CurveEffect* const flight =
        run->PlayCurveEffect(std::string("Pestilence@传染"), carrier->transform()->position(), target->transform());
    if (!flight) return;
    const engine::Ref<MonsterController> to(target);
    // Captures the target reference and not this, because the buff may be gone when the flight
    // ends. PassOn checks that the target still exists.
    flight->onDestroyEvent.Add([to] { PassOn(to.get()); });
}

void PestilenceBuff::PassOn(MonsterController* target) {
    if (!target) return;
    // The zero duration does not matter to a newly built buff, whose constructor replaces it.
    target->InsertBuff(BuffType::Pestilence, RemoveType::Never, StackType::Auto, 0.0f, 0, 1, false, false,
                       nullptr);
}

void PestilenceBuff::OnShootMissed() {
    MonsterController* const carrier = source.get();
    if (!charged || !carrier) return;
    charged = false;
    const BuffPtr keep = buffparts::Held(carrier, this);
    if (carrier->IsPlayer()) carrier->PlayEffect(kBurstSound, 1.0f);
    carrier->ShowTextTrigger(engine::Localization::Instance().Get("100397"));
    carrier->RemoveBuff(this);
    // The carrier is its own origin here, which PoisonBuff::OnUpdate treats as damage with no
    // poisoner.
    carrier->InsertBuff(BuffType::Poison, RemoveType::Duration, StackType::Auto, kSelfPoison, 0, 1, false,
                        false, carrier);
    if (Monster* const mon = carrier->Monster()) mon->PlayEffectOnRoot("Pestilence@爆发");
}

} // namespace game
