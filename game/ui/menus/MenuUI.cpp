/*
 * Runs the hub menu: it logs the player in, fills the monster carousel and switches between three
 * views held in _view, with 0 the bed, 1 the monster and 2 the simulated battle. OnEnable
 * subscribes to the data store, so changes there flow back through RenewCarousel, Refresh and
 * OnSelect, which pass the work to the view on show. The order is Awake for the buttons, OnEnable
 * for the events, Start for the login, and OnLoggedIn for the first fill. Clicks end in a run, a
 * view change or another screen, and callbacks that may come late mostly hold a Ref to the hub and
 * test it before use.
 */
#include "game/ui/menus/MenuUI.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/data/MonsterBook.h"
#include "game/run/AudioManager.h"
#include "game/run/DebugUI.h"
#include "game/run/Language.h"
#include "game/run/TransitUI.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/AbilityCollectUI.h"
#include "game/ui/menus/BluePrintShortCutUI.h"
#include "game/ui/menus/ConfigUI.h"
#include "game/ui/menus/DailyTaskUI.h"
#include "game/ui/menus/EggInfoUI.h"
#include "game/ui/menus/LotteryUI.h"
#include "game/ui/menus/MonsterBlessUI.h"
#include "game/ui/menus/MonsterCarouselContents.h"
#include "game/ui/menus/SevenDaySignInUI.h"
#include "game/ui/menus/ShopUI.h"
#include "game/ui/menus/TurntableGameUI.h"
#include "game/ui/menus/RewardUI.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/QuesUI.h"

namespace game {

namespace {

// The egg settings' entry at idx, or none (logged) past the list.
const GameSetting::EggSetting::Egg* EggAt(int32_t idx) {
    const auto setting = GameSetting::instance();
    if (!setting) return nullptr;
    const auto& eggs = setting->eggSetting.eggSettings;
    // An empty slot inside the list counts as missing too, so a caller that gets a pointer can
    // dereference it. The settings keep ownership of the egg.
    if (idx < 0 || idx >= static_cast<int32_t>(eggs.size()) || !eggs[static_cast<std::size_t>(idx)]) {
        engine::Log::Error("the egg settings have no egg " + std::to_string(idx));
        return nullptr;
    }
    return eggs[static_cast<std::size_t>(idx)].get();
}
// Whose button the animator sits under: its parent's.
engine::GameObject* ButtonOf(engine::Animator* entrance) {
    // Gives null at either missing step, and SetButtonInteractable and DelayEnableButton both
    // accept that null, so callers can chain them without a check.
    if (!entrance) return nullptr;
    engine::Transform* parent = entrance->transform()->parent();
    return parent ? parent->gameObject() : nullptr;
}
// Tolerates null because DelayEnable hands over a Ref's content after a wait, when the object may
// be gone. An object without a Button is left as it is.
void SetButtonInteractable(engine::GameObject* object, bool value) {
    if (!object) return;
    if (auto* button = object->GetComponent<engine::Button>()) button->SetInteractable(value);
}
} // namespace

void MenuUI::PlaySound(int32_t idx) {
    if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(idx);
}

// An empty Ref is skipped, so a layout may leave out optional parts and the refresh code need not
// test each one. SetText follows the same rule.
void MenuUI::SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

void MenuUI::SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.get()) t->SetText(value);
}

// With 5 colours, indices 0 to 4 pick an entry, while -1 or 5 gives white instead of reading
// outside the list.
engine::Color MenuUI::ColourAt(const std::vector<engine::Color>& colours, int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(colours.size()) ? colours[static_cast<std::size_t>(index)]
                                                                       : engine::Color::white;
}

// Wraps a dialog's confirm action. The dialog is hidden before the action runs because the action
// may lead to another dialog, as the restart path does through StartNewRun, and a later Hide could
// take that one down. An empty action just closes the dialog.
std::function<void(QuesUI*)> MenuUI::CloseThen(std::function<void()> action) {
    return [action = std::move(action)](QuesUI* dialog) {
        if (dialog) dialog->Hide();
        if (action) action();
    };
}

// ---- finding the hub ----

MenuUI* MenuUI::GetMenu() {
    // Searches the active scene's roots in order, trying the root itself before its children, and
    // returns the first hub found. Callers must expect null when no scene is active or none of the
    // roots holds a hub.
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    if (!scene) return nullptr;
    for (engine::GameObject* root : scene->GetRootGameObjects()) {
        if (!root) continue;
        if (MenuUI* menu = root->GetComponent<MenuUI>()) return menu;
        if (MenuUI* menu = root->GetComponentInChildren<MenuUI>(true)) return menu;
    }
    return nullptr;
}

// ---- life cycle ----

void MenuUI::Awake() {
    // An animator that is already assigned wins; the one on the hub's own object is just a
    // fallback.
    if (!animator) animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    Bind();
}

