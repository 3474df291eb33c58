#pragma once
#include <deque>
#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/common/SingletonComponent.h"

namespace game {

// The shared message box: a title, a text, a debug line and a close
// callback, made from uiSetting.msgUI on first use (least form without a
// template: the texts are only held). A box shown while another one waits is
// queued behind it, so a close callback (the integrity check's quit) is
// never lost to a later box.
class MsgUI : public SingletonComponent<MsgUI> {
    ENGINE_DECLARE_MESSAGES()

public:
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Text> titleLabel;
    engine::Ref<engine::Text> contentLabel;
    engine::Ref<engine::Text> debugLabel;
    // Full-screen button behind the box: a tap beside the box.
    engine::Ref<engine::Button> maskButton;
    // The box's own close button and its debug button.
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> debugButton;
    engine::Ref<engine::Animator> animator;

    // Opens the box with these texts (or queues them while a box waits);
    // disableTapMaskToHide keeps a tap beside the box from closing it.
    static void Show(const std::string& title, const std::string& content, const std::string& debug = {},
                     std::function<void()> onClose = {}, bool disableTapMaskToHide = false);
    // The box: the live one, else made from its template, else the least form.
    static MsgUI* NewInstance();

    // Closing: the trigger "hide" and sound 11; without a hide animation the
    // box is hidden at once.
    void Hide();
    // The end of the hide animation: runs the close callback once,
    // deactivates, and opens the next queued box.
    void Hidden();
    // Hides at once (no animation).
    void Close() { if (visible_) Hidden(); }
    // A tap on the mask beside the box: hides unless the box ignores it.
    void TapOutside();
    // The debug button: nothing.
    void Debug() {}

    bool visible() const { return visible_; }
    const std::string& title() const { return title_; }
    const std::string& content() const { return content_; }
    const std::string& debug() const { return debug_; }
    bool ignoreOutside() const { return ignoreOutside_; }
    int shownCount() const { return shownCount_; }
    // Boxes waiting behind the one shown.
    size_t queuedCount() const { return queue_.size(); }

    template <class V>
    void Fields(V& v) {
        v("canvas", canvas);
        v("title", titleLabel);
        v("content", contentLabel);
        v("debugInfo", debugLabel);
        v("maskButton", maskButton);
        v("closeButton", closeButton);
        v("debugButton", debugButton);
        v("animator", animator);
    }

    void Start() override;

private:
    struct Box {
        std::string title;
        std::string content;
        std::string debug;
        std::function<void()> onClose;
        bool ignoreOutside = false;
    };

    void Open(Box box);
    void Wire();
    // Made from a template: the object is the box's own and is (de)activated.
    bool ownsObject() const;

    bool visible_ = false;
    bool wired_ = false;
    std::string title_;
    std::string content_;
    std::string debug_;
    std::function<void()> onClose_;
    bool ignoreOutside_ = false;
    int shownCount_ = 0;
    std::deque<Box> queue_;
};

} // namespace game
