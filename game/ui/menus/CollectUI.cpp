/*
 * Shows the monster book as a grid of icons and a page about one species. Fetch builds mons, the
 * sorted list of species ids; icon i stands for mons[i], and the page turns a position back into a
 * species through the same list. Selecting an icon hides the grid and calls ShowWiki, which reads
 * the species' status and from it picks the colours, the tab and the usable buttons. ShowTab and
 * UpdateTab then fill the task and style lists, whose progress GetTaskProcess works out from the
 * stored records. The page remembers the species id and the tab last chosen by a click.
 */
#include "game/ui/menus/CollectUI.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Instantiate.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/run/AudioManager.h"
#include "game/run/Language.h"
#include "game/run/TransitUI.h"
#include "game/settings/GameSetting.h"
#include "game/settings/MonsterTemplate.h"
#include "game/ui/widgets/AbilityUI.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {

namespace {

using Status = CollectData::Info::Status;
using TaskType = MonsterStart::Task::Type;
using Condition = MonsterStart::Task::Condition;

// An unset reference is skipped, so callers need not test the parts of the screen themselves.
void SetShown(const engine::Ref<engine::GameObject>& o, bool shown) {
    if (engine::GameObject* g = o.get()) g->SetActive(shown);
}
void SetUsable(const engine::Ref<engine::Button>& b, bool usable) {
    if (engine::Button* button = b.get()) button->SetInteractable(usable);
}
std::string Of(int64_t a, int64_t b) { return std::to_string(a) + "/" + std::to_string(b); }

// A list's rows take their text's height; the list then takes its layout's height.
void FitRowToText(const engine::Ref<engine::GameObject>& row, const engine::Text* text) {
    engine::GameObject* go = row.get();
    auto* rect = go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
    // The height comes from the text as it is now, so the text must be set before this runs.
    if (rect && text) rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, text->preferredHeight());
}
void FitListToLayout(const engine::Ref<engine::RectTransform>& content) {
    engine::RectTransform* rect = content.get();
    if (!rect) return;
    // The rebuild comes first because the preferred height must count the rows just resized, shown
    // or hidden; otherwise the list could keep the height of the species shown before.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, engine::LayoutUtility::GetPreferredHeight(rect));
}

// A grid icon's colour parts take the species' own colours where the palette has them.
void TintWithSpeciesColours(MonIcon& icon, const MonsterStart& species) {
    const auto setting = GameSetting::instance();
    if (!setting) return;
    const auto& colours = setting->monColors;
    const auto tint = [&colours](engine::Image* part, int32_t at) {
        // An index outside the palette, negative ones included, leaves the part's colour
        // untouched.
        if (part && at >= 0 && at < static_cast<int32_t>(colours.size()))
            part->SetColor(colours[static_cast<std::size_t>(at)]);
    };
    tint(icon.colorA.get(), species.defaultColorA);
    tint(icon.colorB.get(), species.defaultColorB);
}

// The five clear marks of the grid, by their position.
constexpr TaskType kMarks[] = {TaskType::MARK_CLEAR, TaskType::MARK_CREATION_REALM, TaskType::MARK_WEAPON_CLEAR,
                               TaskType::MARK_DISEASE_CLEAR, TaskType::MARK_SIMULATE_CLEAR};

} // namespace

// Returns 0 when the component is absent or its id is missing or not an integer. Fetch drops
// numbers that are not above 0, so such a species stays out of the grid.
int32_t CollectUI::DisplayNumberOf(const engine::Template& species) {
    const engine::JsonValue* component = SpeciesComponent(species);
    if (!component) return 0;
    const auto id = component->find("id");
    return id != component->end() && id->is_number_integer() ? id->get<int32_t>() : 0;
}

// --- the grid ---

void CollectUI::OnEnable() {
    DataManager::NewInstance();
    AudioManager::NewInstance();
    if (!listening_)
        if (engine::Button* b = back.get()) {
            listening_ = true;
            b->onClick.AddListener([this] {
                if (listening_) OnClickBackButton();
            });
        }
}

void CollectUI::OnDisable() { listening_ = false; }