void MenuUI::Bind() {
    // Runs once per hub. A second pass would add the listeners again, and one click would then
    // call its handler twice.
    if (bound_) return;
    bound_ = true;
    // Paths are relative to the hub's transform. A path that finds no node, or a node without a
    // Button, is skipped silently, so renaming a node in the layout disconnects its handler
    // without an error.
    const std::pair<const char*, void (MenuUI::*)()> buttons[] = {
        {"StartArea/Start", &MenuUI::OnClickStartBtn},
        {"StartArea/Restart", &MenuUI::OnClickRestartBtn},
        {"Views/PrevView", &MenuUI::OnClickPrevViewButton},
        {"Views/NextView", &MenuUI::OnClickNextViewButton},
        {"Entries/Collection", &MenuUI::OnClickMonsterCollectBtn},
        {"Entries/Abilities", &MenuUI::OnClickAbilityCollectBtn},
        {"Entries/Lab", &MenuUI::OnClickLabBtn},
        {"Entries/SignIn", &MenuUI::OnClickSevenDaySignInShortCut},
        {"Panel/Right/BuyHeart", &MenuUI::OnClickBuyHeart},
        {"Panel/Right/Release", &MenuUI::OnClickReleaseBtn},
        {"Panel/Right/DailyRelease", &MenuUI::OnClickReleaseBtn},
        {"Panel/Right/ColorA", &MenuUI::OnClickColorABtn},
        {"Panel/Right/ColorB", &MenuUI::OnClickColorBBtn},
        {"Panel/Right/Bless", &MenuUI::OnClickMonsterBlessButton},
        {"Panel/Right/AbDiscover", &MenuUI::OnClickAbDiscoverButton},
    };
    // The handler pointer is copied into the listener, since the loop's own binding ends with each
    // pass.
    for (const auto& [path, action] : buttons)
        if (engine::Transform* t = transform()->Find(path))
            if (auto* button = t->gameObject()->GetComponent<engine::Button>())
                button->onClick.AddListener([this, action = action] { (this->*action)(); });
}

void MenuUI::OnEnable() {
    AudioManager::NewInstance();
    DataManager* data = DataManager::NewInstance();
    // Stores the event's address beside the listener id, the pair that OnDisable needs to detach
    // it. This fits events without arguments; those that carry a value have another type and keep
    // their ids in fields of their own.
    const auto sub = [this](engine::Event<>& event, void (MenuUI::*method)()) {
        subscriptions_.emplace_back(&event, event.Add(this, method));
    };
    subscriptions_.emplace_back(&data->onDataLoaded, data->onDataLoaded.Add([this] { RenewCarousel(); }));
    // The carousel is rebuilt before Refresh, because the view's redraw reads the selected entry
    // from that list.
    subscriptions_.emplace_back(&data->onMonsterChanges, data->onMonsterChanges.Add([this] {
        RenewCarousel();
        Refresh();
        RefreshBadges();
    }));
    sub(data->onPendingMonsterChanges, &MenuUI::DistributePendingMonsters);
    // The element that changed is ignored: the label is rewritten from the store's current total
    // whichever one it was.
    elementSubscription_ = data->onElementChanges.Add([this](DataManager::Element) {
        if (DataManager* d = DataManager::instance()) SetText(ai, std::to_string(d->data->elements.ai));
    });
    subscriptions_.emplace_back(&data->onMedalChanges, data->onMedalChanges.Add([this] {
        if (DataManager* d = DataManager::instance()) SetText(medal, std::to_string(d->data->medal));
    }));
    subscriptions_.emplace_back(&data->onGeneChanges, data->onGeneChanges.Add([this] {
        if (DataManager* d = DataManager::instance()) SetText(gene, std::to_string(d->data->gene));
    }));
    subscriptions_.emplace_back(&data->onNewLottery, data->onNewLottery.Add([] { LotteryUI::Show(); }));
    formulaSubscription_ = data->onFormulaCollected.Add([](int32_t idx) {
        const auto setting = GameSetting::instance();
        if (!setting) return;
        const auto& formulas = setting->purchaseSetting.formulas;
        // The index is clamped to the list: with 8 formulas, 12 shows the title at 7 and -1 the
        // title at 0. The empty list is handled first, as clamping to an upper bound of -1 would
        // be invalid.
        const std::string name =
            formulas.empty() ? std::string()
                             : formulas[static_cast<std::size_t>(std::clamp(idx, 0, static_cast<int32_t>(formulas.size()) - 1))].title;
        RewardUI::ShowFunction("100388", name, Language::Localize("100389"), 2, setting->specialIcons.blueprint.shared(),
                               {}, {});
    });
    sub(data->onAbilityCollected, &MenuUI::RefreshBadges);
    sub(data->onMonsterCollected, &MenuUI::RefreshBadges);
    sub(data->onSummarizeSleep, &MenuUI::OnSummarizeSleep);
    // Selecting the current entry again makes the view on show redraw it with the upgraded values.
    subscriptions_.emplace_back(&data->onMonsterBlessAttributeUpgrade,
                                data->onMonsterBlessAttributeUpgrade.Add([this] { OnSelect(Selected()); }));
    sub(data->onSevenDayRewardReceived, &MenuUI::RefreshMonsterView);
    // The list is renewed first so that Selected() answers from the new cells, not from those
    // built before the upgrade.
    subscriptions_.emplace_back(&data->onMonsterHeartTypeUpgrade, data->onMonsterHeartTypeUpgrade.Add([this] {
        RenewCarousel();
        OnSelect(Selected());
        CheckBedSystemAvailable();
    }));
    // The shop's formulas are copied into a list of the hub's own, so the pinned light does not
    // depend on the shop staying open.
    shopSubscription_ = ShopUI::OnFormulasChanges.Add([this](ShopUI* shop) {
        if (shop) SetLabcache(std::make_shared<std::vector<DataManager::Formula>>(shop->GetFormulas()));
    });
}

