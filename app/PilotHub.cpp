/*
 * Both entry points wait for the hub to be ready, let some frames pass and report the texts its
 * labels show rather than the account's numbers. The first goes on to tap the chosen monster's
 * cell, visit the bed view if it is open and press start, and succeeds only once the transition
 * overlay is up. Parts that are merely unavailable, such as a cell out of view, are noted and
 * passed over, while a missing hub or start button ends the attempt with false.
 */
#include "PilotHub.h"
#include "PilotTap.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputFeed.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITest.h"
#include "game/data/DataManager.h"
#include "game/run/Language.h"
#include "game/run/TransitUI.h"
#include "game/ui/menus/MenuUI.h"
#include "game/ui/menus/MonIcon.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/QuesUI.h"

namespace {

using pilot::Frames;
using pilot::Tap;

using game::MenuUI;

// How long a screen is looked at before a tap, in frames.
constexpr int kReadFrames = 20;

// Null counts as not shown, and so does an object whose parent is switched off, which its own
// active flag would not tell.
bool Shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }
bool Transiting() {
    const game::TransitUI* overlay = game::TransitUI::instance();
    return overlay && overlay->gameObject()->activeInHierarchy();
}
std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text() : std::string("?"); }

// The text of the question or message the hub opened, or "".
std::string DialogText() {
    // A question is looked for before a message; if it is hidden or has no label, the message gets
    // its turn.
    if (const game::QuesUI* q = game::QuesUI::instance(); q && q->gameObject()->activeInHierarchy() && q->content)
        return q->content->text();
    if (const game::MsgUI* m = game::MsgUI::instance(); m && m->visible() && m->contentLabel)
        return m->contentLabel->text();
    return {};
}

MenuUI* WaitForHub(engine::Application& app) {
    // The hub is tested before each frame, so one that is ready returns at once without a frame
    // being run. After 600 frames the answer is null.
    for (int i = 0; i < 600; ++i) {
        if (MenuUI* menu = MenuUI::GetMenu(); menu && menu->ready) return menu;
        app.Frame();
    }
    return nullptr;
}

// The carousel's visible cell of the monster the account has chosen.
const engine::GameObject* CellOfChosen(MenuUI& menu) {
    const game::DataManager* data = game::DataManager::instance();
    const auto* chosen = data ? data->GetSelectMonster() : nullptr;
    if (!chosen || !menu.monsters) return nullptr;
    // Only active monster cells count, and they are compared by the monster they show. The result
    // is null when the chosen one is scrolled out of view, which the caller reports.
    for (const auto* cell : menu.monsters->cells())
        if (const auto* icon = dynamic_cast<const game::MonIcon*>(cell);
            icon && Shown(icon->gameObject()) && game::MonIconHorScrollView::SameMonster(icon->data, *chosen))
            return icon->gameObject();
    return nullptr;
}

// The figures are the label texts as displayed, and a label that is not set reads "?".
std::string MonsterLine(const MenuUI& menu) {
    if (!menu.monster) return "the monster view shows no monster";
    return "monster view: " + TextOf(menu.monInfo.name) + ", health " + TextOf(menu.monInfo.health.value) +
           ", attack " + TextOf(menu.monInfo.attack.value) + ", speed " + TextOf(menu.monInfo.speed.value) +
           ", trade " + TextOf(menu.monInfo.trade.value) + ", ability " + TextOf(menu.monInfo.abName);
}

} // namespace

std::string PilotHub::Wallet() {
    const MenuUI* menu = MenuUI::GetMenu();
    if (!menu) return "no hub";
    return "wallet: AI " + TextOf(menu->ai) + ", genes " + TextOf(menu->gene) + ", medals " + TextOf(menu->medal);
}

bool PilotHub::PlayUntilStart(engine::Application& app, std::vector<std::string>& lines,
                              const std::function<void()>& onStart) {
    MenuUI* menu = WaitForHub(app);
    if (!menu) {
        lines.push_back("the hub never showed");
        return false;
    }
    Frames(app, kReadFrames);
    lines.push_back(Wallet());
    // One of the cells is the random one, so 6 cells mean 5 owned monsters.
    const int32_t cells = menu->monsters ? menu->monsters->CellCount() : 0;
    lines.push_back("carousel: " + std::to_string(cells - 1) + " owned monsters and the random cell");
    if (Tap(app, CellOfChosen(*menu))) {
        Frames(app, kReadFrames);
        lines.push_back("tapped the team monster's cell (selected index " + std::to_string(menu->GetSelectedIndex()) +
                        ")");
    } else {
        lines.push_back("the team monster's cell is not in view");
    }
    lines.push_back(MonsterLine(*menu));
    // The bed view, when its entrance is open: there and back.
    const game::DataManager* data = game::DataManager::instance();
    // The account's record and the visible entrance must both say the bed is open before the view
    // is changed.
    const bool bedOpen = data && data->GetRecordDataCount("SleepBedOpened") > 0 &&
                         Shown(menu->sleepEntrance.available.get());
    if (bedOpen && Tap(app, menu->prevViewButton.get())) {
        Frames(app, kReadFrames);
        lines.push_back("bed view: view " + std::to_string(menu->view()));
        // Goes back by the opposite button, so that the start below is pressed from the monster
        // view. Both lines print the view's number to show that each change took place.
        Tap(app, menu->nextViewButton.get());
        Frames(app, kReadFrames);
        lines.push_back("back to the monster view: view " + std::to_string(menu->view()));
    } else {
        lines.push_back("bed view: not open yet");
    }
    lines.push_back("start button: \"" + TextOf(menu->startGameText) + "\"");
    if (!Tap(app, menu->startButton.get())) {
        lines.push_back("the start button is not shown");
        return false;
    }
    lines.push_back("pressed start");
    // The store answers the start on a later frame, then the overlay comes up.
    for (int i = 0; i < 600 && !Transiting(); ++i) app.Frame();
    // Without the overlay the start did not go through. The text of an open question or message
    // then gives the reason, and an empty one means there was no answer at all.
    if (!Transiting()) {
        const std::string answer = DialogText();
        lines.push_back(answer.empty() ? "the start was never answered" : "the hub answered: " + answer);
        return false;
    }
    // Called while the overlay is up, before control returns to the caller. The test is needed
    // because calling an empty std::function throws.
    if (onStart) onStart();
    return true;
}

// Only reads the hub and taps nothing, so it leaves the screen as the run's end brought it up.
bool PilotHub::ReadAfterRun(engine::Application& app, std::vector<std::string>& lines) {
    MenuUI* menu = WaitForHub(app);
    if (!menu) {
        lines.push_back("the hub did not come back after the run");
        return false;
    }
    Frames(app, kReadFrames);
    lines.push_back("back in the hub, " + Wallet());
    lines.push_back("start button: \"" + TextOf(menu->startGameText) + "\"");
    return true;
}