void CollectUI::Start() {
    DataManager* store = DataManager::NewInstance();
    // The login may answer after this screen is gone, so the callback holds a Ref and tests it.
    // Its bool is not looked at: the grid is filled either way.
    const engine::Ref<CollectUI> self(this);
    store->Login([self](bool) {
        CollectUI* grid = self.get();
        if (!grid) return;
        // Has to run before ClearAllFresh, as it reads the fresh flags that the icons show.
        grid->Refresh();
        // The new-marks show once: cleared in the save right after.
        if (DataManager* live = DataManager::instance()) live->ClearAllFresh();
    });
}

void CollectUI::Fetch() {
    mons.clear();
    const auto setting = GameSetting::instance();
    // Without settings the count is 0, so mons ends up empty and Refresh hides the icons.
    const auto count = setting ? static_cast<int32_t>(setting->monsterMap.size()) : 0;
    std::vector<std::pair<int32_t, int32_t>> ids;  // (display number, species id)
    for (int32_t species = 1; species <= count; ++species) {
        const auto model = setting->GetMonsterTemplate(species);
        // Species without a template or an entry in the book are left out here, which is why
        // Refresh can dereference the facts of an id from mons without a test.
        if (!model || !MonsterBook::Of(species)) continue;
        const int32_t number = DisplayNumberOf(*model);
        if (number > 0) ids.emplace_back(number, species);
    }
    // Pairs compare by display number first and species id second. Species 4 with number 2 and
    // species 2 with number 5 give mons = {4, 2}; two species sharing a number stand in id order.
    std::stable_sort(ids.begin(), ids.end());
    for (const auto& [id, species] : ids) mons.push_back(species);
}

void CollectUI::Refresh() {
    Fetch();
    DataManager* store = DataManager::instance();
    const auto setting = GameSetting::instance();
    const TaskData::Record* best = store ? store->TryGetRecord("SimulateBattleBestScore") : nullptr;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        MonIcon* icon = icons[i].get();
        if (!icon) continue;
        // Icons past the end of the list are switched off. If there are more species than icons,
        // the extra ones get no cell, though the page's next button still reaches them through
        // mons.
        if (i >= mons.size()) {
            icon->gameObject()->SetActive(false);
            continue;
        }
        icon->gameObject()->SetActive(true);
        const int32_t species = mons[i];
        const MonsterFacts* facts = MonsterBook::Of(species);
        const auto position = static_cast<int32_t>(i);
        // Captures the position by value, not the species id, because ShowWiki takes a place in
        // mons.
        auto select = [this, position] { SelectIcon(position); };
        // Debug draws the species as unlocked with all five marks and full completion, whatever
        // the save holds, and skips the rest of the loop body.
        if (debug) {
            icon->ShowMonsterKind(*facts, Status::Unlocked, 0, false, {0, 1, 2, 3, 4}, 100.0f, 0, select);
            TintWithSpeciesColours(*icon, *facts);
            continue;
        }
        std::set<int32_t> marks;
        const engine::Template* model = setting ? setting->GetMonsterTemplate(species).get() : nullptr;
        // The set holds positions in kMarks, not task types, so the order of that table decides
        // which mark lights up.
        for (int32_t m = 0; m < 5; ++m)
            if (store && model && store->IsMonsterTaskAchieved(model, kMarks[m])) marks.insert(m);
        // Species ids start at 1 and the score record at 0: species 3 reads record[2]. A missing
        // or shorter record counts as a score of 0.
        const auto at = static_cast<std::size_t>(species - 1);
        const int32_t score = best && best->record.size() > at ? best->record[at] : 0;
        const CollectData::Info info = store ? store->ReadCollectInfo(species) : CollectData::Info{};
        if (store && info.status != Status::Unknown) {
            // Share of the species' variations already killed: 3 of 12 gives 25. A species with no
            // variations gets 0, which also avoids dividing by zero.
            const float percent = facts->variationCount > 0 ? static_cast<float>(info.killedVariations.size()) * 100.0f /
                                                                  static_cast<float>(facts->variationCount)
                                                            : 0.0f;
            icon->ShowMonsterKind(*facts, info.status, store->GetMonsterBlessCount(species), info.fresh, marks, percent,
                                  score, select);
        } else {
            // An unknown species still gets its marks and score; its bless count, new-mark and
            // percentage are passed as zero or false.
            icon->ShowMonsterKind(*facts, Status::Unknown, 0, false, marks, 0.0f, score, select);
        }
        TintWithSpeciesColours(*icon, *facts);
    }
    if (engine::Slider* slider = collectSlider.get(); slider && store) {
        // An empty range gives no meaningful progress: shown empty.
        const int32_t span = collectMax - collectMin;
        // With collectMin 10, collectMax 110 and 60 collected, the value is (60 - 10) / 100 = 0.5.
        slider->SetValue(span != 0 ? static_cast<float>(store->GetCollectedMonCount() - collectMin) /
                                         static_cast<float>(span)
                                   : 0.0f);
    }
}

