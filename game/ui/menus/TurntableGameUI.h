#pragma once
#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/SingletonComponent.h"
#include "game/settings/SettingRefs.h"

namespace game {

// The lucky wheel: a table of reward slots that spins and comes to rest with
// the drawn slot at the bottom. While it spins the canvas takes no touches
// and reward cards wait; a spin that fails (an advertisement cancelled or
// refused) gives both back at once.
class TurntableGameUI : public SingletonComponent<TurntableGameUI> {
public:
    engine::Ref<engine::Text> playText;
    engine::Ref<engine::Image> playIcon;  // the advertisement mark
    float tableRadius = 300.0f;
    float tableElementScale = 1.0f;
    std::vector<engine::Ref<engine::RectTransform>> tableElements;
    engine::Ref<engine::RectTransform> tableRectTransform;
    float tableRotationSpeed = 360.0f;
    float slowDownTime = 3.0f;
    float slowDownAngle = 1440.0f;
    Curve slowDownCurve;
    engine::Ref<engine::CanvasGroup> canvas;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::Button> playButton, backButton;

    static TurntableGameUI* Show();
    void Hide();
    void Hidden();
    bool visible() const { return shown_; }
    bool spinning() const { return spinning_; }

    void OnClickPlay();
    // Sets the slots around the table; a wheel without slots (in its
    // layout or its settings) is refused and cannot spin.
    bool LayoutTable();
    // The play button's caption and mark for today's spins.
    void RefreshPlayButton();
    // The table's turn in degrees.
    float tableAngle() const { return angle_; }
    // Where slot k of n comes to rest: at the bottom.
    static float StopAngle(int32_t k, int32_t n) { return -360.0f / static_cast<float>(n) * static_cast<float>(k) - 90.0f; }

    void OnEnable() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("playText", playText);
        v("playIcon", playIcon);
        v("tableRadius", tableRadius);
        v("tableElementScale", tableElementScale);
        v("tableElements", tableElements);
        v("tableRectTransform", tableRectTransform);
        v("tableRotationSpeed", tableRotationSpeed);
        v("slowDownTime", slowDownTime);
        v("slowDownAngle", slowDownAngle);
        v("slowDownCurve", slowDownCurve);
        v("canvas", canvas);
        v("animator", animator);
        v("audioSource", audioSource);
        v("playButton", playButton);
        v("backButton", backButton);
    }

private:
    void Spin();
    void SpinFailed();
    engine::Routine SpinRoutine(int32_t slot);
    void SetAngle(float degrees);
    void SetInteractable(bool on);

    float angle_ = 0.0f;
    bool shown_ = false;
    bool wired_ = false;
    bool laidOut_ = false;
    bool spinning_ = false;
};

} // namespace game
