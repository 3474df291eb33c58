// The in-run interface's screens at the run's end and the floor title: the
// result with its revive offer and settlement, and the clear screen.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/io/TrustedClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/data/DataManager.h"
#include "game/player/MonsterSlot.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/run/Language.h"
#include "game/services/AdManager.h"
#include "game/settings/GameSetting.h"
#include "game/ui/hud/GamePauseUI.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/hud/GameUIScreens.h"
#include "game/ui/hud/MonsterInfo.h"
#include "game/ui/menus/EggInfoUI.h"
#include "game/ui/menus/LotteryUI.h"
#include "game/ui/widgets/QuesUI.h"
#include "game/ui/widgets/ScreenTemplate.h"
#include "game/ui/widgets/WireButton.h"

namespace game {

// Hashed once and shared: ShowResult clears this flag and HideResult sets it again, so the two
// calls have to stay paired.
const int GameUI::mainVisibleHash = engine::Animator::StringToHash("main.visible");

ENGINE_REGISTER_COMPONENT(GameResultScreen)
ENGINE_REGISTER_COMPONENT(GameClearScreen)

namespace {

// Eleven numbers are shown, 10 down to 0, with ten one-second waits between them.
constexpr int32_t kCountdownFrom = 10;
constexpr int32_t kCountdownSound = 17;
constexpr float kPointerSpeed = 0.5f;  // of the bar per second

// Parts of the layout are optional, so a missing object is skipped here and the callers need no
// checks of their own.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

// A missing object counts as hidden, which also ends the loop in Progress. Only the object's own
// flag is read, not that of its parents.
bool Shown(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* o = object.get();
    return o && o->activeSelf();
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.get()) t->SetText(value);
}

// A screen of the interface: the one its layout placed, else made from its
// own template under the interface.
template <class T>
T* OwnScreen(T* placed, const char* path, engine::Transform* parent) {
    // A screen placed in the layout wins, and its template is then not loaded at all.
    if (placed) return placed;
    const auto screen = engine::Resources::Load<engine::Template>(path);
    if (!screen) {
        engine::Log::Warning(std::string(path) + ": no template; the interface goes without the screen");
        return nullptr;
    }
    engine::GameObject* made = engine::Instantiate(*screen, parent);
    // The search includes inactive children, because a screen's template may be stored switched
    // off.
    T* found = made ? made->GetComponentInChildren<T>(true) : nullptr;
    if (!found) engine::Log::Error(std::string(path) + ": the template holds no screen");
    return found;
}

// The settlement's resource a row shows.
using ResourceOf = int32_t DataManagerTypes::FinishGameResp::Reward::*;

GameManager* Run() { return GameManager::instance(); }

} // namespace

// --- binding ---

