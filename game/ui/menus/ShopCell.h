#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/data/FormulaView.h"
#include "game/ui/widgets/ReuseScroller.h"

namespace game {

// One lab formula as a card: its cost, what it gives, a reference price, a
// use limit with its reset countdown, a promotion countdown and a busy
// spinner; a tap runs the minors' notice, the confirmation and the data
// store's use of the formula, which pays and rewards.
class ShopCell : public ReuseScroller::BaseCell<FormulaView> {
public:
    using Formula = FormulaView;
    using Param = FormulaView::Param;
    using Resource = Param::Resource;

    engine::Ref<engine::LocalizedText> name, description;
    engine::Ref<engine::Image> inputImage;
    engine::Ref<engine::Text> inputText;
    engine::Ref<engine::Text> inputTypeName;
    engine::Ref<engine::Image> outputImage;
    std::vector<engine::Ref<engine::Image>> outputImage2;
    engine::Ref<engine::Text> outputText;
    engine::Ref<engine::GameObject> lighteff;
    engine::Ref<engine::Toggle> infoToggle;
    engine::Ref<engine::GameObject> cellback, lightroot;
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::GameObject> promotion;
    engine::Ref<engine::GameObject> promotionDiscount;
    engine::Ref<engine::Image> promotionDiscountImage;
    engine::Ref<engine::Text> promotionDiscountText;
    engine::Ref<engine::Text> promotionTitle, promotionCooldownTimer;
    engine::Ref<engine::GameObject> restriction;
    engine::Ref<engine::Text> restrictionTitle, restrictionCooldownTimer;
    std::vector<engine::Ref<engine::Toggle>> restrictionTimes;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Button> button;

    std::optional<Formula> data;

    static inline const engine::Color kWhite{1, 1, 1, 1};
    static inline const engine::Color kGreen{0, 1, 0, 1};
    static inline const engine::Color kRed{1, 0, 0, 1};

    void UpdateContent(const Formula& view) override;
    void OnSelect();
    void OnConfirm();
    void UseFormula();
    void RefreshSelf();
    bool back() const { return back_; }
    void SetBack(bool value);
    void UpdateRestrictionTimer(int64_t now);
    void UpdatePromotionTimer(int64_t now);
    void ShowParamInput(const Formula& view, const Param* param, engine::Image* image, engine::Text* text,
                        std::optional<bool> highlight, int32_t level);
    void ShowResInput(const Formula& view, const std::vector<Resource>& entries, int32_t owned,
                      const std::shared_ptr<engine::Sprite>& icon, engine::Image* image, engine::Text* text,
                      int32_t level);
    void ShowParamOutput(const Formula& view, const Param* param, engine::Image* image,
                         const std::vector<engine::Ref<engine::Image>>& images, engine::Text* text, int32_t level);
    void ShowResOutput(const Formula& view, const std::vector<Resource>& entries, int32_t bit,
                       const std::shared_ptr<engine::Sprite>& overrideIcon, engine::Image* image, engine::Text* text,
                       int32_t level);

    // The amount an entry costs or gives at the view's use count.
    static int32_t EffectiveAmount(const Resource& entry, int32_t times);
    // The element of entries at the level, clamped to their range.
    template <class T>
    static const T& AtLevel(const std::vector<T>& entries, int32_t level) {
        return entries[static_cast<std::size_t>(std::clamp(level, 0, static_cast<int32_t>(entries.size()) - 1))];
    }
    // The minors' payment notice for a compliance user type, in the player's
    // language; empty for an adult, who sees none.
    static std::string PaymentNotice(int32_t userType);
    // "{3} {0:D2}:{1:D2}:{2:D2}": whole hours (days included), minutes, seconds, then the caption.
    static std::string Countdown(int64_t seconds, const std::string& caption);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("description", description);
        v("inputImage", inputImage);
        v("inputText", inputText);
        v("inputTypeName", inputTypeName);
        v("outputImage", outputImage);
        v("outputImage2", outputImage2);
        v("outputText", outputText);
        v("lighteff", lighteff);
        v("infoToggle", infoToggle);
        v("cellback", cellback);
        v("lightroot", lightroot);
        v("loading", loading);
        v("promotion", promotion);
        v("promotionDiscount", promotionDiscount);
        v("promotionDiscountImage", promotionDiscountImage);
        v("promotionDiscountText", promotionDiscountText);
        v("promotionTitle", promotionTitle);
        v("promotionCooldownTimer", promotionCooldownTimer);
        v("restriction", restriction);
        v("restrictionTitle", restrictionTitle);
        v("restrictionCooldownTimer", restrictionCooldownTimer);
        v("restrictionTimes", restrictionTimes);
        v("animator", animator);
        v("button", button);
    }

private:
    engine::Routine RestrictionCountdown();
    engine::Routine PromotionCountdown();
    void StartCountdowns();
    void StopCountdowns();
    void ShowLoading();
    void Subscribe();
    void Unsubscribe();
    static void FitWidth(engine::Text* text, float limit = -1.0f);

    bool back_ = false;
    bool subscribed_ = false;
    engine::RoutineHandle restrictionRoutine_, promotionRoutine_;
    engine::Ref<engine::Component> shop_, store_, purchases_;
    uint64_t filteringId_ = 0, adLoadingId_ = 0, iapLoadingId_ = 0;
};

// The shop's horizontal list of formula cards.
class ShopCellHorScrollView : public ReuseScroller::BaseController<FormulaView> {
public:
    void SetData(std::vector<FormulaView> list) { SetCellData(std::move(list)); }
    // The live card showing item index, or none.
    ShopCell* CellOf(int32_t index) const;

    template <class V>
    void Fields(V& v) {
        ControllerBase::Fields(v);
    }
};

} // namespace game
