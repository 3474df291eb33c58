#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class Transform;
} // namespace engine

namespace game {

class HeadBar;

// Keeps a head bar on the in-run interface over the transform it follows.
class FollowedHeadBar : public engine::Component {
public:
    // How fast the bar's scale follows the camera's zoom, per physics step length.
    static constexpr float scaleRate = 5.0f;

    engine::Ref<HeadBar> ui;  // none while no bar exists
    engine::Ref<engine::Transform> target;

private:
    // The placed bar's transform, kept beside the bar it belongs to (a bar
    // never changes transform), so each placement reads nothing of the bar.
    engine::Ref<HeadBar> placedBar_;
    engine::Transform* placedTransform_ = nullptr;

public:
    TemplateRef bar;

    template <class V>
    void Fields(V& v) {
        v("target", target);
        v("bar", bar);
    }

    // None when a bar exists, no template is set or the run has no interface.
    HeadBar* CreateUI();
    void DestroyUI();
    // Over the target's screen point, scaled against the camera's zoom.
    void UpdateUI();

    void LateUpdate() override;
    void OnDestroy() override;
};

} // namespace game
