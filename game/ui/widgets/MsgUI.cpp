#include "game/ui/widgets/MsgUI.h"

#include <utility>

#include "engine/core/ComponentRegistry.h"

namespace game {

void MsgUI::Show(const std::string& title, const std::string& content, const std::string& debug,
                 std::function<void()> onClose, bool ignoreOutside) {
    MsgUI* box = NewInstance();
    box->title_ = title;
    box->content_ = content;
    box->debug_ = debug;
    box->onClose_ = std::move(onClose);
    box->ignoreOutside_ = ignoreOutside;
    box->visible_ = true;
    ++box->shownCount_;
}

void MsgUI::Close() {
    if (!visible_) return;
    visible_ = false;
    auto callback = std::exchange(onClose_, {});
    if (callback) callback();
}

void MsgUI::TapOutside() {
    if (!ignoreOutside_) Close();
}

ENGINE_REGISTER_COMPONENT(MsgUI)

} // namespace game
