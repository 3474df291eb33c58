/*
 * Fills and drives a panel that lists the player's abilities page by page, together with the
 * player's attributes, the active skill and an ability on offer. ShowInfo is the way in: it wires
 * the buttons once, stores the offer and the mode, then redraws the sections, with ShowPage
 * drawing the places and the small page previews. The mode decides what Select does with a place:
 * nothing in Info, forgetting after a question in Recycle, choosing masters in SelectMaster. Slots
 * are zero-based indices into the player's abilities across all pages, while pages count from 1.
 * Master choices gather in masterabs and reach the player when the confirmation dialog calls
 * SetMasterAbilities.
 */
#include "game/ui/hud/MonsterInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/abilities/Ability.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/run/Language.h"
#include "game/settings/GameSetting.h"
#include "game/ui/widgets/AbilityUI.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/QuesUI.h"
#include "game/ui/widgets/ScreenTemplate.h"
#include "game/ui/widgets/SuperCivilizationQuesUI.h"
#include "game/ui/widgets/WireButton.h"

namespace game {

namespace {

constexpr int32_t kClickSound = 10;
constexpr int32_t kCloseSound = 11;
// Label colours of the SelectMaster mode: red on a chosen master, grey on an ability that is not
// one. The channels are given as fractions of 255.
const engine::Color kChosenRed(239.0f / 255.0f, 28.0f / 255.0f, 47.0f / 255.0f);
const engine::Color kNotMasterGrey(102.0f / 255.0f, 109.0f / 255.0f, 130.0f / 255.0f);

// Switches the whole object that carries the part, so its children go with it. An unbound part is
// skipped, which lets callers name parts without testing them.
template <class T>
void SetShown(const engine::Ref<T>& part, bool shown) {
    if (T* p = part.get()) p->gameObject()->SetActive(shown);
}

// A plain overload wins over the template for a GameObject reference, which is switched directly
// instead of through gameObject().
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

// Unlike SetShown, this switches the component alone; its object stays as active as it was.
template <class T>
void EnablePart(const engine::Ref<T>& part, bool on) {
    if (T* p = part.get()) p->SetEnabled(on);
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.get()) t->SetText(value);
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value, const engine::Color& color) {
    if (engine::Text* t = text.get()) {
        t->SetText(value);
        t->SetColor(color);
    }
}

// Pads to two digits but does not cut longer numbers: 7 gives "07", 125 gives "125". The buffer
// holds the longest long long with its sign and terminator.
std::string TwoDigits(long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", value);
    return text;
}

// Red at or above the cap, green above the base, white otherwise.
engine::Color StatColor(float value, float base, float cap) {
    // The cap is tested first, so a value that has reached it is red even when it also lies above
    // the base.
    if (value >= cap) return engine::Color::red;
    return value > base ? engine::Color::green : engine::Color::white;
}

// "-{0}%" of a polluted multiplier below 1; empty otherwise.
std::string PollutionMark(const DynamicMultiplierAttribute::ZonePtr& zone) {
    if (!zone) return {};
    const float m = zone->Attribute();
    // Written as a negated comparison so that a NaN multiplier also ends here and does not reach
    // the integer cast below.
    if (!(m < 1.0f)) return {};
    // Appended piece by piece: GCC 12 warns falsely on a literal plus a temporary here.
    std::string mark = "-";
    // Rounded up, so even a slight reduction is visible: a multiplier of 0.75 gives "-25%", and
    // 0.996, a loss of 0.4 percent, gives "-1%".
    mark += std::to_string(static_cast<long long>(std::ceil((1.0f - m) * 100.0f)));
    mark += '%';
    return mark;
}

// The first key shot among the ability's effects and their shots.
const Settings::AbilitySetting::Effect::Bullet* KeyShot(const Settings::AbilitySetting& setting) {
    // Searches in list order, skipping empty entries, and the first match wins. The result is
    // borrowed from the setting and must not outlive it.
    for (const auto& effect : setting.effects) {
        if (!effect) continue;
        for (const auto& shot : effect->bullet)
            if (shot && shot->key) return shot.get();
    }
    return nullptr;
}

std::shared_ptr<engine::Sprite> BonusIcon(Settings::AbilitySetting::Bonus bonus) {
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    if (!setting) return nullptr;
    const auto& icons = setting->specialIcons;
    switch (bonus) {
    case Settings::AbilitySetting::Bonus::Health: return icons.healthIcon.shared();
    case Settings::AbilitySetting::Bonus::Damage: return icons.damageIcon.shared();
    case Settings::AbilitySetting::Bonus::Bullet: return icons.bulletIcon.shared();
    case Settings::AbilitySetting::Bonus::Shield: return icons.shieldIcon.shared();
    }
    return nullptr;
}

// Maps a bonus to the attribute whose value is printed beside its icon. These are the four
// attributes ShowInfo prints in the grow texts, and the pointer refers into the player itself.
DynamicIntAttribute* BonusAttribute(PlayerController& player, Settings::AbilitySetting::Bonus bonus) {
    switch (bonus) {
    case Settings::AbilitySetting::Bonus::Health: return &player.chealth;
    case Settings::AbilitySetting::Bonus::Damage: return &player.cattack;
    case Settings::AbilitySetting::Bonus::Bullet: return &player.cspeed;
    case Settings::AbilitySetting::Bonus::Shield: return &player.ctrade;
    }
    return nullptr;
}

// The one way from a slot number to its ability. Null covers a slot out of range, an empty one and
// an ability without a setting, so callers may use ability->setting untested once they have a
// result.
Ability* SlotAbility(const PlayerController& player, int32_t slot) {
    if (slot < 0 || slot >= static_cast<int32_t>(player.abilities.size())) return nullptr;
    const auto& held = player.abilities[static_cast<size_t>(slot)];
    Ability* ability = held ? held->ability.get() : nullptr;
    return ability && ability->setting ? ability : nullptr;
}

// The sprite is assigned before the native size is asked for, so the size belongs to the new
// picture; the scale is then applied evenly on all axes.
void SetIcon(const engine::Ref<engine::Image>& image, const std::shared_ptr<engine::Sprite>& sprite, float scale) {
    engine::Image* i = image.get();
    if (!i) return;
    i->SetSprite(sprite);
    i->SetNativeSize();
    i->transform()->SetLocalScale({scale, scale, scale});
}

} // namespace

