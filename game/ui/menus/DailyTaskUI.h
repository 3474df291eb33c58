#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/SingletonComponent.h"
#include "game/data/GameDataTypes.h"
#include "game/data/TaskSystemTypes.h"

namespace game {

// One of today's daily tasks: what to do, its reward and how far it got.
class DailyTaskCell : public engine::Component {
public:
    engine::Ref<engine::Image> rewardType;
    engine::Ref<engine::Text> rewardCount, description;
    engine::Ref<engine::Slider> taskProcess;
    engine::Ref<engine::Text> taskProcessText;

    // Fills the row; a missing task leaves it hidden.
    void Show(const TaskSystemTypes::Task* task, const GameDataTypes::SaveTypes::Reward* reward);
    // The progress text: the localized "done" when achieved, else current/required.
    static std::string ProgressText(int32_t current, int32_t required, bool achieved);

    template <class V>
    void Fields(V& v) {
        v("rewardType", rewardType);
        v("rewardCount", rewardCount);
        v("description", description);
        v("taskProcess", taskProcess);
        v("taskProcessText", taskProcessText);
    }
};

// Today's three daily tasks (easy, normal, hard), redrawn whenever shown.
class DailyTaskUI : public SingletonComponent<DailyTaskUI> {
public:
    engine::Ref<DailyTaskCell> easyTask, normalTask, hardTask;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Button> backButton;

    static DailyTaskUI* Show();
    void Refresh();
    void Hide();
    void Hidden();
    bool visible() const { return shown_; }
    void OnEnable() override;

    template <class V>
    void Fields(V& v) {
        v("easyTask", easyTask);
        v("normalTask", normalTask);
        v("hardTask", hardTask);
        v("animator", animator);
        v("backButton", backButton);
    }

private:
    bool shown_ = false;
    bool wired_ = false;
};

} // namespace game