void MenuUI::OnDisable() {
    // The store's listeners only while it lives; it may go first at the end.
    if (DataManager* data = DataManager::instance()) {
        for (auto& [event, id] : subscriptions_) event->Remove(id);
        data->onElementChanges.Remove(elementSubscription_);
        data->onFormulaCollected.Remove(formulaSubscription_);
    }
    // Cleared even when the store is gone, so the next OnEnable starts with an empty list and no
    // old event addresses.
    subscriptions_.clear();
    // This event belongs to ShopUI itself and not to the store, so it is detached outside the
    // store's check.
    ShopUI::OnFormulasChanges.Remove(shopSubscription_);
}

void MenuUI::Start() { Login(); }

// The callback ignores the login's result flag, so the hub is filled after a failed login as well,
// from whatever the store holds. The Ref covers an answer that comes after the hub has gone.
void MenuUI::Login() {
    DataManager* data = DataManager::NewInstance();
    const engine::Ref<MenuUI> self(this);
    data->Login([self](bool) {
        if (MenuUI* menu = self.get()) menu->OnLoggedIn();
    });
}

void MenuUI::OnLoggedIn() {
    DataManager* data = DataManager::instance();
    // The first fill happens once per hub. Repeating it would add another onSelect listener to the
    // carousel, and each selection would then be handled twice.
    if (!data || loggedIn_) return;
    loggedIn_ = true;
    // An application left open over 04:00 gets its new game day here.
    data->OnHubShown();
    if (MonIconHorScrollView* list = monsters.get()) {
        list->SetMonTypeIcon(MonsterCarouselContents::IconOf(data->data->config.filterType));
        // The cells must exist before IndexOf can find the chosen monster among them.
        RenewCarousel();
        list->onSelect.Add([this](const MonsterData::MyMonster* entry) { OnSelect(entry); });
        // Cell 0 is the fallback when no monster is chosen, or when the chosen one is not in the
        // filtered list.
        int32_t at = 0;
        if (const MonsterData::MyMonster* chosen = data->GetSelectMonster()) at = list->IndexOf(*chosen);
        if (at < 0 || at >= list->CellCount()) at = 0;
        list->Select(at, true, false, false, false);
    }
    // Called directly because SetView does nothing when the value equals the current view, so it
    // would not set up the panels of the starting one.
    ShowViewPanels();
    OnSelect(Selected());
    Refresh();
    if (engine::Animator* a = animator.get()) {
        a->SetBool("left.bubble.visible", false);
        a->SetBool("right.bubble.visible", false);
    }
    // Covers a lottery that was already waiting at login; one that arrives later comes through
    // onNewLottery.
    if (data->GetPendingLottery()) LotteryUI::Show();
    DistributePendingMonsters();
    data->CallPendingCallbacks();
    data->ReadIsFirstClear([](bool first) {
        DataManager* d = DataManager::instance();
        const auto setting = GameSetting::instance();
        if (!first || !d || !setting) return;
        const int32_t available = DataManager::GetAvailableMonCount();
        // The share of collected monsters is rounded down: 37 of 120 is 30.83 and shows as 30, so
        // 100 appears only when the collection is complete. With no available monsters the result
        // is 0, which avoids a division by zero.
        const int32_t percent =
            available > 0 ? static_cast<int32_t>(std::floor(static_cast<float>(d->GetCollectedMonCount()) * 100.0f /
                                                            static_cast<float>(available)))
                          : 0;
        RewardUI::ShowFunction("100082", "100574", Language::Localize("100083", {std::to_string(percent)}), 2,
                               setting->specialIcons.firstClear.shared(), {}, {});
    });
    data->ReadFreshTasks([](int32_t id, int32_t task) {
        const auto setting = GameSetting::instance();
        const MonsterFacts* species = MonsterBook::Of(id);
        // Ids count from 1, so an id equal to the size of monsterMap is still valid, while task
        // indices count from 0. Both are checked before the task list is read.
        if (!setting || !species || id < 1 || id > static_cast<int32_t>(setting->monsterMap.size())) return;
        if (task < 0 || task >= static_cast<int32_t>(species->tasks.size())) return;
        const auto& t = species->tasks[static_cast<std::size_t>(task)];
        // A task whose variation is 0 or less gets no card.
        if (t.variation <= 0) return;
        auto card = std::make_shared<RewardUI::FunctionReward>();
        card->title = "100291";  // the card localizes its title and name
        card->name = species->name;
        card->text = Language::Localize("100292", {Language::Localize(t.description)});
        card->quality = 2;
        card->icon = setting->specialIcons.skin.shared();
        card->material = setting->specialMaterials.hsv.shared();
        // The first channel carries the variation to the card's material in steps of a tenth:
        // variation 1 gives 0.0 and variation 3 gives 0.2.
        card->color = engine::Color{static_cast<float>(t.variation - 1) * 0.1f, 0.0f, 0.0f, 1.0f};
        RewardUI::ShowReward(card);
    });
    const engine::Ref<MenuUI> self(this);
    // Gives the pinned light its first state; later changes arrive through the shop's event.
    data->GetFormulas([self](std::shared_ptr<std::vector<DataManager::Formula>> list) {
        if (MenuUI* menu = self.get()) menu->SetLabcache(std::move(list));
    });
    if (AudioManager* audio = AudioManager::NewInstance()) {
        audio->SetBMG(AudioManager::BMG::Menu, 1.0f);
        if (audio->soundConfig) audio->soundConfig->Attribute(data->data->config.sound ? 1.0f : 0.0f);
    }
    RewardUI::Dequeue();
    // Set after the last step of this method, though answers to the requests made above may still
    // be on their way.
    ready = true;
}