void CollectUI::SelectIcon(int32_t position) {
    SetShown(grid, false);
    if (WikiUI* page = wiki.get()) {
        // The page is switched on before it is filled; its OnEnable wires the controls the first
        // time.
        page->gameObject()->SetActive(true);
        page->ShowWiki(position);
    }
    PlayUISound(10);
}

void CollectUI::OnClickBackButton() {
    PlayUISound(11);
    // The scene load is handed over as a callback, so it happens when the transition runs it and
    // not during the click.
    TransitUI::Transit(TransitUI::Callback([] {
        engine::SceneManager::LoadScene(1);
        return true;
    }));
}

// --- the page ---

void WikiUI::OnEnable() {
    // The page is switched off and on with every visit from the grid. Without this test the
    // listeners would pile up, and one click on next would skip several species.
    if (wired_) return;
    wired_ = true;
    // The controls reach the page only while it is enabled (a disabled page ignores them).
    const auto listen = [this](const engine::Ref<engine::Button>& b, void (WikiUI::*action)()) {
        if (engine::Button* button = b.get()) button->onClick.AddListener([this, action] {
            if (isActiveAndEnabled()) (this->*action)();
        });
    };
    listen(back, &WikiUI::OnClickBackButton);
    listen(task, &WikiUI::OnClickTaskPanel);
    listen(detail, &WikiUI::OnClickDetailPanel);
    listen(last, &WikiUI::OnClickLast);
    listen(next, &WikiUI::OnClickNext);
    listen(rightDetail.button, &WikiUI::OnClickDetail);
}

void WikiUI::OnDisable() {}

// Turns a position counted from 0 into a label counted from 1 with at least three digits: 0 gives
// "001", 41 gives "042", 1234 gives "1235". ShowWiki passes the place in mons here, not the
// species' own display number.
std::string WikiUI::Identifier(int32_t index) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", static_cast<int>(index + 1));
    return text;
}

// Can be null, so the callers test the result before use.
const MonsterStart* WikiUI::Shown() const { return MonsterBook::Of(shownId_); }

// Searches mons for the shown species instead of keeping a position, since Fetch may rebuild the
// list. Gives -1 when there is no grid or the species is not in it.
int32_t WikiUI::PositionOfShown() const {
    const CollectUI* grid = collect.get();
    if (!grid) return -1;
    const auto found = std::find(grid->mons.begin(), grid->mons.end(), shownId_);
    return found == grid->mons.end() ? -1 : static_cast<int32_t>(found - grid->mons.begin());
}