void GameUI::BindScreens() {
    // One pass per interface: a second would wire the buttons again. The flag is set before the
    // work, so a screen whose template is missing is not tried again either.
    if (screensBound_) return;
    screensBound_ = true;
    engine::Transform* parent = transform();
    if (GameResultScreen* screen = OwnScreen(resultScreen.get(), "Templates/UI/GameResult", parent)) {
        resultScreen = screen;
        // The assignment replaces the whole struct, state fields included. ShowResult therefore
        // binds before it writes shown, canRevive and the rest; the other way round they would be
        // overwritten.
        resultUI = screen->ui;
    }
    if (GameClearScreen* screen = OwnScreen(clearScreen.get(), "Templates/UI/GameClear", parent)) {
        clearScreen = screen;
        clearUI = screen->ui;
    }
    // The pause panel is a single-instance screen that outlives the scene: made
    // once, on its own root (under the interface it would keep the interface
    // past the scene too).
    GamePauseUI* live = pauseUI ? pauseUI.get() : GamePauseUI::instance();
    if (GamePauseUI* panel = OwnScreen(live, "Templates/UI/GamePause", nullptr)) pauseUI = panel;
    // Unlike the other screens the player panel has no ui struct to take over, so the component's
    // own object serves as the root that is switched on and off.
    if (MonsterInfo* info = OwnScreen(infoUI.info.get(), "Templates/UI/GameInfo", parent)) {
        infoUI.info = info;
        infoUI.UI = info->gameObject();
    }
    // The screens start hidden, whatever state their templates were stored in.
    SetShown(resultUI.UI, false);
    SetShown(resultUI.backdrop, false);
    SetShown(clearUI.UI, false);
    SetShown(infoUI.UI, false);
    if (GamePauseUI* panel = pauseUI.get()) {
        panel->Bind();
        // The panel may still be open from before this interface existed, so it is put away only
        // if it is not shown.
        if (!panel->shown) panel->gameObject()->SetActive(false);
    }

    ResultUI& r = resultUI;
    // Next and giveUp lead to the same place as the end of the countdown; ShowFinialResult makes
    // sure that only the first of them settles the run.
    WireButton(r.next, [this] { ShowFinialResult(); });
    WireButton(r.giveUp, [this] { ShowFinialResult(); });
    WireButton(r.adRevive, [this] { OnReviveAdClick(); });
    WireButton(r.noadRevive, [this] { OnReviveMedalClick(); });
    WireButton(r.doRevive, [this] { OnReviveFreeClick(); });
    WireButton(r.egg, [this] { ShowLottery(); });
    // The run is looked up at the press and not captured, so the button does nothing when no run
    // is live.
    WireButton(r.menu, [] {
        if (GameManager* run = Run()) run->OnExitClick();
    });
    WireButton(r.restartBtn, [] {
        if (GameManager* run = Run()) run->OnRestartClick();
    });
    WireButton(r.ending, [] {
        if (GameManager* run = Run()) run->OnEndingClick();
    });
    WireButton(clearUI.confirm, [this] { OnClearClick(); });
    // The menu control opens the player panel on the team.
    WireButton(uiRefs.menu, [] {
        GameManager* run = Run();
        if (auto* player = run ? dynamic_cast<PlayerController*>(run->player.get()) : nullptr) player->ShowPlayerInfo();
    });
}

// --- progress tiers ---

int32_t GameUI::ProgressTier(int32_t floors) {
    // Bounds are inclusive at the top: 5 floors give tier 0, 6 and 10 give tier 1, 11 gives tier
    // 2.
    if (floors < 6) return 0;
    return floors <= 10 ? 1 : 2;
}

// Floor 1 is the left end of each tier's bar and floor 5, 10 or 15 the right end: floor 3 in tier
// 0 gives 2 * 0.25 = 0.5, floor 8 in tier 2 gives 7 / 14 = 0.5. The result is not clamped: floor
// 20 in tier 2 gives about 1.36, which Progress cuts to 1.
float GameUI::TierProgress(int32_t tier, int32_t floors) {
    const auto f = static_cast<float>(floors - 1);
    if (tier <= 0) return f * 0.25f;
    return tier == 1 ? f / 9.0f : f / 14.0f;
}

// Strictly above the tier's last floor: in tier 2, floor 15 reaches the end mark but only floor 16
// fills the bar.
bool GameUI::TierFull(int32_t tier, int32_t totalFloor) {
    const int32_t full = tier <= 0 ? 5 : (tier == 1 ? 10 : 15);
    return totalFloor > full;
}

// --- the result and revive screen ---