// Looked up anew on each call, and null without a run or when the run's player is of another type.
// The dialog callbacks call it again on confirmation instead of keeping a pointer from the time
// the dialog opened.
PlayerController* MonsterInfo::Player() {
    GameManager* run = GameManager::instance();
    return run ? dynamic_cast<PlayerController*>(run->player.get()) : nullptr;
}

// Division rounded up, with at least one page: 9 abilities at 4 a page give (9 + 3) / 4 = 3, and
// none give 1. The first test keeps a panel without places from dividing by zero.
int32_t MonsterInfo::Pages(int32_t n, int32_t pageSize) {
    if (pageSize <= 0) return 1;
    return std::max((n + pageSize - 1) / pageSize, 1);
}

// Takes a slot over all pages, not a place on the current page.
bool MonsterInfo::HoldsMaster(int32_t slot) const {
    return std::find(masterabs.begin(), masterabs.end(), slot) != masterabs.end();
}

// ShowInfo calls this each time, and bound_ lets only the first call wire the buttons.
void MonsterInfo::Bind() {
    if (bound_) return;
    bound_ = true;
    WireButton(nextButton, [this] { OnClickNextPage(); });
    WireButton(lastButton, [this] { OnClickLastPage(); });
    WireButton(closeButton, [] {
        if (GameUI* ui = GameUI::instance()) ui->HideAllPop(false);
    });
    WireButton(offer.learn, [this] { SelectNew(); });
    for (size_t i = 0; i < abilities.size(); ++i) {
        // Copied per turn so that each handler keeps its own place. ShowAbility takes the place
        // from 0 but Select takes it from 1, hence the differing arguments below.
        const auto place = static_cast<int32_t>(i);
        WireButton(abilities[i].detail, [this, place] { ShowAbility(place); });
        WireButton(abilities[i].forget, [this, place] { Select(place + 1); });
    }
}

