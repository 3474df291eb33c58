/*
 * Writes the translation of a key into the Text of the same object, and again on each language
 * change while subscribed, from OnEnable to OnDisable.
 */
#include "engine/ui/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/io/Localization.h"
#include "engine/ui/Text.h"

namespace engine {

Localization& LocalizedText::table() const { return table_ ? *table_ : Localization::Instance(); }

void LocalizedText::SetKey(std::string value) {
    key_ = std::move(value);
    Refresh();
}

void LocalizedText::SetTable(Localization* t) {
    const bool live = isActiveAndEnabled();
    if (live) Unsubscribe();
    table_ = t;
    // A disabled component only stores the table; OnEnable subscribes to it later.
    if (live) {
        Subscribe();
        Refresh();
    }
}

void LocalizedText::Refresh() {
    if (!gameObject()) return;
    Text* text = GetComponent<Text>();
    if (!text) return;
    // An empty key clears the text without a lookup. This also runs while disabled.
    text->SetText(key_.empty() ? std::string() : table().Get(key_));
}

void LocalizedText::Subscribe() {
    subscribed_ = &table();
    subscription_ = subscribed_->languageChanged.Add([this] { Refresh(); });
}

void LocalizedText::Unsubscribe() {
    if (subscribed_) subscribed_->languageChanged.Remove(subscription_);
    // Cleared so that a second call removes nothing.
    subscribed_ = nullptr;
    subscription_ = 0;
}

void LocalizedText::OnEnable() {
    Subscribe();
    Refresh();
}

void LocalizedText::OnDisable() { Unsubscribe(); }

ENGINE_REGISTER_COMPONENT(LocalizedText)

} // namespace engine
