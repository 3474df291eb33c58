#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Image;
class RawImage;
} // namespace engine

namespace game {

class Monster;

// One team slot of the HUD: the monster it holds, or none. The slot's
// object shows exactly while a monster is held.
class MonsterSlot : public engine::Component {
public:
    engine::Ref<engine::Image> cooldownRenderer;
    engine::Ref<engine::RawImage> headRenderer;  // shows the portrait's render texture
    engine::Ref<engine::Image> fightingImage;    // shown while this slot fights
    engine::Ref<engine::Button> selectButton;

    template <class V>
    void Fields(V& v) {
        v("cooldownRenderer", cooldownRenderer);
        v("headRenderer", headRenderer);
        v("fightingImage", fightingImage);
        v("selectButton", selectButton);
    }

    game::Monster* Monster() const { return monster.get(); }
    void Monster(game::Monster* value);
    // Shows or hides the fighting mark (nothing without one).
    void ShowFighting(bool value);
    bool Fighting() const;

    engine::Ref<game::Monster> monster;
};

} // namespace game