void MonsterInfo::OnDisable() {
    // The play time stops with the panel.
    if (playTime_) StopCoroutine(playTime_);
    playTime_.Reset();
}

// Shows the panel for an offer, its price and a mode; an empty offer hides the offer section. The
// mode and masterabs must be set before ShowPage runs, as it reads both for the buttons and the
// master marks.
void MonsterInfo::ShowInfo(const AbilityTypes::Info& newAb, int32_t newAbPrice, Mode newMode) {
    Bind();
    myab = newAb;
    myprice = newAbPrice;
    mode = newMode;
    PlayerController* player = Player();
    if (mode == Mode::SelectMaster) {
        // The panel works on its own list, starting from the player's present masters, so clicks
        // change nothing on the player until the choice is confirmed.
        masterabs = player ? player->GetMasterAbilities() : std::vector<int32_t>{};
        // How many masters may be chosen; Select opens the confirmation when the list reaches this
        // number. It is 0 without a player.
        masterabcount = player ? player->GetAbilityTagSum("MasterAbilityCount", true) : 0;
        SetText(titleText, Language::Localize("100294", {std::to_string(masterabcount)}));
    } else if (mode == Mode::Info) {
        masterabs = player ? player->GetMasterAbilities() : std::vector<int32_t>{};
        // An earlier timer is stopped first, so that repeated calls in Info mode do not leave
        // several routines writing the title.
        if (playTime_) StopCoroutine(playTime_);
        // The routine starts only while the object is active in the hierarchy; otherwise an empty
        // handle is stored.
        playTime_ = gameObject()->activeInHierarchy() ? StartCoroutine(PlayTime()) : engine::RoutineHandle();
    }
    if (player) {
        // Pairs each row with its attribute so that the loops below can fill them alike: the first
        // table feeds the val texts, the second the grow texts.
        const std::pair<AttributeInfo*, DynamicIntAttribute*> rows[] = {{&health, &player->phealth},
                                                                         {&attack, &player->pattack},
                                                                         {&speed, &player->pspeed},
                                                                         {&trade, &player->ptrade}};
        const std::pair<AttributeInfo*, DynamicIntAttribute*> growth[] = {{&health, &player->chealth},
                                                                           {&attack, &player->cattack},
                                                                           {&speed, &player->cspeed},
                                                                           {&trade, &player->ctrade}};
        for (const auto& [row, value] : rows) SetText(row->val, std::to_string(value->Attribute()));
        for (const auto& [row, value] : growth) SetText(row->grow, std::to_string(value->Attribute()));
        ShowStats(*player);
    }
    // Forced, because the abilities or the mode may have changed while the page number has not.
    // ShowPage also clamps the number, so a page that no longer exists becomes the last one that
    // does.
    ShowPage(page, true);
    if (player) ShowSkill(*player);
    if (player) ShowOffer(*player);
    else SetShown(offer.ui, false);
}

// Rewrites the title once a second and has no end of its own: OnDisable or the next ShowInfo in
// Info mode stops it.
engine::Routine MonsterInfo::PlayTime() {
    while (true) {
        const GameManager* run = GameManager::instance();
        const auto seconds = static_cast<long long>(run ? run->GetPlayTime() : 0.0f);
        // Minutes are not carried into hours: 3725 seconds give "62" and "05".
        SetText(titleText, Language::Localize("100335", {TwoDigits(seconds / 60), TwoDigits(seconds % 60)}));
        co_await engine::WaitForSeconds{1.0f};
    }
}

