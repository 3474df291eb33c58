/*
 * Turns particles that enter a trigger into coins or stored bullets for the player. Start switches
 * the force fields and the trigger off so that nothing is collected during the scatter, and a
 * coroutine switches them on again. From then on the engine's trigger message does the counting.
 */
#include "game/projectiles/ItemDrop.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/actors/MonsterController.h"
#include "game/run/AudioManager.h"
#include "game/run/GameManager.h"

namespace game {

void ItemDrop::Start() {
    ps = gameObject()->GetComponent<engine::ParticleSystem>();
    if (engine::ParticleSystem* const system = ps.get()) {
        system->externalForces.enabled = false;
        system->trigger.enabled = false;
    }
    StartCoroutine(Release());
}

engine::Routine ItemDrop::Release() {
    co_await engine::WaitForSeconds{ScatterTime};
    if (engine::ParticleSystem* const system = ps.get()) {
        system->externalForces.enabled = true;
        system->trigger.enabled = true;
    }
}

void ItemDrop::OnParticleTrigger() {
    engine::ParticleSystem* const system = ps.get();
    GameManager* const gm = GameManager::instance();
    if (!system || !gm) return;
    // Each entering particle is worth one unit: three in one call give 3 coins or 3 stored
    // bullets.
    const int n = system->GetTriggerParticles(engine::ParticleSystemTriggerEventType::Enter, pars);
    if (n <= 0) return;
    if (MonsterController* const player = gm->player.get()) {
        if (type == Type::Power) {
            player->IncStoredBullet(n);
        } else {
            int coins = n;
            player->SendMessage("IncCoin", coins);
        }
    }
    // One sound per call however many particles entered, and it plays even when there is no player
    // to pay.
    if (AudioManager* const audio = AudioManager::instance()) audio->PlayUIEffect(clip.shared(), 1.0f, 1.0f);
}

ENGINE_MESSAGES(ItemDrop, engine::Component, ENGINE_RECEIVER(ItemDrop, "OnParticleTrigger", OnParticleTrigger))

ENGINE_REGISTER_COMPONENT(ItemDrop)

} // namespace game
