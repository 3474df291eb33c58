#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class Sprite;
} // namespace engine

namespace game {

class MonsterController;

// The bar over an actor's head: its health, ammunition and bubbles. The
// bar's object is active exactly while an actor is bound.
class HeadBar : public engine::Component {
public:
    // Shown over the bar when an actor reports an icon or a text.
    TemplateRef iconTrigger;
    TemplateRef textTrigger;

    MonsterController* Controller() const { return controller_.get(); }
    void Controller(MonsterController* value);

    // Nothing without its template.
    void ShowIconTrigger(const std::shared_ptr<engine::Sprite>& icon);
    void ShowTextTrigger(const std::string& text);

private:
    engine::Ref<MonsterController> controller_;
};

} // namespace game
