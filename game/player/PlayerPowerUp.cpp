#include "game/player/PlayerPowerUp.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/player/PlayerController.h"

namespace game {

void PlayerPowerUp::Awake() {
    if (!player) player = gameObject()->GetComponent<PlayerController>();
}

void PlayerPowerUp::OnDestroy() {
    if (attackSpeed) attackSpeed->Clear();
}

bool PlayerPowerUp::PowerUpAvailable() {
    PlayerController* p = player.get();
    return !inPowerUp && p && p->battle && p->storedBullets >= p->bullet.Attribute();
}

void PlayerPowerUp::Update() { animatorAvailable = PowerUpAvailable(); }

bool PlayerPowerUp::PowerUp() {
    if (!PowerUpAvailable()) return false;
    converting_ = StartCoroutine(Converting());
    return true;
}

engine::Routine PlayerPowerUp::Converting() {
    PlayerController* p = player.get();
    if (!attackSpeed) attackSpeed = p->attackSpeed.GetModifyZone();
    inPowerUp = true;
    attackSpeed->Attribute(2.0f);
    for (;;) {
        PlayerController* q = player.get();
        if (!q || !q->battle || q->storedBullets <= 0) break;
        const int32_t taken = q->DecStoreBullet(1, false);
        if (taken > 0) q->LoadBullet(taken);
        co_await engine::WaitForSeconds{convertStoredBulletInterval};
    }
    inPowerUp = false;
    if (attackSpeed) attackSpeed->Attribute(1.0f);
}

ENGINE_REGISTER_COMPONENT(PlayerPowerUp)

} // namespace game
