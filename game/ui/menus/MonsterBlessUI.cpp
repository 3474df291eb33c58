/*
 * Runs a screen for one owned monster at a time. Show finds or builds the instance, wires its
 * buttons once, turns the monster into an index in the owned list and calls Refresh, which redraws
 * the widgets from the stored data. A click on the bless button hands that index to the store,
 * whose callback shows the rewards and calls Refresh again. Refresh also sets the upgrade field,
 * which the next click reads. Hide either starts an animation that ends in Hidden or calls Hidden
 * itself.
 */
#include "game/ui/menus/MonsterBlessUI.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/run/Language.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/MonIcon.h"
#include "game/ui/menus/OwnedIndex.h"
#include "game/ui/menus/RewardUI.h"
#include "game/ui/menus/RulePopup.h"
#include "game/ui/widgets/ScreenTemplate.h"
#include "game/ui/widgets/WireButton.h"

namespace game {
namespace {

using HeartType = MonsterTypes::StartTypes::HeartType;
using Kind = MonsterTypes::StartTypes::Type;

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.get()) t->SetText(value);
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

// The slider's fill as a fraction; none of a threshold of 0 or below.
float Fraction(int32_t value, int32_t of) { return of > 0 ? static_cast<float>(value) / static_cast<float>(of) : 1.0f; }

} // namespace

// Perfect shows the loyalty heart at any loyalty, just as a loyalty above 0 does for any type.
// Otherwise the type picks a row and the magnitude is clamped to its end: 6 in a row of four reads
// entry 3. The result is null without settings or with an empty row.
std::shared_ptr<engine::Sprite> MonsterBlessUI::SpriteForMonster(HeartType heart, int32_t loyalty) {
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    if (!setting) return nullptr;
    const auto& icons = setting->specialIcons;
    if (loyalty > 0 || heart == HeartType::Perfect) return icons.loyaltyHeart.shared();
    const std::vector<SpriteRef>& row = heart == HeartType::Strong    ? icons.breakingLoyaltyHearts
                                        : heart == HeartType::Respect ? icons.breakingRespectHearts
                                                                      : icons.breakingHearts;
    if (row.empty()) return nullptr;
    const int32_t at = std::min(DataManager::LoyaltyMagnitude(loyalty), static_cast<int32_t>(row.size()) - 1);
    return row[static_cast<std::size_t>(at)].shared();
}

void MonsterBlessUI::Awake() {
    setting = &DataManager::monsterBlessSetting;
    data = DataManager::NewInstance();
}

MonsterBlessUI* MonsterBlessUI::Show(const MonsterData::MyMonster& entry) {
    MonsterBlessUI* screen = instance();
    if (!screen)
        screen = MakeScreen<MonsterBlessUI>(&GameSetting::UISetting::monsterBlessUI, "monsterBlessUI", "MonsterBlessUI",
                                            [](const MonsterBlessUI& b) {
                                                return std::vector<std::pair<const char*, bool>>{
                                                    {"intimacyText", b.intimacyText.get() != nullptr},
                                                    {"blessButton", b.blessButton.get() != nullptr},
                                                    {"intimacySlider", b.intimacySlider.get() != nullptr}};
                                            });
    if (!screen) screen = NewInstance();
    // Hide only deactivates the object, so later calls reuse this instance; the flag limits the
    // wiring to the first of them.
    if (!screen->wired_) {
        screen->wired_ = true;
        WireButton(screen->blessButton, [screen] { screen->OnClickBlessButton(); });
        WireButton(screen->ruleButton, [screen] { screen->OnClickBlessRuleButton(); });
        WireButton(screen->closeButton, [screen] { screen->Hide(); });
    }
    if (screen->gameObject()->name != "Singleton") screen->gameObject()->SetActive(true);
    screen->shown_ = true;
    FireTrigger(screen->animator.get(), "show");
    const DataManager* store = screen->data.get();
    // Must be set before Refresh, which reads it. Without a store or its data it is -1, and
    // Refresh then logs and stops.
    screen->index = store && store->data ? OwnedIndexOf(*store->data, entry) : -1;
    screen->Refresh();
    return screen;
}

