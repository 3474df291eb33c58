/*
 * Runs the shop screen: it fetches the lab formulas, filters and sorts them, and hands the
 * resulting list to the scroll view. Show opens it with the player's stored filter, while
 * ShowWithTab forces one filter bit that overrides the stored one until the next Show. Refresh
 * fills the formulas member and FilterAndSort derives the visible list from it, so a changed
 * filter or sort needs no new fetch. Filter and sort choices are kept in the data store, whose
 * callbacks redraw the controls. While enabled, the screen also listens to store and purchase
 * events and refreshes itself.
 */
#include "game/ui/menus/ShopUI.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/data/DataManager.h"
#include "game/run/Language.h"
#include "game/run/TransitUI.h"
#include "game/services/AdManager.h"
#include "game/services/IPurchaseManager.h"
#include "game/services/MyIAPManager.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/ShopCell.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {
namespace {

using LabFilterType = ConfigDataTypes::LabFilterType;
using LabSortType = ConfigDataTypes::LabSortType;

bool Has(int32_t bits, LabFilterType type) { return (bits & static_cast<int32_t>(type)) != 0; }

void SetShown(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.get()) o->SetActive(on);
}

const char* SortName(LabSortType sort) {
    switch (sort) {
    case LabSortType::Discount: return "100333";
    case LabSortType::Restriction: return "100334";
    default: return "100332";
    }
}

// Gives the index into a formula's per-level price entries: 1 once the store's noads flag is set,
// otherwise 0, also when there is no store.
int32_t NoAdsLevel(const DataManager* store) { return store && store->data->noads ? 1 : 0; }

// Without game settings, purchases count as disabled.
bool PurchasesEnabled() {
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    return setting && setting->purchaseSetting.enable;
}

} // namespace

ShopUI::ShopUI() { filtering.autoSync = true; }

void ShopUI::Awake() {
    SingletonComponent<ShopUI>::Awake();
    // UpdateFilterItems sets this attribute, so the bookmark follows the filter without being
    // called directly.
    filtering.onAttributeChanges.Add([this](bool now, bool) {
        // Without the animation the bookmark shows and hides at once.
        if (!FireTrigger(animator.get(), now ? "bookmark.show" : "bookmark.hide")) SetShown(bookmark.UI, now);
    });
}

// Reuses the live screen, else builds one through MakeScreen with the listed references, else
// falls back to NewInstance. Both Show and ShowWithTab start here and use the result without a
// null check.
ShopUI* ShopUI::Open() {
    ShopUI* screen = instance();
    if (!screen)
        screen = MakeScreen<ShopUI>(&GameSetting::UISetting::shopUI, "shopUI", "ShopUI", [](const ShopUI& s) {
            return std::vector<std::pair<const char*, bool>>{{"view", s.view.get() != nullptr},
                                                             {"sortButton", s.sortButton.get() != nullptr},
                                                             {"closeButton", s.closeButton.get() != nullptr}};
        });
    if (!screen) screen = NewInstance();
    // Before the first wiring, a screen with no animator gets its bookmark set to the current
    // filtering state, since the listener in Awake reacts only to later changes.
    if (!screen->wired_ && !screen->animator) SetShown(screen->bookmark.UI, screen->filtering.Attribute());
    screen->Wire();
    // An object named "Singleton" is left out of activation here, and Hide leaves it out of
    // deactivation in the same way.
    if (screen->gameObject()->name != "Singleton") screen->gameObject()->SetActive(true);
    return screen;
}

// Open calls this on every opening, so the flag keeps the listeners from being added twice; a
// second set would make one tap on the sort button advance two steps.
void ShopUI::Wire() {
    if (wired_) return;
    wired_ = true;
    // The button's index in filterItems is its filter position, so the order of the items must
    // match the bits: item 3 selects bit 1 << 3 = 8.
    for (std::size_t i = 0; i < filterItems.size(); ++i)
        if (engine::GameObject* item = filterItems[i].get())
            if (auto* button = item->GetComponentInChildren<engine::Button>(true))
                button->onClick.AddListener([this, i] { SelectFilterType(static_cast<int32_t>(i)); });
    if (engine::Button* b = sortButton.get()) b->onClick.AddListener([this] { SelectSortType(0); });
    if (engine::Button* b = restore.get()) b->onClick.AddListener([this] { RestorePurchase(); });
    if (engine::Button* b = closeButton.get()) b->onClick.AddListener([this] { Hide(); });
}