// Writes the stat lines by fixed position: 0 health, 1 damage, 2 shield, 3 bullet, 5 attack speed,
// 6 move speed. Position 4 is not written here. Line colours come from StatColor, with the
// settings' peaks as caps.
void MonsterInfo::ShowStats(PlayerController& player) {
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    if (!setting) return;
    const auto& caps = setting->attSetting;
    // Both helpers check the index, so a panel with fewer labels simply shows fewer lines.
    const auto line = [&](size_t i, const std::string& text, const engine::Color& color) {
        if (i < attributes.size()) SetText(attributes[i], text, color);
    };
    const auto mark = [&](size_t i, const std::string& text) {
        if (i < pollutedAttributes.size()) SetText(pollutedAttributes[i], text);
    };
    const auto whole = [&](size_t i, DynamicIntMultiplierAttribute& stat, int32_t cap) {
        const int32_t value = stat.Attribute();
        line(i, std::to_string(value),
             StatColor(static_cast<float>(value), static_cast<float>(stat.Base()), static_cast<float>(cap)));
    };
    whole(0, player.health, caps.health.peak);
    // The multiplier is read only if its label exists. An empty mark still gets written, which
    // clears a percentage left from an earlier call.
    mark(0, pollutedAttributes.empty() ? std::string() : PollutionMark(player.pollutedHealthMultiplier));
    whole(1, player.damage, caps.damage.peak);
    mark(1, {});
    whole(2, player.shield, caps.shield.peak);
    mark(2, pollutedAttributes.size() > 2 ? PollutionMark(player.pollutedShieldMultiplier) : std::string());
    whole(3, player.bullet, caps.bullet.peak);
    mark(3, {});
    const float attackSpeed = player.attackSpeed.Attribute();
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(attackSpeed));
    line(5, text, StatColor(attackSpeed, player.attackSpeed.Base(), caps.attackSpeed.peak));
    mark(5, {});
    const float moveSpeed = player.moveSpeed.Attribute();
    // The text is rounded down but the colour uses the exact value: a speed of 5.4 on a base of 5
    // reads "5" and is still green while below the cap.
    line(6, std::to_string(static_cast<long long>(std::floor(moveSpeed))),
         StatColor(moveSpeed, player.moveSpeed.Base(), caps.moveSpeed.peak));
    mark(6, {});
}

// Hides the section unless the active source provides a skill that has a setting.
void MonsterInfo::ShowSkill(PlayerController& player) {
    MonsterController* source = player.GetActiveSkillSource();
    const SkillTypes::Info* info = source ? source->ProvideSkill(true) : nullptr;
    const Settings::SkillSetting* setting = info ? info->skill.get() : nullptr;
    if (!setting) {
        SetShown(skill.ui, false);
        return;
    }
    SetShown(skill.ui, true);
    const std::shared_ptr<GameSetting> game = GameSetting::instance();
    // With confuse skills present, their numbered names replace the description and a general
    // title and icon replace the skill's own, so the panel does not tell which skill it really is.
    if (!info->confuseSkills.empty()) {
        SetText(skill.name, Language::Localize("100434"));
        std::string lines;
        for (size_t i = 0; i < info->confuseSkills.size(); ++i)
            if (const Settings::SkillSetting* confuse = info->confuseSkills[i].get()) {
                if (!lines.empty()) lines += '\n';
                // The number is the position in the list, so a missing entry leaves a gap: with
                // the second one missing, the lines start with "1. " and "3. ".
                lines += std::to_string(i + 1);
                lines += ". ";
                lines += Language::Localize(confuse->name);
            }
        SetText(skill.des, lines);
        if (engine::Image* icon = skill.icon.get()) icon->SetSprite(game ? game->specialIcons.ciphertext.shared() : nullptr);
        return;
    }
    SetText(skill.name, Language::Localize(setting->name));
    SetText(skill.des, Language::Localize(setting->des));
    if (engine::Image* icon = skill.icon.get()) icon->SetSprite(setting->icon.shared());
}

void MonsterInfo::ShowOffer(const PlayerController& player) {
    const Settings::AbilitySetting* offered = myab.ability.get();
    SetShown(offer.ui, offered != nullptr);
    if (!offered) return;
    if (engine::Image* icon = offer.icon.get()) icon->SetSprite(offered->icon.shared());
    SetText(offer.name, Language::Localize(offered->name));
    // Having exactly the price counts as enough and stays white.
    SetText(offer.price, std::to_string(myprice),
            player.coin >= myprice ? engine::Color::white : engine::Color::red);
}

