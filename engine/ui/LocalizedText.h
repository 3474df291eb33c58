#pragma once
#include <string>

#include "engine/ui/UIBehaviour.h"

namespace engine {

class Localization;
class Text;

// Shows the text of a localization key on the Text of its object, in the
// current language, and again whenever the language (or the table) changes
// while it is enabled. The table is the game's (Localization::Instance())
// unless one is handed in; a handed-in table must outlive the component.
class LocalizedText : public UIBehaviour {
public:
    const std::string& key() const { return key_; }
    void SetKey(std::string value);
    Localization& table() const;
    void SetTable(Localization* table);
    // Writes the key's text into the Text now.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("key", key_);
    }

private:
    void Subscribe();
    void Unsubscribe();

    std::string key_;
    Localization* table_ = nullptr;
    Localization* subscribed_ = nullptr;
    uint64_t subscription_ = 0;
};

} // namespace engine