void GameUI::ShowResult(bool canRevive, int32_t maxFloorAchieved, int32_t totalFloor, bool cleared, int32_t clear,
                        bool noads) {
    // Binding comes before any state is written, since it replaces resultUI as a whole.
    BindScreens();
    ResultUI& r = resultUI;
    r.shown = true;
    r.canRevive = canRevive;
    r.noads = noads;
    // Opening the screen allows one new settlement. After a revive the same interface can show the
    // result again, and a flag left set would block it.
    r.settling = false;
    r.countdown = -1;
    r.resp = nullptr;
    // The playfield stays behind the screen, grey on a loss.
    if (engine::RawImage* shot = screenShot.get()) shot->gameObject()->SetActive(true);
    SetShown(r.backdrop, true);
    SetShown(r.UI, true);
    if (top) top->gameObject()->SetActive(false);
    SetShown(infoUI.UI, false);
    if (animator) animator->SetBool(mainVisibleHash, false);
    // Step 1 holds the offer or the way on, step 2 the settlement; ShowSettlement swaps them.
    SetShown(r.step1, true);
    SetShown(r.step2, false);
    GameManager* run = Run();
    const GameData::Save* save = run ? run->save.get() : nullptr;
    // Restart is hidden only when a save forbids it; without a run or a save it stays visible.
    SetShown(r.restartBtn, !(save && save->disableRestart));

    r.maxFloorAchieved = maxFloorAchieved;
    r.totalFloor = totalFloor;
    if (run)
        if (const std::shared_ptr<FloorSetting> floor = run->GetCurrentFloorSetting()) {
            MonsterController* player = run->player.get();
            // The floor's egg is moved up by one past floor 15 and by the player's EggUp tag: base
            // 2, floor 16 and a tag of 1 give index 4. The sum is not bounded here, so Progress
            // and ShowLottery check it against the list. Without a run or a floor setting the
            // earlier index stays.
            r.eggIdx = floor->eggidx + (totalFloor > 15 ? 1 : 0) + (player ? player->GetAbilityTag("EggUp") : 0);
        }
    r.cleared = cleared;
    r.clear = clear;

    // A clear offers neither revive nor defeat, only the next control. That leads to the
    // settlement, and Progress opens the clear screen for this level once the bar has run.
    if (clear > 0) {
        SetShown(r.revive, false);
        SetShown(r.over, false);
        SetShown(r.menu, false);
        SetShown(r.ending, false);
        SetShown(r.next, true);
        return;
    }
    SetShown(r.revive, canRevive);
    SetShown(r.next, !canRevive);
    SetShown(r.over, true);
    SetShown(r.menu, false);
    SetShown(r.ending, false);
    // Without a revive no countdown starts, and the player leaves by the next control.
    if (!canRevive) return;

    const bool ads = AdManager::instance() != nullptr;
    // Exactly one of the three revive buttons is shown: doRevive when noads is set, otherwise
    // adRevive if an AdManager exists, and noadRevive if none does.
    SetShown(r.doRevive, noads);
    SetShown(r.adRevive, !noads && ads);
    SetShown(r.noadRevive, !noads && !ads);
    // The countdown leaves the choice to the clock; without it the player declines.
    SetShown(r.giveUp, noads);
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    // The price comes from the curve at the floor reached; without settings it is shown as 0.
    const float price = setting ? setting->reviveMedalCurve.Evaluate(static_cast<float>(totalFloor)) : 0.0f;
    // Rounded down for display, so 12.7 reads "12". The finite check comes before the cast because
    // converting infinity or NaN to an integer is undefined in C++.
    const std::string medals = std::to_string(static_cast<long long>(std::floor(std::isfinite(price) ? price : 0.0f)));
    for (const auto& text : r.reviveMedal) SetText(text, medals);
    SetText(r.reviveTimes, Language::Localize("100072", {std::to_string(save ? save->reviveTimes : 0)}));
    // With noads the offer has no time limit: the timer shows an infinity sign, and the screen
    // waits for doRevive or giveUp.
    if (noads) {
        SetText(r.reviveTimer, "\u221e");
        return;
    }
    StartCoroutine(Countdown());
}

engine::Routine GameUI::Countdown() {
    for (int32_t n = kCountdownFrom; n >= 0; --n) {
        resultUI.countdown = n;
        SetText(resultUI.reviveTimer, std::to_string(n));
        // The opening number is silent; the tick sounds from 9 down to 0.
        if (n < kCountdownFrom) PlayUISound(kCountdownSound);
        // There is no wait after 0, so the settlement follows in the same step that shows it.
        if (n > 0) co_await engine::WaitForSeconds{1.0f};
    }
    ShowFinialResult();
}

// Undoes what ShowResult did to the playfield: the screenshot and backdrop go, the head bars'
// layer and the main panel come back.
void GameUI::HideResult() {
    ResultUI& r = resultUI;
    r.shown = false;
    r.countdown = -1;
    if (engine::RawImage* shot = screenShot.get()) shot->gameObject()->SetActive(false);
    SetShown(r.backdrop, false);
    SetShown(r.UI, false);
    if (top) top->gameObject()->SetActive(true);
    if (animator) animator->SetBool(mainVisibleHash, true);
    // Stops a countdown that is still running. Left alone, it would reach 0 after a revive and
    // settle a run that goes on.
    StopAllCoroutines();
}

void GameUI::OnReviveAdClick() {
    if (GameManager* run = Run()) run->ReviveAdGame();
}

void GameUI::OnReviveMedalClick() {
    if (GameManager* run = Run()) run->ReviveMedalGame();
}

