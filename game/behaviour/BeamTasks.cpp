/*
 * Draws a warning beam from a monster, keeps the monster turned to its target while the beam
 * changes width, and then ends the aim or fires. The shared base creates, tracks and removes the
 * beam, and the two tasks supply the time, template, sound and curve through virtual getters. They
 * part on a lost beam: the aim fails, while the attack still shoots when its time is up.
 */
#include "game/behaviour/BeamTasks.h"

#include "engine/bt/TaskRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/projectiles/MainBullet.h"
#include "game/projectiles/RayBullet.h"
#include "game/run/AudioManager.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/run/ShakeableTransform.h"

namespace game::tasks {

namespace {
// The emotion shown over an actor that aims.
constexpr int32_t kAimEmotion = 137;
} // namespace

void BeamWarning::OnStart() {
    clock.Start();
    MonsterController* actor = source.value().get();
    MonsterController* other = target.value().get();
    const float t = WarningTime();
    const bool show = WarningTemplate() && (!NeedsTarget() || (other && other->Alive()));
    game::Monster* model = actor ? actor->monster.get() : nullptr;
    if (show && model) {
        engine::GameObject* made = model->PlayEffectOnRoot(*WarningTemplate());
        Beam* line = made ? made->GetComponentInChildren<Beam>(true) : nullptr;
        if (line) {
            line->layermask = model->layermask();
            line->target = other ? other->monster.get() : nullptr;
        } else if (made) {
            // An effect without a Beam in it could not be tracked or removed later, so it is
            // dropped at once.
            engine::Destroy(made);
        }
        beam = line;
        // The sound lasts exactly the warning.
        const auto& sound = WarningSound();
        if (sound && t > 0.0f)
            if (AudioManager* audio = AudioManager::instance())
                audio->PlayUIEffect(sound.shared(), 1.0f, sound->length() / t);
    }
    if (actor) actor->ShowEmoBubble(kAimEmotion, t, false, {});
}

bool BeamWarning::Track(bool stop) {
    MonsterController* actor = Alive(source);
    if (!actor) return false;
    Beam* line = beam.get();
    if (line && line->target) {
        if (stop) actor->Move(engine::Vector3{});
        actor->Face(Flat(line->target->transform()->position() - OwnPosition(*this)), false, false);
    }
    // A missing beam or beam target still counts as true; false is kept for a source that is gone.
    return true;
}

void BeamWarning::Widen() {
    const float t = WarningTime();
    // The curve is read at the elapsed share: 0.5 into a warning of 2 reads it at 0.25. A warning
    // time of zero or less reads the end, at 1, and avoids the division.
    if (Beam* line = beam.get()) line->width = WidthCurve().Evaluate(t > 0.0f ? clock.Elapsed() / t : 1.0f);
}

void BeamWarning::RemoveWarning() {
    if (Beam* line = beam.get()) engine::Destroy(line->gameObject());
    beam = nullptr;
}

TaskStatus RayAim::OnUpdate() {
    if (!Track(true)) {
        Need(source, "source");
        return TaskStatus::Failure;
    }
    // The time is checked before the beam, so a beam that vanishes just as the time runs out still
    // counts as Success.
    if (clock.startTime + WarningTime() < Now()) return TaskStatus::Success;
    if (!beam) return TaskStatus::Failure;
    Widen();
    return TaskStatus::Running;
}

TaskStatus BeamAttack::OnUpdate() {
    if (!Track(false)) {
        Need(source, "source");
        return TaskStatus::Failure;
    }
    if (Now() > clock.startTime + WarningTime()) {
        // The warning goes first so that it does not overlap the shot.
        RemoveWarning();
        Fire(source.value().get());
        return TaskStatus::Success;
    }
    // A lost warning does not cancel the shot at the end.
    if (beam) Widen();
    return TaskStatus::Running;
}

void BeamAttack::Fire(MonsterController* actor) {
    game::Monster* model = actor ? actor->monster.get() : nullptr;
    if (!model) return;
    // The copy is made on the first shot and reused by later ones; it is made again if the
    // reference has gone null.
    if (!shot_ && bullet) {
        engine::GameObject* made = engine::Instantiate(*bullet, model->transform(), false);
        shot_ = made ? made->GetComponentInChildren<MainBullet>(true) : nullptr;
        if (!shot_ && made) engine::Destroy(made);
    }
    if (shot_) {
        auto info = std::make_shared<game::Monster::ShotInfo>();
        info->monster = actor;
        info->shooter = actor;
        info->shotTemplate = shot_.get();
        info->angle = model->ActualFaceDegree();
        model->DoShot(info);
    }
    ShakeSkill(1.0f);
}

ENGINE_REGISTER_TASK(RayAim)
ENGINE_REGISTER_TASK(BeamAttack)

} // namespace game::tasks
