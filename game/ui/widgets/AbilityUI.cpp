/*
 * Fills and opens the one popup that explains an ability. Show finds or builds the instance, wires
 * its close button once, activates it and passes on to Refresh. Refresh writes the icon, texts,
 * bonus marks and pool marks, then splits the keywords gathered while the description was built
 * into two columns. FillCells writes a column into its fixed cells, and Fit afterwards sizes the
 * scroll view around them, up to the height measured in Awake.
 */
#include "game/ui/widgets/AbilityUI.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "game/run/Language.h"
#include "game/settings/GameSetting.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {

namespace {

template <class T>
void SetShown(const engine::Ref<T>& part, bool shown) {
    if (T* p = part.get()) p->gameObject()->SetActive(shown);
}

// Gives null for a value outside the four cases; Refresh then sets no sprite.
std::shared_ptr<engine::Sprite> BonusIcon(const GameSetting& setting, Settings::AbilitySetting::Bonus bonus) {
    switch (bonus) {
    case Settings::AbilitySetting::Bonus::Health: return setting.specialIcons.healthIcon.shared();
    case Settings::AbilitySetting::Bonus::Damage: return setting.specialIcons.damageIcon.shared();
    case Settings::AbilitySetting::Bonus::Bullet: return setting.specialIcons.bulletIcon.shared();
    case Settings::AbilitySetting::Bonus::Shield: return setting.specialIcons.shieldIcon.shared();
    }
    return nullptr;
}

// Pools are bit flags, so one ability can light several pool marks at once.
bool HasPool(Settings::AbilitySetting::DropPool pool, Settings::AbilitySetting::DropPool flag) {
    return (static_cast<int32_t>(pool) & static_cast<int32_t>(flag)) != 0;
}

// A missing scroll view, parent or rectangle gives 0, which Fit turns into a view of no height.
float ParentHeight(const engine::ScrollRect* scroll) {
    if (!scroll) return 0.0f;
    const engine::Transform* parent = scroll->transform()->parent();
    const auto* rect = parent ? dynamic_cast<const engine::RectTransform*>(parent) : nullptr;
    return rect ? rect->rect().height : 0.0f;
}

} // namespace

void AbilityUI::Awake() {
    SingletonComponent<AbilityUI>::Awake();
    // The limit comes from the parent because Fit overwrites the view's own height; measuring the
    // view itself would let one short list lower the limit for later ones.
    leftMaxHeight = ParentHeight(leftScroll.get());
    rightMaxHeight = ParentHeight(rightScroll.get());
}

// A null ability returns before a popup is made or an open one is changed.
void AbilityUI::Show(const Settings::AbilitySetting* ability, int32_t quality, PlayerController* player) {
    if (!ability) return;
    AbilityUI* popup = instance();
    // The template is tried when no instance is live; the lambda pairs two part names with whether
    // each part is set. NewInstance is the fallback when that yields nothing.
    if (!popup)
        popup = MakeScreen<AbilityUI>(&GameSetting::UISetting::abilityUI, "abilityUI", "AbilityUI", [](const AbilityUI& a) {
            return std::vector<std::pair<const char*, bool>>{{"abDes", a.abDes.get() != nullptr},
                                                             {"abName", a.abName.get() != nullptr}};
        });
    if (!popup) popup = NewInstance();
    // The instance is reused, so without this flag each opening would add another listener and one
    // click would run Hide several times.
    if (!popup->wired_) {
        popup->wired_ = true;
        if (engine::GameObject* close = popup->closeButton.get())
            if (engine::Button* b = close->GetComponentInChildren<engine::Button>(true))
                b->onClick.AddListener([popup] { popup->Hide(); });
    }
    popup->shown_ = true;
    // An object named "Singleton" is not switched here or in Hide; for it shown_ alone records
    // whether the popup is open.
    if (popup->gameObject()->name != "Singleton") popup->gameObject()->SetActive(true);
    // Quality is raised to at least 0 because Refresh uses it as an index: -1 becomes 0. No
    // Ability object is passed on this path.
    popup->Refresh(*ability, std::max(quality, 0), player, nullptr);
}

void AbilityUI::Hide() {
    shown_ = false;
    if (gameObject()->name != "Singleton") gameObject()->SetActive(false);
    PlayUISound(11);
}