void GameUI::OnReviveFreeClick() {
    if (GameManager* run = Run()) run->ReviveMedalGame();
}

void GameUI::ShowFinialResult() {
    // Ends the countdown when a button was quicker, so that it cannot arrive here a second time.
    StopAllCoroutines();
    ResultUI& r = resultUI;
    // The countdown's end and the go-on control both lead here: the run
    // settles once.
    if (r.settling) return;
    r.settling = true;
    r.countdown = -1;
    const DataManager* data = DataManager::instance();
    // The rank is noted before GameDone is called, so that ShowSettlement can work out the gain: 4
    // before and 6 after give an mrlevelDiff of 2.
    const int32_t rankBefore = data ? data->data->rank : 0;
    r.mrlevelDiff = 0;
    GameManager* run = Run();
    // The callback holds a Ref and tests it when it runs, instead of relying on this still being
    // there when the answer arrives.
    const engine::Ref<GameUI> self(this);
    const auto settled = [self, rankBefore](std::shared_ptr<DataManagerTypes::FinishGameResp> resp) {
        if (GameUI* ui = self.get()) ui->ShowSettlement(std::move(resp), rankBefore);
    };
    // Without a run the screen still moves on, with an empty settlement.
    if (run) run->GameDone(settled);
    else settled(std::make_shared<DataManagerTypes::FinishGameResp>());
}

void GameUI::ShowSettlement(std::shared_ptr<DataManagerTypes::FinishGameResp> resp, int32_t rankBefore) {
    ResultUI& r = resultUI;
    // A null answer is treated like an empty one, so the code below can read resp freely.
    if (!resp) resp = std::make_shared<DataManagerTypes::FinishGameResp>();
    SetShown(r.step1, false);
    SetShown(r.step2, true);
    // The egg, menu, ending and reward parts stay hidden until Progress has run the bar, so the
    // player cannot leave step 2 halfway through.
    SetShown(r.egg, false);
    SetShown(r.menu, false);
    SetShown(r.ending, false);
    SetShown(r.rewardInfo, false);
    r.resp = resp;
    using Line = DataManagerTypes::FinishGameResp::Reward;
    // Each row is paired with the member it shows. The same member pointer reads the total and, in
    // SettlementDetail, each single line, so a new resource needs one more pair here.
    const std::pair<ResultUI::Reward*, ResourceOf> rows[] = {
        {&r.medal, &Line::medal}, {&r.gene, &Line::gene}, {&r.eleh, &Line::h}, {&r.eleo, &Line::o}, {&r.eleai, &Line::ai}};
    for (const auto& [row, resource] : rows) {
        // A resource with a total of 0 has its whole row hidden.
        SetShown(row->go, resp->total.*resource > 0);
        SetText(row->total, std::to_string(resp->total.*resource));
        SetText(row->detail, SettlementDetail(*resp, resource));
    }
    if (const DataManager* data = DataManager::instance()) r.mrlevelDiff = data->data->rank - rankBefore;
    // Forced, because pointerValue is 0 on a new interface: an unforced call would return early
    // and leave the arrow where the layout put it.
    SetPointerValue(0.0f, true);
    // The larger of the best floor and this run's floor picks the tier, so both fit the same
    // scale: best 12 and now 4 use tier 2, with the pointer heading for 3 / 14.
    r.tier = ProgressTier(std::max(r.maxFloorAchieved, r.totalFloor));
    if (r.cleared) {
        // Written directly, past SetSliderValue, which would stop at finishValue instead of the
        // slider's own 1.
        if (engine::Slider* slider = r.slider.get()) slider->SetValueWithoutNotify(1.0f);
        r.sliderValue = 1.0f;
    } else {
        // The bar starts at the best floor achieved, and Progress pushes it on only where this run
        // goes further.
        SetSliderValue(TierProgress(r.tier, r.maxFloorAchieved), true);
        const auto tierSprite = [&](const std::vector<SpriteRef>& sprites) {
            // A tier beyond the end of the list yields a null sprite instead of an index out of
            // range.
            return r.tier < static_cast<int32_t>(sprites.size()) ? sprites[static_cast<size_t>(r.tier)].shared()
                                                                 : nullptr;
        };
        if (engine::Image* image = r.progressImage.get()) image->SetSprite(tierSprite(r.progressSprites));
        if (engine::Image* image = r.progressGrayImage.get()) image->SetSprite(tierSprite(r.progressSpritesGray));
    }
    StartCoroutine(Progress());
}

