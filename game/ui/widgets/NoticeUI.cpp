#include "game/ui/widgets/NoticeUI.h"

#include <utility>

#include "game/abilities/Ability.h"
#include "game/actors/MonsterController.h"
#include "game/player/PlayerController.h"
#include "game/run/Language.h"
#include "game/settings/AbilitySetting.h"

namespace game {

std::deque<NoticeUI::Notice>& NoticeUI::Queue() {
    static std::deque<Notice> queue;
    return queue;
}

void NoticeUI::Show(const std::string& title, const std::string& content, int32_t quality,
                    std::shared_ptr<engine::Sprite> icon) {
    Queue().push_back({title, content, quality, std::move(icon)});
}

const NoticeUI::Notice* NoticeUI::Current() { return Queue().empty() ? nullptr : &Queue().front(); }

void NoticeUI::ShowAbility(Ability* ability) {
    const Settings::AbilitySetting* setting = ability ? ability->setting.get() : nullptr;
    if (!setting) return;
    auto* player = dynamic_cast<PlayerController*>(ability->source.get());
    Show(Language::Localize(setting->name),
         Ability::MakeAbilityDescription(setting, ability->quality, player, ability),
         static_cast<int32_t>(ability->quality), setting->icon.shared());
}

void NoticeUI::Next() {
    if (!Queue().empty()) Queue().pop_front();
}

} // namespace game
