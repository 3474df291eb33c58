/*
 * Drives the bar that follows one actor: health and shield sliders, a price tag and a bubble
 * holding an icon, an emotion or talk. Controller() binds the actor and subscribes to its signals,
 * whose handlers lead into refreshes that read the actor afresh. The kinds of bubble share one
 * frame, one animator and one timer, hideCor. While that timer runs, UpdateHeadBar() leaves the
 * bubble alone, so a method that puts up a new bubble calls StopHide() first. When the timer ends,
 * HideBubble() hides or refreshes the bubble and runs the caller's callback.
 */
#include "game/ui/hud/HeadBar.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "engine/ui/Image.h"
#include "game/player/PlayerController.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/actors/MonsterController.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/player/GameInput.h"
#include "game/run/ShakeableTransform.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SkillSetting.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/ui/widgets/SpriteNumber.h"

namespace game {

namespace {

// Takes components only; the emotion holder is a GameObject, so callers check and switch that one
// themselves.
void SetShown(engine::Component* part, bool shown) {
    if (part) part->gameObject()->SetActive(shown);
}

// A null actor gives false, so a Summoner() result can be passed in unchecked, as IsPlayersAlly
// does. With no run the answer is false too.
bool IsRunPlayer(const MonsterController* actor) {
    const GameManager* run = GameManager::instance();
    return actor && run && run->player.get() == actor;
}

// An ally the player summoned: it stands with the player and shows its offer.
bool IsPlayersAlly(const MonsterController* actor) {
    // Dereferences the actor at once: callers must have ruled out null before asking.
    return actor->stand == MonsterController::Stand::Help && IsRunPlayer(actor->Summoner());
}

} // namespace

// --- binding ---

void HeadBar::Controller(MonsterController* value) {
    // The old actor is unsubscribed while controller_ still refers to it, and the new one is
    // stored before the refreshes, because they read controller_ and not the argument. Binding the
    // same actor again skips all this and only sets the active state; binding null unsubscribes
    // and hides the bar.
    if (value != controller_.get()) {
        Unlisten(controller_.get());
        controller_ = value;
        if (value) {
            Listen(value);
            ShowHealthBar();
            UpdatePrice();
            FillDebug();
        }
    }
    gameObject()->SetActive(controller_.get() != nullptr);
}

// Expects a non-null actor. Signals report only later changes, so the values that already stand
// are applied here or by the refreshes that Controller() runs afterwards. A subscription added
// here needs its counterpart in Unlisten.
void HeadBar::Listen(MonsterController* actor) {
    if (bullet) {
        SetBulletCount(actor->bulletNumber.Attribute());
        bulletDirtyLevel = 1;
        actor->onShotBullet.AddOnce(this, &HeadBar::OnMonsterShotBullet);
        actor->onDropBullet.AddOnce(this, &HeadBar::OnMonsterDropBullet);
        actor->onLoadBullet.AddOnce(this, &HeadBar::OnMonsterLoadBullet);
        actor->onUpdateBullet.AddOnce(this, &HeadBar::OnMonsterUpdateBullet);
        actor->bulletNumber.onAttributeChanges.AddOnce(this, &HeadBar::OnMonsterBulletNumberChanges);
    }
    // Only the player's bar lays out health against shield; other bars show
    // the ratio of health alone.
    if (actor->IsPlayer()) {
        // Lays the bars out once for the present maximums; from here on the two handlers below
        // repeat it whenever a maximum changes.
        UpdateHPAndSDSize();
        actor->health.onAttributeChanges.AddOnce(this, &HeadBar::OnHealthChanges);
        actor->shield.onAttributeChanges.AddOnce(this, &HeadBar::OnShieldChanges);
    }
    actor->onSkillUsed.AddOnce(this, &HeadBar::OnMonsterSkillUsed);
    actor->onPriceChanges.AddOnce(this, &HeadBar::OnMonsterPriceChanges);
    // The run and its player as they are now, kept so the handlers leave
    // the same ones even after the run has moved on.
    if (GameManager* run = GameManager::instance()) {
        if (auto* player = dynamic_cast<PlayerController*>(run->player.get())) {
            player->shopDiscount.onAttributeChanges.AddOnce(this, &HeadBar::OnPlayerShopDiscountChanges);
            discountSource_ = player;
        }
        run->onCiphertextInterpreted.AddOnce(this, &HeadBar::OnGameInterpreteCiphertext);
        runSource_ = run;
    }
}

// Removes the whole set, without asking which of the conditional handlers Listen added. The
// discount and ciphertext handlers are taken off the remembered player and run, not the current
// ones, which may have been replaced since binding.
void HeadBar::Unlisten(MonsterController* actor) {
    if (!actor) return;
    actor->onShotBullet.Remove(this, &HeadBar::OnMonsterShotBullet);
    actor->onDropBullet.Remove(this, &HeadBar::OnMonsterDropBullet);
    actor->onLoadBullet.Remove(this, &HeadBar::OnMonsterLoadBullet);
    actor->onUpdateBullet.Remove(this, &HeadBar::OnMonsterUpdateBullet);
    actor->bulletNumber.onAttributeChanges.Remove(this, &HeadBar::OnMonsterBulletNumberChanges);
    actor->health.onAttributeChanges.Remove(this, &HeadBar::OnHealthChanges);
    actor->shield.onAttributeChanges.Remove(this, &HeadBar::OnShieldChanges);
    actor->onSkillUsed.Remove(this, &HeadBar::OnMonsterSkillUsed);
    actor->onPriceChanges.Remove(this, &HeadBar::OnMonsterPriceChanges);
    if (PlayerController* player = discountSource_.get())
        player->shopDiscount.onAttributeChanges.Remove(this, &HeadBar::OnPlayerShopDiscountChanges);
    if (GameManager* run = runSource_.get()) run->onCiphertextInterpreted.Remove(this, &HeadBar::OnGameInterpreteCiphertext);
    discountSource_ = nullptr;
    runSource_ = nullptr;
}

void HeadBar::OnMonsterSkillUsed() { UpdateHeadBar(true); }
void HeadBar::OnMonsterPriceChanges() { UpdatePrice(); }
// The signal's arguments are ignored, since UpdatePrice reads the discount itself and works out
// the whole tag again.
void HeadBar::OnPlayerShopDiscountChanges(int32_t, int32_t) { UpdatePrice(); }

void HeadBar::OnGameInterpreteCiphertext() {
    MonsterController* const actor = controller_.get();
    // Only an actor whose skill carries a ciphertext index, zero or above, can look different
    // after an interpretation; the others skip the refresh.
    if (actor && actor->skill.ciphertext >= 0) UpdateHeadBar(true);
}

// How far the actor stands from its level's defaults, per mille: health and
// damage, attack and move speed.
void HeadBar::FillDebug() {
    engine::Text* const text = debug.get();
    MonsterController* const actor = controller_.get();
    const GameManager* const run = GameManager::instance();
    // Nothing is computed unless the debug text is on show, and the run must have a save because
    // the floor number comes from it.
    if (!text || !actor || !run || !run->save || !text->gameObject()->activeInHierarchy()) return;
    const GameSetting::LevelSetting& level = run->GetLevelSetting();
    const int32_t floor = run->save->totalFloor;
    const auto off = [floor](double value, const Curve& curve) {
        // The default comes from the level's curve at the current floor. With a default of 80, a
        // value of 100 gives (100 - 80) * 1000 / 80 = 250. Results round down, so 2 against a
        // default of 3 gives -334. A default of 0 yields 0 and avoids the division.
        const int32_t base = MonsterGenerator::CalculateLevelDefaultAtt(curve, floor);
        return base == 0 ? 0 : static_cast<int64_t>(std::floor((value - base) * 1000.0 / base));
    };
    text->SetText(engine::Format("{0}/{1}\n{2}/{3}", off(actor->health.Attribute(), level.healthCurve),
                                 off(actor->damage.Attribute(), level.damageCurve),
                                 off(actor->attackSpeed.Attribute(), level.attackSpeedCurve),
                                 off(actor->moveSpeed.Attribute(), level.moveSpeedCurve)));
}

void HeadBar::OnHealthChanges(int32_t, int32_t) { UpdateHPAndSDSize(); }
void HeadBar::OnShieldChanges(int32_t, int32_t) { UpdateHPAndSDSize(); }

// Health and shield share the frame by their maximums; the separators mark
// blocks of 50 points while there are enough of them for the total.
void HeadBar::UpdateHPAndSDSize() {
    MonsterController* const actor = controller_.get();
    engine::RectTransform* const frame = bar.get();
    if (!actor || !frame) return;
    const engine::Rect r = frame->rect();
    const float w = r.width;
    const float h = r.height;
    const int32_t a = actor->health.Attribute();
    const int32_t b = actor->shield.Attribute();
    const int32_t total = a + b;
    // With no health and no shield there is nothing to share out, and the divisions below would be
    // by zero, so the last layout stays.
    if (total <= 0) return;
    // These are the maximums, not the current amounts, which Update() puts into the sliders. In a
    // frame 200 wide, 150 health and 50 shield make a health part 150 wide and a shield part 50
    // wide that starts at x = 150.
    const float healthWidth = w * static_cast<float>(a) / static_cast<float>(total);
    if (engine::RectTransform* hp = HP.rect.get()) {
        hp->SetAnchoredPosition(engine::Vector2(0.0f, 0.0f));
        hp->SetSizeDelta(engine::Vector2(healthWidth, h));
    }
    if (engine::RectTransform* sd = SD.rect.get()) {
        sd->SetAnchoredPosition(engine::Vector2(healthWidth, 0.0f));
        sd->SetSizeDelta(engine::Vector2(w * static_cast<float>(b) / static_cast<float>(total), h));
    }
    const int32_t count = static_cast<int32_t>(seps.size());
    const float block = w * static_cast<float>(sepPoints) / static_cast<float>(total);
    for (int32_t i = 0; i < count; ++i) {
        engine::RectTransform* const sep = seps[static_cast<size_t>(i)].get();
        if (!sep) continue;
        // Separator i spans block i, so its right edge stands at sepPoints * (i + 1) and is shown
        // only if that falls inside the total. With sepPoints 50, six separators and a total of
        // 120, the first two show, ending at 50 and 100. A total of 300 or more would need more
        // marks than there are, so all of them are hidden.
        const bool shown = total < sepPoints * count && sepPoints * (i + 1) < total;
        sep->gameObject()->SetActive(shown);
        if (!shown) continue;
        sep->SetAnchoredPosition(engine::Vector2(block * static_cast<float>(i), 0.0f));
        sep->SetSizeDelta(engine::Vector2(block, h));
    }
}

// The player, a hostile elite, or a summon whose recipe asks for it.
bool HeadBar::HealthBarDue() const {
    const MonsterController* const actor = controller_.get();
    if (!actor) return false;
    // The player class decides for itself. The IsPlayer() test below is reached only by an actor
    // that reports being the player without being a PlayerController.
    if (const auto* player = dynamic_cast<const PlayerController*>(actor)) return player->DisplayPlayerHealthBar();
    return actor->IsPlayer() ||
           (actor->stand == MonsterController::Stand::Harm && actor->type == MonsterController::Type::Elite) ||
           (actor->summonInfo && actor->summonInfo->displayHealthBar);
}

void HeadBar::ShowHealthBar() {
    if (engine::RectTransform* frame = bar.get()) frame->gameObject()->SetActive(HealthBarDue());
}

// A trader's price tag: coins after the trade factor and the player's shop
// discount, or a share of maximum health or shield.
void HeadBar::UpdatePrice() {
    MonsterController* const actor = controller_.get();
    engine::GameObject* const tag = price.get();
    if (!actor || !tag) return;
    const SkillTypes::Info& info = actor->skill;
    const Settings::SkillSetting* const setting = info.skill.get();
    // The tag and the health bar exclude each other, so an actor that is due a health bar never
    // shows a price. A skill already used, or an actor that has talk, hides the tag too.
    const bool due = !HealthBarDue() && info.price > 0 && info.trade > 0 && !actor->SkillUsed() && !actor->HasTalk();
    tag->SetActive(due);
    SpriteNumber* const number = priceNum.get();
    if (!due || !number) return;
    const int32_t p = info.price;
    const int32_t t = info.trade;
    const auto setting0 = GameSetting::instance();
    const GameSetting::SpecialIcons* const icons = setting0 ? &setting0->specialIcons : nullptr;
    using PriceType = Settings::SkillSettingTypes::PriceType;
    // A skill without a setting is priced in coins.
    const PriceType kind = setting ? setting->priceType : PriceType::Coin;
    engine::Image* const mark = priceIcon.get();
    engine::Text* const off = priceOffText.get();
    // A share of a maximum is written as text, so this branch needs priceOffText; without it the
    // price falls through to the number display below.
    if ((kind == PriceType::MaxHealth || kind == PriceType::MaxShield) && off) {
        const bool health = kind == PriceType::MaxHealth;
        // Trade is per mille and the result rounds down: a trade of 500 on a price of 25 gives
        // 12.5, shown as -12%. The shop discount plays no part here.
        const auto d = static_cast<int32_t>(std::floor(static_cast<double>(t) / 1000.0 * p));
        off->gameObject()->SetActive(true);
        number->gameObject()->SetActive(false);
        // Entries 0 and 2 of subAttIcons stand for health and shield, the same ones ShowBubble
        // uses. If the list is too short, the icon keeps its sprite.
        const size_t at = health ? 0 : 2;
        const engine::Color color = health ? maxHealthPriceColor : maxShieldPriceColor;
        if (mark) {
            if (icons && at < icons->subAttIcons.size()) mark->SetSprite(icons->subAttIcons[at]);
            mark->transform()->SetLocalScale(subAttPriceScale);
            mark->SetColor(color);
        }
        off->SetText(engine::Format("-{0}%", d));
        off->SetColor(color);
        return;
    }
    // Both displays live in the same tag, so the coin branch has to undo what the percentage
    // branch switched, and below also its icon scale and color.
    if (off) off->gameObject()->SetActive(false);
    number->gameObject()->SetActive(true);
    float discount = 0.0f;
    if (const GameManager* run = GameManager::instance())
        if (auto* player = dynamic_cast<PlayerController*>(run->player.get()))
            discount = static_cast<float>(player->shopDiscount.Attribute());
    // In single precision and in this order, as the tag always showed it.
    const float cost = static_cast<float>(t) / 1000.0f * static_cast<float>(p) * std::max(1000.0f - discount, 0.0f) /
                       1000.0f;
    const auto d = static_cast<int32_t>(std::floor(cost));
    if (mark) {
        if (icons) mark->SetSprite(icons->coin);
        mark->transform()->SetLocalScale(originalPriceIconScale);
        mark->SetColor(engine::Color::white);
    }
    number->SetNumber(d);
    // The color compares the cost with the plain price: 24 for a price of 30 is green, 36 is red
    // and exactly 30 is yellow.
    number->SetColor(d < p ? engine::Color::green : d > p ? engine::Color::red : engine::Color::yellow);
}

bool HeadBar::ActorInvisible() const {
    MonsterController* const actor = controller_.get();
    return actor && actor->invisible.Attribute();
}

// --- refresh and bubbles ---

void HeadBar::UpdateHeadBar(bool reset) {
    // A timed bubble owns the display until it ends. Without this check, a price or skill event in
    // between would switch it off early; HideBubble calls back here once its time is up.
    if (hideCor.Running()) return;
    if (reset) ResetBubble(false);
    MonsterController* const actor = controller_.get();
    if (!actor || !actor->gameObject()->activeInHierarchy()) return;
    UpdatePrice();
    actor->UpdateMonBase();
    ShowHealthBar();
    engine::Animator* const anim = animator.get();
    // Without talk, the caution flag is cleared and an unused skill goes to ShowSkillBubble, which
    // sets the visible flag itself; hence the early return. With talk, caution is raised and the
    // bubble hidden. Any other actor just has its bubble hidden.
    if (actor->stand == MonsterController::Stand::Neutral || IsPlayersAlly(actor)) {
        // A neutral actor or an ally of the player stands with its talk or its offer.
        if (actor->GetTalk().empty()) {
            if (anim) {
                anim->SetBool(CautionHash, false);
                anim->SetBool(VisibleHash, false);
            }
            if (actor->HasSkill() && !actor->SkillUsed()) {
                ShowSkillBubble(0.0f, false, false);
                return;
            }
        } else if (anim) {
            anim->SetBool(CautionHash, true);
        }
    }
    if (anim) anim->SetBool(VisibleHash, false);
}

void HeadBar::ResetBubble(bool toTop) {
    if (engine::Animator* anim = animator.get()) anim->SetTrigger(ResetHash);
    if (!toTop) return;
    engine::Transform* const parent = transform()->parent();
    // Moves the bar to the last place but one among its siblings: with five children that is index
    // 3, leaving the last child where it is. The max keeps the index at 0 for a parent with a
    // single child.
    if (parent) transform()->SetSiblingIndex(std::max(parent->childCount() - 2, 0));
}

// The bubble appears if the actor offers a skill with a setting and is the player's ally, or the
// caller forces it, or the offer's rooms count is 0. Otherwise the visible flag is cleared. A
// duration of 0 starts no timer, which is how UpdateHeadBar calls it; so a refresh at the end of a
// timer does not start another.
void HeadBar::ShowSkillBubble(float duration, bool force, bool noUpdate) {
    MonsterController* const actor = controller_.get();
    engine::Animator* const anim = animator.get();
    if (!anim || !actor || actor->IsPlayer() || !gameObject()->activeSelf()) return;
    SkillTypes::Info* const offer = actor->ProvideSkill(true);
    const Settings::SkillSetting* const setting = offer ? offer->skill.get() : nullptr;
    bool wanted = IsPlayersAlly(actor);
    if (setting) wanted = wanted || force || offer->rooms == 0;
    else wanted = false;
    if (wanted && icon) {
        SetShown(icon.get(), true);
        if (engine::GameObject* holder = emotion.get()) holder->SetActive(false);
        SetShown(talk.get(), false);
        PrepareStatusBubble();
        // Must come before the visible flag is set below, because stopping a running timer clears
        // that flag.
        StopHide();
        FillSkillBubble(*offer, *setting);
    }
    // Set in both cases, so an offer that no longer qualifies also takes down a bubble that was
    // showing.
    anim->SetBool(VisibleHash, wanted);
    if (duration > 0.0f) StartHide(duration, false, noUpdate, nullptr);
}

// The bubble's icon by what the skill's first effect gives: an ability to
// learn, a skill to learn, or the skill itself with its uses left.
void HeadBar::FillSkillBubble(const SkillTypes::Info& offer, const Settings::SkillSetting& setting) {
    using EffectType = Settings::SkillSetting::Effect::Type;
    // Only the first effect is looked at. The icon is used unchecked from here on, which relies on
    // ShowSkillBubble having tested it.
    const Settings::SkillSetting::Effect* const first =
        setting.effects.empty() ? nullptr : setting.effects.front().get();
    const EffectType kind = first ? first->type : EffectType::None;
    const Settings::AbilitySetting* const ability =
        kind == EffectType::LearnAbility ? first->abilityToLearn.ability.get() : nullptr;
    const Settings::SkillSetting* const lesson =
        kind == EffectType::LearnSkill ? first->skillToLearn.skill.get() : nullptr;
    // The three extras are cleared first, so each branch below switches on only what it needs and
    // nothing remains from the previous offer.
    SetShown(times.get(), false);
    SetShown(isnew.get(), false);
    SetShown(type.get(), false);
    if (ability) {
        icon->SetSprite(ability->icon);
        const auto settings = GameSetting::instance();
        const GameManager* const run = GameManager::instance();
        const auto* const fresh = run && run->save && run->save->pools.newAbilities ? &*run->save->pools.newAbilities : nullptr;
        if (settings && fresh) {
            const auto& map = settings->abilityMap;
            for (size_t i = 0; i < map.size(); ++i)
                if (map[i].get() == ability) {
                    // The save lists new abilities by their index in abilityMap, so the ability is
                    // first looked up there by pointer and its index is then searched for in the
                    // list.
                    const bool isNew = std::find(fresh->begin(), fresh->end(), static_cast<int32_t>(i)) != fresh->end();
                    SetShown(isnew.get(), isNew);
                    break;
                }
        }
        return;
    }
    if (lesson) {
        icon->SetSprite(lesson->icon);
        SetShown(type.get(), true);
        return;
    }
    const auto settings = GameSetting::instance();
    // A skill with confuse entries shows the shared ciphertext icon in place of its own.
    if (!offer.confuseSkills.empty() && settings) icon->SetSprite(settings->specialIcons.ciphertext);
    else icon->SetSprite(setting.icon);
    if (engine::Text* const uses = times.get(); uses && setting.times > 0) {
        uses->gameObject()->SetActive(true);
        uses->SetText(std::to_string(offer.times));
        // Counts from 1 to 98 are green; anything outside, such as 0 or 99, is red. Skills whose
        // setting has no positive times show no count.
        uses->SetColor(offer.times >= 1 && offer.times <= 98 ? engine::Color::green : engine::Color::red);
    }
}

void HeadBar::HideSkillBubble() {
    if (engine::Animator* anim = animator.get()) anim->SetBool(VisibleHash, false);
}

void HeadBar::StopHide() {
    // With no timer running this changes nothing, so a bubble without a time limit keeps its
    // visible flag.
    if (!hideCor.Running()) return;
    StopCoroutine(hideCor);
    // Forgotten too, so that the bar refreshes again once the new bubble is up.
    hideCor.Reset();
    if (engine::Animator* anim = animator.get()) anim->SetBool(VisibleHash, false);
}

void HeadBar::StartHide(float time, bool focus, bool noUpdate, HideCallback onHide) {
    // One timer per bar: a new one replaces the old, so an earlier bubble's end cannot hide a
    // later bubble.
    if (hideCor.Running()) StopCoroutine(hideCor);
    hideCor = StartCoroutine(HideBubble(time, focus, noUpdate, std::move(onHide)));
}

// The bubble's frame as a status bubble or an emotion: a square of one icon.
void HeadBar::PrepareStatusBubble() {
    // Also undoes the wider frame a talk bubble may have left behind.
    if (engine::RectTransform* frame = bubble.get())
        frame->SetSizeDelta(engine::Vector2(bubbleWidth, bubbleWidth));
}

// Shows one of the fixed status icons through an animator trigger. Unlike the emotion and talk
// bubbles, it neither sets the visible flag nor starts a timer.
void HeadBar::ShowBubble(Bubble kind) {
    engine::Animator* const anim = animator.get();
    if (!anim || !gameObject()->activeSelf() || ActorInvisible() || !icon) return;
    SetShown(icon.get(), true);
    SetShown(type.get(), false);
    if (engine::GameObject* holder = emotion.get()) holder->SetActive(false);
    SetShown(talk.get(), false);
    PrepareStatusBubble();
    StopHide();
    const auto setting = GameSetting::instance();
    const GameSetting::SpecialIcons* const icons = setting ? &setting->specialIcons : nullptr;
    // The settings' own references, never copies (a copy takes its path along).
    static const SpriteRef none;
    auto subAtt = [icons](size_t i) -> const SpriteRef& {
        return icons && i < icons->subAttIcons.size() ? icons->subAttIcons[i] : none;
    };
    switch (kind) {
        case Bubble::WantCoin:
            anim->SetTrigger(CoinHash);
            icon->SetSprite(icons ? icons->coin : none);
            break;
        case Bubble::AttackSoon:
            anim->SetTrigger(AttackHash);
            icon->SetSprite(icons ? icons->attack : none);
            break;
        case Bubble::OutOfMaxHealth:
            anim->SetTrigger(OutOfHealthHash);
            icon->SetSprite(subAtt(0));
            break;
        case Bubble::OutOfMaxShield:
            anim->SetTrigger(OutOfShieldHash);
            icon->SetSprite(subAtt(2));
            break;
        // These kinds fire no trigger and leave the icon's sprite as it is.
        case Bubble::None:
        case Bubble::Emotion:
            break;
    }
}

void HeadBar::ShowEmoBubble(int32_t key, float duration, bool focus, HideCallback onHide) {
    engine::Animator* const anim = animator.get();
    engine::GameObject* const holder = emotion.get();
    if (!anim || !gameObject()->activeSelf() || ActorInvisible() || !holder) return;
    // Negative keys select a status bubble by its enum value: -1 shows the Bubble whose value is
    // 1. Past this point the key is zero or more, so it can serve as an index.
    if (key < 0) {
        ShowBubble(static_cast<Bubble>(-key));
        return;
    }
    engine::GameObject* picture = nullptr;
    // Each emotion is instantiated once and then reused. The template is resolved before anything
    // on screen changes, so the error return below can leave without cleaning up.
    if (const auto it = emotionCache.find(key); it != emotionCache.end()) picture = it->second.get();
    std::shared_ptr<engine::Template> made;
    if (!picture) {
        const auto setting = GameSetting::instance();
        if (setting && static_cast<size_t>(key) < setting->emotions.size())
            made = setting->emotions[static_cast<size_t>(key)].shared();
        if (!made) {
            // An unknown emotion leaves the bubble on show as it was.
            engine::Log::Error(engine::Format("head bar: no emotion {0} in the settings' emotion list", key));
            return;
        }
    }
    StopHide();
    anim->SetBool(VisibleHash, true);
    SetShown(icon.get(), false);
    SetShown(type.get(), false);
    SetShown(talk.get(), false);
    holder->SetActive(true);
    PrepareStatusBubble();
    // The cached pictures all sit under the same holder, so the rest are switched off before the
    // wanted one is switched on.
    for (auto& [id, cached] : emotionCache)
        if (engine::GameObject* shown = cached.get()) shown->SetActive(false);
    if (!picture) {
        picture = engine::Instantiate(*made, holder->transform(), false);
        emotionCache[key] = picture;
    }
    picture->SetActive(true);
    if (duration > 0.0f && gameObject()->activeInHierarchy()) StartHide(duration, focus, false, std::move(onHide));
}

void HeadBar::ShowTalkBubble(const std::string& text, float duration, bool reset) {
    engine::Animator* const anim = animator.get();
    engine::LocalizedText* const line = talk.get();
    if (!anim || !gameObject()->activeSelf() || ActorInvisible() || !line) return;
    if (reset) ResetBubble(false);
    SetShown(icon.get(), false);
    SetShown(type.get(), false);
    if (engine::GameObject* holder = emotion.get()) holder->SetActive(false);
    line->gameObject()->SetActive(true);
    // The key goes in before the width is measured, so that the frame fits the new text and not
    // the previous one.
    line->SetKey(text);
    if (engine::RectTransform* frame = bubble.get()) {
        const engine::Text* const label = line->GetComponent<engine::Text>();
        const float needed = label ? label->preferredWidth() + talkBubbleSpace : 0.0f;
        // The frame grows with the text but never gets narrower than the square. With bubbleWidth
        // 80 and talkBubbleSpace 30, a text 120 wide gives 150, and one 20 wide stays at 80.
        frame->SetSizeDelta(engine::Vector2(std::max(bubbleWidth, needed), bubbleWidth));
    }
    StopHide();
    anim->SetBool(VisibleHash, true);
    if (duration > 0.0f && gameObject()->activeInHierarchy()) StartHide(duration, false, false, nullptr);
}

bool HeadBar::BubbleShowing() const {
    const engine::Animator* const anim = animator.get();
    // Reads the animator's flag, not what is drawn; ShowBubble does not turn this flag on.
    return anim && anim->GetBool(VisibleHash);
}

void HeadBar::InvokeHideCallback() {
    if (!hideCallback) return;
    // Moved out and cleared before the call, so it runs once, and a callback that opens another
    // bubble can store a new one without it being wiped afterwards.
    HideCallback callback = std::move(hideCallback);
    hideCallback = nullptr;
    callback();
}

// A focused bubble holds the player's attention: the camera on the actor at
// half size and the player's input off until the bubble ends.
engine::Routine HeadBar::HideBubble(float time, bool focus, bool noUpdate, HideCallback onHide) {
    if (focus) BeginFocus();
    // Kept in a member and not only in the routine, so that OnDisable can still run it when the
    // routine is cut short.
    hideCallback = std::move(onHide);
    co_await engine::WaitForSeconds{time};
    // Forgotten, so the bar refreshes again from here on.
    hideCor.Reset();
    // With noUpdate the bubble is simply hidden; otherwise the refresh decides, and may bring a
    // standing offer back. Either way this comes before the callback, so a bubble opened by the
    // callback is not hidden again by this step.
    if (noUpdate) {
        HideSkillBubble();
    } else {
        UpdateHeadBar(false);
    }
    InvokeHideCallback();
    if (focus) EndFocus();
}

void HeadBar::BeginFocus() {
    // Set before the run is looked up, so OnDisable knows of the focus even if there was no run to
    // act on.
    focusing_ = true;
    GameManager* const run = GameManager::instance();
    if (!run) return;
    MonsterController* const actor = controller_.get();
    if (CameraController* view = run->camera.get(); view && actor) {
        view->SetTarget(actor->transform(), true);
        view->sizeScale = 0.5f;
    }
    if (auto* player = dynamic_cast<PlayerController*>(run->player.get())) {
        player->SetInteractable(false);
        if (GameInput* input = player->gameInput.get()) input->gameObject()->SetActive(false);
    }
}

// Reverses BeginFocus on the run and player as they are now. The camera goes back to the run's
// player, not to whatever it followed before, and the flag is cleared even if the run is gone.
void HeadBar::EndFocus() {
    if (GameManager* run = GameManager::instance()) {
        auto* player = dynamic_cast<PlayerController*>(run->player.get());
        if (player) {
            if (GameInput* input = player->gameInput.get()) input->gameObject()->SetActive(true);
            player->SetInteractable(true);
        }
        if (CameraController* view = run->camera.get()) {
            view->sizeScale = 1.0f;
            if (MonsterController* own = run->player.get()) view->SetTarget(own->transform(), true);
        }
    }
    focusing_ = false;
}

// --- floating icons and texts ---

void HeadBar::ShowIconTrigger(const std::shared_ptr<engine::Sprite>& sprite) {
    if (!iconTrigger.get()) return;
    engine::GameObject* made = engine::Instantiate(*iconTrigger.get(), transform(), false);
    if (auto* image = made->GetComponentInChildren<engine::Image>(true)) image->SetSprite(sprite);
    made->transform()->SetLocalPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
}

void HeadBar::ShowTextTrigger(const std::string& text) {
    if (!textTrigger.get()) return;
    engine::GameObject* made = engine::Instantiate(*textTrigger.get(), transform(), false);
    if (auto* label = made->GetComponentInChildren<engine::Text>(true)) label->SetText(text);
    // Texts start 50 units below the bar's origin, while icons start right on it.
    made->transform()->SetLocalPosition(engine::Vector3(0.0f, -50.0f, 0.0f));
}

// --- engine callbacks ---

void HeadBar::Awake() {
    // UpdatePrice rescales this icon for health and shield prices, and needs the original scale to
    // return to for coins.
    if (engine::Image* mark = priceIcon.get()) originalPriceIconScale = mark->transform()->localScale();
}

namespace {
// Whether a bar's object is active in the hierarchy, read from the slider's
// own state where that tells: a live slider is on an active object, and an
// enabled one that is not live is on an inactive one (between frames no
// activation or destruction is half way through its callbacks); only a
// switched-off slider asks its object.
bool BarShown(const engine::Slider* slider) {
    if (slider->isActiveAndEnabled()) return true;
    if (slider->enabled()) return false;
    return slider->gameObject()->activeInHierarchy();
}
} // namespace

void HeadBar::Update() {
    // The bars first: while both are hidden (on most bars but elites' and
    // the player's) nothing of the actor is read.
    engine::Slider* const hp = HP.slider.get();
    engine::Slider* const sd = SD.slider.get();
    const bool hpShown = hp && BarShown(hp);
    if (!hpShown && !(sd && BarShown(sd))) return;
    MonsterController* const actor = controller_.get();
    if (!actor) return;
    if (hpShown) {
        const int32_t maximum = actor->health.Attribute();
        // Current amount over maximum: 30 of 120 sets 0.25. A maximum of 0 shows an empty bar and
        // avoids the division.
        hp->SetValue(maximum > 0 ? static_cast<float>(actor->HP) / static_cast<float>(maximum) : 0.0f);
    }
    // Asked again: the health bar's change may have shown or hidden it.
    if (sd && BarShown(sd)) {
        const int32_t maximum = actor->shield.Attribute();
        // An actor that does not use its shield shows an empty shield bar, whatever amount it
        // holds.
        const bool shows = actor->UseShield() && maximum > 0;
        sd->SetValue(shows ? static_cast<float>(actor->SD) / static_cast<float>(maximum) : 0.0f);
    }
}

// Routines stop with the bar; a focused bubble gives the player back its hold
// and its callback runs, so nothing waits on a bubble that will never end.
void HeadBar::OnDisable() {
    hideCor.Reset();
    if (focusing_) {
        // The callback runs before the focus is released, in the same order as at the normal end
        // of HideBubble.
        InvokeHideCallback();
        EndFocus();
    }
}

// A bar destroyed while bound leaves no handler on its actor.
void HeadBar::OnDestroy() {
    // Has to run before controller_ is cleared, since Unlisten needs the actor and returns at once
    // on null.
    Unlisten(controller_.get());
    controller_ = nullptr;
}

ENGINE_REGISTER_COMPONENT(HeadBar)

} // namespace game
