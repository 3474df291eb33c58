#include "game/ui/widgets/NoticeUI.h"

#include <utility>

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

void NoticeUI::Next() {
    if (!Queue().empty()) Queue().pop_front();
}

} // namespace game