// Lines that gave none of the resource are left out: A 10, B 0 and C 5 become "(+A10+C5)". The
// brackets are added only when something was collected, so the result is never a bare "()".
std::string GameUI::SettlementDetail(const DataManagerTypes::FinishGameResp& resp,
                                     int32_t DataManagerTypes::FinishGameResp::Reward::*resource) {
    std::string detail;
    for (const auto& line : resp.rewards)
        if (line.*resource > 0) detail += "+" + line.name + std::to_string(line.*resource);
    return detail.empty() ? detail : "(" + detail + ")";
}

// The value is a share of the bar from 0 to 1. Unless forced, an unchanged value is skipped.
void GameUI::SetPointerValue(float value, bool force) {
    ResultUI& r = resultUI;
    if (value == r.pointerValue && !force) return;
    r.pointerValue = value;
    if (engine::Image* arrow = r.arrow.get())
        if (auto* rect = dynamic_cast<engine::RectTransform*>(arrow->transform())) {
            engine::Vector2 at = rect->anchoredPosition();
            // Linear between the two layout positions: from -200 to 200, a value of 0.25 puts the
            // arrow at -100. The height is kept.
            at.x = r.startPosition + (r.finishPosition - r.startPosition) * value;
            rect->SetAnchoredPosition(at);
        }
}

// The value is mapped into the visible part of the slider: with a start of 0.1 and a finish of
// 0.9, 0.25 becomes 0.3. sliderValue keeps the unmapped share, so that Progress can compare it
// with pointerValue.
void GameUI::SetSliderValue(float value, bool force) {
    ResultUI& r = resultUI;
    if (value == r.sliderValue && !force) return;
    r.sliderValue = value;
    if (engine::Slider* slider = r.slider.get())
        slider->SetValueWithoutNotify(r.startValue + (r.finishValue - r.startValue) * value);
}

// Runs the arrow to this run's floor, then shows the rewards and, a second later, the way on.
// ShowSettlement must have set the tier, the pointer and the slider before it starts.
engine::Routine GameUI::Progress() {
    ResultUI& r = resultUI;
    // The clamp keeps the arrow on the bar: floor 20 in tier 2 would give about 1.36, and floor 0
    // a negative share.
    const float target = std::clamp(TierProgress(r.tier, r.totalFloor), 0.0f, 1.0f);
    // Also ends when step 2 is hidden. At half the bar per second, a target of 0.5 takes about one
    // second.
    while (Shown(r.step2) && target > r.pointerValue) {
        const float step = engine::Time::deltaTime();
        co_await engine::WaitForSeconds{step};
        SetPointerValue(r.pointerValue + kPointerSpeed * step, false);
        // The bar waits at the best floor until the arrow passes it, then moves along with it.
        // After a clear it is full already and is left alone.
        if (!r.cleared && r.pointerValue > r.sliderValue) SetSliderValue(r.pointerValue, false);
    }
    // The last step can overshoot, as from 0.48 to 0.53 with a target of 0.5; this puts the arrow
    // exactly on the target.
    SetPointerValue(target, false);
    // Past the tier's last floor the bar fills to the slider's own end, beyond finishValue.
    if (TierFull(r.tier, r.totalFloor)) {
        if (engine::Slider* slider = r.slider.get()) slider->SetValueWithoutNotify(1.0f);
        r.sliderValue = 1.0f;
    } else if (!r.cleared && r.pointerValue > r.sliderValue) {
        SetSliderValue(r.pointerValue, false);
    }
    SetShown(r.rewardInfo, true);
    co_await engine::WaitForSeconds{1.0f};
    GameManager* run = Run();
    // A debug run, or one that ended before floor 2, gets no egg and goes straight to the menu
    // control. Otherwise the egg is the control to press, and ShowLottery brings up the menu or
    // the ending afterwards.
    if ((run && run->debug.enable) || r.totalFloor < 2) {
        SetShown(r.menu, true);
    } else {
        SetShown(r.egg, true);
        const std::shared_ptr<GameSetting> setting = GameSetting::instance();
        // The index is a sum that can run past the list, so it is checked first; if it does, the
        // egg appears with the icon it already had.
        if (engine::Image* icon = r.eggIcon.get(); icon && setting && r.eggIdx >= 0 &&
                                                   r.eggIdx < static_cast<int32_t>(setting->eggSetting.eggSettings.size()))
            if (const auto& egg = setting->eggSetting.eggSettings[static_cast<size_t>(r.eggIdx)])
                icon->SetSprite(egg->icon.shared());
    }
    // The clear screen opens over the finished settlement; from level 3 on, the run is also asked
    // to queue a review request.
    if (r.clear > 0) {
        ShowClear(r.clear);
        if (r.clear >= 3 && run) run->PushReviewRequest();
    }
    // The queued reward popups follow here once the reward popup plays its queue.
}

