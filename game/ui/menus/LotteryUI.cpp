/*
 * Draws the pending lottery and passes the player's choices to the DataManager. Refresh rebuilds
 * the whole screen from the last entry of the lottery's stages: not rolled, missed or hatched. A
 * roll goes from Roll to the store, whose success callback starts PlayLotteryEffect;
 * PointerRoutine then plays the result, with Update moving the pointer, and ends in Refresh. While
 * playingLotteryEffect is set, rolling, claiming, keeping and continuing are refused. Claiming and
 * continuing change the store first and call Refresh from the callback.
 */
#include "game/ui/menus/LotteryUI.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Instantiate.h"
#include "game/abilities/Ability.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/run/AudioManager.h"
#include "game/run/Language.h"
#include "game/ui/menus/RewardUI.h"
#include "game/ui/menus/ShopUI.h"
#include "game/ui/widgets/AbilityUI.h"
#include "game/ui/widgets/QuesUI.h"
#include "game/ui/widgets/ScreenTemplate.h"
#include "game/ui/widgets/WireButton.h"

namespace game {

namespace {

using Range = GameSetting::EggSetting::Egg::Range;

// Both overloads accept null, so a widget that is not assigned is simply skipped.
void SetShown(engine::GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
void SetShown(engine::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

// Gives null for a negative index, one past the list or missing settings; callers must test it
// before use. The pointer does not own the egg, which belongs to the settings.
const GameSetting::EggSetting::Egg* EggOf(int32_t idx) {
    const auto setting = GameSetting::instance();
    if (!setting || idx < 0 || idx >= static_cast<int32_t>(setting->eggSetting.eggSettings.size())) return nullptr;
    return setting->eggSetting.eggSettings[static_cast<std::size_t>(idx)].get();
}

int32_t SumOf(const std::vector<int32_t>& values) { return std::accumulate(values.begin(), values.end(), 0); }

// Takes a fraction, not a percentage: 0.0463 becomes 4.63%.
std::string Percent(float rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", static_cast<double>(rate) * 100.0);
    return text;
}

} // namespace

// pointMap is indexed by the sum and holds how many ways give it. For the window [16, 19) three
// dice have 6 + 3 + 1 = 10 ways, so the result is 10 / 216, about 0.046. A negative min starts at
// 0, sums past the map add nothing, and an empty window gives 0.
float LotteryUI::StageChance(const std::vector<int32_t>& pointMap, int32_t min, int32_t max) {
    int32_t ways = 0;
    for (int32_t k = std::max(min, 0); k < max && k < static_cast<int32_t>(pointMap.size()); ++k)
        ways += pointMap[static_cast<std::size_t>(k)];
    return static_cast<float>(ways) / 216.0f;
}

// The bar has 18 points, so with pointerMax at 720 one point is 40 units. For min 8 the start is
// 7.5 * 40 = 300, half a point before the pointer's rest at 320, which puts the sum inside the bar
// rather than on its edge.
float LotteryUI::WindowStart(int32_t min) const {
    return pointerMax * std::clamp(static_cast<float>(min) - 0.5f, 0.0f, 18.0f) / 18.0f;
}

bool LotteryUI::ownsObject() const { return gameObject()->name != "Singleton"; }

LotteryUI* LotteryUI::Show(std::function<void()> onClosed) {
    LotteryUI* screen = instance();
    if (!screen)
        screen = MakeScreen<LotteryUI>(&GameSetting::UISetting::lotteryUI, "lotteryUI", "LotteryUI", [](const LotteryUI& l) {
            return std::vector<std::pair<const char*, bool>>{{"lotteryPanel.go", l.lotteryPanel.go.get() != nullptr},
                                                             {"sucessPanel.go", l.sucessPanel.go.get() != nullptr},
                                                             {"lotteryButton", l.lotteryButton.get() != nullptr}};
        });
    if (!screen) screen = NewInstance();
    screen->Wire();
    // Replaces a callback still waiting from an earlier opening; that one is dropped without being
    // run.
    screen->onClosed_ = std::move(onClosed);
    screen->shown_ = true;
    if (screen->ownsObject()) screen->gameObject()->SetActive(true);
    SetShown(screen->mask.get(), false);
    screen->Refresh();
    // Refresh may already have closed the screen through Hidden, and then there is nothing to
    // animate in.
    if (screen->shown_) FireTrigger(screen->animator.get(), "show", "hide");
    return screen;
}

// Show runs this on each opening, and the flag makes only the first one attach the handlers.
void LotteryUI::Wire() {
    if (wired_) return;
    wired_ = true;
    WireButton(lotteryButton, [this] { OnClickLotteryButton(); });
    WireButton(retryButton, [this] { OnClickRetryButton(); });
    WireButton(claimButton, [this] { OnClickClaimButton(); });
    WireButton(keepButton, [this] { OnClickKeepButton(); });
    WireButton(sucessPanel.next, [this] { OnClickContinueButton(); });
    WireButton(backButton, [this] { OnClickBackButton(); });
    WireButton(ruleButton, [this] { OnRuleButtonClick(); });
    WireButton(abilityButton, [this] { ShowAbilityDetail(); });
}

// Starts the closing only. Without an animation to fire, Hidden is called directly; otherwise
// shown_ stays true and onClosed_ waits until Hidden runs.
void LotteryUI::Hide() {
    if (!shown_) return;
    PlayUISound(11);
    if (!FireTrigger(animator.get(), "hide", "show")) Hidden();
}

void LotteryUI::Hidden() {
    shown_ = false;
    playingLotteryEffect = false;
    if (ownsObject()) gameObject()->SetActive(false);
    // The member is emptied before the call, so the callback runs once at most, and a callback
    // that opens the screen again can store a new one without losing it.
    if (std::function<void()> closed = std::exchange(onClosed_, nullptr)) closed();
}

// Stages count from 1 here, while the vectors in the lottery count from 0.
LotteryUI::Egg* LotteryUI::EggOfStage(int32_t stage) {
    switch (stage) {
    case 1: return &whiteEgg;
    case 2: return &blueEgg;
    case 3: return &purpleEgg;
    default: return nullptr;
    }
}

void LotteryUI::ShowWindow(const Range& range) {
    if (engine::Image* bar = lotteryPanel.slider.get()) {
        if (auto* rect = dynamic_cast<engine::RectTransform*>(bar->transform())) {
            engine::Vector2 at = rect->anchoredPosition();
            at.x = WindowStart(range.min);
            rect->SetAnchoredPosition(at);
        }
        // The fill is the window's share of the 18 points: [8, 12) gives 4 / 18. On a bar 720 wide
        // that is 160 units from 300 to 460, which covers the sums 8 to 11 at 320 to 440.
        bar->SetFillAmount(static_cast<float>(std::abs(range.max - range.min)) / 18.0f);
    }
}

// Rebuilds every egg and panel from the store, so it can be called after any change. The number of
// stages tells which egg is current, and that stage's rolled values decide between the roll group,
// the fail group and the success panel. With no usable lottery it hides the screen.
void LotteryUI::Refresh() {
    DataManager* store = DataManager::instance();
    LotteryData::Lottery* lottery = store ? store->GetPendingLottery() : nullptr;
    const GameSetting::EggSetting::Egg* setting = lottery ? EggOf(lottery->eggidx) : nullptr;
    if (!lottery || !setting || lottery->stages.empty()) {
        if (lottery && !setting) engine::Log::Error("the pending lottery's egg " + std::to_string(lottery->eggidx) +
                                                    " is not in the egg settings");
        Hide();
        return;
    }
    // n is the current stage counted from 1 and s the same stage as an index, so n is at least 1
    // and s at least 0 from here on.
    const auto n = static_cast<int32_t>(lottery->stages.size());
    const int32_t s = n - 1;
    // Cleared so that the ability button does not act on a monster from an earlier state;
    // ShowSuccess sets it again.
    pendingMonster = 0;
    Egg* eggs[3] = {&whiteEgg, &blueEgg, &purpleEgg};
    for (Egg* e : eggs) {
        if (engine::Image* i = e->sprite.get()) i->SetSprite(setting->icon);
        SetShown(e->arrow.get(), false);
    }
    if (Egg* current = EggOfStage(n)) SetShown(current->arrow.get(), true);
    const auto gameSetting = GameSetting::instance();
    const std::vector<int32_t>& pointMap = gameSetting->eggSetting.pointMap;
    // Reset first, because the loop sets a rate only for an egg that shows its chance. A rate left
    // at 0 makes the retry button ask for confirmation.
    currentRate = nextRate = 0.0f;
    for (int32_t i = 0; i < 3; ++i) {
        Egg& e = *eggs[i];
        // An egg counts as hatched when its stage exists and holds a monster id above 0; eggs of
        // later stages stay closed.
        const bool hatched = i < n && lottery->stages[static_cast<std::size_t>(i)].monster.id > 0;
        const bool earlier = i < s;
        SetShown(e.egg.get(), !hatched);
        SetShown(e.monIcon.get(), hatched);
        SetShown(e.light.get(), hatched && !earlier);
        if (i == 0) SetShown(e.arrow.get(), !earlier);
        if (engine::Image* arrow = e.arrow.get(); arrow && i == s && hatched) {
            const int32_t id = lottery->stages[static_cast<std::size_t>(i)].monster.id;
            // The arrow sprite tells whether this species is already in the player's collection
            // records.
            const bool known = store->ReadCollectInfo(id).status != CollectData::Info::Status::Unknown;
            arrow->SetSprite(known ? oldArrow : newArrow);
            arrow->SetNativeSize();
        }
        if (hatched) {
            const MonsterData::Monster& mon = lottery->stages[static_cast<std::size_t>(i)].monster;
            if (engine::Image* icon = e.monIcon.get()) {
                if (const MonsterFacts* species = MonsterBook::Of(mon.id)) icon->SetSprite(species->icon);
                // An earlier stage's monster is given up unless kept: drawn grey.
                icon->SetColor(earlier ? engine::Color(0.5f, 0.5f, 0.5f, 1.0f) : engine::Color(1, 1, 1, 1));
            }
        }
        // A chance is shown only for an egg still closed that has both a window and a weight of at
        // least 1. The size checks come first, since either list may be shorter than three.
        const bool chance = i < static_cast<int32_t>(setting->pointRange.size()) &&
                            i < static_cast<int32_t>(lottery->weights.size()) &&
                            lottery->weights[static_cast<std::size_t>(i)] >= 1 && !hatched &&
                            setting->pointRange[static_cast<std::size_t>(i)];
        if (chance) {
            const Range& range = *setting->pointRange[static_cast<std::size_t>(i)];
            const float rate = StageChance(pointMap, range.min, range.max);
            if (engine::Text* t = e.percent.get()) t->SetText(Percent(rate));
            // The current stage's rate goes to currentRate and the following one's to nextRate. At
            // stage 2 the blue egg sets currentRate and the purple egg nextRate; stage 3 has no
            // following egg, so nextRate is 0.
            if (i == 0 && n == 1) currentRate = rate;
            if (i == 1) (n == 1 ? nextRate : currentRate) = rate;
            if (i == 2 && n == 2) nextRate = rate;
            if (i == 2 && n == 3) currentRate = rate, nextRate = 0.0f;
        }
        SetShown(e.info.get(), chance);
    }
    // Without a window for this stage the result can't be judged, so the panels are left as they
    // are and the error is logged.
    if (s >= static_cast<int32_t>(setting->pointRange.size()) || !setting->pointRange[static_cast<std::size_t>(s)]) {
        engine::Log::Error("the pending lottery has no window for its stage " + std::to_string(n));
        return;
    }
    const Range& range = *setting->pointRange[static_cast<std::size_t>(s)];
    const LotteryData::Lottery::Stage& stage = lottery->stages.back();
    const int32_t sum = SumOf(stage.values);
    const bool rolled = !stage.values.empty();
    // The window is half open: for [8, 12) a sum of 11 hits and 12 misses. A monster id is needed
    // as well. PlayLotteryEffect applies the same test, and the two must stay alike, or the effect
    // and the final screen would disagree.
    const bool success = rolled && sum >= range.min && sum < range.max && stage.monster.id > 0;
    if (success) {
        ShowSuccess(*lottery, stage.monster);
        return;
    }
    // Only a stage not rolled yet moves the pointer back to the start; after a miss it stays where
    // the roll ended.
    if (!rolled) {
        if (engine::RectTransform* p = lotteryPanel.pointer.get()) p->SetAnchoredPosition({0.0f, 0.0f});
        targetPointerPos = {0.0f, 0.0f};
    }
    ShowWindow(range);
    // An unrolled stage offers the roll, and a missed one offers retry and give-up instead.
    SetShown(lotteryPanel.lottery.get(), !rolled);
    SetShown(lotteryPanel.fail.get(), rolled);
    SetShown(lotteryPanel.go.get(), true);
    SetShown(sucessPanel.go.get(), false);
}

// Fills the success panel for a hatched monster. Refresh calls it only after finding both the
// store and the settings, so neither is tested again here. An unknown species counts as zero base
// values, and its name is shown as question marks.
void LotteryUI::ShowSuccess(const LotteryData::Lottery& lottery, const MonsterData::Monster& mon) {
    DataManager* store = DataManager::instance();
    const MonsterFacts* species = MonsterBook::Of(mon.id);
    const auto setting = GameSetting::instance();
    pendingAbilityQua = 0;  // Bad
    pendingMonster = mon.id;
    const DataManager::MonComparision cmp = store->CompareMonster(mon);
    // Falls back to 1 so that the slider division below never divides by zero.
    const float maxAtt = setting->attSetting.maxAtt > 0 ? static_cast<float>(setting->attSetting.maxAtt) : 1.0f;
    struct Row {
        SucessPanel::MonAtt& att;
        int32_t base, rolled, grow, change;
    };
    const Row rows[] = {
        {sucessPanel.health, species ? species->health : 0, mon.health, (species ? species->chealth : 0) + mon.chealth,
         cmp.healthChanges},
        {sucessPanel.attack, species ? species->attack : 0, mon.attack, (species ? species->cattack : 0) + mon.cattack,
         cmp.attackChanges},
        {sucessPanel.speed, species ? species->speed : 0, mon.speed, (species ? species->cspeed : 0) + mon.cspeed,
         cmp.speedChanges},
        {sucessPanel.trade, species ? species->trade : 0, mon.trade, (species ? species->ctrade : 0) + mon.ctrade,
         cmp.tradeChanges},
    };
    int32_t power = 0;
    for (const Row& r : rows) {
        // The shown value is the species' base plus the monster's own roll: 40 and 5 give 45, and
        // with a maxAtt of 100 the slider stands at 0.45. Power is the sum of the four shown
        // values; growth is not part of it.
        const int32_t value = r.base + r.rolled;
        power += value;
        if (engine::Slider* sl = r.att.percent.get()) sl->SetValue(static_cast<float>(value) / maxAtt);
        if (engine::Text* t = r.att.value.get()) t->SetText(std::to_string(value));
        if (engine::Text* t = r.att.grow.get()) t->SetText(std::to_string(r.grow));
        if (engine::Image* i = r.att.change.get())
            i->SetSprite(r.change > 0 ? higherChanges : r.change < 0 ? lowerChanges : equalChanges);
    }
    if (engine::Text* t = sucessPanel.monName.get()) {
        t->SetText(species ? Language::Localize(species->name) : std::string("???"));
        t->SetColor(mon.variation >= 1 ? setting->eggSetting.variationNameColor : engine::Color(1, 1, 1, 1));
    }
    const Settings::AbilitySetting* ability = species ? species->ability.get() : nullptr;
    if (engine::Text* t = sucessPanel.abName.get()) t->SetText(ability ? Language::Localize(ability->name) : "");
    if (engine::Text* t = sucessPanel.abDes.get())
        t->SetText(ability ? Ability::MakeAbilityDescription(ability, Ability::AbilityQuality::Bad, nullptr, nullptr) : "");
    if (engine::Image* i = sucessPanel.abIcon.get()) {
        i->gameObject()->SetActive(ability && ability->icon);
        if (ability) i->SetSprite(ability->icon);
    }
    if (engine::Text* t = sucessPanel.power.get()) t->SetText(std::to_string(power));
    SetShown(lotteryPanel.go.get(), false);
    SetShown(sucessPanel.go.get(), true);
    // On the last stage there is nothing to go on to, so the button is disabled and its label
    // drawn half transparent.
    const bool canGoOn = !store->IsLastStage(lottery);
    if (engine::Button* b = sucessPanel.next.get()) b->SetInteractable(canGoOn);
    if (engine::Text* t = sucessPanel.nextText.get()) {
        engine::Color c = t->color();
        c.a = canGoOn ? 1.0f : 0.5f;
        t->SetColor(c);
    }
}

// Asks the store for a roll and starts the effect only from its success callback. A first roll
// passes no failure handler, while a failed retry opens the shop. A call during a running effect
// is ignored.
void LotteryUI::Roll(bool retry) {
    DataManager* store = DataManager::instance();
    if (!store || playingLotteryEffect) return;
    // The callbacks hold a Ref and test it before use instead of capturing this, because they may
    // run after the screen is gone.
    const engine::Ref<LotteryUI> self(this);
    auto success = [self] {
        if (LotteryUI* s = self.get()) s->PlayLotteryEffect();
    };
    if (!retry) {
        store->Lottery(success);
        return;
    }
    store->Lottery(success, [] {
        engine::Log::Info("the retry failed: the shop is offered");
        ShopUI::Show();
    });
}

void LotteryUI::OnClickLotteryButton() {
    PlayUISound(10);
    Roll(false);
}

void LotteryUI::OnClickRetryButton() {
    PlayUISound(10);
    // A retry with a low chance needs a confirmation first. Out of 216 ways, 64 is about 0.296 and
    // asks, while 65 is about 0.301 and rolls at once.
    if (currentRate < 0.3f) {
        const engine::Ref<LotteryUI> self(this);
        QuesUI::Show(Language::Localize("100036"), Language::Localize("100075"), [self](QuesUI* dialog) {
            dialog->Hide();
            if (LotteryUI* s = self.get()) s->Roll(true);
        });
        return;
    }
    Roll(true);
}

// The give-up choice. It shares ClaimLottery with the keep button but announces only the medals.
// Refresh runs before the card, and it closes the screen if the claim left no pending lottery.
void LotteryUI::OnClickClaimButton() {
    DataManager* store = DataManager::instance();
    if (!store || playingLotteryEffect) return;
    PlayUISound(10);
    const engine::Ref<LotteryUI> self(this);
    store->ClaimLottery([self](int32_t medal, const std::shared_ptr<MonsterData::Monster>&) {
        if (LotteryUI* s = self.get()) s->Refresh();
        AnnounceGiveUp(medal);
    });
}

void LotteryUI::AnnounceGiveUp(int32_t medal) {
    // What a given-up egg pays back is medals: the medal card says so.
    if (medal > 0) RewardUI::ShowMedal(medal, "");
}

// Same store call as the give-up button, but here the callback's monster is announced and the
// medal count ignored. A null monster or an id of 0 shows no card.
void LotteryUI::OnClickKeepButton() {
    DataManager* store = DataManager::instance();
    if (!store || playingLotteryEffect) return;
    PlayUISound(10);
    const engine::Ref<LotteryUI> self(this);
    store->ClaimLottery([self](int32_t, const std::shared_ptr<MonsterData::Monster>& monster) {
        if (LotteryUI* s = self.get()) s->Refresh();
        if (monster && monster->id > 0) RewardUI::ShowMonster(*monster, "");
    });
}

void LotteryUI::OnClickContinueButton() {
    DataManager* store = DataManager::instance();
    if (!store || playingLotteryEffect) return;
    PlayUISound(10);
    const engine::Ref<LotteryUI> self(this);
    // Refresh waits for the callback, since it draws whichever stage is then last in the lottery.
    store->NextStage([self] {
        if (LotteryUI* s = self.get()) s->Refresh();
    });
}

void LotteryUI::OnRuleButtonClick() {
    PlayUISound(10);
    if (!rulePopup) return;
    // Each click makes a new popup from the template; the template itself is never shown.
    if (engine::GameObject* made = engine::Instantiate(*rulePopup.get()))
        if (PopupUI* popup = made->GetComponent<PopupUI>()) popup->Show();
}

// Uses the species and quality that ShowSuccess stored, and does nothing when the species or its
// ability is missing.
void LotteryUI::ShowAbilityDetail() {
    const MonsterFacts* species = MonsterBook::Of(pendingMonster);
    if (!species || !species->ability) return;
    AbilityUI::Show(species->ability.get(), pendingAbilityQua, nullptr);
}

// Works out the result of the roll already stored in the lottery and hands it to PointerRoutine.
// The roll is not made here, so the effect can't change it.
void LotteryUI::PlayLotteryEffect() {
    DataManager* store = DataManager::instance();
    LotteryData::Lottery* lottery = store ? store->GetPendingLottery() : nullptr;
    const GameSetting::EggSetting::Egg* setting = lottery ? EggOf(lottery->eggidx) : nullptr;
    if (!lottery || !setting || lottery->stages.empty()) return;
    const LotteryData::Lottery::Stage& stage = lottery->stages.back();
    if (stage.values.empty()) return;
    // Both button groups go away for the length of the effect; the Refresh at the end of
    // PointerRoutine brings the right one back.
    SetShown(lotteryPanel.lottery.get(), false);
    SetShown(lotteryPanel.fail.get(), false);
    const auto n = static_cast<int32_t>(lottery->stages.size());
    const int32_t sum = SumOf(stage.values);
    // 0 stands for a miss and makes PointerRoutine skip the reveal.
    int32_t monster = 0;
    if (n - 1 < static_cast<int32_t>(setting->pointRange.size()) && setting->pointRange[static_cast<std::size_t>(n - 1)]) {
        const Range& range = *setting->pointRange[static_cast<std::size_t>(n - 1)];
        if (sum >= range.min && sum < range.max && stage.monster.id > 0) monster = stage.monster.id;
    }
    Egg* egg = EggOfStage(n);
    if (!egg) return;
    StartCoroutine(PointerRoutine(monster, stage.values, egg));
}

// Plays the result and then redraws the screen: a miss takes one second, a hit two. The values are
// taken by copy because the routine goes on after its caller has returned; egg points to a member
// of this screen.
engine::Routine LotteryUI::PointerRoutine(int32_t monster, std::vector<int32_t> values, Egg* egg) {
    playingLotteryEffect = true;
    if (engine::RectTransform* p = lotteryPanel.pointer.get()) p->SetAnchoredPosition({0.0f, 0.0f});
    targetPointerPos = {0.0f, 0.0f};
    for (const int32_t value : values) {
        PlayUISound(20);
        // The steps add up before the first wait, so the pointer heads straight for the total.
        // With pointerMax at 720, rolls of 3, 5 and 4 add 120, 200 and 160, which is 480, the same
        // as PointerAt(12).
        targetPointerPos.x += pointerMax * static_cast<float>(value) / 18.0f;
    }
    // The icon stays hidden until the reveal, so that it does not give the result away early.
    if (monster > 0) SetShown(egg->monIcon.get(), false);
    engine::WaitForSeconds settle{1.0f};
    co_await std::move(settle);
    if (monster > 0) {
        PlayUISound(21);
        engine::WaitForSeconds reveal{1.0f};
        co_await std::move(reveal);
        SetShown(egg->monIcon.get(), true);
        if (engine::GameObject* light = egg->light.get()) light->SetActive(true);
        if (const MonsterFacts* species = MonsterBook::Of(monster); species && species->roar)
            if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(species->roar.shared());
    }
    // The smoothing only approaches the target: the pointer ends on it.
    if (engine::RectTransform* p = lotteryPanel.pointer.get()) p->SetAnchoredPosition(targetPointerPos);
    // Cleared after the pointer is set, which also stops Update from moving it again. The buttons
    // Refresh shows next work only with the flag down.
    playingLotteryEffect = false;
    Refresh();
}

// Moves the pointer a share of the remaining way each frame, so it starts fast and slows down near
// the target. Outside the effect it does nothing.
void LotteryUI::Update() {
    if (!playingLotteryEffect) return;
    engine::RectTransform* p = lotteryPanel.pointer.get();
    if (!p) return;
    const engine::Vector2 at = p->anchoredPosition();
    const engine::Vector2 d{targetPointerPos.x - at.x, targetPointerPos.y - at.y};
    if (d.x * d.x + d.y * d.y < 1e-10f) return;
    // At an amount of 1 and a frame of 0.02 seconds the pointer covers 2% of the gap. The upper
    // limit of 1 keeps a long frame from carrying it past the target.
    const float t = std::clamp(lotteryEffectLerpAmount * engine::Time::deltaTime(), 0.0f, 1.0f);
    p->SetAnchoredPosition({at.x + d.x * t, at.y + d.y * t});
}

ENGINE_REGISTER_COMPONENT(LotteryUI)

} // namespace game
