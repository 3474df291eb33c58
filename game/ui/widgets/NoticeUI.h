#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace engine {
class Sprite;
}

namespace game {

class Ability;

// The in-run notice strip (an ability learned, a mission done). Least form:
// notices wait in order and the first one is the one showing; its template
// and animation join it with the interface widgets.
class NoticeUI {
public:
    struct Notice {
        std::string title;
        std::string content;
        int32_t quality = 0;
        std::shared_ptr<engine::Sprite> icon;
    };

    // Queues a notice; it shows at once when none is showing.
    static void Show(const std::string& title, const std::string& content, int32_t quality,
                     std::shared_ptr<engine::Sprite> icon);
    // The notice showing, or none.
    static const Notice* Current();
    // The showing notice is done: the next one shows.
    static void Next();
    static size_t Count() { return Queue().size(); }
    // A learned ability: its localized name, description, icon and quality.
    static void ShowAbility(Ability* ability);
    static void Clear() { Queue().clear(); }

private:
    static std::deque<Notice>& Queue();
};

} // namespace game