// Serves both login and the store's pending event. The count is tested first so that no request is
// made for an empty list, and each monster received gets its own reward card.
void MenuUI::DistributePendingMonsters() {
    DataManager* data = DataManager::instance();
    if (!data || data->GetPendingMonsterCount() <= 0) return;
    data->GetPendingMonsters([](std::shared_ptr<std::vector<MonsterData::PendingMonster>> list) {
        if (!list) return;
        for (const auto& pending : *list) RewardUI::ShowMonster(pending.monster, pending.text);
    });
}

// ---- views ----

void MenuUI::SetView(int32_t value) {
    // Out-of-range values are pulled to the nearest view: with three views, 3 becomes 2 and -1
    // becomes 0. The arrow buttons rely on this at both ends. An empty list allows just view 0.
    const int32_t last = std::max(0, static_cast<int32_t>(views.size()) - 1);
    value = std::clamp(value, 0, last);
    if (value == _view) return;
    // _view must be stored before the calls below, since ShowViewPanels and OnViewChanges read it
    // and not the argument.
    _view = value;
    if (engine::Animator* a = cameraAnimator.get()) a->SetInteger("view", value);
    if (engine::Animator* a = animator.get()) a->SetInteger("view", value);
    ShowViewPanels();
    OnViewChanges();
}

void MenuUI::ShowViewPanels() {
    // An authored animator would switch the panels on "view"; the layouts
    // have none, so the hub shows each view's own panel itself.
    if (const engine::Animator* a = animator.get(); a && a->isInitialized()) return;
    engine::Transform* root = transform();
    // A node that the layout lacks is skipped. For views 0 to 2, one of the three panels is
    // switched on and the other two off.
    const auto show = [root](const char* node, bool on) {
        if (engine::Transform* t = root->Find(node)) t->gameObject()->SetActive(on);
    };
    show("SleepView", _view == 0);
    show("Panel", _view == 1);
    show("SimulateBattleView", _view == 2);
}

void MenuUI::OnViewChanges() {
    const int32_t last = static_cast<int32_t>(views.size()) - 1;
    // An index outside viewIcons yields no sprite, so the icon list may be shorter than the list
    // of views.
    const auto icon = [this](int32_t at) -> std::shared_ptr<engine::Sprite> {
        return at >= 0 && at < static_cast<int32_t>(viewIcons.size()) ? viewIcons[static_cast<std::size_t>(at)].shared()
                                                                        : nullptr;
    };
    // Each arrow shows the view it leads to: from view 1 of three, the icons at 0 and 2. At either
    // end the arrow that leads nowhere keeps its last image.
    if (_view > 0)
        if (engine::Image* image = prevViewImage.get()) image->SetSprite(icon(_view - 1));
    if (_view < last)
        if (engine::Image* image = nextViewImage.get()) image->SetSprite(icon(_view + 1));
    MonIconHorScrollView* list = monsters.get();
    DataManager* data = DataManager::instance();
    if (_view == 0) {
        if (list) {
            // The ranking function and the filter override are set before RenewCarousel, which
            // reads both while building the cells. Setting them later would leave the list in its
            // former order.
            list->SetCustomFunc([this](const MonIconHorScrollView::MonPreArgs& args) { return SleepRanking(args); },
                                kSleepRankingTag);
            _overrideFilterType = 2;
            RenewCarousel();
            int32_t at = 0;
            if (data) {
                const auto& owned = data->data->monster.monsters;
                // sleep is an index into the owned monsters, not a cell number, so the entry is
                // looked up and then searched for in the carousel. If it is out of range or not
                // listed, cell 0 is selected.
                const int32_t sleep = data->data->monster.sleep;
                if (sleep >= 0 && sleep < static_cast<int32_t>(owned.size()))
                    at = std::max(0, list->IndexOf(owned[static_cast<std::size_t>(sleep)]));
            }
            list->Select(at, false, false, true, false);
        }
    } else if (_view == 2) {
        EnterSimulateBattleView();
    } else {
        // Takes back the custom ranking and the filter override before the rebuild, so the
        // carousel no longer follows the bed view's order.
        if (list) list->SetCustomFunc({}, 0);
        _overrideFilterType = -1;
        RenewCarousel();
        OnSelectMonster(Selected());
    }
    // Comes after the list and the selection are settled, because the redraw depends on them.
    Refresh();
}

void MenuUI::Refresh() {
    // Any value other than 0 or 2 is treated as the monster view, here and in OnSelect.
    switch (_view) {
        case 0: RefreshSleepView(); break;
        case 2: RefreshSimulateBattleView(); break;
        default: RefreshMonsterView(); break;
    }
}

