/*
 * Fills one monster widget from game data. UpdateContent binds an owned monster when the icon
 * serves as a list cell, and ShowMonsterKind shows a species of the collection. Where
 * SetCollectStatus is used, it runs after the pictures are set, because it overwrites the icon's
 * colour and material. The species id that ShowMyMonster stores is what OnSelect and LateUpdate
 * read later. Widget references are checked before use, so a layout may leave some of them out.
 */
#include "game/ui/menus/MonIcon.h"

#include <algorithm>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/run/AudioManager.h"
#include "game/settings/GameSetting.h"
#include "game/settings/MonsterTemplate.h"
#include "game/ui/menus/MonIconHorScrollView.h"
#include "game/ui/menus/MonsterBlessUI.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {
namespace {

using Status = CollectData::Info::Status;
using HeartType = MonsterTypes::StartTypes::HeartType;

void Show(engine::Image* image, bool shown) {
    if (image) image->gameObject()->SetActive(shown);
}

void SetMaterial(engine::Image* image, const MaterialRef& material) {
    if (image) image->SetMaterial(material.shared());
}

void SetSprite(engine::Image* image, const SpriteRef& sprite) {
    if (image) image->SetSprite(sprite);
}

const GameSettingSharedTypes::SpecialIcons* Icons(const std::shared_ptr<GameSetting>& setting) {
    return setting ? &setting->specialIcons : nullptr;
}

// The model's description of a species (variations, icon offset), read from
// its template without building it; none for an id outside the map.
const engine::JsonValue* SpeciesModel(int32_t id) {
    const auto setting = GameSetting::instance();
    const auto species = setting ? setting->GetMonsterTemplate(id) : nullptr;
    return species ? SpeciesComponent(*species) : nullptr;
}

// A missing or non-numeric key reads as 0, so a partly filled object still gives a usable value.
float Number(const engine::JsonValue& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<float>() : 0.0f;
}

} // namespace

// The root is moved first and the picture is then put at the icon's world position. In the other
// order, a move of the root could drag the picture away from the icon.
void MonIcon::SetVarOffset(engine::Vector2 value) {
    _varOffset = value;
    if (engine::Image* root = varRoot.get()) root->rectTransform()->SetAnchoredPosition(value);
    if (engine::Image* picture = var.get(); picture && icon)
        picture->transform()->SetPosition(icon->transform()->position());
}

void MonIcon::SetOwner(ReuseScroller::ControllerBase* value) {
    BaseCell::SetOwner(value);
    // Null when the owner is not the carousel. The cell then shows no type mark, and Start adds no
    // tap listener.
    view = dynamic_cast<MonIconHorScrollView*>(value);
}

std::shared_ptr<engine::Sprite> MonIcon::HeartSprite(HeartType heart, int32_t loyalty) {
    return MonsterBlessUI::SpriteForMonster(heart, loyalty);
}

// Variations count from 1, with 0 and below meaning the base look: variation 3 reads array entry
// 2, and a variation equal to the array size is the last valid one. On false, tint is left
// untouched.
bool MonIcon::VariationTint(int32_t speciesId, int32_t variation, engine::Color& tint) {
    if (variation <= 0) return false;
    const engine::JsonValue* model = SpeciesModel(speciesId);
    if (!model) return false;
    const auto variations = model->find("variations");
    if (variations == model->end() || !variations->is_array() ||
        static_cast<std::size_t>(variation) > variations->size())
        return false;
    const engine::JsonValue& entry = (*variations)[static_cast<std::size_t>(variation - 1)];
    const auto appearance = entry.is_object() ? entry.find("appearance") : entry.end();
    if (!entry.is_object() || appearance == entry.end() || !appearance->is_object()) return false;
    tint = engine::Color(Number(*appearance, "h"), Number(*appearance, "s"), Number(*appearance, "v"), 1.0f);
    return true;
}

// An unknown species or a missing offset object gives a zero offset, so LateUpdate can apply the
// result without a check.
engine::Vector2 MonIcon::VariationIconOffset(int32_t speciesId) {
    const engine::JsonValue* model = SpeciesModel(speciesId);
    if (!model) return {};
    const auto offset = model->find("variationIconOffset");
    if (offset == model->end() || !offset->is_object()) return {};
    return {Number(*offset, "x"), Number(*offset, "y")};
}

