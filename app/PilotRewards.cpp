#include "PilotRewards.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/RectTransform.h"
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

// The centre of the control on the screen.
engine::Vector2 CentreOf(const engine::GameObject& control) {
    const auto* rect = dynamic_cast<const engine::RectTransform*>(control.transform());
    if (!rect) return {};
    const auto corners = rect->GetWorldCorners();
    const engine::Vector3 mid = (corners[0] + corners[2]) * 0.5f;
    return {mid.x, mid.y};
}

engine::InputOp Touch(engine::InputOp::Kind kind, const engine::Vector2& at) {
    engine::InputOp op;
    op.kind = kind;
    op.id = PilotRewards::Finger;
    op.position = at;
    return op;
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
    const engine::Vector2 at = close ? CentreOf(*close) : engine::Vector2();
    if (s.down) {
        ops.push_back(Touch(engine::InputOp::Kind::TouchEnd, at));
        s.down = false;
        return true;
    }
    if (!onScreen) return false;
    if (game::RewardUI::Current() != s.card) {
        s.card = game::RewardUI::Current();
        s.seen.push_back(Read(*popup));
    }
    ops.push_back(Touch(engine::InputOp::Kind::TouchBegin, at));
    s.down = true;
    return true;
}