// Draws one page of places and then the previews around it. The number may lie outside the range,
// as it is clamped to 1..pages; without force, landing on the page already shown does nothing.
void MonsterInfo::ShowPage(int32_t newPage, bool force) {
    PlayerController* player = Player();
    const int32_t n = player ? static_cast<int32_t>(player->abilities.size()) : 0;
    const int32_t size = PageSize();
    const int32_t pages = Pages(n, size);
    newPage = std::clamp(newPage, 1, pages);
    if (newPage == page && !force) return;
    page = newPage;
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    for (int32_t i = 0; i < size; ++i) {
        AbilityInfo& place = abilities[static_cast<size_t>(i)];
        // With 6 places a page, place 3 of page 2 is slot 1 * 6 + 3 = 9. Select and ShowAbility
        // must compute the same slot.
        const int32_t k = (page - 1) * size + i;
        Ability* ability = player ? SlotAbility(*player, k) : nullptr;
        // Places are reused from page to page, so an empty one has to reset what a previous
        // ability left behind.
        if (!ability) {
            SetShown(place.background, false);
            SetShown(place.empty, true);
            SetIcon(place.icon, nullptr, 1.0f);
            EnablePart(place.bullet, false);
            EnablePart(place.icon, true);
            EnablePart(place.description, false);
            EnablePart(place.quality, false);
            SetText(place.name, "");
            SetShown(place.master, false);
            SetShown(place.bonus1Type, false);
            SetShown(place.bonus2Type, false);
            if (mode != Mode::Recycle) SetShown(place.forget, false);
            continue;
        }
        const Settings::AbilitySetting& ab = *ability->setting;
        SetShown(place.background, true);
        SetShown(place.empty, false);
        EnablePart(place.icon, true);
        const auto* shot = KeyShot(ab);
        EnablePart(place.bullet, shot != nullptr);
        if (engine::Image* mark = place.bullet.get(); mark && shot) mark->SetColor(shot->color);
        if (mode == Mode::SelectMaster) {
            SetShown(place.forget, true);
            engine::Button* button =
                place.forget ? place.forget->GetComponentInChildren<engine::Button>(true) : nullptr;
            // Only a master ability can be clicked. Both branches set the button's state, since
            // the place may have held the other kind before.
            if (ab.master) {
                const bool chosen = HoldsMaster(k);
                SetText(place.forgetText, Language::Localize(chosen ? "100298" : "100299"),
                        chosen ? kChosenRed : engine::Color::white);
                if (button) button->SetInteractable(true);
            } else {
                SetText(place.forgetText, Language::Localize("100297"), kNotMasterGrey);
                if (button) button->SetInteractable(false);
            }
        } else if (mode == Mode::Info) {
            SetShown(place.forget, false);
        }
        EnablePart(place.description, true);
        EnablePart(place.quality, true);
        if (engine::Image* q = place.quality.get(); q && setting) {
            // The quality serves as an index into the settings' list; one beyond its end leaves
            // the colour unchanged.
            const auto at = static_cast<size_t>(ability->quality);
            if (at < setting->monQuaSetting.size()) q->SetColor(setting->monQuaSetting[at].color);
        }
        SetText(place.name, Language::Localize(ab.name));
        SetText(place.description, Ability::MakeAbilityDescription(&ab, ability->quality, player, ability));
        // Read from the panel's own list, so a choice not yet confirmed is marked at once.
        SetShown(place.master, HoldsMaster(k));
        SetIcon(place.icon, ab.icon.shared(), iconScale);
        // Bonus pairs: not for an initial slot.
        const bool initial = player->abilities[static_cast<size_t>(k)]->init;
        // Fills the bonus at index b, or hides its icon when the slot is initial or the ability
        // has too few bonuses. Nothing happens unless both the icon and the text are bound.
        const auto bonus = [&](size_t b, const engine::Ref<engine::Image>& type, const engine::Ref<engine::Text>& value) {
            if (!type || !value) return;
            const bool shown = !initial && ab.Bonuses.size() > b;
            SetShown(type, shown);
            if (!shown) return;
            type->SetSprite(BonusIcon(ab.Bonuses[b]));
            if (DynamicIntAttribute* att = BonusAttribute(*player, ab.Bonuses[b]))
                SetText(value, std::to_string(att->Attribute()));
        };
        bonus(0, place.bonus1Type, place.bonus1Value);
        bonus(1, place.bonus2Type, place.bonus2Value);
    }
    // On page 2 of 3, the current, next and last previews show pages 2, 3 and 1, while the two
    // outer ones are hidden.
    FillPreview(curPage, page, true, player);
    FillPreview(nextPage, page + 1, pages >= page + 1, player);
    FillPreview(next2Page, page + 2, pages >= page + 2, player);
    FillPreview(lastPage, page - 1, page >= 2, player);
    FillPreview(last2Page, page - 2, page >= 3, player);
}

