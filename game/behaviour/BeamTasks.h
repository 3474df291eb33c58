#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/bt/SharedVariable.h"
#include "engine/io/AssetRef.h"
#include "engine/io/Template.h"
#include "game/behaviour/GameTask.h"

namespace game {
class Beam;
class MainBullet;
} // namespace game

namespace game::tasks {

// The aiming line family: a Beam warning that follows the target for the
// warning time, widening by a curve, with a sound stretched to that time.
class BeamWarning : public GameAction {
public:
    SharedMonsterController source;
    SharedMonsterController target;

    engine::Ref<Beam> beam;
    PausedClock clock;

    void OnStart() override;
    void OnEnd() override { RemoveWarning(); }
    void OnBehaviorComplete() override { RemoveWarning(); }
    void OnPause(bool paused) override { clock.Pause(paused); }

protected:
    virtual float WarningTime() const = 0;
    virtual const engine::AssetRef<engine::Template>& WarningTemplate() const = 0;
    virtual const engine::AssetRef<engine::AudioClip>& WarningSound() const = 0;
    virtual const engine::AnimationCurve& WidthCurve() const = 0;
    // The RayAim form needs a live target to show anything.
    virtual bool NeedsTarget() const = 0;
    // Faces the beam's target; false without a live source.
    bool Track(bool stop);
    void Widen();
    void RemoveWarning();
};

// Aims a warning line at the target for `duration`; fails when it vanishes early.
class RayAim : public BeamWarning {
public:
    engine::bt::SharedFloat duration = 1.0f;
    engine::bt::SharedCurve rayWidthCurve;
    engine::AssetRef<engine::AudioClip> warningClip;
    engine::AssetRef<engine::Template> rayTemplate;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("target", target);
        v("duration", duration);
        v("rayWidthCurve", rayWidthCurve);
        v("warningClip", warningClip);
        v("rayTemplate", rayTemplate);
    }

    TaskStatus OnUpdate() override;

protected:
    float WarningTime() const override { return duration.value(); }
    const engine::AssetRef<engine::Template>& WarningTemplate() const override { return rayTemplate; }
    const engine::AssetRef<engine::AudioClip>& WarningSound() const override { return warningClip; }
    const engine::AnimationCurve& WidthCurve() const override { return rayWidthCurve.value(); }
    bool NeedsTarget() const override { return true; }
};

// Warns for `waitTime`, then fires `bullet` along the facing and shakes the camera.
class BeamAttack : public BeamWarning {
public:
    engine::bt::SharedFloat waitTime = 1.0f;
    engine::bt::SharedCurve curve;
    engine::AssetRef<engine::AudioClip> clip;
    engine::AssetRef<engine::Template> beamTemplate;
    engine::AssetRef<engine::Template> bullet;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("target", target);
        v("waitTime", waitTime);
        v("curve", curve);
        v("clip", clip);
        v("beamTemplate", beamTemplate);
        v("bullet", bullet);
    }

    TaskStatus OnUpdate() override;
    void OnReset() override { waitTime.SetValue(1.0f); }

protected:
    float WarningTime() const override { return waitTime.value(); }
    const engine::AssetRef<engine::Template>& WarningTemplate() const override { return beamTemplate; }
    const engine::AssetRef<engine::AudioClip>& WarningSound() const override { return clip; }
    const engine::AnimationCurve& WidthCurve() const override { return curve.value(); }
    bool NeedsTarget() const override { return false; }

private:
    void Fire(MonsterController* actor);
    // The live copy of `bullet` that shots are made from, kept under the model.
    engine::Ref<MainBullet> shot_;
};

} // namespace game::tasks
