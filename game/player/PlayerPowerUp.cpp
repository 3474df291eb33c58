/*
 * Converts the stored bullets into loaded ones, one per interval, while the attack speed is
 * doubled. Update mirrors PowerUpAvailable to the animator each frame, and PowerUp checks the same
 * condition before it starts Converting, which holds inPowerUp for the whole run and so blocks a
 * second start.
 */
#include "game/player/PlayerPowerUp.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/player/PlayerController.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"

namespace game {

void PlayerPowerUp::Awake() {
    if (!player) player = gameObject()->GetComponent<PlayerController>();
    if (!powerUpAnimator) powerUpAnimator = gameObject()->GetComponent<engine::Animator>();
    // The animator's parameters and state would otherwise be reset when its object is disabled.
    if (engine::Animator* a = powerUpAnimator.get()) a->SetKeepAnimatorStateOnDisable(true);
}

engine::GameObject* PlayerPowerUp::Effect() {
    if (!effect_)
        if (PlayerController* p = player.get()) effect_ = p->PlayEffect("PowerUp", 0.0f, false, 0.0f);
    return effect_.get();
}

void PlayerPowerUp::OnDestroy() {
    // Destruction in the middle of a conversion would otherwise leave the doubled multiplier on
    // the player.
    if (attackSpeed) attackSpeed->Clear();
}

bool PlayerPowerUp::PowerUpAvailable() {
    PlayerController* p = player.get();
    return !inPowerUp && p && p->battle && p->storedBullets >= p->bullet.Attribute();
}

void PlayerPowerUp::Update() {
    animatorAvailable = PowerUpAvailable();
    if (engine::Animator* a = powerUpAnimator.get()) a->SetBool("PowerUpAvailable", animatorAvailable);
}

bool PlayerPowerUp::PowerUp() {
    if (!PowerUpAvailable()) return false;
    GameManager* run = GameManager::instance();
    if (CameraController* camera = run ? run->camera.get() : nullptr) camera->PlayPowerUpAnimation(transform());
    converting_ = StartCoroutine(Converting());
    return true;
}

engine::Routine PlayerPowerUp::Converting() {
    // Not tested for null because PowerUp starts this only after PowerUpAvailable has found a
    // player.
    PlayerController* p = player.get();
    if (!attackSpeed) attackSpeed = p->attackSpeed.GetMultiplierModifyZone();
    inPowerUp = true;
    attackSpeed->Attribute(2.0f);
    if (engine::GameObject* fx = Effect()) fx->SetActive(true);
    // The first bullet moves without delay. With 3 stored and 0.3 s, bullets load at about 0, 0.3
    // and 0.6 s, and the check at 0.9 s ends the loop.
    for (;;) {
        PlayerController* q = player.get();
        if (!q || !q->battle || q->storedBullets <= 0) break;
        const int32_t taken = q->DecStoreBullet(1, false);
        if (taken > 0) q->LoadBullet(taken);
        co_await engine::WaitForSeconds{convertStoredBulletInterval};
    }
    // A multiplier of 1 is neutral, so the zone can stay in place for the next use.
    if (attackSpeed) attackSpeed->Attribute(1.0f);
    if (engine::GameObject* fx = effect_.get()) fx->SetActive(false);
    inPowerUp = false;
}

ENGINE_REGISTER_COMPONENT(PlayerPowerUp)

} // namespace game