void MonIcon::ShowMyMonster(const MonsterData::MyMonster& item, TypeIcon typeIcon) {
    // Held for the whole method, because icons points into this object.
    const auto setting = GameSetting::instance();
    const auto* icons = Icons(setting);
    const MonsterData::Monster& m = item.monster;
    // A negative id stands for the same species greyed as unknown; an id
    // past the map has no species and shows the random picture.
    const int32_t id = SpeciesOf(m.id);
    const MonsterFacts* species = id != 0 ? MonsterBook::Of(id) : nullptr;
    // Stays 0 when the book has no such species, which also stops the roar in OnSelect and the
    // offset work in LateUpdate.
    monster = species ? id : 0;
    const bool wanted = species && typeIcon != TypeIcon::None;
    const SpriteRef picture = species ? species->icon : icons ? icons->randomMonIcon : SpriteRef{};
    SetSprite(icon.get(), picture);
    SetSprite(iconMask.get(), picture);
    Show(type.get(), wanted);
    engine::Color tint;
    if (engine::Image* shown = icon.get()) {
        // The tint and its material are set as a pair. The other branch resets both, since a
        // reused cell may still carry the tint of the monster it showed before.
        if (species && VariationTint(id, m.variation, tint)) {
            if (setting) shown->SetMaterial(setting->specialMaterials.hsv.shared());
            shown->SetColor(tint);
        } else {
            shown->SetMaterial(nullptr);
            shown->SetColor(engine::Color::white);
        }
    }
    if (engine::Image* mark2 = type.get(); mark2 && wanted) {
        if (typeIcon == TypeIcon::Heart) {
            mark2->SetSprite(HeartSprite(DataManager::GetMonsterHeartType(id, m.intimacy, m.loyalty), m.loyalty));
            mark2->transform()->SetLocalScale({0.6f, 0.6f, 0.6f});
        } else if (icons && !icons->monCategoryIcons.empty()) {
            const auto last = static_cast<int32_t>(icons->monCategoryIcons.size()) - 1;
            // A loyalty above 0 takes entry 0. Otherwise the type's number is shifted by one and
            // capped at the last entry: with 8 icons, type 2 gives entry 3, and with 3 icons it
            // gives entry 2.
            const int32_t at = m.loyalty > 0 ? 0 : std::min(static_cast<int32_t>(species->type) + 1, last);
            mark2->SetSprite(icons->monCategoryIcons[static_cast<std::size_t>(at)]);
            mark2->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
        }
        // Comes after the sprite is chosen, because the native size is taken from the current
        // sprite.
        mark2->SetNativeSize();
    }
    if (engine::Image* shown = icon.get()) {
        const float scale = species ? 0.4f : 0.2f;
        shown->transform()->SetLocalScale({scale, scale, scale});
    }
    // Without a species, entry 0 is used whatever the monster's own colour index. An index outside
    // the list gives white.
    const auto colour = [&](int32_t index) {
        const auto& colours = setting ? setting->monColors : std::vector<Color>{};
        const int32_t at = species ? index : 0;
        return at >= 0 && at < static_cast<int32_t>(colours.size()) ? colours[static_cast<std::size_t>(at)]
                                                                       : engine::Color::white;
    };
    if (engine::Image* a = colorA.get()) a->SetColor(colour(m.colorA));
    if (engine::Image* b = colorB.get()) b->SetColor(colour(m.colorB));
    for (engine::Image* hidden : {mark.get(), markCreationRealm.get(), markWeapon.get(), markDisease.get(), blessIcon.get()})
        Show(hidden, false);
    if (engine::Text* t = label.get()) {
        t->SetText(item.label);
        t->SetColor(engine::Color::white);
        t->gameObject()->SetActive(!item.label.empty());
    }
}

void MonIcon::ShowMonsterKind(const MonsterStart& start, Status status, int32_t blessTimes, bool fresh,
                              const std::set<int32_t>& marks, float variantPercent, int32_t simulateLevel,
                              std::function<void()> onClick) {
    (void)variantPercent;  // the variation bar is not shown in the collection
    for (engine::Image* picture : {icon.get(), iconMask.get(), var.get()})
        if (picture) picture->SetSprite(start.icon);
    Show(imgnew.get(), fresh);
    engine::Image* const marksByNumber[] = {mark.get(), markCreationRealm.get(), markWeapon.get(), markDisease.get(),
                                            markSimulateBattle.get()};
    // The set holds numbers from 0 to 4 that match the order of the array above. Number 4 also
    // decides whether the level text is written below.
    for (int32_t n = 0; n < 5; ++n) Show(marksByNumber[n], marks.contains(n));
    Show(blessIcon.get(), blessTimes > 0);
    if (engine::Text* t = blessCount.get()) t->SetText(std::to_string(blessTimes));
    if (engine::Text* t = simulateLev.get(); t && marks.contains(4)) t->SetText(std::to_string(simulateLevel));
    SetVariantPercent(0.0f);
    // Must follow the imgnew line above: for an unknown species it hides that picture again, even
    // when fresh is true.
    SetCollectStatus(status, false);
    SetClickCallback(std::move(onClick));
}

