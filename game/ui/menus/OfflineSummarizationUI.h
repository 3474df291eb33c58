#pragma once
#include <cstdint>
#include <string>

#include "engine/ui/Text.h"
#include "game/data/DataManagerTypes.h"
#include "game/settings/SettingRefs.h"
#include "game/ui/menus/MonSleep.h"
#include "game/ui/widgets/PopupUI.h"

namespace game {

// The login's offline sleep summary: how long the bed counted while the game
// was closed and each monster's heart before and after. A fresh copy of the
// store's popup template each time; it goes at the end of its hide.
class OfflineSummarizationUI : public PopupUI {
public:
    engine::Ref<MonSleepVerScrollView> scrollView;
    engine::Ref<engine::Text> timeTotalText;

    void Show(const DataManagerTypes::SleepChange& change, Callback onHide = {});
    // A fresh copy of the template shown with the summary; none (logged)
    // when the template is missing or is no summary screen.
    static OfflineSummarizationUI* ShowFrom(const TemplateRef& screen, const DataManagerTypes::SleepChange& change,
                                            Callback onHide = {});
    // Seconds as hours, minutes and seconds, each of at least two digits.
    static std::string TimeDisplay(int64_t seconds);

    template <class V>
    void Fields(V& v) {
        PopupUI::Fields(v);
        v("scrollView", scrollView);
        v("timeTotalText", timeTotalText);
    }
};

} // namespace game
