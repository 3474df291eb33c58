#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "game/projectiles/MainBulletTypes.h"
#include "game/settings/SettingRefs.h"
#include "game/settings/SkillInfo.h"
#include "game/ui/hud/HeadBarTypes.h"

namespace engine {
class GameObject;
class Image;
class LocalizedText;
class RectTransform;
class Slider;
class Sprite;
class Text;
class Toggle;
} // namespace engine

namespace game {

class GameManager;
class MonsterController;
class PlayerController;
class ShakeableTransform;
class SpriteNumber;

// The bar over an actor's head: its health and shield, the row of loaded
// ammunition with the colours of each shot's effects, the stored and
// exceeding counts, a trader's price tag, one bubble at a time (a status
// icon, an emotion, a line of talk or the skill it offers) and the floating
// icons and texts. The bar's object is active exactly while an actor
// is bound. Every part is optional: a missing one switches off what needs it.
class HeadBar : public engine::Component, public HeadBarTypes {
    // What each frame's refresh reads, first and together: the bound actor
    // and the two bars.
    engine::Ref<MonsterController> controller_;

public:
    struct Bar {
        engine::Ref<engine::Slider> slider;  // read each frame, so first
        engine::Ref<engine::RectTransform> rect;

        template <class V>
        void Fields(V& v) {
            v("rect", rect);
            v("slider", slider);
        }
    };

    // One ammunition pip: on while loaded, its mark cycling through the
    // colours of the shot's keyed effects.
    struct BulletSlot {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Toggle> toggle;
        engine::Ref<engine::Image> mark;
        engine::Ref<engine::Animator> animator;
        engine::Ref<engine::RectTransform> rect;
        std::vector<engine::Color> colors;
        int32_t displayingColor = -1;  // the colour on show while cycling; -1 not cycling
        engine::RoutineHandle colorRoutine;
    };

    static constexpr float bubbleWidth = 70.0f;
    static constexpr float bulletSlotSize = 20.0f;
    static constexpr float talkBubbleSpace = 20.0f;
    // Points of health and shield one separator marks.
    static constexpr int32_t sepPoints = 50;
    static constexpr int VisibleHash = engine::Animator::StringToHash("visible");
    static constexpr int ResetHash = engine::Animator::StringToHash("reset");
    static constexpr int AttackHash = engine::Animator::StringToHash("attack");
    static constexpr int CoinHash = engine::Animator::StringToHash("coin");
    static constexpr int OutOfHealthHash = engine::Animator::StringToHash("outOfHealth");
    static constexpr int OutOfShieldHash = engine::Animator::StringToHash("outOfShield");
    static constexpr int CautionHash = engine::Animator::StringToHash("caution");

    Bar HP;
    Bar SD;
    engine::Ref<engine::RectTransform> bar;  // frame of the health and shield bars
    engine::Ref<engine::RectTransform> sepRect;
    std::vector<engine::Ref<engine::RectTransform>> seps;
    engine::Ref<engine::RectTransform> bullet;  // the ammunition row; none switches it off
    TemplateRef bulletSlot;
    engine::Ref<engine::RectTransform> bulletExceed;
    engine::Ref<SpriteNumber> bulletExceedNum;
    engine::Ref<engine::RectTransform> bulletStored;
    engine::Ref<SpriteNumber> bulletStoredNum;
    engine::Ref<engine::RectTransform> bubble;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> type;   // the learn-skill mark
    engine::Ref<engine::Image> isnew;  // an ability new to this run
    engine::Ref<engine::Text> times;
    engine::Ref<engine::GameObject> emotion;  // holder of the emotion pictures
    engine::Ref<engine::LocalizedText> talk;
    engine::Ref<engine::GameObject> price;  // the price tag
    engine::Ref<SpriteNumber> priceNum;
    engine::Ref<engine::Image> priceIcon;
    engine::Ref<engine::Text> priceOffText;  // a stat price's percentage
    TemplateRef iconTrigger;
    TemplateRef textTrigger;
    engine::Ref<engine::Animator> animator;
    // Shaken by the player's actor when a shot lacks ammunition; the bar does not drive it.
    engine::Ref<ShakeableTransform> storeIndicatorShaker;
    engine::Color maxHealthPriceColor = engine::Color::white;
    engine::Color maxShieldPriceColor = engine::Color::white;
    engine::Vector3 subAttPriceScale = engine::Vector3::one;
    engine::Ref<engine::Text> debug;  // optional tuning read-out
    float width = 180.0f;  // of the ammunition row
    // 0 clean, 1 refresh the ammunition row, 2 refresh it with the load animation.
    int32_t bulletDirtyLevel = 0;

