/*
 * Connects the filter buttons to the saved configuration, and the configuration to the carousel. A
 * click asks the store for a new colour or mode; the callback then runs Changed, which refills the
 * carousel through MonsterCarouselContents and redraws the panel. The player's choice is not
 * copied here but read through Config whenever it is needed; only the forced mode is kept in the
 * panel itself. Start attaches the click handlers once.
 */
#include "game/ui/menus/MonsterFilterPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/data/DataManager.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/MonsterCarouselContents.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {
namespace {

const ConfigData& Config() {
    // A static default, so that a reference can be returned even while there is no store.
    static const ConfigData none;
    const DataManager* store = DataManager::instance();
    return store ? store->data->config : none;
}

int32_t ColourCount() {
    const auto setting = GameSetting::instance();
    return setting ? static_cast<int32_t>(setting->monColors.size()) : 0;
}

Color ColourAt(int32_t index) {
    const auto setting = GameSetting::instance();
    // An index outside the palette shows white instead of reading past the vector.
    if (!setting || index < 0 || index >= static_cast<int32_t>(setting->monColors.size())) return engine::Color::white;
    return setting->monColors[static_cast<std::size_t>(index)];
}

} // namespace

// Null images are skipped, so a caller can update only a part, as SetOverrideFilterType does. A
// mode without a sprite leaves the old picture in place.
void MonsterFilterPanel::ShowIndicators(engine::Image* type, engine::Image* colourA, engine::Image* colourB,
                                        int32_t mode) const {
    const auto setting = GameSetting::instance();
    const auto& sprites = setting ? setting->specialIcons.filters : std::vector<SpriteRef>{};
    if (type && mode >= 0 && mode < static_cast<int32_t>(sprites.size()))
        type->SetSprite(sprites[static_cast<std::size_t>(mode)]);
    if (colourA) colourA->SetColor(ColourAt(Config().filterColorA));
    if (colourB) colourB->SetColor(ColourAt(Config().filterColorB));
}

void MonsterFilterPanel::SetOverrideFilterType(int32_t value) {
    if (value == _overrideFilterType) return;
    // Stored before the refill below, since GetData reads it. Forcing 2 shows mode 2 and disables
    // the type button; -1 goes back to the saved mode and enables it again.
    _overrideFilterType = value;
    const int32_t mode = MonsterCarouselContents::Mode(value, Config());
    ShowIndicators(filterType.get(), nullptr, nullptr, mode);
    if (engine::Button* b = filterTypeButton.get()) b->SetInteractable(value < 0);
    if (MonIconHorScrollView* list = monsters.get()) list->SetMonTypeIcon(MonsterCarouselContents::IconOf(mode));
    RefreshMonsters(true);
}

std::vector<MonsterData::MyMonster> MonsterFilterPanel::GetData() const {
    static const MonIconHorScrollView::RankingFunc none;
    const DataManager* store = DataManager::instance();
    const UserData empty;
    const MonIconHorScrollView* list = monsters.get();
    // The forced mode is passed on as it is, and the callee weighs it against the saved one.
    // Without a list the ranking is an empty function, which the sort key leaves out.
    return MonsterCarouselContents::GetData(store ? *store->data : empty, _overrideFilterType,
                                            list ? list->CustomFunc() : none, ColourCount());
}

void MonsterFilterPanel::RefreshMonsters(bool keepSelect) {
    if (MonIconHorScrollView* list = monsters.get()) list->SetMonsters(GetData(), keepSelect);
}

void MonsterFilterPanel::ShowFilter(bool sound) {
    if (engine::RectTransform* root = filter.UI.get()) root->gameObject()->SetActive(true);
    const ConfigData& config = Config();
    // The panel shows the saved mode here, even while a view forces another.
    ShowIndicators(filter.filterType.get(), filter.filterColorA.get(), filter.filterColorB.get(), config.filterType);
    const int32_t colours[] = {config.filterColorA, config.filterColorB};
    for (std::size_t i = 0; i < filter.filterColorBtn.size() && i < 2; ++i)
        if (engine::Image* button = filter.filterColorBtn[i].get()) button->SetColor(ColourAt(colours[i]));
    // The button of the current mode is disabled: of three buttons with mode 1 saved, 0 and 2 can
    // be pressed.
    for (std::size_t i = 0; i < filter.filterTypeBtn.size(); ++i)
        if (engine::Button* button = filter.filterTypeBtn[i].get())
            button->SetInteractable(static_cast<int32_t>(i) != config.filterType);
    if (sound) PlayUISound(10);
}

