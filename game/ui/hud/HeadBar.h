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
#include "game/settings/SettingRefs.h"
#include "game/ui/hud/HeadBarTypes.h"

namespace engine {
class GameObject;
class Image;
class LocalizedText;
class RectTransform;
class Slider;
class Sprite;
class Text;
} // namespace engine

namespace game {

class MonsterController;
class ShakeableTransform;

// The bar over an actor's head: its health and shield, one bubble at a time
// (a status icon, an emotion, a line of talk or the skill it offers) and the
// floating icons and texts. The bar's object is active exactly while an actor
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


    static constexpr float bubbleWidth = 70.0f;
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
    engine::Ref<engine::RectTransform> bubble;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> type;   // the learn-skill mark
    engine::Ref<engine::Image> isnew;  // an ability new to this run
    engine::Ref<engine::Text> times;
    engine::Ref<engine::GameObject> emotion;  // holder of the emotion pictures
    engine::Ref<engine::LocalizedText> talk;
    TemplateRef iconTrigger;
    TemplateRef textTrigger;
    engine::Ref<engine::Animator> animator;
    // Shaken by the player's actor when a shot lacks ammunition; the bar does not drive it.
    engine::Ref<ShakeableTransform> storeIndicatorShaker;
    float width = 180.0f;  // of the ammunition row

    template <class V>
    void Fields(V& v) {
        v("bar", bar);
        v("HP", HP);
        v("SD", SD);
        v("sepRect", sepRect);
        v("seps", seps);
        v("bubble", bubble);
        v("icon", icon);
        v("type", type);
        v("isnew", isnew);
        v("times", times);
        v("emotion", emotion);
        v("talk", talk);
        v("iconTrigger", iconTrigger);
        v("textTrigger", textTrigger);
        v("animator", animator);
        v("storeIndicatorShaker", storeIndicatorShaker);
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
    bool HasHideCallback() const { return static_cast<bool>(hideCallback_); }
    void InvokeHideCallback();
    bool focusing() const { return focusing_; }

    // --- floating icons and texts (nothing without their template) ---
    void ShowIconTrigger(const std::shared_ptr<engine::Sprite>& icon);
    void ShowTextTrigger(const std::string& text);

    // --- engine callbacks ---
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Listen(MonsterController* actor);
    void Unlisten(MonsterController* actor);
    void OnHealthChanges(int32_t to, int32_t from);
    void OnShieldChanges(int32_t to, int32_t from);
    void UpdateHPAndSDSize();
    bool HealthBarDue() const;
    void ShowHealthBar();
    void UpdatePrice();
    bool ActorInvisible() const;
    // Stops a timed bubble in favour of a new one.
    void StopHide();
    void PrepareStatusBubble();
    engine::Routine HideBubble(float time, bool focus, bool noUpdate, HideCallback onHide);
    void EndFocus();

    engine::RoutineHandle hideCor_;
    std::map<int32_t, engine::Ref<engine::GameObject>> emotionCache_;
    HideCallback hideCallback_;
    bool focusing_ = false;
};

} // namespace game
