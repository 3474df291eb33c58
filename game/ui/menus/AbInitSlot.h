#pragma once
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIBehaviour.h"
#include "game/data/MonsterData.h"
#include "game/settings/AbilitySetting.h"

namespace game {

// One slot of the team's starting abilities; a press explains its ability.
class AbInitSlot : public engine::UIBehaviour {
public:
    engine::Ref<engine::Image> frame, icon;
    const Settings::AbilitySetting* setting = nullptr;
    engine::Ref<engine::Button> button;

    void Awake() override;
    void OnClick();

    template <class V>
    void Fields(V& v) {
        v("frame", frame);
        v("icon", icon);
    }
};

// The abilities the chosen team starts with: each member's own ability,
// then the abilities that one always brings, in as many slots as it has.
class AbInitSlotPanel : public engine::UIBehaviour {
public:
    std::vector<AbInitSlot*> slots;
    std::vector<const Settings::AbilitySetting*> abs;

    const std::shared_ptr<const std::vector<MonsterData::MyMonster>>& team() const { return team_; }
    // A different list is stored and shown; the same list object does nothing.
    void SetTeam(std::shared_ptr<const std::vector<MonsterData::MyMonster>> value);
    void Refresh();

    void Awake() override;

    template <class V>
    void Fields(V&) {}

private:
    std::shared_ptr<const std::vector<MonsterData::MyMonster>> team_ =
        std::make_shared<const std::vector<MonsterData::MyMonster>>();
};

} // namespace game