ShopUI* ShopUI::Show(std::shared_ptr<std::vector<Formula>> cache) {
    ShopUI* screen = Open();
    if (engine::CanvasGroup* group = screen->filterCanvasGroup.get()) group->SetInteractable(true);
    // The forced filter must be cleared before Refresh and the Update calls below, because they
    // all read it through EffectiveFilterBits.
    screen->overridedLabFilterTypeMaskBit.reset();
    if (engine::LocalizedText* t = screen->titleText.get()) t->SetKey("100010");
    if (engine::LocalizedText* t = screen->subTitleText.get()) t->SetKey("100329");
    for (const auto& icon : screen->tabTitleIcons)
        if (engine::Image* i = icon.get()) i->gameObject()->SetActive(false);
    screen->Refresh(std::move(cache));
    screen->UpdateSortItems();
    screen->UpdateFilterItems();
    screen->UpdateFilterInfos();
    return screen;
}

// Opens the shop locked to one filter position: tab 2 forces mask 1 << 2 = 4 and the filter
// controls stop responding. The mask lives only in this screen and leaves the stored filter
// untouched. Empty titles fall back to the keys Show uses; a tab out of range returns null before
// anything is opened.
ShopUI* ShopUI::ShowWithTab(int32_t tab, const std::string& title, const std::string& subtitle) {
    if (tab < 0 || tab > kMaxFilterPosition) {
        engine::Log::Error("ShopUI: the tab " + std::to_string(tab) + " is no filter position (0 to " +
                           std::to_string(kMaxFilterPosition) + "); the shop stays closed");
        return nullptr;
    }
    ShopUI* screen = Open();
    if (engine::CanvasGroup* group = screen->filterCanvasGroup.get()) group->SetInteractable(false);
    screen->overridedLabFilterTypeMaskBit = 1 << tab;
    if (engine::LocalizedText* t = screen->titleText.get()) t->SetKey(title.empty() ? "100010" : title);
    if (engine::LocalizedText* t = screen->subTitleText.get()) t->SetKey(subtitle.empty() ? "100329" : subtitle);
    if (tab < static_cast<int32_t>(screen->tabTitleIcons.size()))
        if (engine::Image* i = screen->tabTitleIcons[static_cast<std::size_t>(tab)].get())
            i->gameObject()->SetActive(true);
    screen->Refresh();
    screen->UpdateSortItems();
    screen->UpdateFilterItems();
    screen->UpdateFilterInfos();
    return screen;
}

void ShopUI::Hide() {
    if (AdManager* ads = AdManager::instance()) ads->Cancel();
    PlayUISound(11);
    const engine::Ref<ShopUI> self(this);
    // The callback holds a Ref and checks it, because the screen may be gone by the time the
    // transition runs it.
    TransitUI::Transit([self] {
        if (ShopUI* screen = self.get())
            if (screen->gameObject()->name != "Singleton") screen->gameObject()->SetActive(false);
    });
}

// A given list is copied and shown at once, without raising OnFormulasChanges. Otherwise the store
// is asked, and its callback replaces the formulas, tells the listeners and then redraws. A null
// list from the store leaves the present formulas in place.
void ShopUI::Refresh(std::shared_ptr<std::vector<Formula>> cache) {
    if (cache) {
        formulas = *cache;
        FilterAndSort();
    } else if (DataManager* store = DataManager::instance()) {
        const engine::Ref<ShopUI> self(this);
        store->GetFormulas([self](std::shared_ptr<std::vector<Formula>> list) {
            ShopUI* screen = self.get();
            if (!screen || !list) return;
            screen->formulas = *list;
            OnFormulasChanges.Invoke(screen);
            screen->FilterAndSort();
        });
    }
    UpdateRestore();
}