void WikiUI::ShowWiki(int32_t index) {
    const CollectUI* grid = collect.get();
    // Refuses a bad position before anything changes, so the page stays as it was. OnClickNext
    // relies on this at the end of the list.
    if (!grid || index < 0 || index >= static_cast<int32_t>(grid->mons.size())) return;
    shownId_ = grid->mons[static_cast<std::size_t>(index)];
    const MonsterFacts* species = MonsterBook::Of(shownId_);
    if (!species) return;
    // The model must be made before the status is applied: the SwitchMaterial calls below act on
    // mon, which has to be the new species' model by then.
    ShowModel(shownId_);
    const DataManager* store = DataManager::instance();
    if (engine::Text* t = preview.name.get()) t->SetText(Language::Localize(species->name));
    if (engine::Text* t = preview.identifier.get()) t->SetText(Identifier(index));
    // Debug overrides the save, and with no store the species counts as unknown.
    status_ = debug ? Status::Unlocked : store ? store->ReadCollectInfo(shownId_).status : Status::Unknown;
    ShowPortrait(*species, status_);
    const auto setting = GameSetting::instance();
    const engine::Color grey(0.45f, 0.45f, 0.45f, 1.0f), white(1, 1, 1, 1);
    // Hides the identity: the name set above is replaced by question marks, the tags turn grey and
    // the model goes black. The early return leaves the ability and stat panel unfilled.
    if (status_ == Status::Unknown) {
        SetShown(preview.discoverTag, false);
        SetShown(preview.capturedTag, false);
        if (engine::Text* t = preview.name.get()) t->SetText("???"), t->SetColor(grey);
        if (engine::Text* t = preview.identifier.get()) t->SetColor(grey);
        if (engine::Image* i = preview.nameTag.get()) i->SetColor(grey);
        if (engine::Image* i = preview.identifierTag.get()) i->SetColor(grey);
        if (engine::Image* i = preview.unknownRarity.get()) i->gameObject()->SetActive(true);
        if (engine::Image* i = preview.rarity.get()) i->gameObject()->SetActive(false);
        if (Monster* m = mon.get(); m && setting) m->SwitchMaterial(setting->specialMaterials.emitBlack.shared());
        // The species decides whether its tasks may be seen while it is unknown. The tab is passed
        // with save false, so the player's last choice survives this page.
        ShowTab(species->hideTaskWhenUnknown ? InfoTab::Unknown : InfoTab::Task, false, false);
        // The Task tab leaves these two buttons alone, so they are switched off here for both
        // outcomes.
        SetUsable(task, false);
        SetUsable(detail, false);
        return;
    }
    // The same widgets serve every species, so the grey left by an unknown one has to be undone.
    if (engine::Text* t = preview.name.get()) t->SetColor(white);
    if (engine::Text* t = preview.identifier.get()) t->SetColor(white);
    if (engine::Image* i = preview.nameTag.get()) i->SetColor(white);
    if (engine::Image* i = preview.identifierTag.get()) i->SetColor(white);
    if (engine::Image* i = rightDetail.abQua.get(); i && rightDetail.abQuaSprites.size() > 2)
        i->SetSprite(rightDetail.abQuaSprites[2]);
    if (engine::Image* i = preview.unknownRarity.get()) i->gameObject()->SetActive(false);
    if (engine::Image* i = preview.rarity.get()) {
        i->gameObject()->SetActive(true);
        const auto& rarities = setting->specialIcons.monRarities;
        const auto r = static_cast<std::size_t>(species->rarity);
        // A rarity without a sprite hides the image, overriding the line that just switched it on.
        i->gameObject()->SetActive(r < rarities.size() && rarities[r]);
        if (r < rarities.size()) i->SetSprite(rarities[r]);
    }
    if (status_ == Status::Unlocked) {
        // Reopens the tab the player last clicked, with Detail standing in when the remembered tab
        // is Unknown.
        ShowTab(infoTab != InfoTab::Unknown ? infoTab : InfoTab::Detail, true, false);
        SetShown(preview.discoverTag, true);
        SetShown(preview.capturedTag, true);
        SetUsable(task, true);
        SetUsable(detail, true);
    } else {
        // Discovered, or captured (shown like discovered): the model in grey.
        if (Monster* m = mon.get()) m->SwitchMaterial(setting->specialMaterials.emitGray.shared());
        // Before unlocking, the remembered tab is ignored: the species' own flag decides whether
        // tasks appear beside the styles. The detail button stays off until the species is
        // unlocked.
        ShowTab(species->hideTaskWhenDiscover ? InfoTab::Style : InfoTab::TaskAndStyle, true, false);
        SetShown(preview.discoverTag, true);
        SetShown(preview.capturedTag, false);
        SetUsable(task, true);
        SetUsable(detail, false);
    }
    // A species without an ability gets empty texts and a hidden icon, so nothing of the previous
    // species remains.
    const Settings::AbilitySetting* ability = species->ability.get();
    if (engine::Image* i = rightDetail.abIcon.get()) {
        i->gameObject()->SetActive(ability && ability->icon);
        if (ability) i->SetSprite(ability->icon);
    }
    if (engine::Text* t = rightDetail.abName.get()) t->SetText(ability ? Language::Localize(ability->name) : "");
    if (engine::Text* t = rightDetail.abDes.get())
        t->SetText(ability ? Ability::MakeAbilityDescription(ability, Ability::AbilityQuality::Bad, nullptr, nullptr) : "");
    // Keeps the divisor positive when the settings give no usable maximum.
    const float m = setting->attSetting.maxAtt > 0 ? static_cast<float>(setting->attSetting.maxAtt) : 1.0f;
    // Distance of a stat's marker from the centre. With maxAtt 12, a value of 3 gives (3 + 3) /
    // 12, half of max, while a value of 0 still sits a quarter of the way out. The four markers go
    // up for health, left for attack, right for speed and down for trade.
    const auto at = [m](int32_t value) { return max * static_cast<float>(value + 3) / m; };
    if (engine::RectTransform* p = rightDetail.health.get()) p->SetAnchoredPosition({0.0f, at(species->health)});
    if (engine::RectTransform* p = rightDetail.attack.get()) p->SetAnchoredPosition({-at(species->attack), 0.0f});
    if (engine::RectTransform* p = rightDetail.speed.get()) p->SetAnchoredPosition({at(species->speed), 0.0f});
    if (engine::RectTransform* p = rightDetail.trade.get()) p->SetAnchoredPosition({0.0f, -at(species->trade)});
}

