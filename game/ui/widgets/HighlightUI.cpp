/*
 * Opens the one explanation popup over an element and places its text bubble. Show gets the
 * instance, activates it, gives the element to the mask and then sets the text key. SetContent
 * ends in LayoutBubble, which reads the bounds the mask cached, so the element has to be set
 * before the text; SetHighlight alone does not move the bubble.
 */
#include "game/ui/widgets/HighlightUI.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "game/settings/GameSetting.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {

HighlightUI* HighlightUI::NewInstance() {
    // A live popup is returned as it is, so Show can call this each time; the template comes next
    // and the base class's instance last.
    if (HighlightUI* live = instance()) return live;
    if (HighlightUI* made = MakeScreen<HighlightUI>(
            &GameSetting::UISetting::highlightUI, "highlightUI", "HighlightUI", [](const HighlightUI& popup) {
                return std::vector<std::pair<const char*, bool>>{{"mask", popup.mask.get() != nullptr},
                                                                 {"bubble", popup.bubble.get() != nullptr},
                                                                 {"text", popup.text.get() != nullptr}};
            }))
        return made;
    return SingletonComponent<HighlightUI>::NewInstance();
}

void HighlightUI::Show(engine::RectTransform* highlight, const std::string& key) {
    HighlightUI* popup = NewInstance();
    if (!popup) return;
    if (!popup->wired_) {
        popup->wired_ = true;
        if (engine::Button* b = popup->closeButton.get()) b->onClick.AddListener(popup, &HighlightUI::Hide);
    }
    popup->shown_ = true;
    if (popup->gameObject()->name != "Singleton") popup->gameObject()->SetActive(true);
    popup->SetHighlight(highlight);
    popup->SetContent(key);
}

void HighlightUI::Hide() {
    // With the element cleared first, the layout run by SetContent stops after sizing the bubble
    // and does not move it.
    SetHighlight(nullptr);
    SetContent("");
    shown_ = false;
    if (gameObject()->name != "Singleton") gameObject()->SetActive(false);
    PlayUISound(11);
}

engine::RectTransform* HighlightUI::highlight() const {
    const MaskContent* m = mask.get();
    return m ? m->content() : nullptr;
}

void HighlightUI::SetHighlight(engine::RectTransform* value) {
    if (MaskContent* m = mask.get()) m->SetContent(value);
}

void HighlightUI::SetContent(const std::string& key) {
    key_ = key;
    if (engine::LocalizedText* t = text.get()) t->SetKey(key);
    LayoutBubble();
}

void HighlightUI::LayoutBubble() {
    engine::RectTransform* const box = bubble.get();
    if (!box) return;
    const engine::LocalizedText* localized = text.get();
    const engine::Text* label = localized ? localized->GetComponent<engine::Text>() : nullptr;
    const float textHeight = label ? label->GetPreferredHeight(config.width) : 0.0f;
    // The margin counts on both sides: width 400 with margin 20 and text height 60 with margin 10
    // give 440 by 80.
    const engine::Vector2 size(config.width + 2.0f * config.textMargin.x, textHeight + 2.0f * config.textMargin.y);
    box->SetSizeDelta(size);
    const MaskContent* m = mask.get();
    if (!m || !m->content()) return;
    const engine::RectTransform* maskRect = m->rectTransform();
    const engine::Rect outer = maskRect ? maskRect->rect() : engine::Rect();
    const engine::Bounds& b = m->ContentBounds();
    const float cx = b.center.x;
    const float top = b.max().y;
    const float bottom = b.min().y;
    engine::RectTransform* const arrow = pointer.get();
    float y = 0.0f;
    // The margin is needed twice, towards the element and towards the edge: a bubble 80 high with
    // margin 10 goes above only if 100 units are free there.
    if (outer.yMax() - top >= size.y + 2.0f * config.bubbleMargin.y) {
        // The pivot sits on the edge facing the element, so y places that edge and the bubble
        // extends away from the hole.
        box->SetPivot({0.5f, 0.0f});
        y = top + config.bubbleMargin.y;
        if (arrow) {
            arrow->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
            arrow->SetLocalScale({0.5f, 0.5f, 0.5f});
        }
    } else {
        box->SetPivot({0.5f, 1.0f});
        y = bottom - config.bubbleMargin.y;
        if (arrow) {
            arrow->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
            // The negative y scale flips the pointer to face up when the bubble is below.
            arrow->SetLocalScale({0.5f, -0.5f, 0.5f});
        }
    }
    const auto* own = dynamic_cast<const engine::RectTransform*>(transform());
    const float R = own ? own->rect().width : 0.0f;
    // These limits keep the bubble a margin inside the popup: width 1000, bubble 440 and margin 20
    // give -260 to 260.
    const float lowX = config.bubbleMargin.x + size.x / 2.0f - R / 2.0f;
    const float highX = R / 2.0f - size.x / 2.0f - config.bubbleMargin.x;
    // An element centred at 400 thus gets x = 260. If the bubble is too wide, lowX exceeds highX
    // and lowX wins.
    const float x = std::max(lowX, std::min(cx, highX));
    box->SetAnchoredPosition({x, y});
    // The pointer makes up for the shift towards the element: 400 - 260 = 140 fits, while 190
    // would be cut to 155.
    if (arrow) arrow->SetAnchoredPosition({std::clamp(cx - x, -155.0f, 155.0f), 0.0f});
    if (DragGeneral* d = drag.get()) d->ResetOriginalPosition();
}

ENGINE_REGISTER_COMPONENT(HighlightUI)

} // namespace game