void ShopUI::UpdateRestore() {
    engine::Button* button = restore.get();
    if (!button) return;
    // The cast gives null when there is no purchase manager or it is of another type; the button
    // is then hidden and disabled.
    auto* manager = dynamic_cast<MyIAPManager*>(IPurchaseManagerStatic::Current());
    button->gameObject()->SetActive(manager && manager->SupportRestorePurchase());
    button->SetInteractable(PurchasesEnabled() && manager && !manager->Loading().Attribute());
}

// The forced tab wins over the stored filter. With neither a tab nor a store the result is 0,
// which Kept treats as no filter.
int32_t ShopUI::EffectiveFilterBits() const {
    if (overridedLabFilterTypeMaskBit) return *overridedLabFilterTypeMaskBit;
    const DataManager* store = DataManager::instance();
    return store ? store->data->config.labFilterTypeMaskBit : 0;
}

// A negative order hides a formula under every filter. Masks 0 and 1 keep all the others. A
// formula without input passes only if the AD bit is set; one with input needs a non-empty list
// for at least one of the chosen kinds, so a mask with both Medal and Gene keeps formulas that
// cost either.
bool ShopUI::Kept(const Formula& formula, int32_t bits) {
    if (formula.setting.order < 0) return false;
    if (bits == 0 || bits == 1) return true;
    const FormulaView::Param* input = formula.input.get();
    if (!input) return Has(bits, LabFilterType::AD);
    return (Has(bits, LabFilterType::IAP) && !input->iap.empty()) ||
           (Has(bits, LabFilterType::Medal) && !input->medal.empty()) ||
           (Has(bits, LabFilterType::Gene) && !input->gene.empty()) ||
           (Has(bits, LabFilterType::H) && !input->h.empty()) || (Has(bits, LabFilterType::O) && !input->o.empty());
}

ShopUI::SortKey ShopUI::SortKeyOf(const Formula& f, LabSortType sort, int32_t level) {
    SortKey key;
    // A formula counts as used up only if it has a limit: 3 uses of 3 is used up, while a maxTimes
    // of 0 never is.
    key.usedUp = f.times >= 1 && f.maxTimes >= 1 && f.times >= f.maxTimes;
    key.order = f.setting.order;
    switch (sort) {
    case LabSortType::Restriction: {
        // No remainder (no limit, or none left) goes after every remainder.
        const int64_t remaining = std::max<int64_t>(static_cast<int64_t>(f.maxTimes) - f.times, 0);
        // The fewest uses left come first: 2 of 5 used gives 3, ahead of a formula with 4 left. A
        // limit of 0 with 4 uses clamps from -4 to 0 and so becomes INT64_MAX.
        key.primary = remaining == 0 ? INT64_MAX : remaining;
        break;
    }
    // Negated because smaller keys sort first: 30 percent becomes -30 and comes before 10 percent
    // at -10.
    case LabSortType::Discount: key.primary = -static_cast<int64_t>(CalDiscountForFml(f, level)); break;
    default:
        // Pinned formulas lead, and within the pinned and the unpinned group those with a
        // promotion period come first.
        key.primary = f.pin ? 0 : 1;
        key.secondary = f.promotionPeriod ? 0 : 1;
        break;
    }
    return key;
}

// Used-up formulas go last under every sort. The primary and secondary keys then run upwards, but
// the order setting runs downwards, so 20 is listed before 10. Equal keys give false both ways, as
// std::stable_sort requires.
bool ShopUI::Before(const SortKey& x, const SortKey& y) {
    if (x.usedUp != y.usedUp) return !x.usedUp;
    if (x.primary != y.primary) return x.primary < y.primary;
    if (x.secondary != y.secondary) return x.secondary < y.secondary;
    return x.order > y.order;
}