// Fills a small copy of one page, with the same slot arithmetic as ShowPage. A page that does not
// exist is hidden and left unfilled.
void MonsterInfo::FillPreview(PageInfo& preview, int32_t ofPage, bool exists, PlayerController* player) {
    SetShown(preview.ui, exists);
    if (!exists) return;
    const int32_t size = PageSize();
    for (size_t i = 0; i < preview.toggles.size(); ++i) {
        const int32_t k = (ofPage - 1) * size + static_cast<int32_t>(i);
        Ability* ability = player ? SlotAbility(*player, k) : nullptr;
        // Set without notifying, so drawing a preview does not run the toggle's listeners.
        if (engine::Toggle* t = preview.toggles[i].get()) t->SetIsOnWithoutNotify(ability != nullptr);
        // The marks and icons are matched to the toggles by index, and either list may be shorter.
        if (i < preview.msteff.size()) SetShown(preview.msteff[i], HoldsMaster(k));
        if (i < preview.icons.size())
            if (engine::Image* icon = preview.icons[i].get()) {
                icon->SetEnabled(ability != nullptr);
                icon->SetSprite(ability ? ability->setting->icon.shared() : nullptr);
            }
    }
}

void MonsterInfo::OnClickNextPage() {
    // The page is turned directly only if FireTrigger reports false; otherwise this handler does
    // nothing more.
    if (!FireTrigger(animator.get(), "page.next")) NextPage();
}

void MonsterInfo::OnClickLastPage() {
    if (!FireTrigger(animator.get(), "page.last")) LastPage();
}

void MonsterInfo::ShowAbility(int32_t idx) {
    PlayerController* player = Player();
    const int32_t slot = idx + PageSize() * (page - 1);
    if (Ability* ability = player ? SlotAbility(*player, slot) : nullptr)
        AbilityUI::Show(ability->setting.get(), static_cast<int32_t>(ability->quality), player);
    // Raised for an empty place too, as it does not depend on an ability having been found.
    if (player) player->InvokeGuideTrigger(PlayerController::GuideTrigger::OpenDetail);
}