void WikiUI::ShowModel(int32_t species) {
    // Cleared first, so that when no new model can be made the material switches in ShowWiki find
    // null and do nothing.
    mon = nullptr;
    engine::GameObject* holder = preview.model.get();
    if (!holder) return;
    engine::Transform* parent = holder->transform();
    // DestroyImmediate removes a child at once and shifts the later ones down, so the loop runs
    // from the last to the first; counting upwards would skip children.
    for (int i = parent->childCount() - 1; i >= 0; --i) engine::DestroyImmediate(parent->GetChild(i)->gameObject());
    const auto setting = GameSetting::instance();
    const auto model = setting ? setting->GetMonsterTemplate(species) : nullptr;
    if (!model) return;
    engine::GameObject* body = engine::Instantiate(*model, parent, false);
    if (!body) return;
    engine::Transform* t = body->transform();
    // Position, scale and rotation are reset so that the template's own placement does not shift
    // the model inside the holder.
    t->SetLocalPosition({0.0f, 0.0f, 0.0f});
    t->SetLocalScale({1.0f, 1.0f, 1.0f});
    t->SetLocalRotation(engine::Quaternion(0.0f, 0.0f, 0.0f, 1.0f));
    mon = body->GetComponent<Monster>();
}

void WikiUI::ShowPortrait(const MonsterStart& species, Status status) {
    engine::Image* picture = portrait.get();
    if (!picture) return;
    picture->gameObject()->SetActive(static_cast<bool>(species.icon));
    picture->SetSprite(species.icon);
    // As the model: a black silhouette while unknown, grey until unlocked.
    const auto setting = GameSetting::instance();
    const bool black = status == Status::Unknown;
    const bool unlocked = status == Status::Unlocked;
    picture->SetColor(black ? engine::Color::black : engine::Color::white);
    // Unknown uses the black material with a black tint, discovered and captured the gray material
    // with a white tint, and unlocked a null material, which leaves the picture in its own
    // colours.
    if (setting) picture->SetMaterial(unlocked ? nullptr : (black ? setting->specialMaterials.black : setting->specialMaterials.gray).shared());
}

// Separates the tab on screen from the tab to remember. Clicks pass save true; tabs forced by a
// species' status pass false. After a click on Detail, a visit to an unknown species does not stop
// the next unlocked one from opening on Detail.
void WikiUI::ShowTab(InfoTab tab, bool roar, bool save) {
    if (save && tab != infoTab) infoTab = tab;
    UpdateTab(tab, roar);
}

// The tabs share the same two panels and lists, so a case has to switch off what another tab may
// have left on, not just switch on its own parts.
void WikiUI::UpdateTab(InfoTab tab, bool roar) {
    shownTab_ = tab;
    switch (tab) {
    case InfoTab::Unknown:
        SetUsable(task, false);
        SetUsable(detail, false);
        SetShown(rightTask.UI, true);
        SetUsable(rightTask.button, false);
        SetShown(rightDetail.UI, false);
        SetShown(rightTask.unknownTasks, true);
        SetShown(rightTask.unknownStyles, true);
        SetShown(rightTask.tasks, false);
        SetShown(rightTask.styles, false);
        SetShown(rightTask.unlockRoot, false);
        SetShown(rightTask.unlockedRoot, false);
        break;
    case InfoTab::TaskAndStyle:
        SetShown(rightTask.tasks, true);
        SetShown(rightTask.styles, true);
        SetShown(rightTask.unknownTasks, false);
        SetShown(rightTask.unknownStyles, false);
        UpdateTasks();
        UpdateStyles();
        ShowTaskPanel(false);
        break;
    // The one tab that keeps both panels up: the details lie in front and the task panel stays
    // behind them with its button usable.
    case InfoTab::Detail: ShowDetailPanel(true); break;
    case InfoTab::Task:
        SetShown(rightTask.tasks, true);
        SetShown(rightTask.unknownTasks, false);
        UpdateTasks();
        SetShown(rightTask.unknownStyles, true);
        SetShown(rightTask.styles, false);
        ShowTaskPanel(false);
        break;
    case InfoTab::Style:
        SetShown(rightTask.unknownTasks, true);
        SetShown(rightTask.tasks, false);
        SetShown(rightTask.unknownStyles, false);
        SetShown(rightTask.styles, true);
        UpdateStyles();
        ShowTaskPanel(false);
        break;
    }
    // ShowWiki asks for the roar when it opens a species that is not unknown; tab clicks pass
    // false, so switching panels stays quiet.
    if (roar)
        if (const MonsterStart* species = Shown(); species && species->roar)
            if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(species->roar.shared(), 1.0f, 1.0f);
}

