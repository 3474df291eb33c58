// The in-run interface's ability bar and skill area: rebuilt once after
// Dirty, with the cooldown fills and the skill charge polled every frame.
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/abilities/Ability.h"
#include "game/player/GameInput.h"
#include "game/player/MonsterSlot.h"
#include "game/player/PlayerController.h"
#include "game/run/AudioManager.h"
#include "game/run/GameManager.h"
#include "game/run/Language.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SkillSetting.h"
#include "game/ui/hud/GameUI.h"

namespace game {

namespace {
using EffectType = Settings::SkillSetting::Effect::Type;
using Quality = MonsterControllerTypes::AbilityQuality;
using ConfuseSkills = std::vector<AssetRef<Settings::SkillSetting>>;
constexpr int32_t kSwitchSound = 27;
constexpr int32_t kMostGreenTimes = 98;
const engine::Color kTimesGreen(0.3f, 0.9f, 0.3f, 1.0f);
const engine::Color kTimesRed(1.0f, 0.25f, 0.25f, 1.0f);

// Uses the interface's own game when it is set and falls back to the singleton otherwise. The
// result is null when there is no run, or when the run's player is not a PlayerController, so each
// caller tests it before use.
PlayerController* RunPlayer(GameManager* game) {
    GameManager* run = game ? game : GameManager::instance();
    return run ? dynamic_cast<PlayerController*>(run->player.get()) : nullptr;
}

void UISound(int32_t index) {
    if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(index, 1.0f, 1.0f);
}

// A null part is skipped, so callers pass template parts without checking them first. The switch
// acts on the part's whole game object, not on the component alone.
void Show(engine::Component* part, bool on) {
    if (part) part->gameObject()->SetActive(on);
}

void Show(engine::GameObject* object, bool on) {
    if (object) object->SetActive(on);
}

// Points into the settings object and is null without one. Callers read it at once and do not keep
// it.
const GameSetting::SpecialIcons* Icons() {
    const auto setting = GameSetting::instance();
    return setting ? &setting->specialIcons : nullptr;
}

// Stands in for a skill's real icon wherever an offer has a non-empty confuseSkills list, so the
// player cannot tell the skill from its picture.
SpriteRef CipherIcon() { return Icons() ? Icons()->ciphertext : SpriteRef(); }
SpriteRef TalkIcon() { return Icons() ? Icons()->talk : SpriteRef(); }

void SetSprite(engine::Image* image, const SpriteRef& sprite) {
    if (image) image->SetSprite(sprite);
}

// Remaining uses: green from 1 to 98, red otherwise.
void SetTimes(engine::Text* text, int32_t times) {
    if (!text) return;
    text->SetText(std::to_string(times));
    text->SetColor(times >= 1 && times <= kMostGreenTimes ? kTimesGreen : kTimesRed);
}

// The skill's first effect teaches an ability or a skill.
bool Teaches(const Settings::SkillSetting* skill) {
    // Only the first effect counts: when it is null the answer is false, even if a later effect
    // teaches something. The type alone is not enough either, since the ability or skill it names
    // must also be set.
    if (!skill || skill->effects.empty() || !skill->effects.front()) return false;
    const Settings::SkillSetting::Effect& first = *skill->effects.front();
    return (first.type == EffectType::LearnAbility && first.abilityToLearn.ability) ||
           (first.type == EffectType::LearnSkill && first.skillToLearn.skill);
}

// The offer of a source, or its carried skill.
const SkillTypes::Info* OfferOrCarried(MonsterController* source) {
    // For a non-null source the result is never null, but the info's own skill may be, so callers
    // test both.
    if (!source) return nullptr;
    if (const SkillTypes::Info* offer = source->ProvideSkill(false)) return offer;
    return &source->skill;
}

// The slot place j shows: the last places.size() slots when there are more.
size_t SlotOfPlace(size_t place, size_t slots, size_t places) { return place + (slots > places ? slots - places : 0); }

// The source the next-source button switches to; none when it does nothing.
MonsterController* NextSource(PlayerController& player) {
    // Picks the entry after the active source and wraps round. ShowPlayerSkill and the click
    // handler both ask here, so the button is shown under the same rule by which a click acts.
    const std::vector<MonsterController*> sources = player.GetAvailableSkillSources();
    const bool holdsPlayer = std::find(sources.begin(), sources.end(), &player) != sources.end();
    // Two or more sources can always be cycled. A single one counts only when skillSource is 0 and
    // that one is not the player.
    if (!(sources.size() >= 2 || (sources.size() == 1 && player.skillSource == 0 && !holdsPlayer))) return nullptr;
    const MonsterController* current = player.GetActiveSkillSource();
    const auto at = std::find(sources.begin(), sources.end(), current);
    // With sources A, B, C and C active the result is A, and an active source missing from the
    // list also gives A. The end test has to come first, because stepping past end() is invalid.
    if (at == sources.end() || at + 1 == sources.end()) return sources.front();
    return *(at + 1);
}

// Segments under the holder: removes the first while more than wanted, adds copies while fewer.
void KeepSegments(engine::Transform* holder, engine::GameObject* segment, int32_t wanted) {
    if (!holder) return;
    // The count is read again on each pass, so the child must be gone at once; a delayed destroy
    // would leave the count unchanged and the loop would not end. The second test stops the loop
    // at an empty holder if wanted is negative.
    while (holder->childCount() > wanted && holder->childCount() > 0)
        engine::DestroyImmediate(holder->GetChild(0)->gameObject());
    // Without a segment to copy nothing is added, and a failed copy leaves the loop, which could
    // otherwise never reach the wanted count.
    while (segment && holder->childCount() < wanted) {
        engine::GameObject* made = engine::Instantiate(segment, holder, false);
        if (!made) break;
        made->transform()->SetLocalScale(engine::Vector3::one);
        // Copies are switched on explicitly, so they show even when the segment they come from is
        // inactive.
        made->SetActive(true);
    }
}
} // namespace

void GameUI::OnClickNextPlayerAvailableSkill() {
    // The next source is worked out again at the click instead of being remembered from the last
    // redraw, so a list that has changed since then is respected.
    PlayerController* player = RunPlayer(game);
    MonsterController* next = player ? NextSource(*player) : nullptr;
    if (!next) return;
    player->SetActiveSkillSource(next);
    Dirty();
    if (animator) animator->SetTrigger(skillToNextHash);
    UISound(kSwitchSound);
}

void GameUI::OnClickMainPlayerSkill() {
    PlayerController* player = RunPlayer(game);
    // When the player is already the active source the click ends here, with no redraw, animation
    // or sound.
    if (!player || player->GetActiveSkillSource() == player) return;
    player->SetActiveSkillSource(player);
    Dirty();
    if (animator) animator->SetTrigger(skillToMainHash);
    UISound(kSwitchSound);
}

void GameUI::Refresh() {
    // Cleared before the work, so a mark set while the body runs survives for another pass.
    // Without a player the flag is still cleared, and nothing is redrawn until it is set again.
    dirty = false;
    PlayerController* p = RunPlayer(game);
    if (!p) return;
    const std::vector<int32_t> masters = p->GetMasterAbilities();
    // Team slots and their attack buttons.
    for (const engine::Ref<MonsterSlot>& slot : p->monsters)
        if (slot && slot->selectButton) Show(slot->selectButton.get(), slot->monster.get() != nullptr);
    // Attack buttons pair with team slots by index. A button beyond the last slot, or whose slot
    // holds no monster, is hidden.
    if (GameInput* input = p->gameInput.get()) {
        for (size_t i = 0; i < input->attackBtns.size(); ++i) {
            GameInput::AttackButton& button = input->attackBtns[i];
            Monster* held = i < p->monsters.size() && p->monsters[i] ? p->monsters[i]->monster.get() : nullptr;
            Show(button.button.get(), held != nullptr);
            if (!held || !button.cost) continue;
            // When there is no shot info the cost keeps what it showed before.
            if (const Monster::ShotInfoPtr shot = p->GetShotInfo(held)) button.cost->SetCost(shot->cost, shot->plus, 0);
        }
    }
    // The ability bar: the last places when there are more slots than places.
    const size_t slots = p->abilities.size();
    const size_t places = mainUI.abilities.size();
    const auto setting = GameSetting::instance();
    for (size_t j = 0; j < places; ++j) {
        engine::Image* frame = mainUI.abilities[j].get();
        // With 6 slots and 4 places, place 0 shows slot 2 and place 3 shows slot 5. With 3 slots
        // and 4 places, place 3 maps to slot 3, which does not exist; the range test on the next
        // line turns that into an empty place.
        const size_t k = SlotOfPlace(j, slots, places);
        const Ability* ability = k < slots && p->abilities[k] ? p->abilities[k]->ability.get() : nullptr;
        if (!ability || !ability->setting) {
            Show(frame, false);
            continue;
        }
        Show(frame, true);
        int32_t quality = static_cast<int32_t>(ability->quality);
        // An ability without a quality of its own takes the leader's rarity as its frame colour
        // index, or 0 when there is no leader.
        if (ability->quality == Quality::Undefined) quality = p->leader ? static_cast<int32_t>(p->leader->rarity) : 0;
        if (frame && setting && !setting->monQuaSetting.empty()) {
            // Keeps the index inside the table: with 5 entries, 7 becomes 4 and -1 becomes 0. The
            // emptiness test above is needed because std::clamp is undefined when its upper bound
            // is below its lower one.
            const size_t q = static_cast<size_t>(std::clamp<int32_t>(quality, 0, static_cast<int32_t>(setting->monQuaSetting.size()) - 1));
            frame->SetColor(setting->monQuaSetting[q].color);
        }
        // The icon and effect lists may be shorter than the list of frames, so each has its own
        // bounds check.
        if (j < mainUI.abilitiesIcons.size()) SetSprite(mainUI.abilitiesIcons[j].get(), ability->setting->icon);
        // Master abilities are matched by slot index k, not by place j; the two differ once the
        // bar shows only the last slots.
        if (j < mainUI.abilitiesMasterEffects.size())
            Show(mainUI.abilitiesMasterEffects[j].get(),
                 std::find(masters.begin(), masters.end(), static_cast<int32_t>(k)) != masters.end());
    }
    // The skill area.
    GameInput* input = p->gameInput.get();
    Provider* provider = p->provider();
    // With the interact button active, an offer is drawn on that button and the skill area keeps
    // the player's skill. Otherwise the offer takes over the skill area itself, further down.
    if (input && input->interactButton && input->interactButton->activeSelf()) {
        if (input->interactAnimator) input->interactAnimator->SetBool("visible", provider != nullptr);
        // Must come before the offer is drawn: it normally ends by hiding the detail card, which
        // ShowSkillInfo below may open again. In the other order the offer's card would vanish.
        ShowPlayerSkill(*p);
        if (!provider) return;
        const std::string talk = provider->ProvideTalk();
        const SkillTypes::Info* offer = provider->ProvideSkill(false);
        // Talk wins over a skill when a provider has both, here and in the branch without the
        // button.
        if (!talk.empty()) {
            SetSprite(input->interactButtonIcon.get(), TalkIcon());
        } else if (offer && offer->skill) {
            // A teaching offer takes the talk icon even when it is confused; only after that does
            // the confuse list choose between the cipher icon and the skill's own.
            if (Teaches(offer->skill.get())) SetSprite(input->interactButtonIcon.get(), TalkIcon());
            else SetSprite(input->interactButtonIcon.get(), offer->confuseSkills.empty() ? offer->skill->icon : CipherIcon());
            ShowSkillInfo(*offer->skill, &offer->confuseSkills);
        }
        return;
    }
    const std::string talk = provider ? provider->ProvideTalk() : std::string();
    const SkillTypes::Info* offer = provider ? provider->ProvideSkill(false) : nullptr;
    // Exactly one of the three draws the area. A provider with neither talk nor a skill leaves the
    // player's skill in place.
    if (provider && !talk.empty()) ShowTalkSkill();
    else if (offer && offer->skill) ShowProvideSkill(*offer);
    else ShowPlayerSkill(*p);
}

void GameUI::ShowPlayerSkill(PlayerController& p) {
    MonsterController* active = p.GetActiveSkillSource();
    // What it carries now: the interface never draws a pending skill from the run's generators.
    if (active && active->skill.skill) ShowPlayerActiveSourceSkill(*active);
    else HidePlayerActiveSkill();
    // The next source, as its button would switch.
    MonsterController* next = NextSource(p);
    Show(mainUI.skillNextRoot.get(), next != nullptr);
    if (const SkillTypes::Info* info = OfferOrCarried(next); info && info->skill) {
        // The icon follows what the next source would offer, and falls back to what it carries
        // when it offers nothing.
        SetSprite(mainUI.skillNextIcon.get(), info->confuseSkills.empty() ? info->skill->icon : CipherIcon());
        const bool counted = next->skill.skill && next->skill.skill->times > 0;
        Show(mainUI.skillNextTimes.get(), counted);
        if (counted) SetTimes(mainUI.skillNextTimes.get(), info->times);
    }
    // Back to the player's own skill.
    const bool own = p.skill.skill && active != &p;
    // The way back appears only while another source is active and the player carries a skill to
    // return to.
    Show(mainUI.skillMainRoot.get(), own);
    if (own) {
        SetSprite(mainUI.skillMainIcon.get(), p.skill.skill->icon);
        // Whether a count is shown depends on the limit in the skill's settings, not on what is
        // left. A skill limited to 3 uses with none left still shows a red 0.
        const bool counted = p.skill.skill->times > 0;
        Show(mainUI.skillMainTimes.get(), counted);
        if (counted) SetTimes(mainUI.skillMainTimes.get(), p.skill.times);
    }
}

void GameUI::ShowTalkSkill() {
    Show(mainUI.skillIcon.get(), true);
    SetSprite(mainUI.skillIcon.get(), TalkIcon());
    Show(mainUI.skillTimes.get(), false);
    ShowChargeBar(false);
    // The focus flag is raised for talk and offers, and lowered again by
    // ShowPlayerActiveSourceSkill and HidePlayerActiveSkill when the area goes back to the player.
    if (animator) animator->SetBool(skillFocusHash, true);
}

// The offer's skill must be set, as it is dereferenced below without a test; Refresh checks it
// before calling.
void GameUI::ShowProvideSkill(const SkillTypes::Info& offer) {
    Show(mainUI.skillIcon.get(), true);
    if (Teaches(offer.skill.get())) {
        SetSprite(mainUI.skillIcon.get(), TalkIcon());
        Show(mainUI.skillTimes.get(), false);
    } else {
        SetSprite(mainUI.skillIcon.get(), offer.confuseSkills.empty() ? offer.skill->icon : CipherIcon());
        ShowSkillTimes(offer);
    }
    ShowChargeBar(false);
    ShowSkillInfo(*offer.skill, &offer.confuseSkills);
    if (animator) animator->SetBool(skillFocusHash, true);
}

void GameUI::ShowSkillTimes(const SkillTypes::Info& info) {
    // Either a limit in the settings or remaining uses in the info is enough. A limit of 0 with 2
    // uses left shows 2, a limit of 3 with none left shows 0, and 0 for both hides the number.
    const bool counted = (info.skill && info.skill->times > 0) || info.times > 0;
    Show(mainUI.skillTimes.get(), counted);
    if (counted) SetTimes(mainUI.skillTimes.get(), info.times);
}

void GameUI::ShowChargeBar(bool on) {
    // The object switched is the slider's parent, so whatever else sits under it goes with the
    // slider. Without a slider or a parent nothing happens.
    engine::Transform* bar = mainUI.playerSP ? mainUI.playerSP->transform()->parent() : nullptr;
    if (bar) bar->gameObject()->SetActive(on);
}

void GameUI::ShowPlayerActiveSourceSkill(MonsterController& source) {
    const SkillTypes::Info* info = OfferOrCarried(&source);
    // Leaves before touching anything, so the area keeps its previous look.
    if (!info || !info->skill) return;
    Show(mainUI.skillIcon.get(), true);
    SetSprite(mainUI.skillIcon.get(), info->confuseSkills.empty() ? info->skill->icon : CipherIcon());
    SetSprite(mainUI.skillPcs.get(), info->consume <= 0 ? mainUI.skillNormalPcs : mainUI.skillConsumePcs);
    ShowSkillTimes(*info);
    int32_t rooms = 0;
    float time = 0.0f;
    // Fills both values by reference. A positive rooms count means the skill recharges by rooms
    // and takes precedence over time; with neither positive there is no charge to show and the bar
    // is hidden.
    source.SkillCooldown(rooms, time);
    engine::Transform* holder = mainUI.skillCooldownFrameParent.get();
    if (rooms <= 0 && time > 0.0f) {
        ShowChargeBar(true);
        // The bar fills as time passes: with a time of 10 and a last use 4 seconds ago it stands
        // at 0.4. A skill with no recorded use, lastused at 0, shows full.
        if (mainUI.playerSP)
            mainUI.playerSP->SetValue(info->lastused > 0.0f ? (engine::Time::time() - info->lastused) / time : 1.0f);
        // Charging by time uses a single segment, so segments left from a skill that charged by
        // rooms are removed.
        if (holder && holder->childCount() != 1) KeepSegments(holder, mainUI.skillCooldownFrame.get(), 1);
    } else if (rooms <= 0) {
        ShowChargeBar(false);
    } else {
        ShowChargeBar(true);
        // The fill grows as info->rooms falls: with rooms at 3 and info->rooms at 1 it is 2/3. The
        // casts keep integer division from cutting this to 0, and rooms is above 0 in this branch.
        if (mainUI.playerSP)
            mainUI.playerSP->SetValue(static_cast<float>(rooms - info->rooms) / static_cast<float>(rooms));
        // One segment stands for each room of the charge.
        if (holder && holder->childCount() != rooms)
            KeepSegments(holder, mainUI.skillCooldownFrame.get(), rooms);
    }
    if (animator) animator->SetBool(skillFocusHash, false);
    HideSkillInfo();
}

void GameUI::HidePlayerActiveSkill() {
    Show(mainUI.skillIcon.get(), false);
    ShowChargeBar(false);
    if (engine::Transform* holder = mainUI.skillCooldownFrameParent.get())
        for (int i = 0; i < holder->childCount(); ++i) engine::Destroy(holder->GetChild(i)->gameObject());
    if (animator) animator->SetBool(skillFocusHash, false);
    HideSkillInfo();
}

void GameUI::UpdateAbilityCooldowns() {
    PlayerController* p = RunPlayer(game);
    // Without a player there are 0 slots, so every ability lookup below gives null and the fills
    // drop to 0.
    const size_t slots = p ? p->abilities.size() : 0;
    const size_t places = mainUI.abilities.size();
    const float now = engine::Time::time();
    for (size_t j = 0; j < mainUI.abilitiesCooldowns.size(); ++j) {
        engine::Slider* fill = mainUI.abilitiesCooldowns[j].get();
        if (!fill) continue;
        // Uses the same mapping as Refresh, with the number of frames and not of fills, so that a
        // fill belongs to the ability whose icon stands in the same place.
        const size_t k = SlotOfPlace(j, slots, places);
        Ability* ability = k < slots && p->abilities[k] ? p->abilities[k]->ability.get() : nullptr;
        // Every existing fill is written on each call, so an emptied slot or a finished cooldown
        // goes back to 0.
        float value = 0.0f;
        // A disabled ability is fully covered, whatever its cooldown.
        if (ability && !ability->isenabled) {
            value = 1.0f;
        } else if (ability) {
            const float cooldown = ability->GetCooldown();
            const float last = ability->lastused;
            // The fill is the share of time left, so it shrinks: a cooldown of 8 used at 100 gives
            // 6/8, or 0.75, at 102. This runs opposite to the skill charge, which grows. A
            // cooldown of 0 or less never reaches the division.
            if (cooldown > 0.0f && now < last + cooldown) value = (last + cooldown - now) / cooldown;
        }
        fill->SetValue(value);
    }
}

void GameUI::UpdateSkillCharge() {
    PlayerController* p = RunPlayer(game);
    MonsterController* source = p ? p->GetActiveSkillSource() : nullptr;
    if (!source || !source->skill.skill || !mainUI.playerSP) return;
    int32_t rooms = 0;
    float time = 0.0f;
    source->SkillCooldown(rooms, time);
    // Only a charge by time moves between redraws, so only that is polled here. A charge by rooms
    // is drawn by ShowPlayerActiveSourceSkill.
    if (rooms != 0 || time <= 0.0f) return;
    const float last = source->skill.lastused;
    mainUI.playerSP->SetValue(last > 0.0f ? (engine::Time::time() - last) / time : 1.0f);
}

void GameUI::ShowSkillInfo(const Settings::SkillSetting& skill, const ConfuseSkills* confuseSkills) {
    MainUI::SkillInfo& card = mainUI.skillInfo;
    // Drives the same animator flag that HideSkillInfo clears.
    const auto visible = [&](bool on) {
        if (animator) animator->SetBool("detail.visible", on);
    };
    const auto typeShown = [&](bool on) {
        if (card.type) card.type->SetEnabled(on);
    };
    const auto bonuses = [&](bool first, bool second) {
        Show(card.bonus1Type.get(), first);
        Show(card.bonus1Value.get(), first);
        Show(card.bonus2Type.get(), second);
        Show(card.bonus2Value.get(), second);
    };
    const auto qualitySprite = [&](size_t index) {
        // The empty test protects the size() - 1 below, which would wrap round for an empty list.
        // A too high index takes the last sprite.
        if (!card.quality || card.qualitySprites.empty()) return;
        card.quality->SetSprite(card.qualitySprites[std::min(index, card.qualitySprites.size() - 1)]);
    };
    // Names go in as a localization key, while descriptions below are localized first and set as
    // plain text.
    const auto name = [&](const std::string& key) {
        if (card.name) card.name->SetKey(key);
    };
    const auto description = [&](const std::string& text) {
        if (card.description) card.description->SetText(text);
    };
    // A forced card skips the scan of effects and always shows the skill itself, even if it
    // teaches something.
    if (!skill.forceShowSkillInfo) {
        // The first effect that matches one of the cases decides the card and returns. Null
        // effects and other types are passed over, and if none matches the skill's own card
        // follows.
        for (const std::shared_ptr<Settings::SkillSetting::Effect>& effect : skill.effects) {
            if (!effect) continue;
            if (skill.forceHideSkillInfo || effect->type == EffectType::JoinTeam ||
                effect->type == EffectType::ExchangeSummonOfAbilityWithPlayer) {
                visible(false);
                Show(card.abIcon.get(), false);
                Show(card.monIcon.get(), false);
                Show(card.detail.get(), false);
                typeShown(false);
                bonuses(false, false);
                return;
            }
            // The card describes the taught skill, not the one that teaches it.
            if (effect->type == EffectType::LearnSkill && effect->skillToLearn.skill) {
                const Settings::SkillSetting& taught = *effect->skillToLearn.skill;
                visible(true);
                Show(card.abIcon.get(), true);
                Show(card.monIcon.get(), false);
                Show(card.detail.get(), false);
                // Handlers left on the button by an earlier card are dropped along with hiding it.
                if (card.detail) card.detail->onClick.RemoveAllListeners();
                SetSprite(card.abIcon.get(), taught.icon);
                qualitySprite(0);
                name(taught.name);
                typeShown(true);
                description(Language::Localize(taught.des));
                bonuses(false, false);
                return;
            }
            if (effect->type == EffectType::LearnAbility && effect->abilityToLearn.ability) {
                ShowAbilityCard(effect->abilityToLearn);
                return;
            }
        }
    }
    visible(true);
    // A missing list counts as empty, so the plain card is used.
    const size_t confused = confuseSkills ? confuseSkills->size() : 0;
    // Set for 0 as well, which clears the state left by an earlier confused card.
    if (card.animator) card.animator->SetInteger("confuse.skills", static_cast<int>(confused));
    Show(card.abIcon.get(), true);
    Show(card.monIcon.get(), false);
    Show(card.detail.get(), false);
    typeShown(false);
    qualitySprite(0);
    // A confused offer hides its own name, icon and description, and lists the descriptions of all
    // its candidates instead.
    if (confused > 0) {
        name("100434");
        SetSprite(card.abIcon.get(), CipherIcon());
        std::string lines;
        for (size_t i = 0; i < confused; ++i) {
            const Settings::SkillSetting* one = (*confuseSkills)[i].get();
            // Candidates are numbered from 1, and a null one keeps its number with an empty text,
            // so the later numbers do not shift.
            lines += Language::Localize("100435") + std::to_string(i + 1) + ": " +
                     (one ? Language::Localize(one->des) : std::string()) + "\n";
        }
        description(lines);
    } else {
        SetSprite(card.abIcon.get(), skill.icon);
        name(skill.name);
        description(Language::Localize(skill.des));
    }
    bonuses(false, false);
}

// The offered ability must be set, since it is dereferenced at once; ShowSkillInfo tests it before
// coming here.
void GameUI::ShowAbilityCard(const AbilityTypes::Info& offered) {
    MainUI::SkillInfo& card = mainUI.skillInfo;
    const Settings::AbilitySetting& ability = *offered.ability;
    PlayerController* p = RunPlayer(game);
    if (animator) animator->SetBool("detail.visible", true);
    Show(card.abIcon.get(), true);
    Show(card.detail.get(), true);
    Show(card.monIcon.get(), false);
    if (card.detail) card.detail->onClick.RemoveAllListeners();
    SetSprite(card.abIcon.get(), ability.icon);
    if (card.quality && !card.qualitySprites.empty()) {
        // Sprites are shifted by one against the quality: quality 0 takes sprite 1 and -1 takes
        // sprite 0, the one skill cards use. Anything lower also takes sprite 0, and too high a
        // value takes the last sprite.
        const size_t index = static_cast<size_t>(std::max<int32_t>(static_cast<int32_t>(offered.quality) + 1, 0));
        card.quality->SetSprite(card.qualitySprites[std::min(index, card.qualitySprites.size() - 1)]);
    }
    if (card.name) card.name->SetKey(ability.name);
    if (card.type) card.type->SetEnabled(false);
    // Fills one icon and value pair from the i-th bonus, or hides the pair when the ability has
    // fewer. The card has two pairs, so a third bonus is not shown.
    const auto bonus = [&](size_t i, engine::Image* icon, engine::Text* value) {
        const bool shown = i < ability.Bonuses.size();
        Show(icon, shown);
        Show(value, shown);
        if (!shown) return;
        const GameSetting::SpecialIcons* icons = Icons();
        SpriteRef sprite;
        int32_t amount = 0;
        // The amount is the player's current attribute, not a number from the ability, and is 0
        // when there is no player.
        switch (ability.Bonuses[i]) {
        case Settings::AbilitySetting::Bonus::Health:
            sprite = icons ? icons->healthIcon : SpriteRef();
            amount = p ? p->chealth.Attribute() : 0;
            break;
        case Settings::AbilitySetting::Bonus::Damage:
            sprite = icons ? icons->damageIcon : SpriteRef();
            amount = p ? p->cattack.Attribute() : 0;
            break;
        case Settings::AbilitySetting::Bonus::Bullet:
            sprite = icons ? icons->bulletIcon : SpriteRef();
            amount = p ? p->cspeed.Attribute() : 0;
            break;
        case Settings::AbilitySetting::Bonus::Shield:
            sprite = icons ? icons->shieldIcon : SpriteRef();
            amount = p ? p->ctrade.Attribute() : 0;
            break;
        // A bonus of another kind still shows its pair, with an empty sprite and 0.
        default: break;
        }
        SetSprite(icon, sprite);
        if (value) value->SetText(std::to_string(amount));
    };
    bonus(0, card.bonus1Type.get(), card.bonus1Value.get());
    bonus(1, card.bonus2Type.get(), card.bonus2Value.get());
    if (card.description)
        card.description->SetText(Ability::MakeAbilityDescription(offered.ability.get(), offered.quality, p, nullptr));
}

void GameUI::HideSkillInfo() {
    // Only the flag changes; the card's texts and sprites stay until the next card overwrites
    // them.
    if (animator) animator->SetBool("detail.visible", false);
}

} // namespace game