// Takes the place counted from 1, unlike ShowAbility: with 6 places a page, place 4 of page 2 is
// slot 6 + 4 - 1 = 9. In Info mode a click only sounds.
void MonsterInfo::Select(int32_t idx) {
    PlayUISound(kClickSound);
    PlayerController* player = Player();
    if (!player || mode == Mode::Info) return;
    const int32_t k = PageSize() * (page - 1) + idx - 1;
    if (k < 0 || k >= static_cast<int32_t>(player->abilities.size())) return;
    if (mode == Mode::Recycle) {
        // Forgetting waits for the answer. The slot is captured by value, so turning the page
        // meanwhile does not change which one is meant.
        QuesUI::Show(Language::Localize("100036"), Language::Localize("100080"), [k](QuesUI* dialog) {
            if (PlayerController* p = Player()) p->ForgetAbility(k, true);
            dialog->Hide();
            if (GameUI* ui = GameUI::instance()) ui->HideAllPop(false);
        });
        return;
    }
    if (HoldsMaster(k)) {
        // The search cannot fail here, since HoldsMaster has just found the same slot. Clicking a
        // chosen master thus takes it back.
        masterabs.erase(std::find(masterabs.begin(), masterabs.end(), k));
    } else if (static_cast<int32_t>(masterabs.size()) < masterabcount) {
        masterabs.push_back(k);
        // The confirmation opens on the click that completes the choice. With a count of 2, the
        // first pick is only added, the second opens the dialog, and a third is refused with a
        // message.
        if (static_cast<int32_t>(masterabs.size()) == masterabcount) {
            std::vector<std::shared_ptr<Settings::AbilitySetting>> chosen;
            for (const int32_t slot : masterabs)
                if (Ability* ability = SlotAbility(*player, slot)) chosen.push_back(ability->setting);
            // The callback holds the panel through a Ref and tests it on confirmation instead of
            // relying on this.
            const engine::Ref<MonsterInfo> self(this);
            SuperCivilizationQuesUI::Show(
                Language::Localize("Setting.Skill.Common.34"), Language::Localize("100301"), chosen,
                [self](SuperCivilizationQuesUI* dialog) {
                    MonsterInfo* panel = self.get();
                    PlayerController* p = Player();
                    MonsterController* target = p ? p->InteractTarget() : nullptr;
                    // SetMasterAbilities stands last so that it is tried only with a panel and a
                    // target at hand. If it refuses, the target stays and the dialog is not
                    // hidden.
                    if (!panel || !target || !p->SetMasterAbilities(panel->masterabs)) return;
                    target->Disappear();
                    p->SetInteractTarget(nullptr);
                    if (GameUI* ui = GameUI::instance()) ui->HideAllPop(false);
                    dialog->Hide();
                });
        }
    } else {
        MsgUI::Show(Language::Localize("100036"), Language::Localize("100300"));
    }
    // Forced, as the page is the same but its labels and master marks may have changed.
    ShowPage(page, true);
}

// Accepts the offered ability. With a free slot the skill is used at once; with all slots full, a
// question comes first and the confirmed answer passes false to UsePlayerSkill.
void MonsterInfo::SelectNew() {
    PlayUISound(kClickSound);
    PlayerController* player = Player();
    if (!player) return;
    if (player->IsAbilityFull()) {
        // Copied into the callback, because a later ShowInfo may replace myab while the question
        // is open.
        const AbilityTypes::Info offered = myab;
        QuesUI::Show(Language::Localize("100036"), Language::Localize("100080"), [offered](QuesUI* dialog) {
            PlayerController* p = Player();
            if (p) {
                GameManager* run = GameManager::instance();
                const MonsterController* target = p->InteractTarget();
                const Settings::AbilitySetting* setting = offered.ability.get();
                // The coin effect comes before UsePlayerSkill, while the target whose position it
                // starts from is still at hand. Without a configuration for the quality, its
                // amount is 0.
                if (run && target && setting) {
                    const auto effect = Ability::GetConfig(setting, offered.quality);
                    run->PlayCoinEffect(target->transform()->position(), effect ? effect->recycle : 0);
                }
                p->UsePlayerSkill(false);
            }
            if (GameUI* ui = GameUI::instance())
                if (MonsterInfo* panel = ui->infoUI.info.get()) panel->ShowInfo({}, 0, Mode::Info);
            dialog->Hide();
        });
        return;
    }
    player->UsePlayerSkill(true);
    // The empty offer hides the offer section, and the forced redraw shows the abilities as they
    // are after the skill was used.
    ShowInfo({}, 0, Mode::Info);
}

void MonsterInfo::UnSelect() {
    // No control of the panel chooses an ability for the property exchange,
    // so nothing is ever pending here: cancelling only sounds.
    PlayUISound(kCloseSound);
}

ENGINE_REGISTER_COMPONENT(MonsterInfo)

} // namespace game
