#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/SingletonComponent.h"
#include "game/data/MonsterData.h"
#include "game/settings/GameModel.h"
#include "game/settings/MonsterTypes.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class GameObject;
class Sprite;
} // namespace engine

namespace game {

class DataManager;

// The screen on which the player blesses one owned monster: its intimacy,
// the species' blessings left, the gain of one blessing, the next attribute
// point and the next heart upgrade.
class MonsterBlessUI : public SingletonComponent<MonsterBlessUI> {
    ENGINE_DECLARE_MESSAGES()

public:
    engine::Ref<engine::Text> intimacyText, blessCountText, nextBlessAttUpgrade, nextHeartUpgrade,
        heartUpgradeDescription, blessIntimacyGrowthText;
    engine::Ref<engine::Slider> intimacySlider;
    engine::Ref<engine::GameObject> nextBlessAttRoot, nextHeartUpgradeRoot;
    std::vector<engine::Ref<engine::Image>> monsterHeartImages;
    engine::Ref<engine::Image> heartUpgradeImage;
    TemplateRef rulePopup;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Button> blessButton, ruleButton, closeButton;

    // The account's blessing rules, the ones the store blesses by.
    const MonsterBlessSetting* setting = nullptr;
    int32_t index = -1;
    engine::Ref<DataManager> data;
    // The next heart upgrade of the shown monster, or none.
    std::shared_ptr<MonsterBlessSetting::HeartTypeUpgrade> upgrade;

    // The heart sprite of a heart type and a loyalty: a spendable heart's,
    // else the type's row at the points counted (the last entry past it).
    static std::shared_ptr<engine::Sprite> SpriteForMonster(MonsterTypes::StartTypes::HeartType heart, int32_t loyalty);
    // Opens on an owned monster (made from uiSetting.monsterBlessUI on first use).
    static MonsterBlessUI* Show(const MonsterData::MyMonster& entry);
    void Refresh();
    void Hide();
    // The end of the hide animation.
    void Hidden();
    void OnClickBlessButton();
    void OnClickBlessRuleButton();
    bool shown() const { return shown_; }

    void Awake() override;

    template <class V>
    void Fields(V& v) {
        v("intimacyText", intimacyText);
        v("blessCountText", blessCountText);
        v("nextBlessAttUpgrade", nextBlessAttUpgrade);
        v("nextHeartUpgrade", nextHeartUpgrade);
        v("heartUpgradeDescription", heartUpgradeDescription);
        v("blessIntimacyGrowthText", blessIntimacyGrowthText);
        v("intimacySlider", intimacySlider);
        v("nextBlessAttRoot", nextBlessAttRoot);
        v("nextHeartUpgradeRoot", nextHeartUpgradeRoot);
        v("monsterHeartImages", monsterHeartImages);
        v("heartUpgradeImage", heartUpgradeImage);
        v("rulePopup", rulePopup);
        v("animator", animator);
        v("blessButton", blessButton);
        v("ruleButton", ruleButton);
        v("closeButton", closeButton);
    }

private:
    bool wired_ = false;
    bool shown_ = false;
};

} // namespace game
