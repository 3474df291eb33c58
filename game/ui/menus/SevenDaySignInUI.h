#pragma once
#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/SingletonComponent.h"

namespace game {

// One day of the sign-in: its reward and whether it is received, due or to come.
class SignInDayCell : public engine::Component {
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> count, title;
    engine::Ref<engine::GameObject> highlight, unavailable, checkmark;
    engine::Ref<engine::Button> button;

    template <class V>
    void Fields(V& v) {
        v("icon", icon);
        v("count", count);
        v("title", title);
        v("highlight", highlight);
        v("unavailable", unavailable);
        v("checkmark", checkmark);
        v("button", button);
    }
};

// The seven-day sign-in: a cell per day, receive all, and receive doubled
// after an advertisement.
class SevenDaySignInUI : public SingletonComponent<SevenDaySignInUI> {
public:
    std::vector<engine::Ref<SignInDayCell>> cells;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Button> receiveButton, doubleButton, backButton;

    static SevenDaySignInUI* Show();
    void Refresh();
    void Hide();
    void Hidden();
    bool visible() const { return shown_; }

    void OnClickReceive();
    void OnClickReceiveDoubled();

    template <class V>
    void Fields(V& v) {
        v("cells", cells);
        v("animator", animator);
        v("receiveButton", receiveButton);
        v("doubleButton", doubleButton);
        v("backButton", backButton);
    }

private:
    bool shown_ = false;
    bool wired_ = false;
};

// The hub's sign-in shortcut: highlighted while a day's reward is due.
class SevenDaySignInButton : public engine::Component {
public:
    engine::Ref<engine::GameObject> hightlight;

    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("hightlight", hightlight);
    }
};

} // namespace game
