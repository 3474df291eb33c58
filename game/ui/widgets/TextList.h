#pragma once
#include <string>

#include "engine/ui/Text.h"
#include "game/ui/widgets/ReuseScroller.h"

namespace game {

// The plainest recycling list: one line of text per item (the sample list
// and the lists of plain texts).
class TextListCell : public ReuseScroller::BaseCell<std::string> {
public:
    engine::Ref<engine::Text> label;
    void UpdateContent(const std::string& item) override;

    template <class V>
    void Fields(V& v) {
        v("label", label);
    }
};

class TextListController : public ReuseScroller::BaseController<std::string> {
public:
    template <class V>
    void Fields(V& v) {
        ControllerBase::Fields(v);
    }
};

} // namespace game
