// Game time (hit-stop, slow motion, pause), the explosion, the floor's
// safe rooms and the reactions to the application's pause and the sound option.
#include <algorithm>
#include <array>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/events/EventQueue.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/projectiles/ShotContacts.h"
#include "game/run/AudioManager.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/ui/hud/GamePauseUI.h"

namespace game {

// The scale is written to the camera as well as to the engine clock, since StandStill and
// OnApplicationPause read the camera's copy.
void GameManager::SetTimeScale(float scale) {
    if (camera) camera->timeScale = scale;
    engine::Time::SetTimeScale(scale);
}

// Hits during a freeze don't add up: the longer of the new time and the time still left wins. With
// a factor of 0.1, a strength of 2 gives 0.2 s, so a freeze with 0.3 s left keeps its 0.3 s.
void GameManager::StandStill(float strength) {
    if (strength <= 0.0f) return;
    const auto setting = GameSetting::instance();
    timeStandStill = std::max(setting->globalHardStandStillFactor * strength, timeStandStill);
    if (timeStandStill < setting->minTimeStandStill) timeStandStill = 0.0f;
    if (timeStandStill <= 0.0f) return;
    // Taken on the first hit of a freeze alone. A second hit would read the scale of 0 set below,
    // and EndStandStill would then restore 0 and leave the game frozen.
    if (!standingStill_) {
        // What the freeze covers comes back when it ends.
        scaleUnderStandStill_ = camera ? camera->timeScale : engine::Time::timeScale();
        standingStill_ = true;
    }
    if (camera && camera->animator) {
        camera->animator->SetEnabled(false);
        camera->animator->SetSpeed(0.0f);
    }
    SetTimeScale(0.0f);
}

void GameManager::EndStandStill() {
    timeStandStill = 0.0f;
    if (camera && camera->animator) {
        camera->animator->SetSpeed(1.0f);
        camera->animator->SetEnabled(true);
    }
    // Read before the flag is cleared, because the flag tells whether a scale was kept. Called
    // with no freeze running, this sets normal speed.
    const float restored = standingStill_ ? scaleUnderStandStill_ : 1.0f;
    standingStill_ = false;
    SetTimeScale(restored);
}

void GameManager::TickTime() {
    // Hit-stop runs on the unscaled clock (the scaled one is frozen by it),
    // and is counted down before the run's timed events are ticked.
    if (timeStandStill > 0.0f) {
        // A freeze of 0.1 s lasts about six ticks at 60 frames a second. The scaled delta would be
        // 0 here and the count would never run out.
        timeStandStill -= engine::Time::unscaledDeltaTime();
        if (timeStandStill <= 0.0f) EndStandStill();
    } else if (standingStill_) {
        // A freeze dropped below the minimum ends here.
        EndStandStill();
    }
    // Enemy deaths, wall shots and the like run on the run's clock.
    if (instance() == this) engine::EventQueue::Instance().Tick();
}

void GameManager::SlowDown(float speed) {
    if (!camera || !camera->animator) return;
    // The clamp keeps a speed of 0 from stalling the slow-motion state: 0 becomes 0.1 and 9
    // becomes 5. The value is set before the trigger so that the state starts with it.
    camera->animator->SetFloat("slowdownspeed", std::clamp(speed, 0.1f, 5.0f));
    camera->animator->SetTrigger("slowdown");
}

void GameManager::ResetTime() {
    if (camera && camera->animator) camera->animator->SetTrigger("reset");
}

void GameManager::PauseTime() {
    if (camera && camera->animator) camera->animator->SetBool("pause", true);
    // During a freeze the pause waits under it and holds once the freeze ends.
    if (standingStill_) scaleUnderStandStill_ = 0.0f;
    else SetTimeScale(0.0f);
}

// Resuming during a freeze doesn't cut it short. It changes the scale that EndStandStill will
// restore from the paused 0 to 1.
void GameManager::ResumeTime(bool instant) {
    if (camera && camera->animator) {
        if (instant) camera->animator->SetTrigger("reset");
        camera->animator->SetBool("pause", false);
    }
    if (standingStill_) scaleUnderStandStill_ = 1.0f;
    else SetTimeScale(1.0f);
}

// Hands the handler the colliders around a point in the z = 0 plane until it returns true, which
// ends the search early.
void GameManager::QueryCircle(float x, float y, float radius, const QueryHandler& handler) const {
    if (!handler) return;
    for (engine::Collider* collider : engine::Physics::OverlapSphere(engine::Vector3(x, y, 0.0f), radius))
        if (handler(collider)) return;
}

void GameManager::CauseExplosion(MonsterController* source, const engine::Vector3& pos, float radius, int32_t damage,
                                 float force) {
    if (engine::GameObject* blast = PlayEffect(std::string("Explosion"), pos)) {
        engine::Transform* t = blast->transform();
        // The effect's own size stands for a radius of 20, so a radius of 10 shows it at half size
        // and 40 at double.
        t->SetLocalScale(t->localScale() * (radius / 20.0f));
    }
    // Held as a reference and looked up again for each collider, because damage dealt in this loop
    // may end the source. From then on nothing more is hurt, and with a null source the effect
    // plays without damage.
    const engine::Ref<MonsterController> from(source);
    QueryCircle(pos.x, pos.y, radius, [&from, damage, force](engine::Collider* collider) {
        // The collider may sit on a child of the body.
        Monster* monster = collider ? CarriedBy<Monster>(collider) : nullptr;
        MonsterController* target = monster ? monster->Controller() : nullptr;
        MonsterController* src = from.get();
        if (!target || !src || !src->IsOpposite(target) || monster->ignoreBullet.Attribute()) return false;
        target->Damage(MonsterController::DamageArgs(src, damage));
        if (force > 0.0f) {
            // Normalized, so the push has the same strength at the centre as at the rim.
            const engine::Vector3 away = (monster->transform()->position() - src->transform()->position()).normalized();
            target->ApplyForce(away * force, false, false, false);
        }
        return false;
    });
}

// A room qualifies when it is both discovered and explored. The current cell is dropped by its
// coordinates unless the caller asks for it.
std::vector<GameManager::RoomCell> GameManager::GetSafeRooms(bool includeCurrent) const {
    std::vector<RoomCell> found = GetRooms([](const RoomCell& c) { return c.discover && c.explored; });
    if (!includeCurrent)
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [this](const RoomCell& c) { return c.x == curX && c.y == curY; }),
                    found.end());
    return found;
}

