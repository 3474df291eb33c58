/*
 * Fills the hub's monster panel for the selected entry and runs the actions offered there: skins,
 * colours, hearts, release and ability details. OnSelectMonster is the centre; it replaces the
 * model, rewrites every widget group and caches the discoverable abilities that the discovery
 * panel later reads. The actions look up the selection's position in the owned list, ask through a
 * dialog where there is a price or a loss, and then hand the store an operation with a callback.
 * These callbacks hold a Ref to the menu and test it, since the menu may be gone when they run,
 * and they end by renewing the carousel or refreshing the view.
 */
#include <algorithm>
#include <cstdlib>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Localization.h"
#include "engine/io/Template.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/data/MonsterBook.h"
#include "game/run/AudioManager.h"
#include "game/run/Language.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/MenuUI.h"
#include "game/ui/menus/MonIcon.h"
#include "game/ui/menus/MonsterBlessUI.h"
#include "game/ui/menus/RewardUI.h"
#include "game/ui/widgets/AbilityUI.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/QuesUI.h"

namespace game {

namespace {
using HeartType = MonsterTypes::StartTypes::HeartType;
using LabFilterType = ConfigDataTypes::LabFilterType;

engine::Color SkinColour(int32_t v) { return engine::Color{static_cast<float>(v - 1) * 0.1f, 0.0f, 0.0f, 1.0f}; }
// |loyalty| without overflowing at the lowest value.
int32_t Magnitude(int32_t loyalty) { return DataManager::LoyaltyMagnitude(loyalty); }

// A maximum of 0 reads as 1, so the bars stay finite.
void FillAtt(MenuUI::MonInfo::MonAtt& att, int32_t base, int32_t own, int32_t grow, int32_t max) {
    const float m = max > 0 ? static_cast<float>(max) : 1.0f;
    // With base 40, own 10 and max 200 the first bar stands at 0.2 and the second at 0.25, while
    // the value reads 50.
    if (engine::Slider* s = att.percent.get()) s->SetValue(static_cast<float>(base) / m);
    if (engine::Slider* s = att.percentadd.get()) s->SetValue(static_cast<float>(base + own) / m);
    if (engine::Text* t = att.value.get()) t->SetText(std::to_string(base + own));
    if (engine::Text* t = att.grow.get()) t->SetText(std::to_string(grow));
}
} // namespace

// Releasing position 3 with the leader at 3 and the member at 5 gives -1 and 4: the leader is gone
// and the member has moved down by one. An index of -1 stays as it is, because released is not
// negative here. This has to run once per release, since a second run would shift the indexes
// again.
void MenuUI::FollowRelease(int32_t released, int32_t& leader, int32_t& member) {
    for (int32_t* index : {&leader, &member}) {
        if (*index == released) *index = -1;
        else if (*index > released) --*index;
    }
}

void MenuUI::DestroyModel() {
    engine::Transform* parent = monInfo.model.get();
    // The reference is dropped before the parent is checked, so monster never keeps naming an old
    // model, even when there is no parent node.
    monster = engine::Ref<Monster>();
    if (!parent) return;
    // Counts down, so the remaining indexes stay valid even if destroying a child removes it from
    // the parent at once.
    for (int i = parent->childCount() - 1; i >= 0; --i) engine::Destroy(parent->GetChild(i)->gameObject());
}

// Redraws the whole panel for one entry; null or an id of 0 or less means the random cell. The old
// model goes first in either case, so a failed lookup leaves the unknown effect and not the
// previous monster.
void MenuUI::OnSelectMonster(const MonsterData::MyMonster* entry) {
    const auto setting = GameSetting::instance();
    const MonsterFacts* species = entry ? MonsterBook::Of(entry->monster.id) : nullptr;
    const auto model = entry && setting ? setting->GetMonsterTemplate(entry->monster.id) : nullptr;
    DestroyModel();
    // Stops a heart animation that belongs to the previous selection. It runs ahead of the branch
    // below so that the random cell gets it too.
    if (engine::Animator* a = animator.get()) a->SetTrigger("heart.interrupt");
    if (!entry || entry->monster.id <= 0 || !species || !model || !setting) {
        // The random cell, or an entry whose species the settings do not hold.
        if (entry && entry->monster.id > 0)
            engine::Log::Warning("the hub has no species " + std::to_string(entry->monster.id) + " to show");
        // The effect is placed under the model's parent, so the next DestroyModel removes it like
        // any model.
        if (setting && monInfo.model)
            engine::Instantiate(setting->specialEffects.mainUnknownEffect, monInfo.model.get(), true);
        if (engine::Image* h = heart.get()) h->gameObject()->SetActive(false);
        for (auto* o : {&abDiscoverButton, &buyHeartButton, &releaseButton, &dailyReleaseButton, &leftPanel,
                        &rightPanel, &colorButtonA, &colorButtonB, &bless.blessButton, &progressOn})
            SetShown(*o, false);
        SetShown(progressOff, true);
        return;
    }
    DataManager* data = DataManager::NewInstance();
    const MonsterData::Monster& mine = entry->monster;
    // The position comes from the carousel and the values from entry, so the carousel has to have
    // moved its selection to entry before this method runs. Otherwise the bed and heart checks
    // would concern another monster.
    const int32_t idx = GetSelectedIndex();

    // The model on its turntable.
    if (engine::Transform* parent = monInfo.model.get())
        if (engine::GameObject* made = engine::Instantiate(*model, parent, false)) {
            // The model is here to be looked at, so its collider is switched off and takes no part
            // in physics.
            if (auto* collider = made->GetComponent<engine::Collider>()) collider->SetEnabled(false);
            // Clears the offsets stored in the template, so the parent alone decides where the
            // model stands and how it is turned.
            made->transform()->SetLocalPosition({0, 0, 0});
            made->transform()->SetLocalScale({1, 1, 1});
            made->transform()->SetLocalRotation(engine::Quaternion::identity);
            if (Monster* shown = made->GetComponent<Monster>()) {
                // Stored variations count from 1 with 0 for none, while the model counts from 0:
                // stored 3 becomes 2, and stored 0 becomes -1.
                shown->SetVariation(mine.variation - 1);
                monster = engine::Ref<Monster>(shown);
            }
        }

    const int32_t max = setting->attSetting.maxAtt;
    // The growth is summed here because FillAtt only prints it, whereas base and own points are
    // passed apart for the two bars.
    FillAtt(monInfo.health, species->health, mine.health, species->chealth + mine.chealth, max);
    FillAtt(monInfo.attack, species->attack, mine.attack, species->cattack + mine.cattack, max);
    FillAtt(monInfo.speed, species->speed, mine.speed, species->cspeed + mine.cspeed, max);
    FillAtt(monInfo.trade, species->trade, mine.trade, species->ctrade + mine.ctrade, max);

    if (engine::Text* name = monInfo.name.get()) {
        name->SetText(Language::Localize(species->name));
        // White is set explicitly because the same text is reused: without it, an ordinary monster
        // chosen after one with a variation would keep the special colour.
        name->SetColor(mine.variation >= 1 ? setting->eggSetting.variationNameColor : engine::Color::white);
    }
    if (engine::Image* a = monInfo.colorA.get()) a->SetColor(ColourAt(setting->monColors, mine.colorA));
    if (engine::Image* b = monInfo.colorB.get()) b->SetColor(ColourAt(setting->monColors, mine.colorB));

    const Settings::AbilitySetting* ability = species->ability.get();
    // A species without an ability switches the icon off and empties both texts, so nothing of the
    // last monster's ability remains readable. The branch with an ability switches the icon on
    // again.
    if (engine::Image* icon = monInfo.abIcon.get(); icon && !ability) icon->SetEnabled(false);
    if (!ability) {
        SetText(monInfo.abName, {});
        SetText(monInfo.abDes, {});
    }
    if (ability) {
        if (engine::Image* icon = monInfo.abIcon.get()) {
            icon->SetSprite(ability->icon);
            icon->SetEnabled(true);
        }
        if (engine::Image* q = monInfo.abQua.get(); q && !setting->monQuaSetting.empty())
            q->SetColor(setting->monQuaSetting.front().color);
        SetText(monInfo.abName, Language::Localize(ability->name));
        if (engine::Text* des = monInfo.abDes.get()) {
            des->SetText(Ability::MakeAbilityDescription(ability, MonsterControllerTypes::AbilityQuality::Bad, nullptr,
                                                         nullptr));
            const bool english = engine::Localization::Instance().CurrentLanguage() == "en";
            // Outside English the text may shrink by two at most, so size 20 goes down to 18.
            // English may shrink to 1.
            des->SetResizeTextMinSize(english ? 1 : des->fontSize() - 2);
        }
    }

    // The category: a Perfect heart's own, else the species kind's.
    const int32_t c = mine.loyalty >= 1 ? 0 : static_cast<int32_t>(species->type) + 1;
    const auto& categories = setting->specialIcons.monCategoryIcons;
    // The settings may list fewer icons than there are categories, so the position is checked
    // before it is used.
    if (engine::Image* type = monInfo.type.get(); type && c < static_cast<int32_t>(categories.size())) {
        type->SetSprite(categories[static_cast<std::size_t>(c)]);
        type->SetNativeSize();
    }
    const std::string* typeHints[] = {&type0ExpandText, &type1ExpandText, &type2ExpandText, &type3ExpandText,
                                      &type4ExpandText};
    // Clamping keeps the array access in range for any category: 6, for example, uses the last
    // hint.
    const std::string typeHint = Language::Localize(*typeHints[std::clamp(c, 0, 4)]);
    SetText(typeExpandText, typeHint);
    if (ExpandGeneral* hint = typeExpand.get()) hint->text = typeHint;
    if (engine::Image* rarity = monInfo.rarity.get()) {
        engine::Transform* t = rarity->transform();
        // The badge is a child instantiated anew on each selection. Without this loop the badges
        // of earlier monsters would pile up under the same node.
        for (int i = t->childCount() - 1; i >= 0; --i) engine::Destroy(t->GetChild(i)->gameObject());
        const auto& badges = setting->specialIcons.monQuaIcons;
        const auto r = static_cast<std::size_t>(species->rarity);
        if (r < badges.size()) engine::Instantiate(badges[r], t, false);
    }

    // The heart.
    const HeartType kind = DataManager::GetMonsterHeartType(mine.id, mine.intimacy, mine.loyalty);
    if (engine::Image* h = heart.get()) {
        h->gameObject()->SetActive(true);
        h->SetSprite(MonsterBlessUI::SpriteForMonster(kind, mine.loyalty));
    }
    // The check for a position of 0 or more keeps an entry that is not in the list from matching a
    // stored sleep position of -1.
    const bool inBed = idx >= 0 && data->data->monster.sleep == idx;
    SetShown(heartSleep, inBed);
    SetShown(heartOutline, inBed);
    if (engine::Text* t = heartIntimacy.get()) {
        // The number is hidden at zero instead of showing a bare 0.
        t->gameObject()->SetActive(mine.intimacy > 0);
        t->SetText(std::to_string(mine.intimacy));
    }
    const int32_t m = DataManager::MaxRecoverTimes(mine.id);
    const std::string mText = std::to_string(m), lText = std::to_string(Magnitude(mine.loyalty));
    std::string hint;
    // The arguments follow the placeholders of each text: a broken heart names only the maximum,
    // while the three middle kinds name the present magnitude and then the maximum.
    switch (kind) {
        case HeartType::Broken: hint = Language::Localize(brokenHeartExpandText, {mText}); break;
        case HeartType::Weak: hint = Language::Localize(breakingHeartExpandText, {lText, mText}); break;
        case HeartType::Strong: hint = Language::Localize(loyaltyHeartExpandText, {lText, mText}); break;
        case HeartType::Respect: hint = Language::Localize(firmHeartExpandText, {lText, mText}); break;
        default: hint = Language::Localize(perfectHeartExpandText); break;
    }
    SetText(heartExpandText, hint);
    if (ExpandGeneral* expand = heartExpand.get()) expand->text = hint;

    const bool canRecover = idx >= 0 && data->MonsterCanRecoverHeart(idx);
    const bool canBuy = idx >= 0 && data->MonsterCanBuyPerfectHeart(idx);
    // One button stands for both offers. OnClickBuyHeart asks the store the same two questions in
    // the same order, so the price shown here and the dialog agree.
    SetShown(buyHeartButton, canRecover || canBuy);
    std::shared_ptr<engine::Sprite> unit;
    int32_t price = 0;
    if (canBuy) {
        // Genes are the first choice of currency and medals the fallback for a species with no
        // gene price: a gene price of 0 and a medal price of 5 shows 5 medals.
        price = species->genePrice >= 1 ? species->genePrice : species->medalPrice;
        unit = species->genePrice >= 1 ? setting->specialIcons.gene.shared() : setting->specialIcons.medal.shared();
    } else if (canRecover) {
        // The price covers the missing steps up to the maximum: a cost of 3, a maximum of 5 and a
        // loyalty of -2 give 3 * (5 - 2) = 9. OnClickBuyHeart repeats the formula, so a change
        // here belongs there as well.
        price = species->recoverLoyaltyCost * (m - Magnitude(mine.loyalty));
        if (const auto* element = DataManager::ResourceSettingOfType(LabFilterType::AI)) unit = element->icon.shared();
    }
    if (canBuy || canRecover) {
        SetText(heartPriceText, std::to_string(price));
        if (engine::Image* u = heartPriceUnitImage.get()) {
            u->SetSprite(unit);
            u->SetNativeSize();
        }
    }

    // Runs after the species' ability is known, because the search takes it as an argument. The
    // result is kept so that the panel lists exactly what made the button appear.
    abDiscoverInfoCache = data->SearchUndiscoveredAbilitiesCanDiscover(ability);
    SetShown(abDiscoverButton, !abDiscoverInfoCache.empty());
    SetText(bless.blessCountText, std::to_string(data->GetMonsterBlessCount(mine.id)));
    // A negative result means that no daily gene applies to this rarity. The number is tested by
    // sign, so 0 counts as available.
    const int32_t r = DataManager::IsDailyGeneAvailable(static_cast<int32_t>(species->rarity));
    SetShown(releaseButton, r < 0);
    SetShown(dailyReleaseButton, r >= 0);
    SetShown(leftPanel, true);
    SetShown(rightPanel, true);
    const bool gift = species->type == MonsterTypes::StartTypes::Type::Gift;
    SetShown(colorButtonA, !gift);
    SetShown(colorButtonB, !gift);
    SetShown(bless.blessButton, !gift);

    // The floor progress shows only for an ability with a first effect whose first run
    // configuration is absent or has an empty record. A species without an ability, or one whose
    // configuration names a record, gets progressOff.
    bool floors = false;
    if (ability && !ability->effects.empty() && ability->effects.front()) {
        const auto& configs = ability->effects.front()->runConfig;
        floors = configs.empty() || !configs.front() || configs.front()->record.empty();
    }
    SetShown(progressOn, floors);
    SetShown(progressOff, !floors);
}

// ---- skins ----

void MenuUI::OnClickSkinButton() {
    // The press sounds before the checks, so it is heard even when the random cell is selected and
    // no panel opens. The other handlers that begin with this sound do the same.
    PlaySound(10);
    const MonsterData::MyMonster* entry = Selected();
    DataManager* data = DataManager::instance();
    if (!entry || !data || entry->monster.id <= 0) return;
    ShowSkin(data->GetSkinInfos(entry->monster.id));
}

void MenuUI::ShowSkin(const std::vector<bool>& flags) {
    const MonsterData::MyMonster* entry = Selected();
    if (!entry) return;
    SetShown(skin.UI, true);
    // Loads the draft from the stored variation, which also discards a pick that was refused in an
    // earlier opening.
    skin.var = entry->monster.variation;
    if (engine::Image* cur = skin.cur.get()) {
        cur->gameObject()->SetActive(skin.var != 0);
        if (skin.var != 0) cur->SetColor(SkinColour(skin.var));
    }
    for (std::size_t i = 0; i < skin.vars.size(); ++i) {
        // A missing flag counts as locked, so a short list cannot unlock a cell or be read past
        // its end.
        const bool locked = i >= flags.size() || !flags[i];
        Skin::Var& v = skin.vars[i];
        if (engine::Toggle* t = v.toggle.get()) {
            // Set without notifying, because a toggle's event leads to SelectSkin, which would
            // change the draft and play a sound while the panel is only being drawn.
            t->SetIsOnWithoutNotify(skin.var == static_cast<int32_t>(i) + 1);
            t->SetInteractable(!locked);
        }
        if (engine::Image* a = v.avaliable.get()) a->gameObject()->SetActive(locked);
        // Position 2 shows the colour of variation 3, a red of 0.2, matching what cur shows once
        // that cell is picked.
        if (engine::Image* b = v.background.get()) b->SetColor(SkinColour(static_cast<int32_t>(i) + 1));
    }
}

// Switching a toggle off means no variation, so pressing the chosen cell again returns to 0.
void MenuUI::OnSkinToggleChanges(int32_t n, bool on) { SelectSkin(on ? n : 0); }

void MenuUI::SelectSkin(int32_t v) {
    // A repeated pick ends here, without a sound or another change to the model.
    if (v == skin.var) return;
    PlaySound(10);
    skin.var = v;
    if (engine::Image* cur = skin.cur.get()) {
        cur->gameObject()->SetActive(v != 0);
        if (v != 0) cur->SetColor(SkinColour(v));
    }
    // A preview on the model alone; the stored variation stays as it was until the dialog in
    // HideSkin is accepted.
    if (Monster* shown = monster.get()) shown->SetVariation(v - 1);
}

void MenuUI::HideSkin() {
    const MonsterData::MyMonster* entry = Selected();
    const auto setting = GameSetting::instance();
    // With nothing changed there is nothing to pay for, so the panel closes without a dialog. A
    // missing selection or missing settings closes it as well.
    if (!entry || entry->monster.variation == skin.var || !setting) {
        SetShown(skin.UI, false);
        PlaySound(11);
        return;
    }
    // Copied now, because entry points into data that may have changed by the time the dialog is
    // answered.
    const int32_t owned = entry->monster.variation;
    const engine::Ref<MenuUI> self(this);
    QuesUI::ShowWithGene(
        Language::Localize("100036"), Language::Localize("100288"), setting->changeSkinColorGeneCost,
        CloseThen([self] {
            MenuUI* menu = self.get();
            DataManager* data = DataManager::instance();
            if (!menu || !data) return;
            // The position and the pick are read when the player accepts, not when the dialog
            // opens. The panel closes inside the store's callback, so it stays up until the change
            // has been made.
            data->SetSkinForMyMonster(menu->GetSelectedIndex(), menu->skin.var, [self] {
                if (MenuUI* m = self.get()) {
                    SetShown(m->skin.UI, false);
                    PlaySound(11);
                    m->RenewCarousel();
                }
            });
        }),
        CloseThen([self, owned] {
            MenuUI* menu = self.get();
            if (!menu) return;
            SetShown(menu->skin.UI, false);
            PlaySound(11);
            // Refusing gives the model its stored look back. The draft keeps the refused pick,
            // which does no harm because ShowSkin loads it afresh.
            if (Monster* shown = menu->monster.get()) shown->SetVariation(owned - 1);
        }));
}

// ---- colours ----

void MenuUI::OnClickColorABtn() { SetNextColor(true); }

void MenuUI::OnClickColorBBtn() { SetNextColor(false); }

void MenuUI::SetNextColor(bool first) {
    PlaySound(10);
    const MonsterData::MyMonster* entry = Selected();
    DataManager* data = DataManager::instance();
    const auto setting = GameSetting::instance();
    const int32_t idx = GetSelectedIndex();
    if (!entry || !data || !setting || idx < 0) return;
    int32_t next = (first ? entry->monster.colorA : entry->monster.colorB) + 1;
    // Wraps to 1 and not 0. With four colours the swatch goes 1, 2, 3 and back to 1, and a monster
    // still at 0 moves to 1 and does not see 0 again.
    if (next >= static_cast<int32_t>(setting->monColors.size())) next = 1;
    const engine::Ref<MenuUI> self(this);
    // Runs when the store reports the change, so the carousel is rebuilt from the new colour and
    // not the old one.
    const auto renew = [self] {
        if (MenuUI* menu = self.get()) menu->RenewCarousel();
    };
    if (first) data->SetColorAForMyMonster(idx, next, renew);
    else data->SetColorBForMyMonster(idx, next, renew);
}

// ---- hearts ----

void MenuUI::OnClickBuyHeart() {
    PlaySound(10);
    DataManager* data = DataManager::instance();
    const int32_t idx = GetSelectedIndex();
    if (!data || idx < 0) return;
    // The reference is used only within this call. The callbacks below capture the position
    // instead, since the list may change before they run.
    const MonsterData::Monster& mine = data->data->monster.monsters[static_cast<std::size_t>(idx)].monster;
    const MonsterFacts* species = MonsterBook::Of(mine.id);
    if (!species) return;
    const engine::Ref<MenuUI> self(this);
    if (data->MonsterCanBuyPerfectHeart(idx)) {
        // The position is fixed at the press, so the purchase concerns the monster whose price was
        // shown, even if the selection moves while the dialog is open.
        const auto buy = [self, idx] {
            if (DataManager* d = DataManager::instance())
                d->BuyMonsterHeart(idx, [self] {
                    MenuUI* menu = self.get();
                    if (!menu) return;
                    menu->RenewCarousel();
                    menu->Refresh();
                    if (engine::Animator* a = menu->animator.get()) {
                        // A selection sets heart.interrupt, and a trigger still waiting could cut
                        // the new animation short, so it is cleared before heart.complete is set.
                        a->ResetTrigger("heart.interrupt");
                        a->SetTrigger("heart.complete");
                    }
                });
        };
        if (species->genePrice > 0) QuesUI::ShowWithGene(Language::Localize("100568"), Language::Localize("100286"), species->genePrice, CloseThen(buy));
        else QuesUI::ShowWithMedal(Language::Localize("100568"), Language::Localize("100286"), species->medalPrice, CloseThen(buy));
        return;
    }
    const auto* element = DataManager::ResourceSettingOfType(LabFilterType::AI);
    // Asked again at the press, since the store may have changed since the button was drawn.
    // Without the element's settings there is no icon to show, and nothing is offered.
    if (!data->MonsterCanRecoverHeart(idx) || !element) return;
    const int32_t count = species->recoverLoyaltyCost * (DataManager::MaxRecoverTimes(mine.id) - Magnitude(mine.loyalty));
    QuesUI::ShowWithIcon(Language::Localize("100569"), Language::Localize("100308"), element->icon.shared(), count, CloseThen([self, idx] {
        if (DataManager* d = DataManager::instance())
            d->BuyMonsterHeart(idx, [self] {
                MenuUI* menu = self.get();
                if (!menu) return;
                menu->RenewCarousel();
                menu->Refresh();
                MsgUI::Show(Language::Localize("100036"), Language::Localize("100309"));
            });
    }));
}

void MenuUI::OnClickLoyaltyHeart() {
    DataManager* data = DataManager::instance();
    const int32_t idx = GetSelectedIndex();
    if (!data || idx < 0) return;
    const engine::Ref<MenuUI> self(this);
    // No price is asked here; the request goes straight to the store, and the carousel is renewed
    // once it reports back.
    data->UpgradeMonster(idx, [self] {
        if (MenuUI* menu = self.get()) menu->OnLoyaltyHeartUpgraded();
    });
}

void MenuUI::PlayLoyaltyHeartUpgradeEffect() { OnLoyaltyHeartUpgraded(); }

void MenuUI::OnLoyaltyHeartUpgraded() { RenewCarousel(); }

// ---- release ----

void MenuUI::OnClickReleaseBtn() {
    PlaySound(10);
    DataManager* data = DataManager::instance();
    const int32_t idx = GetSelectedIndex();
    const auto setting = GameSetting::instance();
    if (!data || idx < 0 || !setting) return;
    std::vector<DataManager::Reward> rewards;
    std::vector<Settings::AbilitySetting::Effect::Reward::Type> kinds;
    // Gives three results at once: a plain amount, a list of concrete rewards and a list of reward
    // kinds. The branches below take the concrete rewards first, then the plain amount if there
    // are no kinds, and otherwise show a gift without a number.
    const int32_t a = DataManager::ValueForMonster(data->data->monster.monsters[static_cast<std::size_t>(idx)], &rewards,
                                                   &kinds);
    const engine::Ref<MenuUI> self(this);
    // Builds the dialog's answer for a given reward, so all the branches end in
    // ConfirmReleaseMonster with the same type and count that the dialog showed.
    const auto confirm = [self](int32_t type, int32_t count) {
        return CloseThen([self, type, count] {
            if (MenuUI* menu = self.get()) menu->ConfirmReleaseMonster(type, count);
        });
    };
    const int32_t ai = static_cast<int32_t>(LabFilterType::AI);
    const auto* aiElement = DataManager::ResourceSettingOfType(LabFilterType::AI);
    if (!rewards.empty()) {
        const GameSettingShopTypes::ElementSetting::Element* element = nullptr;
        const int32_t count = DataManager::RewardCountAndResourceSettingOfType(rewards, &element);
        if (!element) return;
        QuesUI::ShowWithIcon(Language::Localize("100084"), Language::Localize("100085"), element->icon.shared(), count,
                             confirm(static_cast<int32_t>(element->type), count));
    } else if (kinds.empty()) {
        // An amount of 0 or less gets a dialog without an icon. It is still passed on, and since
        // it is not positive no reward window follows the release.
        if (a <= 0) QuesUI::Show(Language::Localize("100084"), Language::Localize("100085"), confirm(ai, a));
        else if (aiElement) QuesUI::ShowWithIcon(Language::Localize("100084"), Language::Localize("100085"), aiElement->icon.shared(), a, confirm(ai, a));
    } else {
        // The contents are not known in advance, so the count is 0, which also keeps the reward
        // window from opening after the release.
        QuesUI::ShowWithIcon(Language::Localize("100084"), Language::Localize("100085"), setting->specialIcons.gift.shared(), 0, confirm(ai, 0));
    }
}

void MenuUI::ConfirmReleaseMonster(int32_t type, int32_t count) {
    DataManager* data = DataManager::instance();
    // Looked up again, because the first dialog has been open in the meantime. From here on the
    // position is captured, so the second dialog and the release concern the same monster.
    const int32_t idx = GetSelectedIndex();
    if (!data || idx < 0) return;
    const engine::Ref<MenuUI> self(this);
    const auto release = [self, idx, type, count] {
        DataManager* d = DataManager::instance();
        if (!d) return;
        d->ReleaseMonster(idx, [self, idx, type, count](int32_t, int32_t) {
            MenuUI* menu = self.get();
            if (!menu) return;
            // Done before Refresh, so that a redraw of the simulated battle already sees corrected
            // team positions. Without it, a team member placed after the released monster would
            // turn into its neighbour.
            FollowRelease(idx, menu->simulateBattleView.teamLeader.selectedDataIdx,
                          menu->simulateBattleView.teamMember.selectedDataIdx);
            menu->Refresh();
            if (count > 0) RewardUI::ShowElement(static_cast<LabFilterType>(type), count, {});
        });
    };
    // A monster without intimacy has already been confirmed once, which is enough, so it is
    // released at once.
    if (data->data->monster.monsters[static_cast<std::size_t>(idx)].monster.intimacy <= 0) {
        release();
        return;
    }
    // Intimate monsters ask again: only the second dialog's cancel releases.
    QuesUI::Show(Language::Localize("100084"), Language::Localize("100549"), CloseThen({}), CloseThen(release), Language::Localize("100550"), Language::Localize("100551"));
}

// ---- abilities ----

void MenuUI::OnClickAbDiscoverButton() {
    if (!abDiscoverInfoCache.empty()) ShowAbDiscover();
}

void MenuUI::ShowAbDiscover() {
    const auto setting = GameSetting::instance();
    SetShown(abDiscover.UI, true);
    for (std::size_t j = 0; j < abDiscover.abilities.size(); ++j) {
        AbDiscover::Ability& slot = abDiscover.abilities[j];
        // With six cells and two cached abilities the first two are filled and the other four
        // hidden. With more abilities than cells the surplus is left out.
        const bool used = j < abDiscoverInfoCache.size();
        SetShown(slot.root, used);
        if (!used) continue;
        const auto& cached = abDiscoverInfoCache[j];
        if (engine::Image* icon = slot.icon.get(); icon && setting)
            if (const auto ability = setting->GetAbility(cached.id)) icon->SetSprite(ability->icon);
        // Set in both directions, since the cell may still show the text from an earlier monster.
        SetShown(slot.text, cached.must);
    }
}

void MenuUI::HideAbDiscover() {
    SetShown(abDiscover.UI, false);
    PlaySound(11);
}

void MenuUI::OnClickAbilityDetail() {
    PlaySound(10);
    const MonsterData::MyMonster* entry = Selected();
    const MonsterFacts* species = entry ? MonsterBook::Of(entry->monster.id) : nullptr;
    // Needs a model on display, so the random cell opens nothing, and a species without an ability
    // is skipped before its pointer is used.
    if (monster && species && species->ability)
        AbilityUI::Show(species->ability.get(), static_cast<int32_t>(MonsterControllerTypes::AbilityQuality::Bad),
                        nullptr);
}

// ---- browsing and the model ----

void MenuUI::OnClickLast() {
    if (MonIconHorScrollView* list = monsters.get()) list->Select(list->GetSelectedIndex() - 1, false, false, true, false);
    // The roar is looked up after the selection call, so it follows the monster selected then.
    // With no model on display, as for the random cell, only the click is heard.
    if (monster)
        if (const MonsterFacts* species = MonsterBook::Of(Selected() ? Selected()->monster.id : 0))
            if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(species->roar.shared(), 1.0f, 1.0f);
    PlaySound(10);
}

void MenuUI::OnClickNext() {
    if (MonIconHorScrollView* list = monsters.get()) list->Select(list->GetSelectedIndex() + 1, false, false, true, false);
    if (monster)
        if (const MonsterFacts* species = MonsterBook::Of(Selected() ? Selected()->monster.id : 0))
            if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(species->roar.shared(), 1.0f, 1.0f);
    PlaySound(10);
}

void MenuUI::OnPointerDown() {
    // The panel's visible flag is off while the pointer is held and on again at release, which
    // leaves the model in clear view during a drag.
    if (engine::Animator* a = animator.get()) a->SetBool("visible", false);
}

void MenuUI::OnPointerUp() {
    if (engine::Animator* a = animator.get()) a->SetBool("visible", true);
}

void MenuUI::OnDrag(float dx) {
    // The sign is reversed, so a drag of 15 turns the parent by -15 about the vertical axis. The
    // turn belongs to the parent and therefore carries over to the next model, whose own rotation
    // is reset.
    if (engine::Transform* t = monInfo.model.get()) t->Rotate({0.0f, -dx, 0.0f});
}

void MenuUI::HideLeftBubble() {
    if (engine::Animator* a = animator.get()) a->SetBool("left.bubble.visible", false);
}

void MenuUI::HideRightBubble() {
    if (engine::Animator* a = animator.get()) a->SetBool("right.bubble.visible", false);
}

} // namespace game