// Shows the egg's description first and hands it the hatching as its follow-up. clear and cleared
// are copied now, so the follow-up does not depend on resultUI keeping them.
void GameUI::ShowLottery() {
    ResultUI& r = resultUI;
    const int32_t clear = r.clear;
    const bool cleared = r.cleared;
    const engine::Ref<GameUI> self(this);
    auto hatch = [self, clear, cleared] {
        LotteryUI::Show();
        GameUI* ui = self.get();
        // The lottery opens even if the interface is gone; only the buttons need it.
        if (!ui) return;
        SetShown(ui->resultUI.egg, false);
        // The ending replaces the menu for level 3 and above, unless the run was opened as already
        // cleared: clear 3 with cleared false shows the ending, with cleared true the menu.
        const bool ending = clear >= 3 && !cleared;
        SetShown(ui->resultUI.ending, ending);
        SetShown(ui->resultUI.menu, !ending);
    };
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    // One branch is a temporary, so the expression yields a copy of the list, which the const
    // reference keeps alive to the end of the function. Without settings the list is empty and the
    // hatching starts directly.
    const auto& eggs = setting ? setting->eggSetting.eggSettings : decltype(setting->eggSetting.eggSettings){};
    if (r.eggIdx >= 0 && r.eggIdx < static_cast<int32_t>(eggs.size()) && eggs[static_cast<size_t>(r.eggIdx)])
        EggInfoUI::Show(*eggs[static_cast<size_t>(r.eggIdx)], std::move(hatch));
    else
        hatch();  // no such egg to describe: straight to the hatching
}

// --- the clear screen ---

void GameUI::ShowClear(int32_t clear) {
    BindScreens();
    ClearUI& c = clearUI;
    // Holds the level while the screen is open; OnClearClick sets it back to 0.
    c.shown = clear;
    SetShown(c.UI, true);
    FireTrigger(c.animator.get(), "show");
    SetShown(c.clearCamera1, true);
    SetShown(c.clearCamera2, true);
    GameManager* run = Run();
    auto* player = run ? dynamic_cast<PlayerController*>(run->player.get()) : nullptr;
    const auto teamSlot = [player](size_t i) {
        // True only if the slot exists and holds a monster, so a short team or an empty slot hides
        // that side's figure.
        return player && i < player->monsters.size() && player->monsters[i] && player->monsters[i]->Monster();
    };
    SetShown(c.leftMon, teamSlot(0));
    SetShown(c.rightMon, teamSlot(1));
    const auto layer = [](const ClearUI::Layer& l, bool shown) {
        SetShown(l.fg, shown);
        SetShown(l.bg, shown);
    };
    layer(c.forest, clear == 1);
    layer(c.relic, clear == 2);
    // Level 1 has the forest and level 2 the relic; any other number falls to the core, so exactly
    // one backdrop is on.
    layer(c.core, clear != 1 && clear != 2);
    // The first two levels show only the backdrop and the team; the run's figures below are filled
    // in for the others.
    if (clear == 1 || clear == 2) return;
    SetShown(c.randomModeIcon, false);
    const GameData::Save* save = run ? run->save.get() : nullptr;
    // The score appears only for a save in mode 2; otherwise its root is hidden and the text is
    // left untouched.
    SetShown(c.simLevRoot, save && save->mode == 2);
    if (save && save->mode == 2) SetText(c.simLevText, std::to_string(save->score));
    // The fraction is cut off before the split into minutes and seconds: 754.9 becomes 754 and
    // reads 12'34.
    const auto seconds = static_cast<long long>(run ? run->GetPlayTime() : 0.0f);
    SetText(c.gameTimeText, std::to_string(seconds / 60) + "'" + std::to_string(seconds % 60));
    SetText(c.gameDateText, ShortDate());
    SetText(c.gameRankText, std::to_string(save ? save->curRank : 0));
    if (player) {
        SetText(c.health, std::to_string(player->phealth.Attribute()));
        SetText(c.attack, std::to_string(player->pattack.Attribute()));
        SetText(c.speed, std::to_string(player->pspeed.Attribute()));
        SetText(c.trade, std::to_string(player->ptrade.Attribute()));
    }
    if (engine::Image* mark = c.gameMarkClear.get()) mark->gameObject()->SetActive(true);
    // This second mark is added from level 4 on, while the first one is shown for each level that
    // gets this far.
    if (engine::Image* mark = c.gameMarkClearCreationRealm.get()) mark->gameObject()->SetActive(clear > 3);
}