std::vector<ShopUI::Formula> ShopUI::Listed(const std::vector<Formula>& all, int32_t bits, LabSortType sort,
                                            int32_t level) {
    // Each key is computed once per kept formula and sorted beside a pointer into all, which must
    // stay unchanged until the copies are made below.
    std::vector<std::pair<SortKey, const Formula*>> keyed;
    keyed.reserve(all.size());
    for (const Formula& f : all)
        if (Kept(f, bits)) keyed.emplace_back(SortKeyOf(f, sort, level), &f);
    // Stable, so equal formulas keep the data store's order on every machine.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return Before(a.first, b.first); });
    std::vector<Formula> listed;
    listed.reserve(keyed.size());
    for (const auto& [key, f] : keyed) listed.push_back(*f);
    return listed;
}

void ShopUI::FilterAndSort() {
    const DataManager* store = DataManager::instance();
    const LabSortType sort = store ? store->data->config.labSortType : LabSortType::Default;
    std::vector<Formula> listed = Listed(formulas, EffectiveFilterBits(), sort, NoAdsLevel(store));
    // The emptiness has to be read before the list is moved into the view on the next step.
    SetShown(empty, listed.empty());
    if (ShopCellHorScrollView* list = view.get()) list->SetData(std::move(listed));
}

// Returns whether both sides have a price of this kind, and puts the reduction in percent. A true
// result with 0 percent still ends the search in CalDiscountForFml.
bool ShopUI::CalDiscountForRes(const std::vector<Resource>& input, const std::vector<Resource>& reference,
                               int32_t level, int32_t& percent) {
    percent = 0;
    // This check must come before the clamp, whose upper bound would be -1 for an empty list. With
    // one entry, level 1 falls back to entry 0.
    if (input.empty() || reference.empty()) return false;
    const auto at = [level](const std::vector<Resource>& entries) {
        return entries[static_cast<std::size_t>(std::clamp(level, 0, static_cast<int32_t>(entries.size()) - 1))].count;
    };
    const int32_t i = at(input);
    const int32_t d = at(reference);
    if (d <= 0) return true;  // no reference price to be cheaper than
    // A cost of 2 against a reference of 3 gives 33.3, floored to 33. A cost of 120 against 100
    // gives -20, which becomes 0 below. The difference is taken in 64 bits so that extreme counts
    // can't overflow.
    const float off = std::floor(static_cast<float>(static_cast<int64_t>(d) - i) * 100.0f / static_cast<float>(d));
    percent = off > 0.0f ? static_cast<int32_t>(std::min(off, 100.0f)) : 0;
    return true;
}

// The first kind found on both sides decides, in the order medal, gene, h, o, even if its discount
// is 0.
int32_t ShopUI::CalDiscountForFml(const Formula& f, int32_t level) {
    const FormulaView::Param* in = f.input.get();
    const FormulaView::Param* ref = f.discount.get();
    if (!in || !ref) return 0;
    int32_t percent = 0;
    if (CalDiscountForRes(in->medal, ref->medal, level, percent)) return percent;
    if (CalDiscountForRes(in->gene, ref->gene, level, percent)) return percent;
    if (CalDiscountForRes(in->h, ref->h, level, percent)) return percent;
    if (CalDiscountForRes(in->o, ref->o, level, percent)) return percent;
    // Reached only when cost and reference share no kind, so no ratio can be computed; the
    // pairings named here count as a flat 50 percent.
    if ((!in->medal.empty() && !ref->gene.empty()) || ((!in->h.empty() || !in->o.empty()) && !ref->medal.empty()))
        return 50;
    return 0;
}