void GameManager::OnApplicationPause(bool pause) {
    if (!pause || !save || save->mode <= 0) return;
    if (init.done) {
        // The play time is banked first so that the backup written next includes it.
        BankPlayTime();
        BackupGameSave(nullptr);
    }
    MonsterController* actor = player.get();
    if (!actor || !actor->battle) return;
    // A scale of 0 means the game is paused or in hit-stop already, so the panel isn't opened on
    // top of that.
    if (!camera || camera->timeScale <= 0.0f) return;
    if (GamePauseUI* panel = GamePauseUI::instance()) panel->Show();
}

void GameManager::OnSoundValueChanges(bool value) {
    if (!audio) return;
    if (audio->soundConfig) audio->soundConfig->Attribute(value ? 1.0f : 0.0f);
    if (!value) {
        audio->StopPlayingBMG();
        return;
    }
    static constexpr std::array<AudioManager::BMG, 4> tracks{AudioManager::BMG::Scene1, AudioManager::BMG::Scene2,
                                                             AudioManager::BMG::Scene3, AudioManager::BMG::Scene4};
    const int32_t level = save->curLevel;
    // Levels 1 to 4 map to indexes 0 to 3, so level 3 plays Scene3. A level outside that range,
    // such as 0, plays the menu track.
    audio->SetBMG(level >= 1 && level <= 4 ? tracks[static_cast<size_t>(level - 1)] : AudioManager::BMG::Menu, 1.0f);
}

} // namespace game
