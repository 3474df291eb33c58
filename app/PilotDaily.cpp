/*
 * Runs four screens one after another, starting with the collection, which loads a scene of its
 * own and is left before the rest open. Progress is awaited by running frames, with an upper limit
 * on each wait, so a screen that never finishes cannot hang the run. Reward cards and message
 * boxes are pressed away between steps, since one left standing could take the next touch. The
 * account data is read around the taps to tell what they changed.
 */
#include "PilotDaily.h"
#include "PilotTap.h"

#include <numeric>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputFeed.h"
#include "engine/io/EnumList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITest.h"
#include "game/data/DataManager.h"
#include "game/ui/menus/CollectUI.h"
#include "game/ui/menus/LotteryUI.h"
#include "game/ui/menus/RewardUI.h"
#include "game/ui/menus/SevenDaySignInUI.h"
#include "game/ui/menus/TurntableGameUI.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/QuesUI.h"

namespace {

using pilot::Frames;
using pilot::Tap;

using game::DataManager;

// Presses away every reward card on screen and every message box; the cards' names.
std::string CloseCards(engine::Application& app) {
    std::string seen;
    for (int i = 0; i < 20; ++i) {
        // A message box goes before any card and is not named in the result. It uses up one of the
        // 20 rounds, as a card does.
        if (game::MsgUI* box = game::MsgUI::instance(); box && box->visible()) {
            Tap(app, box->closeButton.get());
            continue;
        }
        game::RewardUI* popup = game::RewardUI::instance();
        if (!game::RewardUI::Current() || !popup) break;
        // The name is taken while the card is still up, as the tap below dismisses it.
        std::string name = popup->name ? popup->name->text() : std::string();
        // For a monster the id replaces the label's text.
        if (const auto* monster = dynamic_cast<const game::RewardUI::MonsterReward*>(game::RewardUI::Current()))
            name = "monster " + std::to_string(monster->monster.id);
        // Names are joined by commas: a card labelled "Coins" followed by monster 7 gives "Coins,
        // monster 7". A card without a name still counts, as "a card".
        seen += (seen.empty() ? "" : ", ") + (name.empty() ? std::string("a card") : name);
        // Stopping on a failed tap keeps the same card from being named again in every remaining
        // round.
        if (!Tap(app, popup->closeButton.get())) break;
    }
    return seen.empty() ? "none" : seen;
}

// Answers false when no question is on screen, so callers may try it after a tap that only
// sometimes asks.
bool Confirm(engine::Application& app) {
    game::QuesUI* dialog = game::QuesUI::instance();
    return dialog && dialog->visible() && Tap(app, dialog->confirmButton.get());
}

std::string Wallet(const DataManager& store) {
    return "medals " + std::to_string(store.data->medal) + ", genes " + std::to_string(store.data->gene);
}

std::string ActiveScene(engine::Application& app) { return app.activeScene() ? app.activeScene()->name() : ""; }

void Collection(engine::Application& app, std::vector<std::string>& lines) {
    engine::SceneManager::LoadScene(3);
    Frames(app, 4);
    game::CollectUI* grid = engine::FindObjectOfType<game::CollectUI>();
    if (!grid || grid->icons.empty()) {
        lines.push_back("collection: the scene did not open");
        return;
    }
    lines.push_back("collection: " + std::to_string(grid->mons.size()) + " species in the grid");
    // The first icon exists because an empty grid has returned above.
    Tap(app, grid->icons[0].get());
    game::WikiUI* page = grid->wiki.get();
    if (page && page->gameObject()->activeSelf())
        lines.push_back("encyclopedia: " + page->preview.identifier->text() + " " + page->preview.name->text() +
                        " (" + std::string(engine::EnumListTraits<game::CollectData::Info::Status>::Name(page->shownStatus())) + ")");
    if (page) Tap(app, page->back.get());
    // The encyclopedia page is left first, then the grid. The grid pointer belongs to the scene
    // being left, so nothing reads it after this tap.
    Tap(app, grid->back.get());
    // Waits for the scene's name to change, for at most 240 frames. The line below names whichever
    // scene is then active, so a failed return shows up in the report.
    for (int i = 0; i < 240 && ActiveScene(app) == "Collect"; ++i) app.Frame();
    lines.push_back("collection: back to " + ActiveScene(app));
}

void Egg(engine::Application& app, DataManager& store, std::vector<std::string>& lines) {
    store.GetFreeEgg();
    Frames(app, 3);
    CloseCards(app);  // a refusal's message box
    game::LotteryUI* screen = game::LotteryUI::Show();
    if (!store.GetPendingLottery() || !screen->visible()) {
        lines.push_back("egg: no lottery to hatch");
        return;
    }
    int rolls = 0;
    // Rolls until the last stage holds a monster id above zero, 20 times at most. The count rises
    // after each round, so an egg hatched by the third roll gives 3.
    for (; rolls < 20 && store.GetPendingLottery() && store.GetPendingLottery()->stages.back().monster.id <= 0; ++rolls) {
        // After a failed roll the retry button takes the place of the lottery button.
        const bool failed = screen->lotteryPanel.fail && screen->lotteryPanel.fail->activeInHierarchy();
        Tap(app, failed ? screen->retryButton.get() : screen->lotteryButton.get());
        Confirm(app);
        // A roll is over once the effect has stopped and the last stage has its values; both are
        // awaited, for up to 400 frames.
        for (int i = 0; i < 400 && (screen->playingLotteryEffect || !store.GetPendingLottery()->stages.back().values.size());
             ++i)
            app.Frame();
        Frames(app, 2);
    }
    // The values are a reference into the pending lottery, so the sum and the name are worked out
    // before the keep button is tapped.
    const auto& values = store.GetPendingLottery()->stages.back().values;
    const int32_t sum = std::accumulate(values.begin(), values.end(), 0);
    const std::string name = screen->sucessPanel.monName ? screen->sucessPanel.monName->text() : "";
    Tap(app, screen->keepButton.get());
    Frames(app, 3);
    lines.push_back("egg: hatched " + name + " after " + std::to_string(rolls) + " roll(s), last sum " +
                    std::to_string(sum) + "; kept; card: " + CloseCards(app));
}

void SignIn(engine::Application& app, DataManager& store, std::vector<std::string>& lines) {
    CloseCards(app);
    game::SevenDaySignInUI* screen = game::SevenDaySignInUI::Show();
    // Taken before the tap, so the difference counts what this visit received: 2 before and 3
    // after is one reward, and no change is 0.
    const std::size_t before = store.data->sevenDayRewardReceived.size();
    Tap(app, screen->receiveButton.get());
    Frames(app, 4);
    lines.push_back("sign-in: day " + std::to_string(store.NumOfDaySinceAccountCreate()) + ", " +
                    std::to_string(store.data->sevenDayRewardReceived.size() - before) + " reward(s) received; cards: " +
                    CloseCards(app));
    Tap(app, screen->backButton.get());
    Frames(app, 2);
}

void Wheel(engine::Application& app, DataManager& store, std::vector<std::string>& lines) {
    CloseCards(app);
    game::TurntableGameUI* wheel = game::TurntableGameUI::Show();
    for (int spin = 0; spin < 2; ++spin) {
        // Read before the tap, because a spin can raise the count. Any earlier spin today makes
        // this one paid, so on an account that has already spun both rounds are.
        const bool paid = store.data->turntableGameData.todayPlayTimes > 0;
        Tap(app, wheel->playButton.get());
        if (paid) Confirm(app);
        for (int i = 0; i < 900 && wheel->spinning(); ++i) app.Frame();
        Frames(app, 2);
        lines.push_back(std::string("wheel: ") + (paid ? "spin after an advertisement" : "free spin") +
                        ", spins today " + std::to_string(store.data->turntableGameData.todayPlayTimes) +
                        "; cards: " + CloseCards(app));
    }
    Tap(app, wheel->backButton.get());
    Frames(app, 2);
}

} // namespace

std::vector<std::string> PilotDaily(engine::Application& app) {
    std::vector<std::string> lines;
    DataManager* store = DataManager::instance();
    if (!store || !store->data) return {"daily screens: no account"};
    lines.push_back("wallet before: " + Wallet(*store));
    // Cards the hub showed as it opened (a collected formula, a first clear)
    // stand over every scene until pressed away.
    Frames(app, 10);
    // "none" is what CloseCards answers when it named no card, and then no line is added.
    if (const std::string cards = CloseCards(app); cards != "none") lines.push_back("hub: cards " + cards);
    Collection(app, lines);
    Egg(app, *store, lines);
    SignIn(app, *store, lines);
    Wheel(app, *store, lines);
    lines.push_back("wallet after: " + Wallet(*store));
    return lines;
}