void MonsterFilterPanel::HideFilter() {
    if (engine::RectTransform* root = filter.UI.get()) root->gameObject()->SetActive(false);
    ShowIndicators(filterType.get(), filterColorA.get(), filterColorB.get(), Config().filterType);
    PlayUISound(11);
}

void MonsterFilterPanel::Changed() {
    RefreshMonsters(true);
    // Redrawn without the opening sound, since the click that led here has already played one.
    ShowFilter(false);
}

void MonsterFilterPanel::OnClickFilterColorA() {
    PlayUISound(10);
    // The next colour follows from the one saved at the time of the click; the carousel and the
    // panel are updated only once the callback runs.
    if (DataManager* store = DataManager::instance())
        store->SetFilterColorA(MonsterCarouselContents::NextFilterColor(Config().filterColorA, ColourCount()),
                               [this] { Changed(); });
}

void MonsterFilterPanel::OnClickFilterColorB() {
    PlayUISound(10);
    if (DataManager* store = DataManager::instance())
        store->SetFilterColorB(MonsterCarouselContents::NextFilterColor(Config().filterColorB, ColourCount()),
                               [this] { Changed(); });
}

void MonsterFilterPanel::OnClickFilterColorReset() {
    PlayUISound(10);
    if (DataManager* store = DataManager::instance()) store->ResetFilterColor([this] { Changed(); });
}

void MonsterFilterPanel::SetType(int32_t mode) {
    PlayUISound(10);
    DataManager* store = DataManager::instance();
    if (!store) return;
    store->SetFilterType(mode, [this, mode] {
        // The cells' mark depends on the mode, and Changed does not set it, so it is set here
        // before the refill.
        if (MonIconHorScrollView* list = monsters.get()) list->SetMonTypeIcon(MonsterCarouselContents::IconOf(mode));
        Changed();
    });
}

void MonsterFilterPanel::Start() {
    // A second run would add every listener again, and one click would then be handled twice.
    if (wired_) return;
    wired_ = true;
    if (engine::Button* b = filterTypeButton.get()) b->onClick.AddListener(this, &MonsterFilterPanel::OnClickFilterBtn);
    void (MonsterFilterPanel::*const types[])() = {&MonsterFilterPanel::OnClickFilterTypeA,
                                                   &MonsterFilterPanel::OnClickFilterTypeB,
                                                   &MonsterFilterPanel::OnClickFilterTypeC};
    // A button's position decides its mode: button 0 gets the handler for mode 0, and so on. Unset
    // buttons and those past the third are passed over.
    for (std::size_t i = 0; i < filter.filterTypeBtn.size() && i < 3; ++i)
        if (engine::Button* b = filter.filterTypeBtn[i].get()) b->onClick.AddListener(this, types[i]);
    // The colour buttons are images on objects that carry their buttons.
    void (MonsterFilterPanel::*const colours[])() = {&MonsterFilterPanel::OnClickFilterColorA,
                                                     &MonsterFilterPanel::OnClickFilterColorB};
    // The same pairing by position: the first image changes colour A, the second colour B. An
    // image whose object has no button gets no handler.
    for (std::size_t i = 0; i < filter.filterColorBtn.size() && i < 2; ++i)
        if (engine::Image* image = filter.filterColorBtn[i].get())
            if (auto* b = image->GetComponent<engine::Button>()) b->onClick.AddListener(this, colours[i]);
}

ENGINE_REGISTER_COMPONENT(MonsterFilterPanel)

} // namespace game
