#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/FormulaView.h"

namespace game {

// The hub's wheel shortcut: highlighted while today's free spin is unused.
class TurntableGameButton : public engine::Component {
public:
    engine::Ref<engine::GameObject> hightlight;

    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("hightlight", hightlight);
    }
};

// The online reward (lab formula 23): its reward and, while it recharges,
// the time left; it redraws once a second.
class OnlineRewardButton : public engine::Component {
public:
    static constexpr int32_t kFormula = 23;

    engine::Ref<engine::Text> timer, count;
    engine::Ref<engine::Image> reward;
    engine::Ref<engine::Button> button;
    std::optional<FormulaView> formula;
    float nextUpdate = 1.0f;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Refresh();
    void OnClick();
    // The time left as minutes and seconds of two digits each; hours are not shown.
    static std::string TimerText(int64_t seconds);

    template <class V>
    void Fields(V& v) {
        v("timer", timer);
        v("count", count);
        v("reward", reward);
        v("button", button);
        v("nextUpdate", nextUpdate);
    }

private:
    void Fetch();
    void OnCalculated(int32_t idx);
    bool listening_ = false;
    bool wired_ = false;
};

// The daily purchase (lab formula 22): shown exactly while it is unused in its
// period, from the first change of any formula on.
class DailyPurchaseButton : public engine::Component {
public:
    static constexpr int32_t kFormula = 22;

    void Start() override;
    void OnDestroy() override;
    void Refresh(int32_t idx);

    template <class V>
    void Fields(V&) {}

private:
    bool subscribed_ = false;
};

} // namespace game
