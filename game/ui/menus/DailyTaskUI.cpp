/*
 * Shows the day's three tasks, one cell for each difficulty. The store holds an index per row,
 * which Refresh resolves against the matching list of the settings and hands to the cell with that
 * difficulty's reward. The cell asks the task system for the progress and draws it as a bar and a
 * text. Closing goes through the hide animation, and Hidden completes it.
 */
#include "game/ui/menus/DailyTaskUI.h"

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/data/DataManager.h"
#include "game/data/TaskSystem.h"
#include "game/run/Language.h"
#include "game/settings/GameModel.h"
#include "game/ui/menus/RewardIconRule.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {

namespace {
// The localization key of a finished task's progress text.
constexpr const char* kTaskDoneKey = "100590";
} // namespace

// The numbers are not clamped: a task that is not achieved prints whatever the task system
// reported, such as "3/5".
std::string DailyTaskCell::ProgressText(int32_t current, int32_t required, bool achieved) {
    if (achieved) return Language::Localize(kTaskDoneKey);
    return std::to_string(current) + "/" + std::to_string(required);
}

// A null task hides the row and leaves its contents as they were. A null reward keeps the icon and
// count drawn before, while the rest of the row is still updated.
void DailyTaskCell::Show(const TaskSystemTypes::Task* task, const GameDataTypes::SaveTypes::Reward* reward) {
    gameObject()->SetActive(task != nullptr);
    if (!task) return;
    if (engine::Text* t = description.get()) t->SetText(Language::Localize(task->description));
    if (reward) {
        const RewardIconRule rule = RewardIconRule::Of(*reward);
        if (engine::Image* i = rewardType.get()) i->SetSprite(rule.icon);
        // A monster reward is shown by its icon alone, so its count is blanked to remove an
        // earlier number.
        if (engine::Text* t = rewardCount.get()) t->SetText(rule.monster ? "" : std::to_string(rule.count));
    }
    int32_t current = 0, required = 0;
    bool achieved = false;
    // GetProcess fills both numbers through its reference parameters. Without a store they stay 0
    // and the task counts as unfinished.
    if (DataManager* store = DataManager::instance()) achieved = store->DailyTask().GetProcess(*task, current, required);
    // A requirement of 0 would divide by zero, so the bar is then simply full or empty by the
    // achieved flag; otherwise 3 of 4 gives 0.75.
    if (engine::Slider* s = taskProcess.get())
        s->SetValue(required > 0 ? static_cast<float>(current) / static_cast<float>(required) : (achieved ? 1.0f : 0.0f));
    if (engine::Text* t = taskProcessText.get()) {
        t->SetText(ProgressText(current, required, achieved));
        t->SetColor(achieved ? engine::Color(0.3f, 0.9f, 0.3f, 1.0f) : engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
}

DailyTaskUI* DailyTaskUI::Show() {
    DailyTaskUI* screen = instance();
    if (!screen)
        screen = MakeScreen<DailyTaskUI>(&GameSetting::UISetting::dailyTaskUI, "dailyTaskUI", "DailyTaskUI",
                                         [](const DailyTaskUI& d) {
                                             return std::vector<std::pair<const char*, bool>>{
                                                 {"easyTask", d.easyTask.get() != nullptr},
                                                 {"normalTask", d.normalTask.get() != nullptr},
                                                 {"hardTask", d.hardTask.get() != nullptr}};
                                         });
    if (!screen) screen = NewInstance();
    // The instance is kept between openings, so the back button gets its listener just once; a
    // second one would run Hide twice per click.
    if (!screen->wired_) {
        screen->wired_ = true;
        if (engine::Button* b = screen->backButton.get()) b->onClick.AddListener([screen] { screen->Hide(); });
    }
    screen->shown_ = true;
    // Activating the object redraws it through OnEnable. An object named "Singleton" is not
    // activated here, so it has to be redrawn directly.
    if (screen->gameObject()->name != "Singleton") screen->gameObject()->SetActive(true);
    else screen->Refresh();
    FireTrigger(screen->animator.get(), "show", "hide");
    return screen;
}

void DailyTaskUI::OnEnable() { Refresh(); }

void DailyTaskUI::Refresh() {
    const DataManager* store = DataManager::instance();
    if (!store) return;
    const DailyTaskSetting& setting = DataManager::GetDailyTaskSetting();
    const std::vector<int32_t>& today = store->data->todayDailyTasks;
    // The row is a position in today's list, and the value there is an index into the list of that
    // difficulty: with {4, 0, 2} the hard row shows hardTasks[2]. A missing entry hides its row
    // silently, while an index outside the list is logged as well, since the stored day and the
    // settings then disagree.
    const auto pick = [&today](const std::vector<std::shared_ptr<TaskSystemTypes::Task>>& list,
                               std::size_t row) -> const TaskSystemTypes::Task* {
        if (row >= today.size()) return nullptr;
        const int32_t at = today[row];
        if (at < 0 || at >= static_cast<int32_t>(list.size())) {
            engine::Log::Warning("today's daily task " + std::to_string(row) + " (" + std::to_string(at) +
                                 ") is not in its list");
            return nullptr;
        }
        // The pointer is borrowed from the settings; the cell uses it during Show and does not
        // keep it.
        return list[static_cast<std::size_t>(at)].get();
    };
    if (DailyTaskCell* c = easyTask.get()) c->Show(pick(setting.easyTasks, 0), setting.easyReward.get());
    if (DailyTaskCell* c = normalTask.get()) c->Show(pick(setting.normalTasks, 1), setting.normalReward.get());
    if (DailyTaskCell* c = hardTask.get()) c->Show(pick(setting.hardTasks, 2), setting.hardReward.get());
}

void DailyTaskUI::Hide() {
    PlayUISound(11);
    // When the hide trigger cannot be fired, no animation will end the closing, so Hidden is
    // called at once.
    if (!FireTrigger(animator.get(), "hide", "show")) Hidden();
}

// Until this runs, visible() still answers true, also while the hide animation plays.
void DailyTaskUI::Hidden() {
    shown_ = false;
    if (gameObject()->name != "Singleton") gameObject()->SetActive(false);
}

ENGINE_REGISTER_COMPONENT(DailyTaskCell)
ENGINE_REGISTER_COMPONENT(DailyTaskUI)

} // namespace game
