/*
 * Clears reward cards one tap at a time, through a step meant to run once a frame. The state
 * between calls sits in one static record: whether the finger is down, the address of the card
 * last read and the texts gathered. A tap takes two calls, one that appends the touch's begin and
 * one that appends its end, and a card's texts are read before the finger first goes down on it.
 */
#include "PilotRewards.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITest.h"
#include "game/ui/menus/RewardUI.h"

namespace {

// The card's texts as the screen shows them, top to bottom, but for the
// close control's caption.
std::string Read(const game::RewardUI& popup) {
    const engine::GameObject* close = popup.closeButton ? popup.closeButton->gameObject() : nullptr;
    std::string line;
    for (const engine::Text* text : popup.gameObject()->GetComponentsInChildren<engine::Text>()) {
        if (text->text().empty()) continue;
        bool onClose = false;
        for (const engine::Transform* t = text->transform(); t && !onClose; t = t->parent())
            onClose = close && t->gameObject() == close;
        if (onClose) continue;
        line += (line.empty() ? "" : " / ") + text->text();
    }
    return line;
}

} // namespace

PilotRewards::Taps& PilotRewards::State() {
    static Taps taps;
    return taps;
}

bool PilotRewards::Step(std::vector<engine::InputOp>& ops) {
    Taps& s = State();
    const game::RewardUI* popup = game::RewardUI::instance();
    const engine::GameObject* close =
        popup && popup->closeButton ? popup->closeButton->gameObject() : nullptr;
    const bool onScreen = game::RewardUI::Current() && close && close->activeInHierarchy();
    const engine::Vector2 at = engine::UITest::ScreenCenterOf(close);
    // The lift goes before the on-screen test, so a finger put down is lifted even when the card
    // has gone meanwhile.
    if (s.down) {
        ops.push_back(engine::InputOp::Touch(engine::InputOp::Kind::TouchEnd, Finger, at));
        s.down = false;
        return true;
    }
    if (!onScreen) return false;
    if (game::RewardUI::Current() != s.card) {
        s.card = game::RewardUI::Current();
        s.seen.push_back(Read(*popup));
    }
    ops.push_back(engine::InputOp::Touch(engine::InputOp::Kind::TouchBegin, Finger, at));
    s.down = true;
    return true;
}
