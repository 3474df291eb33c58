/*
 * Puts each string item into its cell's label and registers the cell and controller as components.
 */
#include "game/ui/widgets/TextList.h"

#include "engine/core/ComponentRegistry.h"

namespace game {

void TextListCell::UpdateContent(const std::string& item) {
    if (engine::Text* t = label.get()) t->SetText(item);
}

ENGINE_REGISTER_COMPONENT(TextListCell)
ENGINE_REGISTER_COMPONENT(TextListController)

} // namespace game
