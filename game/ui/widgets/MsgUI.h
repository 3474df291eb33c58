#pragma once
#include <functional>
#include <string>

#include "game/common/SingletonComponent.h"

namespace game {

// The shared message box: a title, a text, a debug text and a close
// callback. So far it only holds what it shows and closes on request; its
// template, animation and sound join it with the interface widgets.
class MsgUI : public SingletonComponent<MsgUI> {
public:
    // Opens the box (making the instance on first use) with these texts;
    // ignoreOutside keeps a tap outside the box from closing it.
    static void Show(const std::string& title, const std::string& content, const std::string& debug = {},
                     std::function<void()> onClose = {}, bool ignoreOutside = false);

    // Closes the box and runs its close callback once.
    void Close();
    // A tap outside the box: closes it unless the box ignores such taps.
    void TapOutside();

    bool visible() const { return visible_; }
    const std::string& title() const { return title_; }
    const std::string& content() const { return content_; }
    const std::string& debug() const { return debug_; }
    bool ignoreOutside() const { return ignoreOutside_; }
    int shownCount() const { return shownCount_; }

private:
    bool visible_ = false;
    std::string title_;
    std::string content_;
    std::string debug_;
    std::function<void()> onClose_;
    bool ignoreOutside_ = false;
    int shownCount_ = 0;
};

} // namespace game