    template <class V>
    void Fields(V& v) {
        v("bar", bar);
        v("HP", HP);
        v("SD", SD);
        v("sepRect", sepRect);
        v("seps", seps);
        v("bullet", bullet);
        v("bulletSlot", bulletSlot);
        v("bulletExceed", bulletExceed);
        v("bulletExceedNum", bulletExceedNum);
        v("bulletStored", bulletStored);
        v("bulletStoredNum", bulletStoredNum);
        v("bubble", bubble);
        v("icon", icon);
        v("type", type);
        v("isnew", isnew);
        v("times", times);
        v("emotion", emotion);
        v("talk", talk);
        v("price", price);
        v("priceNum", priceNum);
        v("priceIcon", priceIcon);
        v("priceOffText", priceOffText);
        v("iconTrigger", iconTrigger);
        v("textTrigger", textTrigger);
        v("animator", animator);
        v("storeIndicatorShaker", storeIndicatorShaker);
        v("maxHealthPriceColor", maxHealthPriceColor);
        v("maxShieldPriceColor", maxShieldPriceColor);
        v("subAttPriceScale", subAttPriceScale);
        v("debug", debug);
        v("width", width);
    }

    // --- binding ---
    MonsterController* Controller() const { return controller_.get(); }
    // Moves the bar's listeners from the bound actor to `value`; nothing when
    // it is the bound one already.
    void Controller(MonsterController* value);

    // --- refresh and bubbles ---
    // Nothing while a timed bubble waits to hide.
    void UpdateHeadBar(bool reset);
    // With `toTop` the bar is drawn above its siblings but the last.
    void ResetBubble(bool toTop);
    void ShowSkillBubble(float duration, bool force, bool noUpdate);
    void HideSkillBubble();
    void ShowCoinBubble() { ShowBubble(Bubble::WantCoin); }
    void ShowBubble(Bubble kind);
    // A negative key shows the status bubble of its absolute value.
    void ShowEmoBubble(int32_t key, float duration, bool focus, HideCallback onHide);
    // `text` is a localization key.
    void ShowTalkBubble(const std::string& text, float duration, bool reset);
    bool BubbleShowing() const;
    bool HasHideCallback() const { return static_cast<bool>(hideCallback); }
    void InvokeHideCallback();
    bool focusing() const { return focusing_; }

    // --- floating icons and texts (nothing without their template) ---
    void ShowIconTrigger(const std::shared_ptr<engine::Sprite>& icon);
    void ShowTextTrigger(const std::string& text);

    // --- ammunition (HeadBarAmmunition.cpp) ---
    // Rebuilds the pips for count (at most the settings' bound); the same
    // count twice keeps them.
    void SetBulletCount(int32_t count);
    // Pips on for the loaded shots, each in its shot's colours; the counts.
    void UpdateBullets(bool animated);
    const std::vector<BulletSlot>& slots() const { return slots_; }

    // --- price tag ---
    // Shown for a trader's skill while no health bar, talk or use hides it.
    void UpdatePrice();

    // --- engine callbacks ---
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Listen(MonsterController* actor);
    void Unlisten(MonsterController* actor);
    using ShotEffects = MainBulletTypes::BulletParamTypes::BulletEffects;
    // The actor's handlers, by the actor's events.
    void OnMonsterShotBullet(const ShotEffects* effects);
    void OnMonsterDropBullet(const ShotEffects* effects);
    void OnMonsterLoadBullet(const ShotEffects* effects);
    void OnMonsterUpdateBullet();
    void OnMonsterBulletNumberChanges(int32_t to, int32_t from);
    void OnMonsterSkillUsed();
    void OnMonsterPriceChanges();
    void OnPlayerShopDiscountChanges(int32_t to, int32_t from);
    void OnGameInterpreteCiphertext();
    void StopColorRoutine(BulletSlot& slot);
    engine::Routine DoChangeColor(size_t index);
    void FillSkillBubble(const SkillTypes::Info& offer, const Settings::SkillSetting& setting);
    void FillDebug();
    void OnHealthChanges(int32_t to, int32_t from);
    void OnShieldChanges(int32_t to, int32_t from);
    void UpdateHPAndSDSize();
    bool HealthBarDue() const;
    void ShowHealthBar();
    bool ActorInvisible() const;
    // Stops a timed bubble in favour of a new one, forgetting it, so the
    // bar refreshes again once the new bubble is over.
    void StopHide();
    // The one timed hide: any running one is stopped first, so an older
    // hide can never end (and clear the record of) a newer one.
    void StartHide(float time, bool focus, bool noUpdate, HideCallback onHide);
    void PrepareStatusBubble();
    engine::Routine HideBubble(float time, bool focus, bool noUpdate, HideCallback onHide);
    void BeginFocus();
    void EndFocus();

    std::vector<BulletSlot> slots_;
    engine::Ref<PlayerController> discountSource_;  // whose shop discount the price hears
    engine::Ref<GameManager> runSource_;            // whose riddle event the bar hears
    engine::Vector3 originalPriceIconScale = engine::Vector3::one;
    engine::RoutineHandle hideCor;
    std::map<int32_t, engine::Ref<engine::GameObject>> emotionCache;
    HideCallback hideCallback;
    bool focusing_ = false;
};

} // namespace game