bool ShopUI::SelectFilterType(int32_t position) {
    if (position < 0 || position > kMaxFilterPosition) {
        engine::Log::Error("ShopUI: the filter position " + std::to_string(position) + " is outside 0 to " +
                           std::to_string(kMaxFilterPosition) + "; nothing stored");
        return false;
    }
    const int32_t bits = 1 << position;
    // Choosing the filter already in effect succeeds without writing to the store.
    if (bits == EffectiveFilterBits()) return true;
    DataManager* store = DataManager::instance();
    if (!store) return false;
    const engine::Ref<ShopUI> self(this);
    // The redraw waits for the store's callback because both calls read the filter back from the
    // store. The true returned below means the request was made, not that the callback has run.
    store->SetLabFilterType(bits, [self] {
        if (ShopUI* screen = self.get()) {
            screen->UpdateFilterItems();
            screen->FilterAndSort();
        }
    });
    return true;
}

// The argument is ignored: each call steps to the next of three sorts, and value 2 wraps round to
// 0.
void ShopUI::SelectSortType(int32_t) {
    DataManager* store = DataManager::instance();
    if (!store) return;
    const auto next = static_cast<LabSortType>((static_cast<int32_t>(store->data->config.labSortType) + 1) % 3);
    const engine::Ref<ShopUI> self(this);
    store->SetLabSortType(next, [self] {
        if (ShopUI* screen = self.get()) {
            screen->UpdateSortItems();
            screen->FilterAndSort();
        }
    });
}

void ShopUI::RestorePurchase() {
    if (DataManager* store = DataManager::instance()) store->RestorePurchaseItem();
}

void ShopUI::UpdateSortItems() {
    const DataManager* store = DataManager::instance();
    const LabSortType sort = store ? store->data->config.labSortType : LabSortType::Default;
    const auto index = static_cast<std::size_t>(sort);
    if (engine::Button* b = sortButton.get()) {
        b->gameObject()->SetActive(true);
        // The button's target graphic follows the sort, since the loop below hides the graphics of
        // the other sorts.
        if (index < sortItems.size()) b->SetTargetGraphic(sortItems[index].get());
    }
    for (std::size_t i = 0; i < sortItems.size(); ++i)
        if (engine::Graphic* g = sortItems[i].get()) g->gameObject()->SetActive(i == index);
    if (engine::Text* t = sortText.get()) t->SetText(Language::Localize("100331") + "\n" + Language::Localize(SortName(sort)));
}

void ShopUI::UpdateFilterItems() {
    const int32_t bits = EffectiveFilterBits();
    int32_t displaying = bookMarkDisplayingMaskBit;
    const std::size_t count = std::min<std::size_t>(filterSelects.size(), kMaxFilterPosition + 1);
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t mask = 1 << i;
        if (i < filterItems.size()) SetShown(filterItems[i], FilterItemShouldShow(mask));
        // With no real filter, mask 0 or 1, every position but the first is shown as selected; the
        // first is marked only if bit 1 is set.
        SetShown(filterSelects[i], (bits & mask) != 0 || ((bits == 0 || bits == 1) && i != 0));
        // The highest set bit within the range wins, so mask 12 ends with 8. With mask 0 the last
        // bookmark stays.
        if ((bits & mask) != 0) displaying = mask;
    }
    if (displaying != bookMarkDisplayingMaskBit) {
        bookMarkDisplayingMaskBit = displaying;
        ShowBookmark(displaying);
    }
    // Set after the bookmark's content, so that it already has the new icon and texts when the
    // change makes it appear. Masks 0 and 1 count as not filtering.
    filtering.Attribute(bits > 1);
}

void ShopUI::ShowBookmark(int32_t bit) {
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    if (!setting) return;
    // The first element whose type shares the bit fills the bookmark; if none does, the former
    // content stays.
    for (const auto& element : setting->elementSetting.elements) {
        if ((static_cast<int32_t>(element.type) & bit) == 0) continue;
        if (engine::Image* i = bookmark.icon.get()) {
            i->SetSprite(element.icon.shared());
            i->gameObject()->SetActive(true);
        }
        if (engine::LocalizedText* t = bookmark.name.get()) t->SetKey(element.name);
        if (engine::LocalizedText* t = bookmark.description.get()) t->SetKey(element.description);
        return;
    }
}

