/*
 * Each step brings up its view, lets frames pass, taps a control, lets more frames pass and then
 * reads the outcome from the account data or from the labels on screen. The entry function first
 * makes sure that the hub, the account data and the carousel exist, so the steps use them
 * unchecked. The bed and blessing steps add a line and return early when they find no monster to
 * act on, and the next step still runs.
 */
#include "PilotBless.h"
#include "PilotTap.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputFeed.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITest.h"
#include "game/data/DataManager.h"
#include "game/common/EnumTraits.h"
#include "game/data/MonsterBook.h"
#include "game/run/Language.h"
#include "game/ui/menus/AbilityCollectUI.h"
#include "game/ui/menus/MenuUI.h"
#include "game/ui/menus/MonsterBlessUI.h"
#include "game/ui/menus/OfflineSummarizationUI.h"
#include "game/ui/menus/OwnedIndex.h"
#include "game/ui/menus/RewardUI.h"

namespace {

using pilot::Frames;
using pilot::Tap;

std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text() : std::string(); }

// Falls back to the number when the book has no such species, its name is empty or the localized
// text is empty, so id 12 without a name reads "species 12".
std::string NameOf(int32_t id) {
    const game::MonsterFacts* species = game::MonsterBook::Of(id);
    const std::string name = species && !species->name.empty() ? game::Language::Localize(species->name) : std::string();
    return name.empty() ? "species " + std::to_string(id) : name;
}

void Bed(engine::Application& app, game::MenuUI& menu, game::DataManager& store, std::vector<std::string>& lines) {
    // The bed view as its entrance leads there (ranking, list mode, the sleeper's cell).
    menu.SetView(0);
    Frames(app, 5);
    game::MonIconHorScrollView& list = *menu.monsters;
    int32_t wanted = -1;
    // Picks the first entry that SleepRanking rates 1 and that is not the monster already in the
    // bed; wanted turning non-negative ends the loop.
    for (int32_t i = 0; i < list.CellCount() && wanted < 0; ++i)
        if (menu.SleepRanking({nullptr, *list.DataOf(i)}) == 1 &&
            game::OwnedIndexOf(*store.data, *list.DataOf(i)) != store.data->monster.sleep)
            wanted = i;
    if (wanted < 0) {
        lines.push_back("bed: no monster can sleep now");
        return;
    }
    // A copy, not a reference: the report lines below still need this monster after frames have
    // run and the list may have changed.
    const game::MonsterData::MyMonster chosen = *list.DataOf(wanted);
    game::MonIcon* cell = nullptr;
    // A cell is matched by the data index it currently shows, and only while active. With no such
    // cell on screen the pointer stays null.
    for (game::ReuseScroller::CellBase* c : list.cells())
        if (c->dataIndex == wanted && c->gameObject()->activeInHierarchy()) cell = dynamic_cast<game::MonIcon*>(c);
    if (!Tap(app, cell ? cell->gameObject() : nullptr)) {
        lines.push_back("bed: the cell of " + NameOf(chosen.monster.id) + " could not be touched");
        return;
    }
    Frames(app, 90);
    // Read from the account after the touch, so the line names whoever really sleeps. A negative
    // index means nobody and has to be ruled out before the cast to size_t below, where -1 would
    // become a huge index.
    const int32_t sleeper = store.data->monster.sleep;
    if (sleeper < 0) {
        lines.push_back("bed: touched " + NameOf(chosen.monster.id) + ", nobody sleeps");
        return;
    }
    lines.push_back("bed: " + NameOf(store.data->monster.monsters[static_cast<std::size_t>(sleeper)].monster.id) +
                    " sleeps, next summary in " + TextOf(menu.sleepView.sleepRemainTime));
}

void Bless(engine::Application& app, game::DataManager& store, std::vector<std::string>& lines) {
    if (store.data->monster.monsters.empty()) {
        lines.push_back("blessing: no monster owned");
        return;
    }
    // The first owned monster is blessed; front() needs the check for an empty list above.
    game::MonsterBlessUI* screen = game::MonsterBlessUI::Show(store.data->monster.monsters.front());
    Frames(app, 30);
    // Both labels are copied before the tap because the intimacy text is read again afterwards, to
    // show the change as before -> after. The count in brackets is the one from before the
    // blessing.
    const std::string before = TextOf(screen->intimacyText);
    const std::string left = TextOf(screen->blessCountText);
    Tap(app, screen->blessButton ? screen->blessButton->gameObject() : nullptr);
    Frames(app, 10);
    lines.push_back("blessing: " + before + " (" + left + ") -> " + TextOf(screen->intimacyText) +
                    (screen->upgrade ? ", next heart at " + std::to_string(screen->upgrade->intimacy) : ""));
    // Reward cards are pressed away one by one before the screen itself is closed. The limit of 20
    // ends the loop even if a card stays up.
    for (int i = 0; i < 20 && game::RewardUI::Current(); ++i) {
        const game::RewardUI* popup = game::RewardUI::instance();
        lines.push_back("blessing: a card " + game::RewardUI::Current()->Describe());
        Tap(app, popup && popup->closeButton ? popup->closeButton->gameObject() : nullptr);
        Frames(app, 5);
    }
    Tap(app, screen->closeButton ? screen->closeButton->gameObject() : nullptr);
    Frames(app, 5);
}

void Book(engine::Application& app, std::vector<std::string>& lines) {
    game::AbilityCollectUI* book = game::AbilityCollectUI::Show();
    Frames(app, 30);
    int shown = 0;
    game::AbilityIcon* last = nullptr;
    // Counts the active icons and keeps the last of them, which is the one touched below. With
    // none active it stays null and the touch is skipped.
    for (game::AbilityIcon* icon : book->icons)
        if (icon->gameObject()->activeInHierarchy()) ++shown, last = icon;
    lines.push_back("ability book: " + std::to_string(shown) + " abilities" +
                    (book->recommand ? ", recommended " + TextOf(book->recommand->id) : ""));
    if (last && Tap(app, last->gameObject())) {
        Frames(app, 5);
        const game::AbilityIcon::Data* d = last->data();
        // The known panel decides first; otherwise the searched list tells how many species reveal
        // the ability, so three entries read "unknown, revealed by 3 species".
        const std::string shownPanel = book->knownPanel && book->knownPanel->activeSelf() ? "known: " + TextOf(book->abName)
                                       : book->searched.empty() ? "unknown, revealed by no species"
                                                                : "unknown, revealed by " +
                                                                      std::to_string(book->searched.size()) + " species";
        lines.push_back("ability book: touched " + (d ? std::string(game::EnumTraits<game::CollectData::Ability::Status>::Name(d->status)) : "?") + " ability " +
                        TextOf(last->id) + " (" + shownPanel + ")");
    }
    Tap(app, book->closeButton ? book->closeButton->gameObject() : nullptr);
    Frames(app, 60);
}

} // namespace

std::vector<std::string> PilotBless(engine::Application& app) {
    std::vector<std::string> lines;
    game::MenuUI* menu = game::MenuUI::GetMenu();
    game::DataManager* store = game::DataManager::instance();
    if (!menu || !store || !store->data) {
        lines.push_back("hub: not shown");
        return lines;
    }
    menu->BindSideViews();
    if (!menu->monsters) {
        lines.push_back("hub: no carousel");
        return lines;
    }
    Bed(app, *menu, *store, lines);
    // The bed step leaves the menu in view 0, so the view is changed before the blessing screen
    // opens.
    menu->SetView(1);
    Bless(app, *store, lines);
    Book(app, lines);
    return lines;
}