// Brings the task panel to the front. Its own button goes off because it is already in front;
// canSwitch decides whether the detail panel stays visible and clickable behind it.
void WikiUI::ShowTaskPanel(bool canSwitch) {
    SetShown(rightTask.UI, true);
    if (engine::GameObject* ui = rightTask.UI.get()) ui->transform()->SetAsLastSibling();
    SetUsable(rightTask.button, false);
    SetShown(rightDetail.UI, canSwitch);
    SetUsable(rightDetail.button, canSwitch);
}

void WikiUI::ShowDetailPanel(bool canSwitch) {
    SetShown(rightDetail.UI, true);
    // The last sibling is drawn over the others, which puts this panel in front of the task panel.
    if (engine::GameObject* ui = rightDetail.UI.get()) ui->transform()->SetAsLastSibling();
    SetUsable(rightDetail.button, false);
    SetShown(rightTask.UI, canSwitch);
    SetUsable(rightTask.button, canSwitch);
}

void WikiUI::OnClickTaskPanel() {
    // Saved, so the next unlocked species opens on its tasks as well.
    ShowTab(InfoTab::TaskAndStyle, false, true);
    PlayUISound(10);
}

void WikiUI::OnClickDetailPanel() {
    ShowTab(InfoTab::Detail, false, true);
    PlayUISound(10);
}

void WikiUI::OnClickLast() {
    const int32_t at = PositionOfShown();
    // One test covers both the first species (0) and a species not in the list (-1).
    if (at > 0) ShowWiki(at - 1);
    PlayUISound(10);
}

void WikiUI::OnClickNext() {
    const int32_t at = PositionOfShown();
    // At the last species at + 1 is past the end and ShowWiki refuses it, so the page stays where
    // it is.
    if (at >= 0) ShowWiki(at + 1);
    PlayUISound(10);
}

void WikiUI::OnClickDetail() {
    if (const MonsterStart* species = Shown(); species && species->ability)
        AbilityUI::Show(species->ability.get(), 0, nullptr);
}

void WikiUI::OnClickBackButton() {
    gameObject()->SetActive(false);
    // The grid comes back with the icons as they were; Refresh is not run here.
    if (CollectUI* grid = collect.get()) SetShown(grid->grid, true);
    PlayUISound(11);
}

