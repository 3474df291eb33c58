#pragma once
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectTransform.h"
#include "game/common/SingletonComponent.h"
#include "game/ui/widgets/HighlightMask.h"
#include "game/ui/widgets/PointerWidgets.h"

namespace game {

// The explanation popup: darkens the screen but for one element and puts a
// bubble of text with a pointer beside it (above when there is room, else
// below). Made from uiSetting.highlightUI; no show or hide animation.
class HighlightUI : public SingletonComponent<HighlightUI> {
public:
    struct Config {
        float width = 400.0f;
        float minHeight = 0.0f;
        engine::Vector2 textMargin;
        engine::Vector2 bubbleMargin;

        template <class V>
        void Fields(V& v) {
            v("width", width);
            v("minHeight", minHeight);
            v("textMargin", textMargin);
            v("bubbleMargin", bubbleMargin);
        }
    };

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<DragGeneral> drag;
    engine::Ref<MaskContent> mask;
    engine::Ref<engine::RectTransform> bubble;
    engine::Ref<engine::RectTransform> pointer;
    engine::Ref<engine::LocalizedText> text;
    Config config;
    engine::Ref<engine::Button> closeButton;

    // Opens the popup over the element with the text of key.
    static void Show(engine::RectTransform* highlight, const std::string& key);
    static HighlightUI* NewInstance();
    // Clears the element and the text, deactivates, sound 11.
    void Hide();

    engine::RectTransform* highlight() const;
    void SetHighlight(engine::RectTransform* value);
    const std::string& content() const { return key_; }
    void SetContent(const std::string& key);
    bool visible() const { return shown_; }

    template <class V>
    void Fields(V& v) {
        v("canvas", canvas);
        v("drag", drag);
        v("mask", mask);
        v("bubble", bubble);
        v("pointer", pointer);
        v("text", text);
        v("config", config);
        v("closeButton", closeButton);
    }

private:
    void LayoutBubble();

    std::string key_;
    bool shown_ = false;
    bool wired_ = false;
};

} // namespace game
