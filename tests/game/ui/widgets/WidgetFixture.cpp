/*
 * Clears away the process-wide state a widget test may leave behind: the dialogs' single
 * instances, pending notices, language and settings. The asset root goes back to the one SetUp
 * found.
 */
#include "tests/game/ui/widgets/WidgetFixture.h"

#include "game/ui/widgets/HighlightUI.h"
#include "game/ui/widgets/InputUI.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/NoticeUI.h"
#include "game/ui/widgets/QuesUI.h"
#include "game/ui/widgets/SuperCivilizationQuesUI.h"

namespace game::testing {

void WidgetFixture::TearDown() {
    MsgUI::DelInstance();
    QuesUI::DelInstance();
    SuperCivilizationQuesUI::DelInstance();
    InputUI::DelInstance();
    HighlightUI::DelInstance();
    NoticeUI::DelInstance();
    NoticeUI::Clear();
    engine::Localization::Instance().SetLanguage("en");
    GameSetting::ResetInstance();
    engine::Resources::SetRoot(previousRoot_);
}

} // namespace game::testing