void MonIcon::SetCollectStatus(Status status, bool withAttention) {
    const auto setting = GameSetting::instance();
    // Stands in when there are no settings, so the reference below has an object to bind to. It
    // must outlive that reference.
    const GameSettingSharedTypes::SpecialMaterials none;
    const auto& materials = setting ? setting->specialMaterials : none;
    // Unlocked means any status other than these three, so a status added to the enum later would
    // count as unlocked.
    const bool unlocked = status != Status::Unknown && status != Status::Discover && status != Status::Captured;
    // Not unlocked: grey colours, and the picture black (unknown) or grey.
    const MaterialRef colours = unlocked ? MaterialRef{} : materials.gray;
    SetMaterial(colorA.get(), colours);
    SetMaterial(colorB.get(), colours);
    if (engine::Image* picture = icon.get()) {
        const bool black = status == Status::Unknown;
        picture->SetColor(black ? engine::Color::black : engine::Color::white);
        picture->SetMaterial(unlocked ? nullptr : (black ? materials.black : materials.gray).shared());
    }
    Show(unknown.get(), status == Status::Unknown);
    Show(attention.get(), unlocked && withAttention);
    Show(imgkey.get(), status == Status::Discover || status == Status::Captured);
    if (status == Status::Unknown) Show(imgnew.get(), false);
}

// A percentage from 0 to 100, turned into a fill from 0 to 1: 25 fills 0.25. At 0 or below the
// picture is hidden and the old fill is left as it was.
void MonIcon::SetVariantPercent(float percent) {
    const bool shown = percent > 0.0f;
    if (shown)
        if (engine::Image* bar = varRoot.get()) bar->SetFillAmount(percent / 100.0f);
    Show(var.get(), shown);
    if (engine::Animator* a = animator.get(); a && a->isInitialized()) a->SetBool("visible", shown);
}

void MonIcon::SetPressable(bool value) {
    if (engine::Button* b = button.get()) b->SetInteractable(value);
}

void MonIcon::SetClickCallback(std::function<void()> onClick) {
    onClick_ = std::move(onClick);
    engine::Button* b = button.get();
    if (!b) return;
    // The button is disabled and its listeners stay attached. The one added below tests onClick_
    // when clicked, so it does nothing while the callback is empty.
    if (!onClick_) {
        b->SetInteractable(false);
        return;
    }
    b->SetInteractable(selectable);
    // Also drops the OnSelect listener that Start may have added, which is why listening_ is
    // cleared with it.
    b->onClick.RemoveAllListeners();
    listening_ = false;
    b->onClick.AddListener([this] {
        if (onClick_) onClick_();
    });
}

void MonIcon::UpdateContent(const MonsterData::MyMonster& item) {
    // Stored before the ranking call below, which receives this copy.
    data = item;
    ShowMyMonster(item, view ? view->monTypeIcon() : TypeIcon::None);
    if (item.monster.id < 0) {
        // Runs after ShowMyMonster so that black replaces the tint or white set there. The other
        // branch undoes what an unknown monster may have left on a reused cell.
        SetCollectStatus(Status::Unknown, false);
    } else {
        SetMaterial(colorA.get(), {});
        SetMaterial(colorB.get(), {});
        Show(unknown.get(), false);
        Show(attention.get(), false);
        Show(imgkey.get(), false);
    }
    // A cell is blocked when the carousel has a ranking function and it returns a negative number.
    // With no carousel or no function it stays selectable.
    selectable = !(view && view->CustomFunc() && view->CustomFunc()({this, data}) < 0);
    SetPressable(selectable);
}

// The sounds play even when the tapped cell is already selected, since Select then returns without
// a change. Its arguments ask for a glide, not a jump, and keep scroll events from changing the
// selection on the way.
void MonIcon::OnSelect() {
    PlayUISound(10);
    if (const MonsterFacts* species = MonsterBook::Of(monster); species && species->roar)
        if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(species->roar.shared());
    if (view) view->Select(dataIndex, false, false, true, false);
}

void MonIcon::Awake() {
    BaseCell::Awake();
    // The authored state holds until UpdateContent or SetClickCallback decides again.
    SetPressable(interactable);
}

// SetOwner must have run before this for a carousel cell to react to taps. The flag keeps OnSelect
// from being added twice.
void MonIcon::Start() {
    if (engine::Button* b = button.get(); b && view && !listening_) {
        listening_ = true;
        b->onClick.AddListener(this, &MonIcon::OnSelect);
    }
}

void MonIcon::OnEnable() {
    // SetVariantPercent skips an animator that is not initialized yet, so the flag is set again
    // here from whether the picture is active.
    if (engine::Animator* a = animator.get(); a && a->isInitialized())
        a->SetBool("visible", var && var->gameObject()->activeSelf());
}

void MonIcon::LateUpdate() {
    if (monster == 0) return;
    // The offset is read from the template once per species shown.
    if (offsetOf_ != monster) {
        offsetOf_ = monster;
        speciesOffset_ = VariationIconOffset(monster);
    }
    // Applied on each frame, not just on a change, so the variation picture keeps to the icon's
    // position as the icon moves.
    SetVarOffset(speciesOffset_);
}

ENGINE_REGISTER_COMPONENT(MonIcon)

} // namespace game
