/*
 * Fills a shop card from a Formula and carries a tap on it through to the formula's use.
 * UpdateContent stores the formula in data and redraws the card; the tap handlers, timers and
 * loading mark read it back from there. A tap runs OnSelect, OnConfirm and UseFormula in that
 * order, and popups in between resume the chain through a Ref to the cell. Two coroutines rewrite
 * the countdown texts and are stopped before each redraw and on disable. Subscriptions made in
 * Awake keep the filter and loading states current until OnDestroy.
 */
#include "game/ui/menus/ShopCell.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/run/Language.h"
#include "game/run/TransitUI.h"
#include "game/services/IPurchaseManager.h"
#include "game/services/MyAntiAddictionManager.h"
#include "game/services/MyIAPManager.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/AbilityCollectUI.h"
#include "game/ui/menus/EggInfoUI.h"
#include "game/ui/menus/ShopUI.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/QuesUI.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {
namespace {

using LabFilterType = ConfigDataTypes::LabFilterType;
using Loading = FormulaView::Setting::Loading;

void Show(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.get()) o->SetActive(on);
}
void ShowGraphic(engine::Component* graphic, bool on) {
    if (graphic) graphic->gameObject()->SetActive(on);
}
void SetText(engine::Text* text, const std::string& value, const engine::Color& color) {
    if (!text) return;
    text->SetText(value);
    text->SetColor(color);
}
void SetScale(engine::Component* c, float scale) {
    if (c) c->transform()->SetLocalScale({scale, scale, scale});
}
// The level picks an entry from a formula's price and output lists: 1 for a player with noads,
// else 0. Without a store it is 0.
int32_t NoAdsLevel() {
    const DataManager* store = DataManager::instance();
    return store && store->data->noads ? 1 : 0;
}
// Checks the whole chain of parents, so a timer inside a hidden block counts as hidden even if its
// own object is switched on.
bool ActiveInHierarchy(const engine::Ref<engine::Text>& text) {
    const engine::Text* t = text.get();
    return t && t->gameObject()->activeInHierarchy();
}
int64_t Now() { return DataManager::GetTimeStamp(); }

// Medals and genes have no element entry in the settings: their own icon and count text stand in.
std::shared_ptr<engine::Sprite> FallbackIcon(int32_t bit) {
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    if (!setting) return nullptr;
    if (bit == static_cast<int32_t>(LabFilterType::Medal)) return setting->specialIcons.medal.shared();
    if (bit == static_cast<int32_t>(LabFilterType::Gene)) return setting->specialIcons.gene.shared();
    return nullptr;
}
// Any type other than Medal and Gene gives the bare amount, such as "x5".
std::string FallbackLine(int32_t bit, int32_t amount) {
    if (bit == static_cast<int32_t>(LabFilterType::Medal)) return Language::Localize("100034", {std::to_string(amount)});
    if (bit == static_cast<int32_t>(LabFilterType::Gene)) return Language::Localize("100035", {std::to_string(amount)});
    std::string line = "x";
    line += std::to_string(amount);
    return line;
}

} // namespace

// The amount grows by increaseByTimes for each use past increaseStartTimes. With count 10,
// increaseByTimes 5 and increaseStartTimes 2, the amount is still 10 at 2 uses and 10 + (4 - 2) *
// 5 = 20 at 4.
int32_t ShopCell::EffectiveAmount(const Resource& entry, int32_t times) {
    int64_t amount = entry.count;
    if (entry.increaseByTimes > 0 && entry.increaseStartTimes < times)
        amount += (static_cast<int64_t>(times) - entry.increaseStartTimes) * entry.increaseByTimes;
    // The sum is made in 64 bits and held to the 32-bit range, so a large number of uses cannot
    // wrap the amount to the other sign.
    return static_cast<int32_t>(std::clamp<int64_t>(amount, INT32_MIN, INT32_MAX));
}

