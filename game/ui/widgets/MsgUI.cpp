/*
 * Shows message boxes one at a time on one shared object. Show opens a box at once, or queues it
 * while another is visible. Hide starts the closing; Hidden completes it, runs the close callback
 * and opens the next queued box. visible_ stays true between the two, so a box requested during
 * the hide animation is queued as well.
 */
#include "game/ui/widgets/MsgUI.h"

#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "game/settings/GameSetting.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {

MsgUI* MsgUI::NewInstance() {
    if (MsgUI* live = instance()) return live;
    if (MsgUI* made = MakeScreen<MsgUI>(&GameSetting::UISetting::msgUI, "msgUI", "MsgUI", [](const MsgUI& box) {
            return std::vector<std::pair<const char*, bool>>{{"title", box.titleLabel.get() != nullptr},
                                                             {"content", box.contentLabel.get() != nullptr},
                                                             {"closeButton", box.closeButton.get() != nullptr}};
        }))
        return made;
    return SingletonComponent<MsgUI>::NewInstance();
}

void MsgUI::Show(const std::string& title, const std::string& content, const std::string& debug,
                 std::function<void()> onClose, bool disableTapMaskToHide) {
    MsgUI* box = NewInstance();
    if (!box) return;
    Box next{title, content, debug, std::move(onClose), disableTapMaskToHide};
    if (box->visible_) {
        box->queue_.push_back(std::move(next));
        return;
    }
    box->Open(std::move(next));
}

void MsgUI::Open(Box box) {
    // Both Start and Open call Wire, so the buttons work whichever comes first; its flag keeps the
    // listeners single.
    Wire();
    title_ = std::move(box.title);
    content_ = std::move(box.content);
    debug_ = std::move(box.debug);
    onClose_ = std::move(box.onClose);
    ignoreOutside_ = box.ignoreOutside;
    visible_ = true;
    ++shownCount_;
    if (ownsObject()) gameObject()->SetActive(true);
    if (engine::Text* t = titleLabel.get()) t->SetText(title_);
    if (engine::Text* t = contentLabel.get()) t->SetText(content_);
    if (engine::Text* t = debugLabel.get()) t->SetText(debug_);
    // Set for each box, since the previous one may have chosen otherwise; TapOutside checks the
    // same flag.
    if (engine::Button* mask = maskButton.get()) mask->SetInteractable(!ignoreOutside_);
    FireTrigger(animator.get(), "show", "hide");
}

void MsgUI::Start() { Wire(); }

void MsgUI::Wire() {
    if (wired_) return;
    wired_ = true;
    if (engine::Button* b = closeButton.get()) b->onClick.AddListener(this, &MsgUI::Hide);
    if (engine::Button* b = maskButton.get()) b->onClick.AddListener(this, &MsgUI::TapOutside);
    if (engine::Button* b = debugButton.get()) b->onClick.AddListener(this, &MsgUI::Debug);
}

bool MsgUI::ownsObject() const { return gameObject()->name != "Singleton"; }

void MsgUI::Hide() {
    if (!visible_) return;
    PlayUISound(11);
    // If the trigger cannot be fired, no animation will call Hidden, so it is called here.
    if (!FireTrigger(animator.get(), "hide", "show")) Hidden();
}

void MsgUI::Hidden() {
    // A repeated call is ignored, so it cannot close twice or take a further box from the queue.
    if (!visible_) return;
    visible_ = false;
    if (ownsObject()) gameObject()->SetActive(false);
    // Deactivated before the callback, so that a box the callback opens stays open.
    if (auto callback = std::exchange(onClose_, {})) callback();
    // visible_ is tested again because the callback may have called Show. If A closes with B
    // waiting and its callback shows C, C opens at once and B stays queued until C closes.
    if (!visible_ && !queue_.empty()) {
        Box next = std::move(queue_.front());
        queue_.pop_front();
        Open(std::move(next));
    }
}

void MsgUI::TapOutside() {
    if (!ignoreOutside_) Hide();
}

// Lets the engine reach Hidden by name as a message; without it a box closed through the animation
// would stay visible_ and hold up the queue.
ENGINE_MESSAGES(MsgUI, engine::Component, ENGINE_RECEIVER(MsgUI, "Hidden", Hidden))
ENGINE_REGISTER_COMPONENT(MsgUI)

} // namespace game