// Compares a task's condition with its stored record and gives the progress text and whether it is
// achieved. A missing record is read as an empty list, but Exist and BelongTo still tell a missing
// record from an empty one.
WikiUI::TaskProcess WikiUI::GetTaskProcess(const MonsterStart::Task& t, const TaskData::Record* record) {
    TaskProcess p;
    if (t.abstruct) return p;
    const std::vector<int32_t> none;
    const std::vector<int32_t>& entries = record ? record->record : none;
    switch (t.condition) {
    case Condition::Exist: {
        // With no values, the record merely has to exist; its content does not matter.
        if (t.value.empty()) {
            p.achieved = record != nullptr;
            p.text = p.achieved ? "1/1" : "0/1";
            return p;
        }
        // The first value is the entry to look for and the second how many are needed, 1 if left
        // out. Values {7, 3} on entries {7, 2, 7} give "2/3", not achieved. A negative first value
        // counts all entries: {-1, 2} gives "3/2", achieved.
        const int32_t v = t.value[0];
        const int32_t need = t.value.size() >= 2 ? t.value[1] : 1;
        const auto count = v < 0 ? static_cast<int64_t>(entries.size()) : std::count(entries.begin(), entries.end(), v);
        p.text = Of(count, need);
        p.achieved = count >= need;
        return p;
    }
    case Condition::Equals:
    case Condition::GreaterThan:
    case Condition::GreaterOrEqualsTo:
    case Condition::LessThan:
    case Condition::LessOrEquipsTo: {
        // Two values mean position and target; a single value is the target for position 0. Values
        // {2, 10} on entries {4, 0, 12} compare 12 with 10 and show "12/10".
        const int32_t pos = t.value.size() >= 2 ? t.value[0] : 0;
        const int32_t v = t.value.size() >= 2 ? t.value[1] : t.value.size() == 1 ? t.value[0] : 0;
        // A negative entry counts as not recorded, like a position past the end.
        const bool has = pos >= 0 && static_cast<std::size_t>(pos) < entries.size() &&
                         entries[static_cast<std::size_t>(pos)] >= 0;
        const int32_t e = has ? entries[static_cast<std::size_t>(pos)] : 0;
        p.text = Of(e, v);
        if (!has) return p;
        switch (t.condition) {
        case Condition::Equals: p.achieved = e == v; break;
        case Condition::GreaterThan: p.achieved = e > v; break;
        case Condition::GreaterOrEqualsTo: p.achieved = e >= v; break;
        case Condition::LessThan: p.achieved = e < v; break;
        default: p.achieved = e <= v; break;
        }
        return p;
    }
    case Condition::Contains: {
        int64_t count = 0;
        // Counts the wanted values that occur, however often they do: values {1, 2, 3} on entries
        // {3, 1, 1} give "2/3". An empty value list gives "0/0" and counts as achieved.
        for (const int32_t v : t.value) count += std::find(entries.begin(), entries.end(), v) != entries.end();
        p.text = Of(count, static_cast<int64_t>(t.value.size()));
        p.achieved = count >= static_cast<int64_t>(t.value.size());
        return p;
    }
    case Condition::BelongTo: {
        int64_t count = 0;
        // The reverse of Contains: here the entries are counted, and all of them must be among the
        // allowed values. Values {1, 2} on entries {1, 1, 5} give "2/3", not achieved.
        for (const int32_t e : entries) count += std::find(t.value.begin(), t.value.end(), e) != t.value.end();
        p.text = Of(count, static_cast<int64_t>(entries.size()));
        // The record is tested too, because without one the count would be 0 of 0 and pass.
        p.achieved = record && count >= static_cast<int64_t>(entries.size());
        return p;
    }
    }
    return p;
}