// Formats hours, minutes and seconds after the caption: 3725 becomes "01:02:05". Hours are not
// wrapped into days, so 90000 gives "25:00:00", and a time already past shows as zero.
std::string ShopCell::Countdown(int64_t seconds, const std::string& caption) {
    seconds = std::max<int64_t>(seconds, 0);
    char digits[48];
    std::snprintf(digits, sizeof digits, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return caption.empty() ? std::string(digits) : caption + " " + digits;
}

// userType is an index into the four rule groups. Type 2 gives the two opening lines and three of
// its own; a type outside 0 to 3 gives an empty string, which OnSelect takes as nothing to show.
std::string ShopCell::PaymentNotice(int32_t userType) {
    // The opening lines, then the rules of the player's age group.
    static const std::vector<std::vector<const char*>> rules = {
        {"107105"}, {"107106"}, {"107107", "107108", "107109"}, {"107110", "107111", "107112"}};
    if (userType < 0 || userType >= static_cast<int32_t>(rules.size())) return {};
    std::string notice = Language::Localize("107103") + "\n" + Language::Localize("107104");
    for (const char* key : rules[static_cast<std::size_t>(userType)]) {
        notice += '\n';
        notice += Language::Localize(key);
    }
    return notice;
}

// Sets the width to what the current text needs, so it must be called after the text is set. A
// limit of 0 means no limit; with a limit of 120, a wanted width of 150 becomes 120 and one of 80
// stays 80.
void ShopCell::FitWidth(engine::Text* text, float limit) {
    if (!text) return;
    const float wanted = text->preferredWidth();
    const float width = limit > 0.0f ? std::min(wanted, limit) : wanted;
    text->rectTransform()->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
}

void ShopCell::SetBack(bool value) {
    // Firing a trigger for the side already shown would play the turn again, so only a change gets
    // through.
    if (value == back_) return;
    back_ = value;
    FireTrigger(animator.get(), value ? "toback" : "tofront");
}

// Redraws the whole card for a formula. The card may have shown another formula before, so the
// shared parts are first put back to a neutral state and then each branch turns on what it needs.
void ShopCell::UpdateContent(const Formula& view) {
    // The running countdowns belong to the previous content, and StartCountdowns below would
    // otherwise start a second pair beside them.
    StopCountdowns();
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    const int32_t level = NoAdsLevel();
    if (engine::Text* t = inputText.get()) t->SetColor(kWhite);
    if (engine::Text* t = outputText.get()) t->SetColor(kWhite);
    ShowGraphic(inputTypeName.get(), false);
    // 2. output layout
    const int32_t kinds = view.output ? view.output->Count() : 0;
    if (kinds > 2) {
        engine::Log::Error("output type > 2 is not supported");
    } else {
        // One kind of output uses the single image and two kinds use the pair; ShowParamOutput
        // picks its slots by the same rule.
        ShowGraphic(outputImage.get(), kinds < 2);
        for (const auto& image : outputImage2) ShowGraphic(image.get(), kinds == 2);
        SetScale(outputImage.get(), 4.0f);
        for (const auto& image : outputImage2) SetScale(image.get(), 4.0f);
    }
    // 3. the blocks each kind turns on again
    Show(promotionDiscount, false);
    ShowGraphic(promotionDiscountImage.get(), false);
    ShowGraphic(promotionDiscountText.get(), false);
    Show(lighteff, false);
    Show(restriction, false);
    Show(promotion, false);
    Show(cellback, false);
    Show(lightroot, true);
    // Set directly and not through SetBack, because the "reset" trigger below takes the place of
    // "tofront".
    back_ = false;
    if (engine::Toggle* info = infoToggle.get()) {
        // The toggle is cleared without notifying, so its listeners do not take the reset for a
        // player's tap.
        info->SetIsOnWithoutNotify(false);
        info->gameObject()->SetActive(!view.setting.description.empty());
    }
    FireTrigger(animator.get(), "reset");
    // Must come before the price is shown, since ShowParamInput may disable the button again for a
    // product that cannot be bought.
    if (engine::Button* b = button.get()) b->SetInteractable(true);
    // 4.
    const int64_t now = Now();
    // Stored before the timers and the loading mark are handled below, because they read data and
    // not view.
    data = view;
    if (engine::LocalizedText* t = name.get()) t->SetKey(view.setting.title);
    if (engine::LocalizedText* t = description.get()) t->SetKey(view.setting.description);
    // 5.
    if (view.linkToFixMedalHeart || view.linkToFixGeneHeart) {
        // a heart fix shows only its setting
    } else if (view.linkToUnlockMedalAbility || view.linkToUnlockGeneAbility) {
        ShowParamInput(view, view.input.get(), inputImage.get(), inputText.get(), view.pin, level);
        const auto& abilities = setting ? setting->abilityMap : decltype(setting->abilityMap){};
        // An idx outside the ability list gives null: the picture then keeps its sprite and the
        // name is left empty.
        const auto* ability = view.idx >= 0 && view.idx < static_cast<int32_t>(abilities.size())
                                  ? abilities[static_cast<std::size_t>(view.idx)].get()
                                  : nullptr;
        if (engine::Image* image = outputImage.get()) {
            image->gameObject()->SetActive(true);
            if (ability) image->SetSprite(ability->icon.shared());
            image->SetNativeSize();
        }
        for (const auto& image : outputImage2) ShowGraphic(image.get(), false);
        SetText(outputText.get(), ability ? Language::Localize(ability->name) : std::string(), kWhite);
    } else {
        ShowParamInput(view, view.input.get(), inputImage.get(), inputText.get(), view.pin, level);
        ShowParamOutput(view, view.output.get(), outputImage.get(), outputImage2, outputText.get(), level);
        if (const Param* reference = view.discount.get()) {
            int32_t unused = 0;
            const bool zero = view.input && ShopUI::CalDiscountForRes(view.input->medal, reference->medal, level, unused) &&
                              AtLevel(reference->medal, level).count <= 0;
            if (zero) {
                // "Was 0" beside a price says nothing true: the card shows its price alone.
                engine::Log::Warning("ShopCell: formula " + std::to_string(view.idx) +
                                     " has a reference price of 0; it is not shown");
            } else {
                Show(promotionDiscount, true);
                ShowGraphic(promotionDiscountImage.get(), true);
                ShowGraphic(promotionDiscountText.get(), true);
                ShowGraphic(inputTypeName.get(), true);
                // The reference price is drawn by the same code as the real price, into its own
                // image and text. Passing std::nullopt leaves lighteff as the real price has just
                // set it.
                ShowParamInput(view, reference, promotionDiscountImage.get(), promotionDiscountText.get(), std::nullopt,
                               level);
            }
        }
        // 4. the use limit
        const auto& limit = view.setting.restriction;
        // The cooldown is shown only while it still runs and once the uses have reached
        // limit.show.
        const bool counting = now < view.restrictionFinishTime && view.times >= limit.show;
        ShowGraphic(restrictionCooldownTimer.get(), counting);
        // The block appears for a running cooldown or a limit on uses. With
        // canUseWhenTimeOutAndResetOnUse it also needs the time to be still running, so it
        // disappears once the formula can be used again.
        const bool limited = (counting || view.maxTimes >= 1) &&
                             (!limit.canUseWhenTimeOutAndResetOnUse || now < view.restrictionFinishTime);
        Show(restriction, limited);
        if (limited) {
            engine::Text* title = restrictionTitle.get();
            // From nine uses upward the count is written out, such as "3/12", in red when none are
            // left; below that, each use has its own toggle.
            if (view.maxTimes >= 9) {
                SetText(title,
                        Language::Localize(limit.title) + " " + std::to_string(view.times) + "/" +
                            std::to_string(view.maxTimes),
                        view.times < view.maxTimes ? kWhite : kRed);
                for (const auto& t : restrictionTimes) ShowGraphic(t.get(), false);
            } else {
                SetText(title, Language::Localize(limit.title) + " ", kWhite);
                const int32_t count = static_cast<int32_t>(restrictionTimes.size());
                // The toggles are filled from the end of the list. With 5 toggles, maxTimes 3 and
                // 1 use, first is 2: toggles 2 to 4 are shown and only toggle 2 is on.
                const int32_t first = count - std::max(view.maxTimes, 0);
                for (int32_t i = 0; i < count; ++i) {
                    engine::Toggle* t = restrictionTimes[static_cast<std::size_t>(i)].get();
                    if (!t) continue;
                    t->gameObject()->SetActive(i >= first);
                    t->SetIsOnWithoutNotify(i >= first && i - first < view.times);
                }
            }
            // The title changes length with the language and the numbers, so its width is set
            // again after either branch.
            FitWidth(title, 120.0f);
        }
        // 6. promotion
        const bool promoted = !view.setting.promotion.periods.empty();
        ShowGraphic(promotionCooldownTimer.get(), promoted);
        Show(promotion, promoted);
        if (promoted) {
            std::string text;
            // A period now running comes first, then one still to come; with neither, a fixed text
            // says how the promotion stands.
            if (view.promotionPeriod) text = Language::Localize("100362") + Language::Localize(view.promotionPeriod->title);
            else if (view.pendingPromotionPerid)
                text = Language::Localize("100363") + Language::Localize(view.pendingPromotionPerid->title);
            else text = Language::Localize("107102");
            if (engine::Text* t = promotionTitle.get()) t->SetText(text);
        }
        // Has to follow the blocks above: a countdown starts only for a timer that is already
        // visible.
        StartCountdowns();
    }
    ShowLoading();
}

// Reads the present loading state. The handlers added in Subscribe hear only of changes, so a card
// drawn in the middle of a load would miss it without this call. A formula with neither kind of
// loading hides the mark.
void ShopCell::ShowLoading() {
    bool busy = false;
    if (data) {
        if (data->setting.loading == Loading::IAP) {
            if (IPurchaseManager* manager = IPurchaseManagerStatic::Current()) busy = manager->Loading().Attribute();
        } else if (data->setting.loading == Loading::AD) {
            if (DataManager* store = DataManager::instance()) busy = store->inLoadingAD.Attribute();
        }
    }
    Show(loading, busy);
}

// Shows one price, the first kind found in the order iap, medal, gene, o, h; further kinds are not
// drawn. A param that is null or has none of them counts as paid by advertisement. An empty
// highlight leaves lighteff alone.
void ShopCell::ShowParamInput(const Formula& view, const Param* param, engine::Image* image, engine::Text* text,
                              std::optional<bool> highlight, int32_t level) {
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    const auto icons = setting ? setting->specialIcons : decltype(setting->specialIcons){};
    const bool anyCost = param && (!param->iap.empty() || !param->medal.empty() || !param->gene.empty() ||
                                   !param->o.empty() || !param->h.empty());
    if (!anyCost) {
        // Paid by watching an advertisement: its icon, or a caption where the settings give none.
        if (text) text->SetText(icons.ads ? std::string() : Language::Localize("107113"));
        FitWidth(text);
        if (image) {
            image->gameObject()->SetActive(static_cast<bool>(icons.ads));
            image->SetSprite(icons.ads.shared());
        }
    } else if (!param->iap.empty()) {
        const auto& entry = AtLevel(param->iap, level);
        IPurchaseManager* manager = IPurchaseManagerStatic::Current();
        const auto item = manager ? manager->GetPurchaseItem(entry.identifier) : std::nullopt;
        std::string shown;
        // The price comes from the purchase manager. If it knows the item but has no currency for
        // it, a fixed text stands in; if it does not know the item, the title from the settings
        // does.
        if (item) shown = item->currency.empty() ? Language::Localize("100269") : item->currency + item->price;
        else shown = Language::Localize(entry.title);
        if (text) text->SetText(shown);
        FitWidth(text);
        if (image) {
            image->gameObject()->SetActive(static_cast<bool>(icons.iap));
            image->SetSprite(icons.iap.shared());
        }
        // The button works only if purchases are enabled in the settings and the manager both
        // knows the item and has it available.
        const bool usable = setting && setting->purchaseSetting.enable && item && item->available;
        if (engine::Button* b = button.get()) b->SetInteractable(usable);
        if (engine::Text* caption = inputTypeName.get()) {
            caption->SetText(Language::Localize("100358"));
            caption->gameObject()->SetActive(true);
        }
    } else {
        const DataManager* store = DataManager::instance();
        // Without a store the player counts as owning nothing, and the price is still drawn.
        const UserData* user = store ? store->data.get() : nullptr;
        if (!param->medal.empty())
            ShowResInput(view, param->medal, user ? user->medal : 0, icons.medal.shared(), image, text, level);
        else if (!param->gene.empty())
            ShowResInput(view, param->gene, user ? user->gene : 0, icons.gene.shared(), image, text, level);
        else if (!param->o.empty())
            ShowResInput(view, param->o, user ? user->elements.o : 0, icons.elements.o.shared(), image, text, level);
        else ShowResInput(view, param->h, user ? user->elements.h : 0, icons.elements.h.shared(), image, text, level);
    }
    if (highlight) Show(lighteff, *highlight);
}

// Draws a price paid in a resource, using the amount for the current number of uses. The entries
// must not be empty; ShowParamInput checks this before each call.
void ShopCell::ShowResInput(const Formula& view, const std::vector<Resource>& entries, int32_t owned,
                            const std::shared_ptr<engine::Sprite>& icon, engine::Image* image, engine::Text* text,
                            int32_t level) {
    const Resource& entry = AtLevel(entries, level);
    const int32_t amount = EffectiveAmount(entry, view.times);
    if (image) {
        // A price of 0 has no icon, as the text then says so in words.
        image->gameObject()->SetActive(amount != 0);
        image->SetSprite(icon);
    }
    engine::Text* caption = inputTypeName.get();
    // An entry that needs enough in hand shows the owned amount with the price while uses are
    // left; maxTimes 0 means no limit. Once the uses are spent it falls back to the plain price.
    if (entry.inputRequireEnough && (view.maxTimes == 0 || view.times < view.maxTimes)) {
        SetText(text, Language::Localize("100357", {std::to_string(owned), std::to_string(amount)}), kWhite);
        if (caption) {
            caption->SetText(Language::Localize("100356"));
            caption->gameObject()->SetActive(true);
        }
    } else {
        // An amount above 0 shows as a number, exactly 0 as a localized text in green, and a
        // negative amount as an empty text.
        const std::string shown = amount > 0 ? std::to_string(amount) : amount < 0 ? std::string() : Language::Localize("100352");
        SetText(text, shown, amount == 0 ? kGreen : kWhite);
        if (caption) {
            caption->SetText(Language::Localize("100355"));
            caption->gameObject()->SetActive(amount > 0);
        }
    }
    FitWidth(text);
}

// Draws what the formula gives. Each kind takes the next image slot, and the resource kinds add
// their lines to one shared text, so the order of the blocks below is the order on the card.
void ShopCell::ShowParamOutput(const Formula& view, const Param* param, engine::Image* image,
                               const std::vector<engine::Ref<engine::Image>>& images, engine::Text* text,
                               int32_t level) {
    // Empties the slots as well as hiding them, so no sprite of an earlier formula remains.
    const auto clear = [&] {
        for (engine::Image* slot : std::vector<engine::Image*>{image}) {
            if (!slot) continue;
            slot->gameObject()->SetActive(false);
            slot->SetSprite(std::shared_ptr<engine::Sprite>());
        }
        for (const auto& slot : images)
            if (engine::Image* i = slot.get()) {
                i->gameObject()->SetActive(false);
                i->SetSprite(std::shared_ptr<engine::Sprite>());
            }
    };
    if (!param) {
        clear();
        return;
    }
    // ShowResOutput appends to whatever the text holds, so the previous formula's line must go
    // first.
    if (text) text->SetText({});
    const int32_t kinds = param->Count();
    if (kinds == 0) {
        clear();
        return;
    }
    int32_t n = 0;
    // With a single kind the answer is always the single image. Otherwise the calls walk through
    // the pair, and a call past the end gets the last image again.
    const auto nextSlot = [&]() -> engine::Image* {
        const int32_t at = n++;
        if (kinds < 2) return image;
        if (images.empty()) return nullptr;
        return images[static_cast<std::size_t>(std::min<int32_t>(at, static_cast<int32_t>(images.size()) - 1))].get();
    };
    const auto showSlot = [](engine::Image* slot, const std::shared_ptr<engine::Sprite>& sprite, float scale) {
        if (!slot) return;
        slot->gameObject()->SetActive(true);
        slot->SetSprite(sprite);
        slot->SetNativeSize();
        // A scale of 0 keeps the scale that UpdateContent has set.
        if (scale > 0.0f) SetScale(slot, scale);
    };
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    const auto entryColor = [level](std::size_t size) {
        // Green marks an entry above the basic one. Level 1 with a single entry is held to index 0
        // and stays white; with two entries it reaches index 1 and turns green.
        return std::clamp(level, 0, static_cast<int32_t>(size) - 1) == 0 ? kWhite : kGreen;
    };
    if (!param->iap.empty()) {
        showSlot(nextSlot(), param->outputOverrideIcon.shared(), 0.0f);
        // When the uses have reached maxTimes, the override title, if there is one, takes the
        // place of the product's own title.
        if (!param->outputOverrideRestrictionTitle.empty() && view.times >= view.maxTimes)
            SetText(text, Language::Localize(param->outputOverrideRestrictionTitle), kGreen);
        else SetText(text, Language::Localize(AtLevel(param->iap, level).title), entryColor(param->iap.size()));
    }
    const std::shared_ptr<engine::Sprite> none;
    if (!param->medal.empty())
        ShowResOutput(view, param->medal, static_cast<int32_t>(LabFilterType::Medal), none, nextSlot(), text, level);
    if (!param->gene.empty())
        ShowResOutput(view, param->gene, static_cast<int32_t>(LabFilterType::Gene), none, nextSlot(), text, level);
    if (!param->ai.empty())
        ShowResOutput(view, param->ai, static_cast<int32_t>(LabFilterType::AI), none, nextSlot(), text, level);
    if (!param->mon.empty()) {
        const auto& entry = AtLevel(param->mon, level);
        const int32_t count = MonsterBook::Count();
        // The slot is taken before the species is looked up, so a species that is not found still
        // uses up its place.
        engine::Image* slot = nextSlot();
        // Monster ids start at 1: with 40 species, id 0 becomes 1 and id 50 becomes 40. An empty
        // book is ruled out first because std::clamp needs a lower bound no greater than the upper
        // one.
        if (const MonsterFacts* species = count > 0 ? MonsterBook::Of(std::clamp(entry.id, 1, count)) : nullptr) {
            const std::string shown = Language::Localize(species->name);
            showSlot(slot, species->icon.shared(), 2.0f);
            SetText(text, entry.count > 1 ? shown + "x" + std::to_string(entry.count) : shown, entryColor(param->mon.size()));
        }
    }
    // The list must have at least one formula, or the clamp below would have an upper bound of -1
    // and there would be nothing to index.
    if (!param->fml.empty() && setting && !setting->purchaseSetting.formulas.empty()) {
        const auto& formulas = setting->purchaseSetting.formulas;
        const auto& entry = AtLevel(param->fml, level);
        const auto& formula = formulas[static_cast<std::size_t>(std::clamp(entry.idx, 0, static_cast<int32_t>(formulas.size()) - 1))];
        showSlot(nextSlot(), setting->specialIcons.blueprint.shared(), 0.0f);
        SetText(text, Language::Localize("100382", {Language::Localize(formula.title)}), entryColor(param->fml.size()));
    }
    if (!param->egg.empty() && setting && !setting->eggSetting.eggSettings.empty()) {
        const auto& eggs = setting->eggSetting.eggSettings;
        const auto& entry = AtLevel(param->egg, level);
        // An idx outside the list takes the nearest egg. The entry itself may still be null, which
        // gives no sprite and an empty title.
        const auto& egg = eggs[static_cast<std::size_t>(std::clamp(entry.idx, 0, static_cast<int32_t>(eggs.size()) - 1))];
        showSlot(nextSlot(), egg ? egg->icon.shared() : nullptr, 3.0f);
        SetText(text, egg ? Language::Localize(egg->title) : std::string(), entryColor(param->egg.size()));
    }
}

// Draws one resource and appends its line to the text. The bit is the LabFilterType as a number; a
// type without a settings entry gets its icon and line from FallbackIcon and FallbackLine.
void ShopCell::ShowResOutput(const Formula& view, const std::vector<Resource>& entries, int32_t bit,
                             const std::shared_ptr<engine::Sprite>& overrideIcon, engine::Image* image,
                             engine::Text* text, int32_t level) {
    const auto* element = DataManager::ResourceSettingOfType(static_cast<LabFilterType>(bit));
    const int32_t i = std::clamp(level, 0, static_cast<int32_t>(entries.size()) - 1);
    const int32_t amount = EffectiveAmount(entries[static_cast<std::size_t>(i)], view.times);
    if (image) {
        image->gameObject()->SetActive(true);
        image->SetSprite(overrideIcon ? overrideIcon : element ? element->icon.shared() : FallbackIcon(bit));
        image->SetNativeSize();
        SetScale(image, 4.0f);
    }
    if (!text) return;
    const std::string old = text->text();
    const std::string line = element ? Language::Localize(element->name) + " x" + std::to_string(amount)
                                     : FallbackLine(bit, amount);
    // A second resource joins the first with a plus sign: "A x2" followed by 3 of B becomes "A
    // x2+B x3". The colour covers the whole text, so the last resource drawn decides it.
    SetText(text, old.empty() ? line : old + "+" + line, i == 0 ? kWhite : kGreen);
}

// Handles a tap by choosing what the player sees first: the payment notice for a purchase, the
// egg's details for an egg, or nothing. Each path ends in OnConfirm, directly or once the popup
// calls back.
void ShopCell::OnSelect() {
    if (!data) return;
    const bool paid = data->input && !data->input->iap.empty();
    if (paid) {
        // The notice shows in every language; the limit itself is checked by
        // the purchase, which no other way round can skip.
        const DataManager* store = DataManager::instance();
        const MyAntiAddictionManager* compliance = store ? store->AntiAddiction() : nullptr;
        // Without a store or a compliance manager the player is given the adult notice.
        const int32_t type = compliance ? compliance->UserType() : MyAntiAddictionManager::Adult;
        const std::string notice = PaymentNotice(type);
        if (!notice.empty()) {
            // The popup may outlive the cell, so the callback keeps a Ref and does nothing if the
            // cell is gone.
            const engine::Ref<ShopCell> self(this);
            MsgUI::Show(Language::Localize("107100"), notice, {}, [self] {
                if (ShopCell* cell = self.get()) cell->OnConfirm();
            });
            return;
        }
        OnConfirm();
        return;
    }
    if (data->output && !data->output->egg.empty()) {
        const auto setting = GameSetting::instance();
        // Without settings the list is an empty one, and the tap goes straight on to OnConfirm
        // instead of being lost.
        const auto& eggs = setting ? setting->eggSetting.eggSettings : decltype(setting->eggSetting.eggSettings){};
        if (eggs.empty()) {
            OnConfirm();
            return;
        }
        // Held to the list in the same way as in ShowParamOutput, so the details belong to the egg
        // drawn on the card.
        const int32_t at = std::clamp(data->output->egg.front().idx, 0, static_cast<int32_t>(eggs.size()) - 1);
        if (!eggs[static_cast<std::size_t>(at)]) {
            OnConfirm();
            return;
        }
        const engine::Ref<ShopCell> self(this);
        EggInfoUI::Show(*eggs[static_cast<std::size_t>(at)], [self] {
            if (ShopCell* cell = self.get()) cell->OnConfirm();
        });
        return;
    }
    OnConfirm();
}

// Refuses a formula whose waiting time still runs, then asks for confirmation where the settings
// give a text for it, and otherwise goes on to UseFormula.
void ShopCell::OnConfirm() {
    if (!data) return;
    const auto& limit = data->setting.restriction;
    if (limit.canUseWhenTimeOutAndResetOnUse && Now() < data->restrictionFinishTime) {
        MsgUI::Show(Language::Localize("107100"), Language::Localize("107101"));
        return;
    }
    if (!data->setting.confirmation.empty()) {
        const DataManager* store = DataManager::instance();
        const DataManager::ElementInfo cost = DataManager::ElementInfoOfParam(data->input.get(), NoAdsLevel());
        // The question is asked only if uses are left and the cost is not free. In the other cases
        // UseFormula is called at once, without a dialog.
        if ((data->maxTimes == 0 || data->times < data->maxTimes) && store && !store->IsElementFree(cost)) {
            const engine::Ref<ShopCell> self(this);
            const auto confirm = [self](QuesUI* dialog) {
                if (dialog) dialog->Hide();
                if (ShopCell* cell = self.get()) cell->UseFormula();
            };
            const std::string title = Language::Localize("100036");
            const std::string content = Language::Localize(data->setting.confirmation);
            // A cost with an icon shows it in the dialog along with the amount; a cost without one
            // gets the plain question.
            if (cost.config.icon) QuesUI::ShowWithIcon(title, content, cost.config.icon.shared(), cost.count, confirm);
            else QuesUI::Show(title, content, confirm);
            return;
        }
    }
    UseFormula();
}

// Carries out the formula. An ability link opens the ability screen behind a transition, a heart
// fix does nothing here, and everything else goes to the store by its idx.
void ShopCell::UseFormula() {
    if (!data) return;
    if (data->linkToUnlockMedalAbility || data->linkToUnlockGeneAbility) {
        // The idx is copied into the callback, so the transition does not depend on the cell still
        // being there.
        TransitUI::Transit(TransitUI::Callback([idx = data->idx] {
            AbilityCollectUI::Show(idx);
            return true;
        }));
        return;
    }
    if (data->linkToFixMedalHeart || data->linkToFixGeneHeart) return;
    if (DataManager* store = DataManager::instance()) store->CalculateFormula(data->idx);
}

// Asks the store for the formula again by the same idx and redraws with the answer. An empty
// answer leaves the card as it is.
void ShopCell::RefreshSelf() {
    DataManager* store = DataManager::instance();
    if (!data || !store) return;
    const engine::Ref<ShopCell> self(this);
    store->GetFormula(data->idx, [self](std::optional<Formula> view) {
        if (ShopCell* cell = self.get(); cell && view) cell->UpdateContent(*view);
    });
}

// Writes the time left, and does nothing if the timer is hidden or its time is up, so the last
// text stays in place.
void ShopCell::UpdateRestrictionTimer(int64_t now) {
    if (!data || !ActiveInHierarchy(restrictionCooldownTimer) || now >= data->restrictionFinishTime) return;
    restrictionCooldownTimer->SetText(
        Countdown(data->restrictionFinishTime - now, Language::Localize(data->setting.restriction.timer)));
}

// Counts down to promotionPendingTime. The caption is the running period's own text, or a fixed
// one while a period is still to come.
void ShopCell::UpdatePromotionTimer(int64_t now) {
    if (!data || !ActiveInHierarchy(promotionCooldownTimer) || now >= data->promotionPendingTime) return;
    const int64_t left = data->promotionPendingTime - now;
    std::string caption;
    if (data->promotionPeriod) caption = Language::Localize(data->promotionPeriod->timer);
    else if (data->pendingPromotionPerid) caption = Language::Localize("100361");
    promotionCooldownTimer->SetText(Countdown(left, caption));
}

// Updates the text about once a second until the time is up or the timer is hidden. The target is
// read from data on each round.
engine::Routine ShopCell::RestrictionCountdown() {
    for (;;) {
        const int64_t now = Now();
        const int64_t target = data ? data->restrictionFinishTime : 0;
        // The text is written before the first wait, so a fresh card does not show an old time for
        // a second.
        UpdateRestrictionTimer(now);
        if (now >= target || !ActiveInHierarchy(restrictionCooldownTimer)) co_return;
        engine::WaitRealtime second{1.0f};
        co_await std::move(second);
    }
}

// Works like RestrictionCountdown, with the promotion's timer and end time.
engine::Routine ShopCell::PromotionCountdown() {
    for (;;) {
        const int64_t now = Now();
        const int64_t target = data ? data->promotionPendingTime : 0;
        UpdatePromotionTimer(now);
        if (now >= target || !ActiveInHierarchy(promotionCooldownTimer)) co_return;
        engine::WaitRealtime second{1.0f};
        co_await std::move(second);
    }
}

// An inactive card starts nothing. Content set while it is inactive gets its countdowns from
// OnEnable.
void ShopCell::StartCountdowns() {
    if (!gameObject()->activeInHierarchy()) return;
    if (ActiveInHierarchy(restrictionCooldownTimer)) restrictionRoutine_ = StartCoroutine(RestrictionCountdown());
    if (ActiveInHierarchy(promotionCooldownTimer)) promotionRoutine_ = StartCoroutine(PromotionCountdown());
}

// The handles are cleared so that a later call does not try to stop the same routine again.
void ShopCell::StopCountdowns() {
    StopCoroutine(restrictionRoutine_);
    StopCoroutine(promotionRoutine_);
    restrictionRoutine_ = {};
    promotionRoutine_ = {};
}

void ShopCell::Awake() {
    // The base class has its own Awake, which this override would otherwise hide.
    ReuseScroller::BaseCell<FormulaView>::Awake();
    if (engine::Button* b = button.get()) b->onClick.AddListener([this] { OnSelect(); });
    Subscribe();
}

// Follows the shop's filter state and the two loading states. The flag makes a second call
// harmless, but it is set even if a source is absent, so the singletons have to exist by the time
// Awake runs.
void ShopCell::Subscribe() {
    if (subscribed_) return;
    subscribed_ = true;
    if (ShopUI* shop = ShopUI::instance()) {
        // Each source is remembered along with its listener id, because the id has a meaning only
        // for the object that gave it.
        shop_ = shop;
        filteringId_ = shop->OnFilteringChanges().Add([this](bool now, bool) {
            if (engine::Animator* a = animator.get(); a && a->runtimeAnimatorController()) a->SetBool("filter", now);
        });
    }
    if (DataManager* store = DataManager::instance()) {
        store_ = store;
        adLoadingId_ = store->inLoadingAD.onAttributeChanges.Add([this](bool now, bool) {
            // Every card hears every change, so each one checks that its own formula waits for
            // advertisements.
            if (data && data->setting.loading == Loading::AD) Show(loading, now);
        });
    }
    // Only a MyIAPManager is followed for changes. With another purchase manager the mark is still
    // set whenever ShowLoading runs.
    if (auto* manager = dynamic_cast<MyIAPManager*>(IPurchaseManagerStatic::Current())) {
        purchases_ = manager;
        iapLoadingId_ = manager->Loading().onAttributeChanges.Add([this](bool now, bool) {
            if (data && data->setting.loading == Loading::IAP) Show(loading, now);
        });
    }
}

// The handlers capture this directly, so they must be removed before the cell is destroyed. A
// source that was not found or no longer exists casts to null and is skipped.
void ShopCell::Unsubscribe() {
    if (auto* shop = dynamic_cast<ShopUI*>(shop_.get())) shop->OnFilteringChanges().Remove(filteringId_);
    if (auto* store = dynamic_cast<DataManager*>(store_.get())) store->inLoadingAD.onAttributeChanges.Remove(adLoadingId_);
    if (auto* manager = dynamic_cast<MyIAPManager*>(purchases_.get()))
        manager->Loading().onAttributeChanges.Remove(iapLoadingId_);
    shop_ = store_ = purchases_ = nullptr;
    subscribed_ = false;
}

// Restores what being disabled interrupted: the countdowns that OnDisable stopped and the
// animator's filter flag. A cell without data has nothing to restore and waits for UpdateContent.
void ShopCell::OnEnable() {
    if (!data) return;
    StartCountdowns();
    ShopUI* shop = ShopUI::instance();
    if (engine::Animator* a = animator.get(); a && a->runtimeAnimatorController())
        a->SetBool("filter", shop ? shop->Filtering() : false);
}

void ShopCell::OnDisable() { StopCountdowns(); }

void ShopCell::OnDestroy() { Unsubscribe(); }

// Finds the card now showing the given data index. Inactive cells are passed over even if they
// hold the same index. The result is null when no active cell has the index or when that cell is
// not a ShopCell.
ShopCell* ShopCellHorScrollView::CellOf(int32_t index) const {
    for (ReuseScroller::CellBase* cell : cells())
        if (cell->dataIndex == index && cell->gameObject()->activeSelf()) return dynamic_cast<ShopCell*>(cell);
    return nullptr;
}

ENGINE_REGISTER_COMPONENT(ShopCell)
ENGINE_REGISTER_COMPONENT(ShopCellHorScrollView)

} // namespace game
