/*
 * Runs the menu's bed view and simulated-battle view: which monsters a cell list offers, what each
 * view displays, and what its buttons do. Monsters are remembered by their index in the owned
 * list, while the cell list has its own order, so selections are translated between the two. In
 * the battle view, the chosen score selects a factor set, the set becomes slots, and the redraw
 * sums the slots against the required score. Saving and starting a run go through DataManager with
 * callbacks, and the views are redrawn or the scene changed from there. BindSideViews must find
 * the layout parts before there is anything to draw into.
 */
#include "game/ui/menus/MenuUI.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/run/Language.h"
#include "game/run/TransitUI.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/MenuSideViewParts.h"
#include "game/ui/menus/OfflineSummarizationUI.h"
#include "game/ui/menus/OwnedIndex.h"
#include "game/ui/menus/RulePopup.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/QuesUI.h"
#include "game/ui/widgets/WireButton.h"

namespace game {
namespace {

using HeartType = MonsterTypes::StartTypes::HeartType;
using Kind = MonsterTypes::StartTypes::Type;

const engine::Color kGrey(0.6f, 0.6f, 0.6f, 1.0f);
const engine::Color kGreen(0.35f, 0.9f, 0.45f, 1.0f);
const engine::Color kRed(0.95f, 0.3f, 0.3f, 1.0f);
// Passed alike to HasGameSave, StartGame and ClearGameSave, so the save looked up is the one that
// is continued or cleared.
constexpr int32_t kSimulateMode = 2;
constexpr int32_t kRefreshFactorsGenes = 5;

// Null is accepted, so callers can pass layout parts that were not assigned.
void Show(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
// For references to components: switches the object the component sits on, and does nothing when
// the reference is empty.
template <class T>
void Show(const engine::Ref<T>& part, bool shown) {
    if (T* p = part.get()) Show(p->gameObject(), shown);
}
// A non-template overload wins over the template when both match, so a GameObject reference
// switches the object itself and not an owner looked up through it.
void Show(const engine::Ref<engine::GameObject>& part, bool shown) { Show(part.get(), shown); }

// The ranking's label on a cell: a text in a colour, or hidden (empty key).
void Label(MonIcon* icon, const char* key, engine::Color colour) {
    // The text and colour are left as they were when hiding, so a cell shown again needs a fresh
    // call with a key.
    engine::Text* label = icon ? icon->label.get() : nullptr;
    if (!label) return;
    const bool shown = key && *key;
    if (shown) {
        label->SetText(Language::Localize(key));
        label->SetColor(colour);
    }
    label->gameObject()->SetActive(shown);
}

// Returns a reference in both cases; the static empty list keeps it valid while the store or its
// data is absent.
const std::vector<MonsterData::MyMonster>& Owned() {
    static const std::vector<MonsterData::MyMonster> none;
    const DataManager* store = DataManager::instance();
    return store && store->data ? store->data->monster.monsters : none;
}

// Bounds-checked lookup: a negative or too large index gives null, which callers read as "no
// monster". The pointer leads into the owned list, so it must not be kept across a change to that
// list.
const MonsterData::MyMonster* OwnedAt(int32_t index) {
    const auto& owned = Owned();
    return index >= 0 && index < static_cast<int32_t>(owned.size()) ? &owned[static_cast<std::size_t>(index)] : nullptr;
}

// The reverse of OwnedAt. It gives -1 without a store or data, which OwnedAt turns back into null.
int32_t OwnedIndex(const MonsterData::MyMonster& entry) {
    const DataManager* store = DataManager::instance();
    return store && store->data ? OwnedIndexOf(*store->data, entry) : -1;
}

const SimulateBattleConfig* SimulateSetting() {
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    return setting ? setting->simulateBattleSetting.get() : nullptr;
}

// The score the reached level asks: its entry's, or the one before when the
// entry is the list's end mark (negative); a level past the list reads the
// last entry, and no list asks nothing.
int32_t RequiredScore(int32_t level, const SimulateBattleConfig::BattleLevel** reached) {
    *reached = nullptr;
    const SimulateBattleConfig* config = SimulateSetting();
    if (!config || config->levels.empty()) return 0;
    const auto last = static_cast<int32_t>(config->levels.size()) - 1;
    // With scores 10, 20, -1, level 1 asks 20; level 2 finds the end mark and asks the 20 before
    // it; level 7 is clamped to 2 and asks 20 as well. In the last two cases reached points at the
    // end mark's entry, so the badge comes from there and the score from its neighbour.
    const int32_t at = std::clamp(level, 0, last);
    *reached = config->levels[static_cast<std::size_t>(at)].get();
    const int32_t score = *reached ? (*reached)->requireScore : 0;
    // At index 0 there is no entry before, so an end mark there asks 0.
    if (score >= 0 || at == 0) return std::max(score, 0);
    const auto* before = config->levels[static_cast<std::size_t>(at - 1)].get();
    return before ? std::max(before->requireScore, 0) : 0;
}

// The entrance shown or its stand-in, and grey while its view was never opened.
void Offer(MenuUI::SleepEntrance& entrance, bool available, bool grey) {
    Show(entrance.available, available);
    Show(entrance.unavailable, !available);
    if (engine::Animator* animator = entrance.animator.get(); animator && available) animator->SetBool("gray", grey);
}

// The scene is loaded inside the transit callback, so TransitUI decides when the menu is left.
void EnterRun() {
    TransitUI::Transit(TransitUI::Callback([] {
        engine::SceneManager::LoadScene(2);
        return false;
    }));
}

// Cells that are the random cell or name no species.
bool NoSpecies(const MonsterData::MyMonster& entry) { return MonIcon::SpeciesOf(entry.monster.id) == 0; }

// The team rankings share their last two rules: a monster whose heart can
// carry a run is chosen; a broken heart is refused in red.
int32_t TeamHeartRanking(const MonIconHorScrollView::MonPreArgs& args) {
    const MonsterData::Monster& m = args.data.monster;
    // The heart is tested with loyalty 0 because the first half of the condition has already
    // accepted other values. A monster passes with nonzero loyalty of either sign, or with a
    // perfect heart.
    if (m.loyalty != 0 || DataManager::GetMonsterHeartType(m.id, m.intimacy, 0) == HeartType::Perfect) return 1;
    Label(args.icon, "100511", kRed);
    return -1;
}

} // namespace

// Finds the two layout parts and wires the battle view's controls once. Until a part is found it
// returns false and the next call searches again; after that the flag makes later calls return at
// once, which keeps a button from getting the same listener twice.
bool MenuUI::BindSideViews() {
    if (sideViewsBound_) return true;
    MenuSleepViewParts* bed = nullptr;
    MenuSimulateBattleViewParts* battle = nullptr;
    // The true argument includes inactive objects, needed because a view may still be hidden when
    // it is bound. The first match is kept and later ones are ignored.
    for (MenuSleepViewParts* p : gameObject()->GetComponentsInChildren<MenuSleepViewParts>(true)) bed = bed ? bed : p;
    for (MenuSimulateBattleViewParts* p : gameObject()->GetComponentsInChildren<MenuSimulateBattleViewParts>(true))
        battle = battle ? battle : p;
    if (!bed && !battle) return false;
    sideViewsBound_ = true;
    if (bed) sleepView = bed->view;
    if (!battle) return true;
    // The assignment below replaces the whole view struct, runtime fields included, so the two
    // picks are read out first and put back afterwards.
    const int32_t leader = simulateBattleView.teamLeader.selectedDataIdx;
    const int32_t member = simulateBattleView.teamMember.selectedDataIdx;
    simulateBattleView = battle->view;
    // Indexes chosen before the layout was bound are kept.
    if (leader >= 0) simulateBattleView.teamLeader.selectedDataIdx = leader;
    if (member >= 0) simulateBattleView.teamMember.selectedDataIdx = member;
    SimulateBattleView& v = simulateBattleView;
    if (SimulateBattleFactorVerScrollView* list = v.scrolView.get()) list->menu = this;
    WireButton(v.teamLeader.button, [this] { OnSimulateTeamLeaderButtonClick(); });
    WireButton(v.teamMember.button, [this] { OnSimulateTeamMemberButtonClick(); });
    WireButton(v.scoreIncButton, [this] { OnClickScoreIncButton(); });
    WireButton(v.scoreDecButton, [this] { OnClickScoreDecButton(); });
    WireButton(v.refreshFactorsButton, [this] { OnClickRefreshFactors(); });
    WireButton(v.startButton, [this] { StartSimulateBattle(); });
    WireButton(v.ruleButton, [this] { OnRewardedFactorsInfoButtonClick(); });
    if (engine::GameObject* clear = v.clearSaveButton.get())
        if (engine::Button* b = clear->GetComponent<engine::Button>())
            b->onClick.AddListener([this] { OnClickRestartSimulateBattleBtn(); });
    if (engine::Toggle* toggle = v.todayRewardToggle.get())
        toggle->onValueChanged.AddListener([this](bool on) { OnRewardedFactorsAutoSelectToggleChanges(on); });
    return true;
}

// ---- the bed ----

void MenuUI::CheckBedSystemAvailable() {
    // The bed is offered once a sleep monster has been recorded, and stays grey while the opened
    // count is still zero.
    const DataManager* store = DataManager::instance();
    if (!store) return;
    Offer(sleepEntrance, store->GetRecordDataCount("HasGotSleepMon") > 0, store->GetRecordDataCount("SleepBedOpened") == 0);
}

void MenuUI::CheckSimBattleSysAvailable() {
    const DataManager* store = DataManager::instance();
    if (!store) return;
    // Availability depends on the value 39 being in the recorded boss kills; the grey flag works
    // as it does for the bed.
    const std::vector<int32_t> kills = store->GetRecordData("BossKillSet");
    Offer(simulateEntrance, std::find(kills.begin(), kills.end(), 39) != kills.end(),
          store->GetRecordDataCount("SimulateBattleOpened") == 0);
}

// Decides whether a cell can be put to bed: 1 accepts it, a negative value refuses it and goes
// with a label saying why. The tests run from general to specific, so the recovery count is
// compared only for a species known to recover by sleeping.
int32_t MenuUI::SleepRanking(const MonIconHorScrollView::MonPreArgs& args) const {
    const MonsterData::Monster& m = args.data.monster;
    if (NoSpecies(args.data)) {
        Label(args.icon, "100422", kGrey);
        return -1;
    }
    const HeartType heart = DataManager::GetMonsterHeartType(m.id, m.intimacy, m.loyalty);
    // A perfect heart or positive loyalty leaves nothing to recover, so from here on loyalty is
    // zero or negative.
    if (heart == HeartType::Perfect || m.loyalty > 0) {
        Label(args.icon, "100422", kGrey);
        return -2;
    }
    const MonsterFacts* species = MonsterBook::Of(m.id);
    if (heart != HeartType::Respect || !species || species->sleepRecoverTime <= 0) {
        Label(args.icon, "100422", kGrey);
        return -3;
    }
    // With a maximum of 3, a magnitude of 2 is still accepted and its label hidden, while 3 gets
    // the green label and is refused as finished.
    if (DataManager::LoyaltyMagnitude(m.loyalty) < DataManager::MaxRecoverTimes(m.id)) {
        Label(args.icon, nullptr, kGrey);
        return 1;
    }
    Label(args.icon, "100439", kGreen);
    return -1;
}

void MenuUI::RefreshSleepView() {
    BindSideViews();
    SleepView& v = sleepView;
    const DataManager* store = DataManager::instance();
    // An index outside the owned list yields null, so an empty bed and a stale index both take the
    // branch that hides the sleeper's parts.
    const MonsterData::MyMonster* sleeper = store && store->data ? OwnedAt(store->data->monster.sleep) : nullptr;
    if (!sleeper) {
        Show(v.sleepRemainTime, false);
        Show(v.sleepingMon, false);
        Show(v.sleepingMonIcon, false);
        Show(v.sleepInfoRoot, false);
    } else {
        const MonsterData::Monster& m = sleeper->monster;
        const MonsterFacts* species = MonsterBook::Of(m.id);
        // A species absent from the book is logged but does not stop the redraw; the icon gets an
        // empty sprite and the heart row falls back to the unpriced one.
        if (!species) engine::Log::Error("bed view: species " + std::to_string(m.id) + " is not in the map");
        if (MonIcon* icon = v.sleepingMon.get()) {
            icon->ShowMyMonster(*sleeper, MonIcon::TypeIcon::None);
            icon->gameObject()->SetActive(true);
        }
        if (engine::Image* icon = v.sleepingMonIcon.get()) {
            icon->SetSprite(species ? species->icon : SpriteRef{});
            icon->gameObject()->SetActive(true);
        }
        const std::shared_ptr<GameSetting> setting = GameSetting::instance();
        if (setting) {
            const auto& icons = setting->specialIcons;
            std::shared_ptr<engine::Sprite> current, recover;
            // With positive loyalty both pictures are the same full heart, since no further step
            // is left to display.
            if (m.loyalty > 0) {
                current = recover = icons.loyaltyHeart.shared();
            } else {
                const bool priced = species && (species->medalPrice > 0 || species->genePrice > 0);
                const std::vector<SpriteRef>& row = priced ? icons.breakingLoyaltyHearts : icons.breakingHearts;
                if (!row.empty()) {
                    const auto last = static_cast<int32_t>(row.size()) - 1;
                    // The magnitude picks the current heart and the next step picks the one sleep
                    // leads to. In a row of four, magnitude 1 shows hearts 1 and 2; magnitude 3 or
                    // more shows heart 3 twice. The clamps also keep a negative magnitude inside
                    // the row.
                    const int32_t points = DataManager::LoyaltyMagnitude(m.loyalty);
                    current = row[static_cast<std::size_t>(std::clamp(points, 0, last))].shared();
                    recover = row[static_cast<std::size_t>(points < last ? std::max(points + 1, 0) : last)].shared();
                }
            }
            if (engine::Image* image = v.monCurrentHeart.get()) image->SetSprite(current);
            if (engine::Image* image = v.monRecoverHeart.get()) image->SetSprite(recover);
        }
        // Must come before the countdown update, which returns early while the text is inactive
        // and would leave the old time on it.
        Show(v.sleepRemainTime, true);
        UpdateSleepCountdown();
        Show(v.sleepInfoRoot, true);
    }
    Offer(simulateEntrance, true, false);
}

void MenuUI::UpdateSleepCountdown() {
    engine::Text* remain = sleepView.sleepRemainTime.get();
    DataManager* store = DataManager::instance();
    // Runs on each update of the bed part, so it leaves before formatting a string unless the bed
    // view (view 0) is current and the text is visible.
    if (_view != 0 || !remain || !remain->gameObject()->activeInHierarchy() || !store) return;
    remain->SetText(OfflineSummarizationUI::TimeDisplay(store->nextSummarizeTime.Attribute()));
}

void MenuSleepViewParts::Update() {
    // The menu is looked up through the parents on each update, so this part needs no stored
    // pointer and does nothing when placed outside a menu.
    if (MenuUI* menu = GetComponentInParent<MenuUI>()) menu->UpdateSleepCountdown();
}

// Asks the store to put the chosen monster to bed. A refused cell is ignored, and so is the
// monster already sleeping, which spares a needless request; the menu is redrawn from the
// callback.
void MenuUI::OnSelectSleep(const MonsterData::MyMonster& entry) {
    MonIcon* cell = monsters ? monsters->GetSelectedCell() : nullptr;
    if (!cell || !cell->selectable) return;
    DataManager* store = DataManager::instance();
    if (!store || !store->data) return;
    const int32_t index = OwnedIndex(entry);
    if (index == store->data->monster.sleep) return;
    store->SelectSleep(index, [this] { Refresh(); });
}

// Brings the menu up to date after sleep has been summarized. The bed view moves the selection to
// the current sleeper and then reloads the cells; view 1 passes its selected monster through
// OnSelect again so that its details are read afresh.
void MenuUI::OnSummarizeSleep() {
    Refresh();
    if (_view == 0) {
        const DataManager* store = DataManager::instance();
        SelectOwnedCell(store && store->data ? store->data->monster.sleep : -1);
        if (MonIconHorScrollView* list = monsters.get()) list->Reload(false);
    } else if (_view == 1) {
        if (const MonsterData::MyMonster* selected = monsters ? monsters->GetSelected() : nullptr) OnSelect(selected);
    }
}

// Searches the cells for the one holding the given owned monster, because cell positions do not
// follow owned positions. A negative index, or a monster with no cell in the current list, falls
// back to cell 0.
void MenuUI::SelectOwnedCell(int32_t ownedIndex) {
    MonIconHorScrollView* list = monsters.get();
    if (!list) return;
    int32_t cell = 0;
    if (ownedIndex >= 0)
        for (int32_t i = 0; i < list->CellCount(); ++i)
            if (const MonsterData::MyMonster* at = list->DataOf(i); at && OwnedIndex(*at) == ownedIndex) {
                cell = i;
                break;
            }
    list->Select(cell, false, false, true, false);
}

// ---- the simulated battle ----

void MenuUI::EnterSimulateBattleView() {
    BindSideViews();
    Show(simulateBattleView.root, true);
    _overrideFilterType = 0;
    // Makes one slot the active one, moves the list to its remembered pick and then stores that
    // pick again. The forced call skips the selectable test, and an empty entry is used when
    // nothing is selected.
    const auto selectFor = [this](bool member) {
        SetChangeSimulateTeamMember(member);
        const SimulateBattleView::TeamMonIcon& slot = member ? simulateBattleView.teamMember : simulateBattleView.teamLeader;
        SelectOwnedCell(slot.selectedDataIdx);
        static const MonsterData::MyMonster randomCell;
        const MonsterData::MyMonster* selected = monsters ? monsters->GetSelected() : nullptr;
        OnSelectSimulateBattle(selected ? *selected : randomCell, true);
    };
    // Member first, leader second: the view opens with the leader being chosen. The first call
    // leaves the flag on member, so the second is a real switch and installs the leader's ranking
    // even if the leader was active before.
    selectFor(true);
    selectFor(false);
    const DataManager* store = DataManager::instance();
    const SimulateBattleConfig::BattleLevel* reached = nullptr;
    // Opens at the score the reached level asks; SetCurrentScore ignores it if there is no factor
    // set that high.
    SetCurrentScore(RequiredScore(store ? store->SimulateBattleLevel() : 0, &reached));
}

void MenuUI::SetChangeSimulateTeamMember(bool value) {
    SimulateBattleView& v = simulateBattleView;
    // Returning on an unchanged value avoids rebuilding the list when the active slot's button is
    // clicked again.
    if (value == v.changingTeamMember) return;
    v.changingTeamMember = value;
    Show(v.teamMember.select, value);
    Show(v.teamLeader.select, !value);
    if (MonIconHorScrollView* list = monsters.get()) {
        if (value)
            list->SetCustomFunc([this](const MonIconHorScrollView::MonPreArgs& a) { return MemberRanking(a); },
                                kMemberRankingTag);
        else
            list->SetCustomFunc([this](const MonIconHorScrollView::MonPreArgs& a) { return LeaderRanking(a); },
                                kLeaderRankingTag);
    }
    // The new ranking has to be installed before the list is renewed, and the pick is looked up
    // afterwards because its cell may have moved.
    RenewCarousel(false);
    SelectOwnedCell(value ? v.teamMember.selectedDataIdx : v.teamLeader.selectedDataIdx);
}

// Members must be of the Challenge type and leaders must not be, so no species can fill both
// slots.
int32_t MenuUI::MemberRanking(const MonIconHorScrollView::MonPreArgs& args) const {
    if (NoSpecies(args.data)) return 1;  // choosing it means no member
    const MonsterFacts* species = MonsterBook::Of(args.data.monster.id);
    if (!species || species->type != Kind::Challenge) {
        Label(args.icon, "100422", kGrey);
        return -2;
    }
    return TeamHeartRanking(args);
}

int32_t MenuUI::LeaderRanking(const MonIconHorScrollView::MonPreArgs& args) const {
    // The random cell and a species absent from the book both become null here and are refused:
    // unlike a member, a leader cannot be left out.
    const MonsterFacts* species = NoSpecies(args.data) ? nullptr : MonsterBook::Of(args.data.monster.id);
    if (!species) {
        Label(args.icon, "100422", kGrey);
        return -1;
    }
    if (species->type == Kind::Challenge) {
        Label(args.icon, "100422", kGrey);
        return -2;
    }
    return TeamHeartRanking(args);
}

void MenuUI::OnSelectSimulateBattle(const MonsterData::MyMonster& entry, bool force) {
    MonIcon* cell = monsters ? monsters->GetSelectedCell() : nullptr;
    if ((!cell || !cell->selectable) && !force) return;
    SimulateBattleView& v = simulateBattleView;
    // The pick goes to whichever slot is being changed, so SetChangeSimulateTeamMember has to run
    // before the selection.
    SimulateBattleView::TeamMonIcon& slot = v.changingTeamMember ? v.teamMember : v.teamLeader;
    slot.selectedDataIdx = OwnedIndex(entry);
    if (MonIcon* icon = slot.icon.get()) {
        // Cell 0 counts as an empty pick here, so the slot's icon is hidden for it.
        icon->gameObject()->SetActive(monsters && monsters->GetSelectedIndex() > 0);
        icon->ShowMyMonster(entry, MonIcon::TypeIcon::None);
    }
    // The panel receives copies in a list of its own, leader before member. An unfilled slot is
    // skipped rather than padded, so a single entry may be either of them.
    auto team = std::make_shared<std::vector<MonsterData::MyMonster>>();
    if (const MonsterData::MyMonster* leader = OwnedAt(v.teamLeader.selectedDataIdx)) team->push_back(*leader);
    if (const MonsterData::MyMonster* member = OwnedAt(v.teamMember.selectedDataIdx)) team->push_back(*member);
    if (AbInitSlotPanel* panel = v.abInitSlotPanel.get()) panel->SetTeam(std::move(team));
}

void MenuUI::OnSimulateTeamLeaderButtonClick() { SetChangeSimulateTeamMember(false); }
void MenuUI::OnSimulateTeamMemberButtonClick() { SetChangeSimulateTeamMember(true); }

void MenuUI::SetCurrentScore(int32_t value) {
    const DataManager* store = DataManager::instance();
    // One branch is a temporary, so the conditional yields a copy of the sets in either case, and
    // the const reference keeps that copy alive until the method ends.
    const auto& sets = store && store->data ? store->data->simulate.allFactors : std::vector<std::vector<int32_t>>{};
    // Valid scores run from 0 to the number of sets. Anything outside is ignored, which lets the
    // plus and minus buttons pass their result unchecked. An unchanged score is ignored too, so
    // reloading the same score takes a detour through another value.
    if (value < 0 || value == currentScore || value > static_cast<int32_t>(sets.size())) return;
    currentScore = value;
    SimulateBattleView& v = simulateBattleView;
    v.data.clear();
    v.slots.clear();
    if (value > 0)
        for (const int32_t factor : sets[static_cast<std::size_t>(value - 1)]) {
            std::shared_ptr<SimulateBattleFactorSlotInfo>& slot = v.data[factor];
            if (!slot) {
                slot = std::make_shared<SimulateBattleFactorSlotInfo>();
                slot->factorIdx = factor;
                v.slots.push_back(slot);
            }
            ++slot->selectedStack;
        }
    if (SimulateBattleFactorVerScrollView* list = v.scrolView.get()) list->SetData(v.slots);
}

// Redraws the battle view from the current slots without rebuilding them, so stacks that were
// edited since SetCurrentScore are kept. It can be called after any change to the score, the slots
// or the saved run.
void MenuUI::RefreshSimulateBattleView() {
    BindSideViews();
    SimulateBattleView& v = simulateBattleView;
    Show(v.root, true);
    const SimulateBattleConfig* config = SimulateSetting();
    int64_t sum = 0;
    for (const auto& slot : v.slots) {
        const bool known = config && slot->factorIdx >= 0 && slot->factorIdx < static_cast<int32_t>(config->factors.size());
        const auto* factor = known ? config->factors[static_cast<std::size_t>(slot->factorIdx)].get() : nullptr;
        // The product is widened to 64 bits before multiplying. A factor index the config does not
        // know adds nothing.
        if (factor) sum += int64_t{slot->selectedStack} * factor->score;
    }
    const DataManager* store = DataManager::instance();
    const SimulateBattleConfig::BattleLevel* reached = nullptr;
    const int32_t required = RequiredScore(store ? store->SimulateBattleLevel() : 0, &reached);
    // A level that asks nothing is full at once.
    const float fill = required > 0 ? static_cast<float>(sum) / static_cast<float>(required) : 1.0f;
    SetText(v.bestScore, std::to_string(store && store->data ? store->data->simulate.bestScore : 0));
    SetText(v.selectedScore, std::to_string(sum));
    // Set without notifying, so that drawing the value does not count as input.
    if (engine::Slider* slider = v.selectedScoreSlider.get()) slider->SetValueWithoutNotify(fill);
    SetText(v.scoreRequirement, std::to_string(required));
    Show(v.scoreFullEffect, sum >= required);
    // Score 0 has no factor set, so there is nothing to redraw from the store.
    if (engine::Button* refresh = v.refreshFactorsButton.get()) refresh->SetInteractable(currentScore > 0);
    if (engine::RectTransform* pointer = v.scorePointer.get()) {
        const float width = v.scoreSlider ? v.scoreSlider->rect().width : 0.0f;
        // Reads the value back from the slider so the pointer follows what the bar holds, and uses
        // the raw fill if there is no slider. With a width of 400, a value of 0.5 puts it at 200,
        // while 0.05 would give 20 and is raised to the minimum of 45.
        const float value = v.selectedScoreSlider ? v.selectedScoreSlider->value() : fill;
        pointer->SetAnchoredPosition({std::max(value * width, 45.0f), pointer->anchoredPosition().y});
    }
    if (engine::Image* badge = v.scoreBadge.get(); badge && reached) badge->SetSprite(reached->badge);
    SetText(v.currentScoreText, std::to_string(currentScore));
    const bool available = store && store->data && !store->data->simulate.hasGotTodayReward;
    // A notifying setter would run OnRewardedFactorsAutoSelectToggleChanges as if the player had
    // clicked.
    if (engine::Toggle* toggle = v.todayRewardToggle.get()) toggle->SetIsOnWithoutNotify(available);
    if (ExpandGeneral* hint = v.todayRewardExpand.get()) {
        hint->SetEnabled(available);
        if (available && config && !config->dailyRewards.empty()) {
            const auto last = static_cast<int32_t>(config->dailyRewards.size()) - 1;
            // Scores past the table read its last entry: with 10 rewards, a score of 12 shows
            // reward 9, counted from 0.
            const int32_t reward = config->dailyRewards[static_cast<std::size_t>(std::clamp(currentScore, 0, last))];
            hint->text = Language::Localize("100505", {std::to_string(reward)});
        }
    }
    const bool saved = store && store->HasGameSave(kSimulateMode);
    Show(v.clearSaveButton, saved);
    SetText(v.startGameText, Language::Localize(saved ? "100506" : "100498"));
    Offer(sleepEntrance, true, false);
}

void MenuUI::OnClickScoreIncButton() {
    SetCurrentScore(currentScore + 1);
    RefreshSimulateBattleView();
}

void MenuUI::OnClickScoreDecButton() {
    SetCurrentScore(currentScore - 1);
    RefreshSimulateBattleView();
}

// Asks first, with the gene price, and replaces the factors of the current score once confirmed.
// The score is captured at that moment, so the callback restores it even if the selection has
// changed since.
void MenuUI::OnClickRefreshFactors() {
    QuesUI::ShowWithGene(Language::Localize("100036"), Language::Localize("100507"), -kRefreshFactorsGenes,
                         [this](QuesUI* dialog) {
                             dialog->Hide();
                             DataManager* store = DataManager::NewInstance();
                             const int32_t score = currentScore;
                             store->RefreshTodaySimulateFactors(score, [this, score] {
                                 // Going to 0 first makes the second call see a different score;
                                 // otherwise it would return early and keep the old factors in the
                                 // slots.
                                 SetCurrentScore(0);
                                 SetCurrentScore(score);
                                 RefreshSimulateBattleView();
                             });
                         });
}

// Continues the saved run if there is one, ignoring the team and factors on screen. Otherwise it
// stores the team and then starts a new run with the selected factors.
void MenuUI::StartSimulateBattle() {
    DataManager* store = DataManager::NewInstance();
    // The scene changes only when StartGame hands back a save; with null the player stays in the
    // menu.
    const auto enter = [](const std::shared_ptr<GameData::Save>& save) {
        if (save) EnterRun();
    };
    if (store->HasGameSave(kSimulateMode)) {
        store->StartGame(DataManager::StartGameReq(kSimulateMode), enter);
        return;
    }
    const SimulateBattleView& v = simulateBattleView;
    // A leader is required, while the member's index may be negative and is passed on as it is.
    if (v.teamLeader.selectedDataIdx < 0) {
        MsgUI::Show(Language::Localize("100036"), Language::Localize("100513"));
        return;
    }
    // Collected before the request and copied into the callback, so changes to the slots while
    // waiting do not alter the run. Slots reduced to zero are left out.
    std::vector<GameData::Save::RunFactor> factors;
    for (const auto& slot : v.slots)
        if (slot->selectedStack > 0) factors.push_back({slot->factorIdx, slot->selectedStack});
    store->SelectTeam(
        v.teamLeader.selectedDataIdx, v.teamMember.selectedDataIdx,
        [store, enter, factors] {
            DataManager::StartGameReq req(kSimulateMode);
            req.runFactors = factors;
            store->StartGame(req, enter);
        },
        [this] { RefreshSimulateBattleView(); });
}

void MenuUI::OnClickRestartSimulateBattleBtn() {
    // Checked before the save is cleared, since StartSimulateBattle would refuse a team without a
    // leader and the old run would already be gone.
    if (simulateBattleView.teamLeader.selectedDataIdx < 0) {
        MsgUI::Show(Language::Localize("100036"), Language::Localize("100513"));
        return;
    }
    QuesUI::Show(Language::Localize("100036"), Language::Localize("100078"), [this](QuesUI* dialog) {
        dialog->Hide();
        // The start waits for the clearing callback; while the save still exists,
        // StartSimulateBattle would continue it instead of beginning anew.
        DataManager::NewInstance()->ClearGameSave(kSimulateMode, [this] { StartSimulateBattle(); });
    });
}

void MenuUI::OnRewardedFactorsInfoButtonClick() { ShowRulePopup(simulateBattleView.rulePopup, "simulated-battle view"); }

void MenuUI::OnRewardedFactorsAutoSelectToggleChanges(bool value) { SetShowingAutoSelectFactors(value); }

// Stack edits need just the redraw, because SetCurrentScore would rebuild the slots from the set
// and lose them.
void MenuUI::OnSimulateFactorsChanges() { RefreshSimulateBattleView(); }

ENGINE_REGISTER_COMPONENT(MenuSleepViewParts)
ENGINE_REGISTER_COMPONENT(MenuSimulateBattleViewParts)

} // namespace game