// Quality must be 0 or more, since only its upper bound is tested below.
void AbilityUI::Refresh(const Settings::AbilitySetting& ability, int32_t quality, PlayerController* player,
                        Ability* data) {
    Ability::Keywords keywords;
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    if (engine::Image* icon = abIcon.get()) icon->SetSprite(ability.icon.shared());
    // A quality past the end of the table leaves the colour as it was: with 5 entries, 4 is the
    // last that sets one.
    if (engine::Image* q = abQua.get(); q && setting && quality < static_cast<int32_t>(setting->monQuaSetting.size()))
        q->SetColor(setting->monQuaSetting[static_cast<size_t>(quality)].color);
    if (engine::Text* name = abName.get()) name->SetText(Language::Localize(ability.name));
    const auto q = static_cast<MonsterControllerTypes::AbilityQuality>(quality);
    // Building the text also fills keywords, so this has to run before the columns are sorted out
    // below, even when there is no label to show the text.
    const std::string description = Ability::MakeAbilityDescriptionWithKeywords(&ability, q, player, data, &keywords);
    if (engine::Text* des = abDes.get()) {
        des->SetText(description);
        // Text may shrink by two sizes at most and not below 1: size 24 gives 22, size 2 gives 1.
        des->SetResizeTextMinSize(std::max(des->fontSize() - 2, 1));
    }
    // With one bonus, mark 0 is shown and mark 1 hidden. The early return for a hidden mark also
    // keeps Bonuses[i] from being read past its end.
    const auto bonus = [&](size_t i, const engine::Ref<engine::Image>& type) {
        const bool shown = ability.Bonuses.size() > i;
        SetShown(type, shown);
        if (!shown || !setting) return;
        if (auto sprite = BonusIcon(*setting, ability.Bonuses[i]))
            if (engine::Image* image = type.get()) image->SetSprite(sprite);
    };
    bonus(0, bonus1Type);
    bonus(1, bonus2Type);
    using Pool = Settings::AbilitySetting::DropPool;
    SetShown(poolGrow, HasPool(ability.pool, Pool::Grow));
    SetShown(poolShop, HasPool(ability.pool, Pool::Shop));
    SetShown(poolDark, HasPool(ability.pool, Pool::Dark));
    // The columns point into the local keywords list, which must not change until both FillCells
    // calls are done.
    std::vector<const Ability::Keywords::Keyword*> left, right;
    for (const auto& keyword : keywords.keywords) (keyword.type == 0 ? left : right).push_back(&keyword);
    FillCells(leftCells, left);
    FillCells(rightCells, right);
    // Fitting comes after filling, because the measured height depends on which cells are active
    // and what they say.
    Fit(leftScroll.get(), leftMaxHeight);
    Fit(rightScroll.get(), rightMaxHeight);
}

// The number of cells is fixed: with 3 cells, one keyword hides two of them, and five keywords
// show only the first three.
void AbilityUI::FillCells(std::vector<Cell>& cells, const std::vector<const Ability::Keywords::Keyword*>& keywords) {
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    for (size_t i = 0; i < cells.size(); ++i) {
        Cell& cell = cells[i];
        const bool shown = i < keywords.size();
        if (engine::GameObject* go = cell.go.get()) go->SetActive(shown);
        if (!shown) continue;
        const Ability::Keywords::Keyword& keyword = *keywords[i];
        // The conditional produces a temporary vector, which the reference keeps alive until the
        // end of this pass; the type pointer taken from it must not be kept longer.
        const auto& types = setting ? setting->abDesSetting.keywordTypes
                                    : std::vector<GameSettingActorTypes::AbDesSetting::KeywordType>{};
        // Type doubles as an index into the table: with 2 entries, type 2 gives null. The cell
        // then still gets its name and description, but an empty kind and no new colour or image.
        const auto* type = keyword.type >= 0 && keyword.type < static_cast<int32_t>(types.size())
                               ? &types[static_cast<size_t>(keyword.type)]
                               : nullptr;
        if (engine::Text* name = cell.name.get()) {
            name->SetText(keyword.name);
            if (type) name->SetColor(type->color);
        }
        if (engine::Text* kind = cell.type.get()) kind->SetText(type ? Language::Localize(type->type) : std::string());
        if (engine::Image* image = cell.titleImg.get(); image && type) image->SetSprite(type->image.shared());
        if (engine::Text* des = cell.description.get()) des->SetText(keyword.description);
    }
}

// Short lists shrink the view; long ones scroll within its greatest height.
void AbilityUI::Fit(engine::ScrollRect* scroll, float maxHeight) {
    if (!scroll) return;
    engine::RectTransform* content = scroll->content();
    if (!content) return;
    // Rebuilt at once so that the height read next reflects the cells just filled.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    const float preferred = engine::LayoutUtility::GetPreferredHeight(content);
    content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, preferred);
    // The content keeps its full height while the view is capped: with a limit of 300, a list of
    // 180 gives a view of 180, and one of 500 gives 300 and scrolls. The inner max keeps the upper
    // bound from falling below the lower one, which std::clamp does not allow.
    if (auto* view = dynamic_cast<engine::RectTransform*>(scroll->transform()))
        view->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                        std::clamp(preferred, 0.0f, std::max(maxHeight, 0.0f)));
}

ENGINE_REGISTER_COMPONENT(AbilityUI)

} // namespace game