void MonsterBlessUI::Refresh() {
    // Cleared before the bounds check, so that an early return does not leave the previous
    // monster's upgrade for the next click.
    upgrade = nullptr;
    const auto& owned = data && data->data ? data->data->monster.monsters : std::vector<MonsterData::MyMonster>{};
    // Without data the list is empty and every index fails here, which is why the code below can
    // use data unchecked. The widgets keep their earlier content.
    if (index < 0 || index >= static_cast<int32_t>(owned.size())) {
        engine::Log::Error("blessing screen: no owned monster at index " + std::to_string(index) + " of " +
                           std::to_string(owned.size()));
        return;
    }
    const MonsterData::Monster& m = owned[static_cast<std::size_t>(index)].monster;
    const MonsterBlessSetting& rules = setting ? *setting : DataManager::monsterBlessSetting;
    const MonsterFacts* species = MonsterBook::Of(m.id);
    if (!species) engine::Log::Error("blessing screen: species " + std::to_string(m.id) + " is not in the map");
    const HeartType h = DataManager::GetMonsterHeartType(m.id, m.intimacy, m.loyalty);

    SetText(intimacyText, Language::Localize("100561", {std::to_string(m.intimacy)}));
    SetText(blessCountText, Language::Localize("100562", {std::to_string(data->GetMonsterBlessCount(m.id))}));
    if (!rules.blessIntimacy.empty()) {
        const auto last = static_cast<int32_t>(rules.blessIntimacy.size()) - 1;
        // The gain is looked up by rarity, clamped to the table: with four entries a rarity of 6
        // reads entry 3. An unknown species reads entry 0.
        const int32_t rarity = species ? std::clamp(static_cast<int32_t>(species->rarity), 0, last) : 0;
        SetText(blessIntimacyGrowthText,
                Language::Localize("100563", {std::to_string(rules.blessIntimacy[static_cast<std::size_t>(rarity)])}));
    }
    SetShown(nextBlessAttRoot, m.intimacy < rules.maxIntimacy);
    // The curve is read one past the points the intimacy already gives, and the result is rounded
    // down: 12.7 shows as 12.
    const float next =
        rules.initialAttUpgradeCurve.Evaluate(static_cast<float>(DataManager::GetMonsterBlessAttributeCount(m.intimacy) + 1));
    SetText(nextBlessAttUpgrade, Language::Localize("100564", {std::to_string(static_cast<int64_t>(std::floor(next)))}));

    // An unknown species counts as a Gift, which has no thresholds here, so upgrade stays null.
    const Kind kind = species ? species->type : Kind::Gift;
    const auto* thresholds = kind == Kind::King        ? &rules.kingHeartUpgrade
                             : kind == Kind::Challenge ? &rules.challengeHeartUpgrade
                                                       : nullptr;
    // Takes the first entry in table order above the present intimacy, so the table must ascend
    // for it to be the nearest. The test is strict: with 50, 100 and 200, an intimacy of 100 picks
    // 200.
    if (thresholds)
        for (const auto& entry : *thresholds)
            if (entry && entry->intimacy > m.intimacy) {
                upgrade = entry;
                break;
            }

    // The bar runs to the maximum intimacy unless an upgrade replaces it below: 50 of 200 is 0.25,
    // but with an upgrade at 100 it is 0.5. A Strong heart keeps the maximum, even if the loop
    // above found an entry.
    float fill = Fraction(m.intimacy, rules.maxIntimacy);
    if (h == HeartType::Strong) {
        SetShown(nextHeartUpgradeRoot, true);
        SetText(nextHeartUpgrade, Language::Localize("100566"));
        if (engine::Image* image = heartUpgradeImage.get()) image->SetSprite(SpriteForMonster(HeartType::Perfect, 1));
        SetText(heartUpgradeDescription, Language::Localize("100565"));
    } else {
        SetShown(nextHeartUpgradeRoot, upgrade != nullptr);
        if (upgrade) {
            SetText(nextHeartUpgrade, Language::Localize("100564", {std::to_string(upgrade->intimacy)}));
            if (engine::Image* image = heartUpgradeImage.get())
                image->SetSprite(SpriteForMonster(upgrade->heartType, m.loyalty));
            SetText(heartUpgradeDescription, Language::Localize(upgrade->heartUpgradeDescription));
            fill = Fraction(m.intimacy, upgrade->intimacy);
        }
    }
    if (engine::Slider* slider = intimacySlider.get()) slider->SetValueWithoutNotify(fill);
    for (const auto& image : monsterHeartImages)
        if (engine::Image* shown = image.get()) shown->SetSprite(SpriteForMonster(h, m.loyalty));
}

void MonsterBlessUI::Hide() {
    shown_ = false;
    PlayUISound(11);
    // When the trigger reports false there is no animation to end in Hidden, so it is called
    // directly.
    if (!FireTrigger(animator.get(), "hide")) Hidden();
}

void MonsterBlessUI::Hidden() {
    // An object named "Singleton" is left active here, matching Show, which does not activate it
    // either.
    if (gameObject()->name != "Singleton") gameObject()->SetActive(false);
}

void MonsterBlessUI::OnClickBlessButton() {
    DataManager* store = data.get();
    if (!store) return;
    // Held from before the blessing, because Refresh moves upgrade on. With thresholds 100 and
    // 200, a blessing from 95 to 105 reaches the first, while upgrade would then name the second.
    // The shared pointer keeps the entry alive until the callback.
    const std::shared_ptr<MonsterBlessSetting::HeartTypeUpgrade> before = upgrade;
    const int32_t at = index;
    store->BlessMonster(at, [this, before, at](std::shared_ptr<DataManager::BlessMonRet> ret) {
        if (!ret) return;
        for (const int32_t property : ret->properties)
            RewardUI::ShowProperty(static_cast<PlayerControllerTypes::PropertyType>(property));
        const auto& owned = data->data->monster.monsters;
        if (ret->heartUpgraded && before && at >= 0 && at < static_cast<int32_t>(owned.size()))
            RewardUI::ShowHeart(owned[static_cast<std::size_t>(at)].monster,
                                Language::Localize(before->heartUpgradeDescription));
        Refresh();
    });
}

void MonsterBlessUI::OnClickBlessRuleButton() { ShowRulePopup(rulePopup, "blessing screen"); }

ENGINE_MESSAGES(MonsterBlessUI, engine::Component, ENGINE_RECEIVER(MonsterBlessUI, "Hidden", Hidden))
ENGINE_REGISTER_COMPONENT(MonsterBlessUI)

} // namespace game
