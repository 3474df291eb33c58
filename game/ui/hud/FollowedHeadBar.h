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
    engine::Ref<HeadBar> ui;  // none while no bar exists
    engine::Ref<engine::Transform> target;
    TemplateRef bar;

    // None when a bar exists or no template is set.
    HeadBar* CreateUI();
    void DestroyUI();
};

} // namespace game
