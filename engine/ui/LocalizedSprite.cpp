/*
 * Chooses a sprite by language code and puts it on the Image of the same object. Changes made
 * through the setters, enabling and the table's language event all end in Refresh, which chooses
 * again.
 */
#include "engine/ui/LocalizedSprite.h"

#include "engine/core/GameObject.h"
#include "engine/io/Localization.h"
#include "engine/ui/Image.h"

namespace engine {

void LocalizedSprite::SetVariant(const std::string& language, std::shared_ptr<Sprite> sprite) {
    // Replaces the sprite of the first variant with this language, so repeated calls add no
    // duplicates.
    for (Variant& v : variants)
        if (v.language == language) {
            v.sprite.ref = AssetRef<Sprite>(std::move(sprite));
            Refresh();
            return;
        }
    Variant v;
    v.language = language;
    v.sprite.ref = AssetRef<Sprite>(std::move(sprite));
    variants.push_back(std::move(v));
    Refresh();
}

void LocalizedSprite::SetDefaultSprite(std::shared_ptr<Sprite> sprite) {
    defaultSprite.ref = AssetRef<Sprite>(std::move(sprite));
    Refresh();
}

const std::shared_ptr<Sprite>& LocalizedSprite::SharedFor(const std::string& language) const {
    // A variant with an empty sprite counts as no match, and the search goes on towards the
    // default.
    for (const Variant& v : variants)
        if (v.language == language && v.sprite.ref) return v.sprite.ref.shared();
    return defaultSprite.ref.shared();
}

Sprite* LocalizedSprite::SpriteFor(const std::string& language) const { return SharedFor(language).get(); }

Localization& LocalizedSprite::table() const { return table_ ? *table_ : Localization::Instance(); }

void LocalizedSprite::SetTable(Localization* t) {
    const bool live = isActiveAndEnabled();
    if (live) Unsubscribe();
    table_ = t;
    if (live) {
        Subscribe();
        Refresh();
    }
}

void LocalizedSprite::Refresh() {
    // While disabled the Image is left alone; OnEnable catches up.
    if (!gameObject() || !isActiveAndEnabled()) return;
    if (Image* image = GetComponent<Image>()) image->SetSprite(SharedFor(table().CurrentLanguage()));
}

void LocalizedSprite::Subscribe() {
    // Remembers the table subscribed to, because table() may later return another and the id
    // belongs to this one.
    subscribed_ = &table();
    subscription_ = subscribed_->languageChanged.Add([this] { Refresh(); });
}

void LocalizedSprite::Unsubscribe() {
    if (subscribed_) subscribed_->languageChanged.Remove(subscription_);
    subscribed_ = nullptr;
    subscription_ = 0;
}

void LocalizedSprite::OnEnable() {
    Subscribe();
    Refresh();
}

void LocalizedSprite::OnDisable() { Unsubscribe(); }

ENGINE_REGISTER_COMPONENT(LocalizedSprite)

} // namespace engine