void WikiUI::UpdateTasks() {
    const MonsterStart* species = Shown();
    std::vector<const MonsterStart::Task*> tasks;
    if (species)
        for (const MonsterStart::Task& t : species->tasks)
            if (t.no > 0) tasks.push_back(&t);
    // Stable, so tasks with the same number keep the order of the species' data.
    std::stable_sort(tasks.begin(), tasks.end(), [](const auto* a, const auto* b) { return a->no < b->no; });
    DataManager* store = DataManager::instance();
    // Each type's icons (achieved, not) and the key of its explanation.
    struct IconOf {
        TaskType type;
        int32_t achieved, missing;
        const char* explain;
    };
    static constexpr IconOf kIcons[] = {
        {TaskType::REWARDED, 1, 2, "100445"},
        {TaskType::WIKI_KILL, 3, 4, "100446"},
        {TaskType::WIKI_KILL_VARS, 5, 6, "100446"},
        {TaskType::UNLOCK, 7, 8, "100444"},
        {TaskType::MARK_CLEAR, 9, 10, "100447"},
        {TaskType::KEY_OF_CREATION_REALM, 11, 12, "100448"},
        {TaskType::MARK_CREATION_REALM, 13, 14, "100449"},
        {TaskType::MARK_WEAPON_CLEAR, 15, 16, "100450"},
        {TaskType::MARK_DISEASE_CLEAR, 17, 18, "100451"},
        {TaskType::MARK_SIMULATE_CLEAR, 19, 20, "100512"},
    };
    const auto setting = GameSetting::instance();
    // Worked out afresh for the shown species; the loop sets it when an UNLOCK task is achieved.
    unlockAchieved_ = false;
    for (std::size_t i = 0; i < rightTask.taskCells.size(); ++i) {
        TaskCell& cell = rightTask.taskCells[i];
        if (engine::Text* a = cell.att.get()) a->SetEnabled(false);
        if (i >= tasks.size()) {
            SetShown(cell.go, false);
            continue;
        }
        const MonsterStart::Task& t = *tasks[i];
        SetShown(cell.go, true);
        const std::string title = t.title.empty() ? std::string() : Language::Localize(t.title);
        const std::string description = Language::Localize(t.description);
        // With a title the text reads "[title]", a line break and the description; without one,
        // just the description.
        if (engine::Text* d = cell.des.get()) d->SetText(title.empty() ? description : "[" + title + "]\n" + description);
        FitRowToText(cell.go, cell.des.get());
        // The task's name is the key of its record. No store means no record, so the task shows as
        // not recorded.
        const TaskProcess p = GetTaskProcess(t, store ? store->TryGetRecord(t.name) : nullptr);
        if (engine::Text* c = cell.pcs.get()) {
            c->SetText(p.text);
            c->SetColor(p.achieved ? engine::Color(0.3f, 0.9f, 0.3f, 1.0f) : engine::Color(0.95f, 0.3f, 0.3f, 1.0f));
        }
        // A type without a row in the table keeps icon 0.
        int32_t iconAt = 0;
        for (const IconOf& k : kIcons)
            if (k.type == t.type) {
                iconAt = p.achieved ? k.achieved : k.missing;
                // The popup looks the text up once more and, finding no such key, shows it as it is.
                if (ExpandGeneral* e = cell.expand.get()) e->text = Language::Localize(k.explain);
            }
        if (engine::Image* icon = cell.icon.get(); icon && static_cast<std::size_t>(iconAt) < rightTask.taskIcons.size()) {
            icon->SetSprite(rightTask.taskIcons[static_cast<std::size_t>(iconAt)]);
            icon->SetNativeSize();
        }
        if (t.type == TaskType::UNLOCK && p.achieved) unlockAchieved_ = true;
        // A variation task shows its variation's marker in place of the type icon.
        const bool marker = t.variation > 0;
        if (engine::Image* icon = cell.icon.get()) icon->gameObject()->SetActive(!marker);
        if (engine::Image* v = cell.var.get()) {
            v->gameObject()->SetActive(marker);
            if (marker && setting) {
                const auto& materials = setting->specialMaterials;
                v->SetMaterial((p.achieved ? materials.hsv : materials.gray).shared());
                // The hsv material gets the variation through the red channel in steps of 0.1:
                // variation 1 gives 0.0 and variation 4 gives 0.3. Until achieved, the marker is
                // plain white on the gray material.
                v->SetColor(p.achieved ? engine::Color(static_cast<float>(t.variation - 1) * 0.1f, 0.0f, 0.0f, 1.0f)
                                       : engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
            }
        }
    }
    // Runs after the loop, when the rows have their final heights and the unused ones are hidden.
    FitListToLayout(rightTask.taskContent);
    // Exactly one of the two is shown; a species without an UNLOCK task gets unlockRoot.
    SetShown(rightTask.unlockedRoot, unlockAchieved_);
    SetShown(rightTask.unlockRoot, !unlockAchieved_);
}

void WikiUI::UpdateStyles() {
    const MonsterStart* species = Shown();
    // Without a species the count is 0, so the loop hides all cells and never reads species.
    const std::size_t count = species ? species->styles.size() : 0;
    for (std::size_t i = 0; i < rightTask.styleCells.size(); ++i) {
        StyleCell& cell = rightTask.styleCells[i];
        SetShown(cell.go, i < count);
        if (i >= count) continue;
        const MonsterStart::Style& style = species->styles[i];
        if (engine::Text* t = cell.content.get()) t->SetText(Language::Localize(style.content));
        FitRowToText(cell.go, cell.content.get());
        // The style's type is used directly as a position in styleIcons, so the order of those
        // sprites must follow the type's values.
        const auto at = static_cast<std::size_t>(style.type);
        if (engine::Image* icon = cell.icon.get(); icon && at < rightTask.styleIcons.size()) {
            icon->SetSprite(rightTask.styleIcons[at]);
            icon->SetNativeSize();
        }
    }
    FitListToLayout(rightTask.styleContent);
}

ENGINE_REGISTER_COMPONENT(CollectUI)
ENGINE_REGISTER_COMPONENT(WikiUI)

} // namespace game