void MenuUI::OnSelect(const MonsterData::MyMonster* entry) {
    // Stands in for a missing selection, since the bed and battle views take a reference and
    // cannot be given null. It is static, so the reference stays valid after the call. The monster
    // view takes the pointer and must deal with null itself.
    static const MonsterData::MyMonster randomCell{};
    switch (_view) {
        case 0: OnSelectSleep(entry ? *entry : randomCell); break;
        case 2: OnSelectSimulateBattle(entry ? *entry : randomCell, false); break;
        default: OnSelectMonster(entry); break;
    }
}

// The entry belongs to the carousel, so read it afresh after a rebuild instead of keeping the
// pointer.
const MonsterData::MyMonster* MenuUI::Selected() const {
    const MonIconHorScrollView* list = monsters.get();
    return list ? list->GetSelected() : nullptr;
}

// Turns the selected cell into an index into the owned monsters, which differs from the cell
// number once the carousel is filtered or sorted. It gives -1 for no selection, for an entry with
// an id of 0 or less, and for one that is not owned. StartNewRun reads -1 as nothing chosen yet.
int32_t MenuUI::GetSelectedIndex() const {
    const MonsterData::MyMonster* entry = Selected();
    DataManager* data = DataManager::instance();
    if (!entry || !data || entry->monster.id <= 0) return -1;
    const auto& owned = data->data->monster.monsters;
    for (std::size_t i = 0; i < owned.size(); ++i)
        if (MonIconHorScrollView::SameMonster(owned[i], *entry)) return static_cast<int32_t>(i);
    return -1;
}

// Rebuilds the cells from the store under the current filter override and the carousel's custom
// function, so callers that change either must do so first.
void MenuUI::RenewCarousel(bool keepSelect) {
    MonIconHorScrollView* list = monsters.get();
    DataManager* data = DataManager::instance();
    const auto setting = GameSetting::instance();
    if (!list || !data) return;
    // Without settings the colour count is passed as 0, and the list is still built.
    const int32_t colours = setting ? static_cast<int32_t>(setting->monColors.size()) : 0;
    list->SetMonsters(MonsterCarouselContents::GetData(*data->data, _overrideFilterType, list->CustomFunc(), colours),
                      keepSelect);
}

void MenuUI::SelectFirstMonsterOfKind(int32_t id) {
    MonIconHorScrollView* list = monsters.get();
    if (!list) return;
    // Renewed first so that a monster gained since the last build can be found. The first match
    // ends the search, and with no match the selection is not touched here.
    RenewCarousel();
    for (int32_t i = 0; i < list->CellCount(); ++i)
        if (const MonsterData::MyMonster* entry = list->DataOf(i); entry && entry->monster.id == id) {
            list->Select(i, true, false, false, false);
            return;
        }
}

// One pinned formula is enough to show the light. A null list is accepted and switches it off.
void MenuUI::SetLabcache(std::shared_ptr<std::vector<DataManager::Formula>> value) {
    _labcache = std::move(value);
    bool pinned = false;
    if (_labcache)
        for (const auto& formula : *_labcache) pinned = pinned || formula.pin;
    SetShown(light, pinned);
}

// ---- the monster view's surroundings ----

void MenuUI::RefreshBadges() {
    DataManager* data = DataManager::instance();
    if (!data) return;
    const int32_t abs = data->GetToCollectAbsCount();
    // A badge is hidden at zero, yet its number is still written, so no old count is left for when
    // it shows again.
    SetShown(absCollectRoot, abs > 0);
    SetText(absCollectText, std::to_string(abs));
    const int32_t mons = data->GetToCollectMonCount();
    SetShown(monCollectRoot, mons > 0);
    SetText(monCollectText, std::to_string(mons));
}

void MenuUI::RefreshMonsterView() {
    DataManager* data = DataManager::instance();
    const auto setting = GameSetting::instance();
    if (!data) return;
    const UserData& user = *data->data;
    SetText(ai, std::to_string(user.elements.ai));
    SetText(gene, std::to_string(user.gene));
    SetText(medal, std::to_string(user.medal));
    // The sign-in button stays while the day count is at most 5, and longer if a reward is still
    // waiting: on day 6 it shows with an unreceived reward and hides without one.
    SetShown(sevenDaySignInButton, data->NumOfDaySinceAccountCreate() <= 5 || data->HasUnreceivedSevenDayReward());
    RefreshBadges();
    if (setting) {
        const int32_t mode = MonsterCarouselContents::Mode(_overrideFilterType, user.config);
        const auto& filters = setting->specialIcons.filters;
        // A mode without an icon leaves the current sprite in place instead of reading past the
        // list.
        if (engine::Image* image = filterType.get(); image && mode >= 0 && mode < static_cast<int32_t>(filters.size()))
            image->SetSprite(filters[static_cast<std::size_t>(mode)]);
        if (engine::Image* image = filterColorA.get()) image->SetColor(ColourAt(setting->monColors, user.config.filterColorA));
        if (engine::Image* image = filterColorB.get()) image->SetColor(ColourAt(setting->monColors, user.config.filterColorB));
    }
    // The same number 1 is used to test, start and clear the save, so these calls must change
    // together.
    const bool saved = data->HasGameSave(1);
    SetShown(clearSaveButton, saved);
    SetText(startGameText, Language::Localize(saved ? "100076" : "100000"));
    if (!saved) {
        const int32_t extra = data->GetClearRewardGene();
        if (extra > 0) {
            SetShown(startGameWithExtraReward, true);
            SetText(extraRewardGene, std::to_string(extra));
        }
    }
    // An entrance stays gray until its record has been written. EntranceOpened writes the same
    // names, so the strings in both places must match exactly.
    if (engine::Animator* a = monWikiAnimator.get()) a->SetBool("gray", data->GetRecordDataCount("MonWikiOpened") <= 0);
    if (engine::Animator* a = absWikiAnimator.get()) a->SetBool("gray", data->GetRecordDataCount("AbsWikiOpened") <= 0);
    if (engine::Animator* a = labShopAnimator.get()) a->SetBool("gray", data->GetRecordDataCount("LabShopOpened") <= 0);
    CheckBedSystemAvailable();
    CheckSimBattleSysAvailable();
    OnSelect(Selected());
    UpdateProgress(data->GetMaxTotalFloor(), 0);
}

