#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/LenientAssetRef.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Localization;

// Shows the sprite of the current language on the Image of its object (the
// default sprite for a language it has none for), and follows language
// changes while enabled. Sprites are resource paths; an unknown one is
// logged and that language shows the default.
class LocalizedSprite : public UIBehaviour {
public:
    struct Variant {
        std::string language;
        LenientAssetRef<Sprite> sprite;
        template <class V>
        void Fields(V& v) {
            v("language", language);
            v("sprite", sprite);
        }
    };

    std::vector<Variant> variants;
    LenientAssetRef<Sprite> defaultSprite;

    void SetVariant(const std::string& language, std::shared_ptr<Sprite> sprite);
    void SetDefaultSprite(std::shared_ptr<Sprite> sprite);
    // The sprite for a language code.
    Sprite* SpriteFor(const std::string& language) const;

    Localization& table() const;
    void SetTable(Localization* table);
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("variants", variants);
        v("defaultSprite", defaultSprite);
    }

private:
    const std::shared_ptr<Sprite>& SharedFor(const std::string& language) const;
    void Subscribe();
    void Unsubscribe();

    Localization* table_ = nullptr;
    Localization* subscribed_ = nullptr;
    uint64_t subscription_ = 0;
};

} // namespace engine