// The callback is stored once the screen is open; OnClearClick takes it out and runs it once.
void GameUI::ShowClear(int32_t clear, std::function<void()> callback) {
    ShowClear(clear);
    clearUI.callback = std::move(callback);
}

// The screen and both cameras are off and shown is 0 before the callback runs, so a clear screen
// opened from inside it is not closed again here.
void GameUI::OnClearClick() {
    ClearUI& c = clearUI;
    c.shown = 0;
    SetShown(c.UI, false);
    SetShown(c.clearCamera1, false);
    SetShown(c.clearCamera2, false);
    // Forgotten first: the callback starts the next level, which may show another clear.
    if (std::function<void()> call = std::exchange(c.callback, nullptr)) call();
}

// Today in the device's short date form.
std::string GameUI::ShortDate() {
    const std::time_t now = static_cast<std::time_t>(engine::TrustedClock::Now());
    std::tm local{};
    // localtime_r fills the tm given to it, whereas localtime would use a buffer shared by the
    // whole process.
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%x", &local);
    return text;
}

// The scene name is a localization key and the text is used as given. Both are stored before the
// trigger fires, so they are ready when the effect starts, and they are kept even without an
// animator.
void GameUI::PlayEffectScene(const std::string& sceneName, const std::string& text) {
    sceneTitle = Language::Localize(sceneName);
    sceneText = text;
    if (animator) animator->SetTrigger("effect.scene");
}

// --- the pause panel's actions ---

void GameUI::OnSaveAndReturnButtonClick() {
    PlayUISound(10);
    // Nothing is saved until the player confirms. The dialog closes first, then the save is
    // claimed, and the exit happens in the save's callback instead of right after the request.
    QuesUI::Show(Language::Localize("100084"), Language::Localize("100400"), [](QuesUI* dialog) {
        dialog->Hide();
        GameManager* run = Run();
        if (!run) return;
        const engine::Ref<GameManager> self(run);
        run->ClaimGameSave(false, [self] {
            if (GamePauseUI* panel = GamePauseUI::instance()) panel->Hide(true);
            // The run is checked again here, since it may have ended between the request and the
            // callback.
            if (GameManager* live = self.get()) live->OnExitClick();
        });
    });
}

void GameUI::OnReturnButtonClick() {
    PlayUISound(10);
    GameManager* run = Run();
    // A save in mode 0 gets its own question and leaves through OnExitClick, without going through
    // GameOver. Without a run or a save the other question is asked.
    const bool tutorial = run && run->save && run->save->mode == 0;
    if (tutorial) {
        QuesUI::Show(Language::Localize("100036"), Language::Localize("100073"), [](QuesUI* dialog) {
            if (GamePauseUI* panel = GamePauseUI::instance()) panel->Hide(true);
            if (GameManager* live = Run()) live->OnExitClick();
            dialog->Hide();
        });
        return;
    }
    QuesUI::Show(Language::Localize("100084"), Language::Localize("100401"), [](QuesUI* dialog) {
        dialog->Hide();
        if (GamePauseUI* panel = GamePauseUI::instance()) panel->Hide(true);
        // Giving up ends the run through GameOver instead of leaving at once; the run is looked up
        // when the player confirms, not when the dialog opens.
        if (GameManager* live = Run()) live->GameOver(true);
    });
}

} // namespace game