void MenuUI::UpdateProgress(int32_t floor, int32_t) {
    SetShown(progress.go, true);
    SetShown(rankProgress.go, false);
    if (progress.pairs.empty()) return;
    // Floors count from 1 and pairs from 0. With 30 pairs, floor 1 uses pair 0 and floor 35 uses
    // pair 29, while the label still reads 35; floor 0 also lands on pair 0.
    const int32_t k = std::clamp(floor - 1, 0, static_cast<int32_t>(progress.pairs.size()) - 1);
    const Progress::PointerValuePair& pair = progress.pairs[static_cast<std::size_t>(k)];
    // Both setters are forced, so the widgets are written even if the cached values already match,
    // as they may before the first draw.
    SetPointerPosition(pair.pos, true);
    SetSliderValue(pair.val, true);
    SetText(progress.floor, std::to_string(floor));
}

void MenuUI::SetPointerPosition(engine::Vector2 position, bool force) {
    const float dx = position.x - progress.pointerPosition.x, dy = position.y - progress.pointerPosition.y;
    // Compares squared lengths, which saves a square root: the limit 1e-10 stands for a move of
    // 0.00001 units. Smaller moves are dropped unless forced.
    if (!force && dx * dx + dy * dy < 1e-10f) return;
    if (engine::RectTransform* arrow = progress.arrow.get()) arrow->SetAnchoredPosition(position);
    progress.pointerPosition = position;
}

void MenuUI::SetSliderValue(float value, bool force) {
    if (value == progress.sliderValue && !force) return;
    if (engine::Slider* slider = progress.slider.get()) slider->SetValue(value);
    progress.sliderValue = value;
}

// ---- a run ----

void MenuUI::OnClickStartBtn() {
    PlaySound(10);
    DataManager* data = DataManager::NewInstance();
    // An existing save is resumed directly, with no check of the selected monster; that check
    // belongs to StartNewRun.
    if (data->HasGameSave(1)) {
        StartRunOfMode1();
        return;
    }
    StartNewRun();
}

void MenuUI::StartRunOfMode1() {
    DataManager::NewInstance()->StartGame(DataManager::StartGameReq(1), [](std::shared_ptr<GameData::Save> save) {
        // Without a save the player stays in the hub, and no transition begins.
        if (!save) return;
        TransitUI::Transit(TransitUI::Callback([] {
            engine::SceneManager::LoadScene(2);
            return false;  // the run's set-up lifts the overlay
        }));
    });
}

void MenuUI::StartNewRun() {
    DataManager* data = DataManager::NewInstance();
    const int32_t idx = GetSelectedIndex();
    // With no owned monster selected, one is drawn from the carousel. The draw starts at 1, so
    // cell 0 is never picked, and a list with just that cell ends in a message instead.
    if (idx < 0) {
        MonIconHorScrollView* list = monsters.get();
        if (list && list->CellCount() > 1) {
            list->Select(engine::Random::Range(1, list->CellCount()), false, true, true, false);
            // The mask blocks input while the carousel moves to the drawn cell, so the player
            // cannot change the choice before DelayStartNewRun reads it.
            SetShown(touchMask, true);
            StartCoroutine(DelayStartNewRun());
        } else {
            MsgUI::Show(Language::Localize("100036"), Language::Localize("100077"));
        }
        return;
    }
    const MonsterData::Monster& mine = data->data->monster.monsters[static_cast<std::size_t>(idx)].monster;
    const auto heart = DataManager::GetMonsterHeartType(mine.id, mine.intimacy, mine.loyalty);
    // A monster may set out with a Perfect heart, or with any loyalty other than 0. The rest fall
    // through to the offers below.
    if (heart == MonsterTypes::StartTypes::HeartType::Perfect || mine.loyalty != 0) {
        const engine::Ref<MenuUI> self(this);
        // The run starts from the callback, once the store has answered the selection, so that it
        // does not begin with the former monster.
        data->SelectMonster(idx, [self] {
            if (MenuUI* menu = self.get()) menu->StartRunOfMode1();
        });
        return;
    }
    const engine::Ref<MenuUI> self(this);
    // The offers go from best to last: recovering the heart, then release for a species with no
    // sleep recovery time, then a plain message. A monster that cannot recover its heart now but
    // has a positive sleepRecoverTime gets the message.
    if (data->MonsterCanRecoverHeart(idx)) {
        QuesUI::Show(
            Language::Localize("100036"), Language::Localize("100287"), CloseThen([self] {
                if (MenuUI* menu = self.get()) menu->OnClickBuyHeart();
            }),
            {}, Language::Localize("100368"));
        return;
    }
    const MonsterFacts* species = MonsterBook::Of(mine.id);
    if (species && species->sleepRecoverTime <= 0) {
        const auto setting = GameSetting::instance();
        QuesUI::ShowWithIcon(
            Language::Localize("100036"), Language::Localize("100310"), setting ? setting->specialIcons.releaseIcon.shared() : nullptr, 0,
            CloseThen([self] {
                if (MenuUI* menu = self.get()) menu->OnClickReleaseBtn();
            }),
            {}, Language::Localize("100367"));
        return;
    }
    MsgUI::Show(Language::Localize("100036"), Language::Localize("100419"));
}