// The kinds listed here are shown at all times. Others appear once the store counts some of that
// resource or a collected formula uses the kind, so players don't see filters for things they
// haven't met.
bool ShopUI::FilterItemShouldShow(int32_t bit) const {
    switch (static_cast<LabFilterType>(bit)) {
    case LabFilterType::All:
    case LabFilterType::Medal:
    case LabFilterType::Gene:
    case LabFilterType::AD:
    case LabFilterType::IAP: return true;
    default: break;
    }
    const DataManager* store = DataManager::instance();
    if (!store) return false;
    return store->ResourceCountOfType(static_cast<LabFilterType>(bit)) > 0 ||
           (store->FilterTypesUsedByCollectedFomulas() & bit) != 0;
}

void ShopUI::UpdateFilterInfos() {
    const DataManager* store = DataManager::instance();
    if (!store) return;
    const std::size_t count = std::min<std::size_t>(filterTexts.size(), kMaxFilterPosition + 1);
    for (std::size_t i = 0; i < count; ++i)
        if (engine::Text* t = filterTexts[i].get())
            t->SetText(std::to_string(store->ResourceCountOfType(static_cast<LabFilterType>(1 << i))));
}

void ShopUI::OnEnable() { Listen(true); }
void ShopUI::OnDisable() { Listen(false); }

// The flag makes repeated calls harmless and keeps adding and removing in pairs. The handlers
// capture this directly, so they must be removed when the screen is disabled.
void ShopUI::Listen(bool on) {
    if (on == listening_) return;
    listening_ = on;
    if (on) {
        DataManager* store = DataManager::instance();
        if (store) {
            subscribedStore_ = store;
            // The ids are removed by index further down. A new subscription needs its own Remove
            // at the same position and a higher expected count there, or the whole removal is
            // skipped.
            subscriptions_ = {
                store->onReceiveProducts.Add([this] { Refresh(); }),
                store->onFormulaCalculated.Add([this](int32_t) {
                    // A calculated formula can change which kinds the collected formulas use, so
                    // the filter items are checked again as well.
                    Refresh();
                    UpdateFilterItems();
                }),
                store->onFormulaReseted.Add([this](int32_t) { Refresh(); }),
                store->onMedalChanges.Add([this] { UpdateFilterInfos(); }),
                store->onGeneChanges.Add([this] { UpdateFilterInfos(); }),
                store->onElementChanges.Add([this](DataManager::Element) {
                    UpdateFilterItems();
                    UpdateFilterInfos();
                }),
            };
        }
        if (auto* manager = dynamic_cast<MyIAPManager*>(IPurchaseManagerStatic::Current())) {
            // The manager is remembered so that the handler is later removed from the same object,
            // even if another one is current by then.
            busyManager_ = manager;
            busySubscription_ = manager->Loading().onAttributeChanges.Add([this](bool busy, bool) {
                if (engine::Button* b = restore.get()) b->SetInteractable(PurchasesEnabled() && !busy);
            });
        }
        return;
    }
    // Uses the remembered store rather than the current instance, because the ids belong to the
    // store that issued them. The cast gives null if none was there on enabling, and then there is
    // nothing to remove.
    if (auto* store = dynamic_cast<DataManager*>(subscribedStore_.get()); store && subscriptions_.size() == 6) {
        store->onReceiveProducts.Remove(subscriptions_[0]);
        store->onFormulaCalculated.Remove(subscriptions_[1]);
        store->onFormulaReseted.Remove(subscriptions_[2]);
        store->onMedalChanges.Remove(subscriptions_[3]);
        store->onGeneChanges.Remove(subscriptions_[4]);
        store->onElementChanges.Remove(subscriptions_[5]);
    }
    subscriptions_.clear();
    subscribedStore_ = nullptr;
    if (auto* manager = dynamic_cast<MyIAPManager*>(busyManager_.get()))
        manager->Loading().onAttributeChanges.Remove(busySubscription_);
    busyManager_ = nullptr;
    busySubscription_ = 0;
}

ENGINE_REGISTER_COMPONENT(ShopUI)

} // namespace game
