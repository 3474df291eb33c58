#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"
#include "game/common/DynamicAttribute.h"
#include "game/common/SingletonComponent.h"
#include "game/data/ConfigDataTypes.h"
#include "game/data/FormulaView.h"

namespace game {

class ShopCellHorScrollView;

// The lab shop: the collected formulas in a horizontal list, narrowed by one
// resource filter and ordered by one of three sorts, with the player's
// resource counters and a restore-purchases button. Paying is the cells'
// business; the screen decides what is listed and in which order. Made from
// uiSetting.shopUI on first use.
class ShopUI : public SingletonComponent<ShopUI> {
public:
    using Formula = FormulaView;
    using LabFilterType = ConfigDataTypes::LabFilterType;
    using LabSortType = ConfigDataTypes::LabSortType;
    using Resource = FormulaView::Param::Resource;
    using ShopEvent = engine::Event<ShopUI*>;

    struct Bookmark {
        engine::Ref<engine::GameObject> UI;
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::LocalizedText> name;
        engine::Ref<engine::LocalizedText> description;

        template <class V>
        void Fields(V& v) {
            v("UI", UI);
            v("icon", icon);
            v("name", name);
            v("description", description);
        }
    };

    // Positions 0 to this are filter bits; a higher one would shift past an int.
    static constexpr int32_t kMaxFilterPosition = 30;

    // Where a formula goes in the list; built once per formula per listing,
    // so the order is a plain lexicographic one (a strict weak order).
    struct SortKey {
        bool usedUp = false;
        int64_t primary = 0;    // by the sort type, smaller first
        int32_t secondary = 0;  // smaller first
        int32_t order = 0;      // the setting's order, larger first
    };

    engine::Ref<engine::LocalizedText> titleText, subTitleText;
    std::vector<engine::Ref<engine::Image>> tabTitleIcons;
    engine::Ref<engine::GameObject> empty;
    engine::Ref<ShopCellHorScrollView> view;
    std::vector<engine::Ref<engine::GameObject>> filterItems;
    std::vector<engine::Ref<engine::Text>> filterTexts;
    std::vector<engine::Ref<engine::GameObject>> filterSelects;
    engine::Ref<engine::Text> sortText;
    engine::Ref<engine::Button> sortButton;
    std::vector<engine::Ref<engine::Graphic>> sortItems;
    engine::Ref<engine::Button> restore;
    engine::Ref<engine::Button> closeButton;
    Bookmark bookmark;
    engine::Ref<engine::CanvasGroup> filterCanvasGroup;
    engine::Ref<engine::Animator> animator;

    std::optional<int32_t> overridedLabFilterTypeMaskBit;
    std::vector<Formula> formulas;
    DynamicOrBoolAttribute filtering;
    int32_t bookMarkDisplayingMaskBit = 0;
    // Raised with the shop each time it fetched a fresh list.
    static inline ShopEvent OnFormulasChanges;

    ShopUI();

    // Opens on the stored filter; with a list, shows it instead of asking the data store.
    static ShopUI* Show(std::shared_ptr<std::vector<Formula>> cache = nullptr);
    // Opens with the filter of position forced (the filter buttons unusable);
    // empty texts keep the default title and subtitle. A position outside 0
    // to 30 is refused: logged, nothing opened.
    static ShopUI* ShowWithTab(int32_t tab, const std::string& title, const std::string& subtitle);
    void Hide();
    void Refresh(std::shared_ptr<std::vector<Formula>> cache = nullptr);
    const std::vector<Formula>& GetFormulas() const { return formulas; }
    void FilterAndSort();
    // Stores the filter of position through the data store; false (logged,
    // nothing queued) for a position outside 0 to 30.
    bool SelectFilterType(int32_t position);
    void SelectSortType(int32_t unused = 0);
    void RestorePurchase();
    void UpdateSortItems();
    void UpdateFilterItems();
    void UpdateFilterInfos();
    bool FilterItemShouldShow(int32_t bit) const;
    bool Filtering() { return filtering.Attribute(); }
    // The change event of filtering (the cards follow it).
    DynamicOrBoolAttribute::AttributeEvent& OnFilteringChanges() { return filtering.onAttributeChanges; }
    int32_t EffectiveFilterBits() const;
    // The formulas the shop lists, in order: pure, for the screen, the tests and the benchmark.
    static std::vector<Formula> Listed(const std::vector<Formula>& all, int32_t bits, LabSortType sort, int32_t level);
    static bool Kept(const Formula& formula, int32_t bits);
    static SortKey SortKeyOf(const Formula& formula, LabSortType sort, int32_t level);
    static bool Before(const SortKey& x, const SortKey& y);
    static int32_t CalDiscountForFml(const Formula& formula, int32_t level);
    // False when either side has no entries (the next kind then decides).
    static bool CalDiscountForRes(const std::vector<Resource>& input, const std::vector<Resource>& reference,
                                  int32_t level, int32_t& percent);
    // The Set-the-restore-button rule: shown when restoring is supported,
    // usable when purchases are enabled and the manager is not busy.
    void UpdateRestore();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("titleText", titleText);
        v("subTitleText", subTitleText);
        v("tabTitleIcons", tabTitleIcons);
        v("empty", empty);
        v("view", view);
        v("filterItems", filterItems);
        v("filterTexts", filterTexts);
        v("filterSelects", filterSelects);
        v("sortText", sortText);
        v("sortButton", sortButton);
        v("sortItems", sortItems);
        v("restore", restore);
        v("closeButton", closeButton);
        v("bookmark", bookmark);
        v("filterCanvasGroup", filterCanvasGroup);
        v("animator", animator);
    }

private:
    static ShopUI* Open();
    void Wire();
    void Listen(bool on);
    void ShowBookmark(int32_t bit);

    bool wired_ = false;
    bool listening_ = false;
    std::vector<uint64_t> subscriptions_;
    engine::Ref<engine::Component> subscribedStore_;
    engine::Ref<engine::Component> busyManager_;
    uint64_t busySubscription_ = 0;
};

} // namespace game