engine::Routine MenuUI::DelayStartNewRun() {
    co_await engine::WaitForSeconds{2.0f};
    // The mask is lifted before the second attempt, because that attempt may end in a dialog that
    // needs the player's touch.
    SetShown(touchMask, false);
    StartNewRun();
}

void MenuUI::OnClickRestartBtn() {
    PlaySound(10);
    const engine::Ref<MenuUI> self(this);
    QuesUI::Show(Language::Localize("100036"), Language::Localize("100078"), CloseThen([self] {
        // The save is removed only after the player confirms, and the new run waits for the
        // store's answer. It calls StartNewRun directly, so the check for a save in
        // OnClickStartBtn is not repeated.
        if (DataManager* data = DataManager::instance())
            data->ClearGameSave(1, [self] {
                if (MenuUI* menu = self.get()) menu->StartNewRun();
            });
    }));
}

// ---- eggs ----

void MenuUI::OnClickMedalEggBtn() {
    PlaySound(10);
    const auto setting = GameSetting::instance();
    DataManager* data = DataManager::instance();
    if (!setting || !data) return;
    const auto& medalEggs = setting->eggSetting.medalEggs;
    const int32_t times = data->CurrentMedalTimes();
    // The number of times picks the egg on offer: with 7 entries, 0 to 6 each have one, and at 7
    // the click does nothing.
    if (times < 0 || times >= static_cast<int32_t>(medalEggs.size())) return;
    if (const auto* egg = EggAt(medalEggs[static_cast<std::size_t>(times)].eggIdx))
        EggInfoUI::Show(*egg, [self = engine::Ref<MenuUI>(this)] {
            if (MenuUI* menu = self.get()) menu->OnHatchMedalEgg();
        });
}

void MenuUI::OnHatchMedalEgg() {
    DataManager* data = DataManager::instance();
    const auto setting = GameSetting::instance();
    if (!data || !setting) return;
    const int64_t now = DataManager::GetTimeStamp();
    const int32_t last = data->data->lastGetMedalEggTime;
    const engine::Ref<MenuUI> self(this);
    // Shared by both dialogs below. The store is fetched again inside, since the player may
    // confirm much later.
    const auto take = [self] {
        if (DataManager* d = DataManager::instance())
            d->GetMedalEgg([self] {
                if (MenuUI* menu = self.get()) menu->Refresh();
            });
    };
    // A further egg before the next game day costs genes; the first one ever, or one taken from
    // the next day on, costs medals. A last time of 0 means that none has been taken, so the day
    // is not compared.
    if (last > 0 && now < DataManager::GetNextDayTimeStamp(last, 1))
        QuesUI::ShowWithGene(Language::Localize("100036"),
                             Language::Localize("100038", {std::to_string(setting->colorfulEggGeneCost)}),
                             setting->colorfulEggGeneCost, CloseThen(take));
    else
        QuesUI::ShowWithMedal(Language::Localize("100036"),
                              Language::Localize("100037", {std::to_string(setting->colorfulEggMedalCost)}),
                              setting->colorfulEggMedalCost, CloseThen(take));
}

void MenuUI::OnClickFreeEggBtn() {
    PlaySound(10);
    const auto setting = GameSetting::instance();
    if (!setting) return;
    if (const auto* egg = EggAt(setting->eggSetting.freeEggIdx))
        EggInfoUI::Show(*egg, [self = engine::Ref<MenuUI>(this)] {
            if (MenuUI* menu = self.get()) menu->OnHatchFreeEgg();
        });
}

void MenuUI::OnHatchFreeEgg() {
    DataManager* data = DataManager::instance();
    const auto setting = GameSetting::instance();
    if (!data || !setting) return;
    const int32_t last = data->data->lastGetFreeEggTime;
    const engine::Ref<MenuUI> self(this);
    const auto take = [self] {
        if (DataManager* d = DataManager::instance())
            d->GetFreeEgg([self] {
                if (MenuUI* menu = self.get()) menu->Refresh();
            });
    };
    // The egg is free, with no dialog, if none was taken before or the interval has passed. If the
    // next time is 1000, a click at 1000 is free and one at 999 asks for medals.
    if (last <= 0 || DataManager::GetTimeStamp() >= DataManager::GetNextIntervalTimeStamp(last)) {
        take();
        return;
    }
    QuesUI::ShowWithMedal(Language::Localize("100036"), Language::Localize("100037", {std::to_string(setting->freeEggMedalCost)}),
                          setting->freeEggMedalCost, CloseThen(take));
}

