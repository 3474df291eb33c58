/*
 * Removes the screens a test opened along with waiting reward cards, then ends the account
 * fixture.
 */
#include "tests/game/ui/menus/MenuScreenFixture.h"

#include "game/ui/menus/DailyTaskUI.h"
#include "game/ui/menus/EggInfoUI.h"
#include "game/ui/menus/LotteryUI.h"
#include "game/ui/menus/SevenDaySignInUI.h"
#include "game/ui/menus/TurntableGameUI.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/QuesUI.h"

namespace game::testing {

void MenuScreenFixture::TearDown() {
    LotteryUI::DelInstance();
    EggInfoUI::DelInstance();
    DailyTaskUI::DelInstance();
    TurntableGameUI::DelInstance();
    SevenDaySignInUI::DelInstance();
    RewardUI::DelInstance();
    RewardUI::Clear();
    RewardUI::ForceEnqueue = false;
    MsgUI::DelInstance();
    QuesUI::DelInstance();
    AccountDayFixture::TearDown();
    // Language, settings and asset root are shared by the whole process, so they are put back
    // last, after the base teardown has run.
    engine::Localization::Instance().SetLanguage("en");
    GameSetting::ResetInstance();
    engine::Resources::SetRoot(previousRoot_);
}

} // namespace game::testing
