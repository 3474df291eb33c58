#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/SingletonComponent.h"
#include "game/data/MonsterData.h"
#include "game/data/UserData.h"
#include "game/settings/GameSetting.h"
#include "game/ui/widgets/PopupUI.h"

namespace engine {
class GameObject;
}

namespace game {

// The hatching screen of the pending lottery: three eggs (one per stage), the
// current stage's target window with a pointer that walks the rolled steps,
// then the hatched monster or the failure choices. It keeps nothing between
// openings; every state comes from the store's pending lottery.
class LotteryUI : public SingletonComponent<LotteryUI> {
public:
    struct Egg {
        engine::Ref<engine::GameObject> info;  // chance group
        engine::Ref<engine::GameObject> egg;
        engine::Ref<engine::Image> sprite;
        engine::Ref<engine::Image> arrow;
        engine::Ref<engine::Text> percent;
        engine::Ref<engine::Image> monIcon;
        engine::Ref<engine::GameObject> light;

        template <class V>
        void Fields(V& v) {
            v("info", info);
            v("egg", egg);
            v("sprite", sprite);
            v("arrow", arrow);
            v("percent", percent);
            v("monIcon", monIcon);
            v("light", light);
        }
    };
    struct LotteryPanel {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Image> slider;  // the target window bar: position and fill
        engine::Ref<engine::RectTransform> pointer;
        engine::Ref<engine::GameObject> lottery;  // roll group
        engine::Ref<engine::GameObject> fail;     // retry and give-up group

        template <class V>
        void Fields(V& v) {
            v("go", go);
            v("slider", slider);
            v("pointer", pointer);
            v("lottery", lottery);
            v("fail", fail);
        }
    };
    struct SucessPanel {
        struct MonAtt {
            engine::Ref<engine::Slider> percent;
            engine::Ref<engine::Text> value;
            engine::Ref<engine::Text> grow;
            engine::Ref<engine::Image> change;

            template <class V>
            void Fields(V& v) {
                v("percent", percent);
                v("value", value);
                v("grow", grow);
                v("change", change);
            }
        };
        engine::Ref<engine::GameObject> go;
        MonAtt health, attack, speed, trade;
        engine::Ref<engine::Image> abIcon, abQua;
        engine::Ref<engine::Text> abName, abDes, power, monName, nextText;
        engine::Ref<engine::Button> next;

        template <class V>
        void Fields(V& v) {
            v("go", go);
            v("health", health);
            v("attack", attack);
            v("speed", speed);
            v("trade", trade);
            v("abIcon", abIcon);
            v("abQua", abQua);
            v("abName", abName);
            v("abDes", abDes);
            v("power", power);
            v("monName", monName);
            v("nextText", nextText);
            v("next", next);
        }
    };

    float pointerMax = 720.0f;
    Egg whiteEgg, blueEgg, purpleEgg;
    LotteryPanel lotteryPanel;
    SucessPanel sucessPanel;
    SpriteRef newArrow, oldArrow;
    SpriteRef higherChanges, equalChanges, lowerChanges;
    float lotteryEffectLerpAmount = 1.0f;
    engine::Ref<engine::GameObject> mask;
    TemplateRef rulePopup;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Button> lotteryButton, retryButton, claimButton, keepButton, backButton, ruleButton,
        abilityButton;

    bool playingLotteryEffect = false;
    engine::Vector2 targetPointerPos;
    float currentRate = 0.0f, nextRate = 0.0f;
    int32_t pendingMonster = 0;  // species id of the hatched monster shown, 0 none
    int32_t pendingAbilityQua = -1;

    // Opens on the pending lottery (hides at once without one). onClosed runs
    // once when the screen hides.
    static LotteryUI* Show(std::function<void()> onClosed = {});
    void Refresh();
    void Hide();
    // The end of the hide animation.
    void Hidden();
    bool visible() const { return shown_; }

    void OnClickLotteryButton();
    void OnClickRetryButton();
    void OnClickClaimButton();
    // The card of what giving up paid back (nothing for 0).
    static void AnnounceGiveUp(int32_t medal);
    void OnClickKeepButton();
    void OnClickContinueButton();
    void OnClickBackButton() { Hide(); }
    void OnRuleButtonClick();
    void ShowAbilityDetail();

    // The displayed chance of a window [min, max): the three-dice ways of
    // each sum in it out of 216.
    static float StageChance(const std::vector<int32_t>& pointMap, int32_t min, int32_t max);
    // Where the window bar starts along the bar (half a point before min).
    float WindowStart(int32_t min) const;
    // Where the pointer rests after a roll of that sum.
    float PointerAt(int32_t sum) const { return pointerMax * static_cast<float>(sum) / 18.0f; }

    template <class V>
    void Fields(V& v) {
        v("pointerMax", pointerMax);
        v("whiteEgg", whiteEgg);
        v("blueEgg", blueEgg);
        v("purpleEgg", purpleEgg);
        v("lotteryPanel", lotteryPanel);
        v("sucessPanel", sucessPanel);
        v("newArrow", newArrow);
        v("oldArrow", oldArrow);
        v("higherChanges", higherChanges);
        v("equalChanges", equalChanges);
        v("lowerChanges", lowerChanges);
        v("lotteryEffectLerpAmount", lotteryEffectLerpAmount);
        v("mask", mask);
        v("rulePopup", rulePopup);
        v("animator", animator);
        v("lotteryButton", lotteryButton);
        v("retryButton", retryButton);
        v("claimButton", claimButton);
        v("keepButton", keepButton);
        v("backButton", backButton);
        v("ruleButton", ruleButton);
        v("abilityButton", abilityButton);
    }

    void Update() override;

private:
    void Wire();
    void Roll(bool retry);
    void PlayLotteryEffect();
    engine::Routine PointerRoutine(int32_t monster, std::vector<int32_t> values, Egg* egg);
    void ShowWindow(const GameSetting::EggSetting::Egg::Range& range);
    void ShowSuccess(const LotteryData::Lottery& lottery, const MonsterData::Monster& monster);
    Egg* EggOfStage(int32_t stage);
    bool ownsObject() const;

    std::function<void()> onClosed_;
    bool wired_ = false;
    bool shown_ = false;
};

} // namespace game
