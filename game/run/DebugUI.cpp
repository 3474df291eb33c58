/*
 * Builds the panel on demand and turns the text of its input fields into requests to the data
 * manager and the feedback screen. Showing it reuses the one live instance and otherwise creates
 * one. A battle request goes out only when both of its fields parse, and its save arrives later
 * through a callback that keeps it in battleSave.
 */
#include "game/run/DebugUI.h"

#include <charconv>
#include <optional>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "engine/ui/InputField.h"
#include "game/data/DataManager.h"
#include "game/run/AudioManager.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/FeedbackUI.h"

namespace game {

namespace {
// The whole text has to be the number: "-3" passes, while "12a", " 12", "+5", an empty text and a
// value beyond 32 bits give nullopt, as does a null field.
std::optional<int32_t> ParseWhole(const engine::InputField* field) {
    if (!field) return std::nullopt;
    const std::string& text = field->text();
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}
} // namespace

void DebugUI::Show() {
    if (!instance()) {
        const auto setting = GameSetting::instance();
        const auto made = setting ? setting->uiSetting.debugUI.shared() : nullptr;
        if (made) engine::Instantiate(*made, nullptr, false);
        // The instance is asked for again rather than trusting the template, so a missing template
        // still ends in a bare panel. Its input fields are unset then, which ParseWhole takes as
        // no number.
        if (!instance()) engine::GameObject::Create("DebugUI")->AddComponent<DebugUI>();
    }
    instance()->gameObject()->SetActive(true);
}

void DebugUI::Hide() {
    gameObject()->SetActive(false);
    if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(11);
}

void DebugUI::OnBattleClick() {
    const std::optional<int32_t> level = ParseWhole(battleInputLevel.get());
    const std::optional<int32_t> floor = ParseWhole(battleInputFloor.get());
    DataManager* data = DataManager::instance();
    if (!level || !floor || !data) return;
    // The callback holds this Ref instead of a bare pointer and tests it before storing the save,
    // since the panel may be gone by then.
    const engine::Ref<DebugUI> self(this);
    const int32_t l = *level;
    const int32_t f = *floor;
    data->StartGame(DataManager::StartGameReq(1), [self, l, f](std::shared_ptr<GameData::Save> save) {
        if (!save) return;
        // Level 3, floor 2 gives a totalFloor of 2 + 5 * 3 - 5 = 12.
        save->curRank = 2;
        save->curLevel = l;
        save->curFloor = f;
        // As if every level had five floors.
        save->totalFloor = f + 5 * l - 5;
        if (DebugUI* panel = self.get()) panel->battleSave = save;
    });
    Hide();
}

void DebugUI::OnHatcheryClick() {
    // The hatchery and the daily reset join with the data rules; a bad
    // number is refused here already.
    if (!ParseWhole(hatcheryInputId.get()) || !ParseWhole(batcheryInputInd.get())) return;
}

void DebugUI::OnRefreshDailyClick() { DataManager::NewInstance()->RefreshDaily(); }

void DebugUI::OnCheckFeedbackClick() {
    if (engine::InputField* field = feedbackInputAnswer.get()) FeedbackUI::Show(field->text());
}

ENGINE_REGISTER_COMPONENT(DebugUI)

} // namespace game
