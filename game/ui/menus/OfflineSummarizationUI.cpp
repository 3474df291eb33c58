/*
 * Opens the offline sleep summary from a template and fills it with one SleepChange. ShowFrom
 * makes the copy and finds its component, then Show hands the hide callback to PopupUI before
 * filling the total time and the monster list.
 */
#include "game/ui/menus/OfflineSummarizationUI.h"

#include <cstdio>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"

namespace game {

// Hours are not wrapped into days: 3725 gives 01:02:05 and 360000 gives 100:00:00. A negative span
// shows as 00:00:00.
std::string OfflineSummarizationUI::TimeDisplay(int64_t seconds) {
    const int64_t t = seconds < 0 ? 0 : seconds;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(t / 3600),
                  static_cast<long long>(t % 3600 / 60), static_cast<long long>(t % 60));
    return text;
}

void OfflineSummarizationUI::Show(const DataManagerTypes::SleepChange& change, Callback onHide) {
    PopupUI::Show(std::move(onHide));
    if (engine::Text* t = timeTotalText.get()) t->SetText(TimeDisplay(change.sleepTimeTotal));
    if (MonSleepVerScrollView* list = scrollView.get()) list->SetData(change.monsterChanges);
}

OfflineSummarizationUI* OfflineSummarizationUI::ShowFrom(const TemplateRef& screen,
                                                         const DataManagerTypes::SleepChange& change, Callback onHide) {
    if (!screen) {
        engine::Log::Error("offline sleep summary: no screen template");
        return nullptr;
    }
    engine::GameObject* made = engine::Instantiate(*screen.get());
    OfflineSummarizationUI* popup = made ? made->GetComponent<OfflineSummarizationUI>() : nullptr;
    if (!popup) {
        engine::Log::Error(screen.path() + ": the offline sleep summary's template has no OfflineSummarizationUI");
        // The copy already exists by now, so it is destroyed here; otherwise an object the caller
        // has no pointer to would be left behind.
        if (made) engine::DestroyImmediate(made);
        return nullptr;
    }
    popup->Show(change, std::move(onHide));
    return popup;
}

ENGINE_REGISTER_COMPONENT(OfflineSummarizationUI)

} // namespace game