// ---- entrances ----

void MenuUI::DelayEnableButton(engine::GameObject* button) {
    // Locks the button now and unlocks it a second later through DelayEnable, so quick repeated
    // taps do not get through.
    if (!button) return;
    SetButtonInteractable(button, false);
    StartCoroutine(DelayEnable(engine::Ref<engine::GameObject>(button)));
}

// The Ref is taken by value so that it lives in the coroutine across the wait and reads as null if
// the button is destroyed meanwhile.
engine::Routine MenuUI::DelayEnable(engine::Ref<engine::GameObject> button) {
    co_await engine::WaitForSeconds{1.0f};
    SetButtonInteractable(button.get(), true);
}

// Tells whether an entrance has been opened before. The first click returns false and just unlocks
// it: the record is written, then the icon loses its gray and plays its click. The next click
// after that gets true and goes in.
bool MenuUI::EntranceOpened(const std::string& record, engine::Animator* entrance, bool disableAtOnce) {
    DataManager* data = DataManager::NewInstance();
    if (data->GetRecordDataCount(record) > 0) return true;
    const engine::Ref<MenuUI> self(this);
    const engine::Ref<engine::Animator> held(entrance);
    // With disableAtOnce the button is locked before the request is sent; otherwise it is locked
    // when the answer arrives, so it still takes clicks in between.
    if (disableAtOnce) DelayEnableButton(ButtonOf(entrance));
    data->TryRecordTaskData(record, 1, DataManager::RecordMergeType::OVERRIDE, [self, held, disableAtOnce] {
        engine::Animator* a = held.get();
        if (a) {
            a->SetBool("gray", false);
            a->SetTrigger("click");
        }
        if (MenuUI* menu = self.get(); menu && !disableAtOnce) menu->DelayEnableButton(ButtonOf(a));
    });
    return false;
}

void MenuUI::OnClickPrevViewButton() {
    // Going back from the battle view needs no unlocking, as the monster view is open from the
    // start. The bed does need its record.
    if (_view == 2) {
        SetView(1);
        return;
    }
    if (EntranceOpened("SleepBedOpened", sleepEntrance.animator.get(), false)) SetView(_view - 1);
}

void MenuUI::OnClickNextViewButton() {
    if (_view == 0) {
        SetView(1);
        return;
    }
    // From the last view the sum is one too high, and SetView clamps it so that nothing changes.
    if (EntranceOpened("SimulateBattleOpened", simulateEntrance.animator.get(), false)) SetView(_view + 1);
}

void MenuUI::OnClickMonsterCollectBtn() {
    PlaySound(10);
    if (!EntranceOpened("MonWikiOpened", monWikiAnimator.get(), false)) return;
    // The scene is loaded inside the transition, behind its overlay. The callback returns true
    // here, whereas the run's start returns false to leave the overlay up.
    TransitUI::Transit(TransitUI::Callback([] {
        engine::SceneManager::LoadScene(3);
        return true;
    }));
}

void MenuUI::OnClickAbilityCollectBtn() {
    PlaySound(10);
    // Passes true, unlike the other entrances, so its button is locked at once on the first click
    // and not when the record is confirmed.
    if (!EntranceOpened("AbsWikiOpened", absWikiAnimator.get(), true)) return;
    TransitUI::Transit(TransitUI::Callback([] {
        AbilityCollectUI::Show();
        return true;
    }));
}

void MenuUI::OnClickLabBtn() {
    PlaySound(10);
    if (!EntranceOpened("LabShopOpened", labShopAnimator.get(), false)) return;
    TransitUI::Transit(TransitUI::Callback([] {
        ShopUI::Show();
        return true;
    }));
}

// ---- shortcuts ----

void MenuUI::OnClickMonsterBlessButton() {
    PlaySound(10);
    // With nothing selected the click only makes its sound, since the screen needs an entry to
    // show.
    if (const MonsterData::MyMonster* entry = Selected()) MonsterBlessUI::Show(*entry);
}

void MenuUI::OnClickDailyTaskShortCut() {
    PlaySound(10);
    DailyTaskUI::Show();
}

void MenuUI::OnClickShopShortCut() {
    PlaySound(10);
    // The explicit function type chooses the form of Transit whose callback returns nothing, so
    // this path makes no decision about the overlay.
    TransitUI::Transit(std::function<void()>([] {
        ShopUI::ShowWithTab(7, "100517", "");
    }));
}

void MenuUI::OnClickDailyPurchaseShortCut() {
    PlaySound(10);
    BluePrintShortCutUI::Show(22);
}

void MenuUI::OnClickTurntableShortCut() {
    PlaySound(10);
    TurntableGameUI::Show();
}

void MenuUI::OnClickSevenDaySignInShortCut() {
    PlaySound(10);
    SevenDaySignInUI::Show();
}

void MenuUI::OnClickConfigBtn() {
    PlaySound(10);
    ConfigUI::Show();
}

void MenuUI::OnClickDebugBtn() {
    PlaySound(10);
    DebugUI::Show();
}

ENGINE_REGISTER_COMPONENT(MenuUI)

} // namespace game
