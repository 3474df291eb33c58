/*
 * Notes and answers the screens that cover a run, one decision a frame. Step looks at them in a
 * fixed order: a finger still down, a confirmation dialog, the clear screen, the result, then the
 * player panel; the first that applies takes the frame and makes Step answer true. Taps go through
 * Tap, which leaves the lift to the next Step, and Ready paces them. The seen and tried flags keep
 * a line from being written again each frame, and some are reset once their screen is gone.
 */
#include "PilotScreens.h"

#include <cstdlib>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITest.h"
#include "game/data/DataManager.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/hud/MonsterInfo.h"
#include "game/ui/widgets/QuesUI.h"

namespace {

using game::GameUI;

bool Shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }

std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text() : std::string(); }

} // namespace

bool PilotScreens::Tap(const engine::GameObject* control, std::vector<engine::InputOp>& ops) {
    if (!presses_ || !Shown(control)) return false;
    at_ = engine::UITest::ScreenCenterOf(control);
    ops.push_back(engine::InputOp::Touch(engine::InputOp::Kind::TouchBegin, Finger, at_));
    lifting_ = true;
    // Starts the wait again: Ready counts its own calls and passes from the 31st on, so two taps
    // paced by it are at least that many calls apart.
    looked_ = 0;
    return true;
}

// Ask this after a result was shown: until then wasLost_ is -1, which also takes the second
// branch.
std::string PilotScreens::End() const {
    return wasLost_ == 1 ? "lost: the team fell" : "won: the run was cleared";
}

std::shared_ptr<game::DataManagerTypes::FinishGameResp> PilotScreens::Settlement() const {
    const GameUI* ui = GameUI::instance();
    return ui ? ui->resultUI.resp : nullptr;
}

void PilotScreens::AwaitSettlement(engine::Application& app) {
    const GameUI* ui = GameUI::instance();
    if (!ui || !ui->resultUI.settling) return;
    // The instance is fetched again on each check because the UI can go away while frames are
    // played; that ends the wait too, as does the limit of 600.
    app.RunUntil([] {
        const GameUI* live = GameUI::instance();
        return !live || live->resultUI.resp != nullptr;
    }, 600);
}

bool PilotScreens::Step(std::vector<engine::InputOp>& ops) {
    // Comes before any look at the screens: the tap may have closed its screen, and the finger
    // must still come up, at the point where it went down.
    if (lifting_) {
        ops.push_back(engine::InputOp::Touch(engine::InputOp::Kind::TouchEnd, Finger, at_));
        lifting_ = false;
        return true;
    }
    GameUI* ui = GameUI::instance();
    if (!ui) return false;
    // A confirmation asked by a screen: the pilot asked for it, so it confirms.
    if (const game::QuesUI* dialog = game::QuesUI::instance(); dialog && dialog->visible()) {
        if (Ready() && dialog->confirmButton) Tap(dialog->confirmButton->gameObject(), ops);
        return true;
    }
    GameUI::ClearUI& clear = ui->clearUI;
    if (clear.shown > 0 && Shown(clear.UI.get())) {
        // Compares level numbers, not mere visibility, so the screen staying up for many frames
        // gives one line and the next level's clear gives another.
        if (clearSeen_ != clear.shown) {
            clearSeen_ = clear.shown;
            // The last levels' clears show the run's figures.
            lines_.push_back("the clear of level " + std::to_string(clear.shown) + " shown" +
                             (clear.shown >= 3 ? ", play time " + TextOf(clear.gameTimeText) : std::string()));
        }
        if (Ready() && Tap(clear.confirm.get(), ops)) lines_.push_back("the clear confirmed");
        return true;
    }
    if (ui->resultUI.shown) return OnResult(ops);
    // Reached only with no result on screen, so a later fall in the same run gets a fresh offer, a
    // fresh decision and a fresh countdown. rowsSeen_ and done_ are left alone.
    reviveTried_ = offerSeen_ = refused_ = false;
    countdownSeen_ = -1;
    if (ui->playerInfo.shown && Shown(ui->infoUI.UI.get())) return OnPanel(ops);
    panelSeen_ = learnTapped_ = false;
    return false;
}

// The result has two stages. While step1 shows, the revive offer is handled first and the go-on
// button only when there is no offer; once step1 is hidden, the settlement's rows and way on are
// read.
bool PilotScreens::OnResult(std::vector<engine::InputOp>& ops) {
    GameUI::ResultUI& r = GameUI::instance()->resultUI;
    // Taken anew each frame, so a run that fell, was revived and then cleared ends as a clear.
    wasLost_ = r.clear > 0 ? 0 : 1;
    if (Shown(r.step1.get())) {
        if (Shown(r.revive.get())) {
            const bool ad = Shown(r.adRevive.get()), free = Shown(r.doRevive.get());
            const std::string price = r.reviveMedal.empty() ? "0" : TextOf(r.reviveMedal.front());
            if (!offerSeen_) {
                offerSeen_ = true;
                lines_.push_back("revive offered (" + TextOf(r.reviveTimes) + "): " +
                                 (free ? std::string("free") : ad ? "by an advertisement" : "for " + price + " medals"));
            }
            // Keeps each value once while it holds: frames showing 5, 5, 4, 4, 3 are noted as "5 4
            // 3". A negative countdown means none is running.
            if (r.countdown >= 0 && r.countdown != countdownSeen_) {
                countdownSeen_ = r.countdown;
                countdown_ += (countdown_.empty() ? "" : " ") + std::to_string(r.countdown);
            }
            // Decided once per offer, after the reading time. A free revive goes first; otherwise,
            // with no advertisement button shown, the medals must reach the price. With 15 medals
            // and a price of "20" no button is chosen, and the line reads "15 medals, 20 asked".
            if (!reviveTried_ && !refused_ && Ready()) {
                const game::DataManager* data = game::DataManager::instance();
                const int medals = data ? data->data->medal : 0;
                // It pays with what the account holds; it watches no advertisement.
                const engine::GameObject* press =
                    free ? r.doRevive.get()
                         : (!ad && medals >= std::atoi(price.c_str()) ? r.noadRevive.get() : nullptr);
                if (press && Tap(press, ops)) {
                    reviveTried_ = true;
                    lines_.push_back(std::string("revive taken ") + (free ? "free" : "for " + price + " medals"));
                    // A revive taken drops the values gathered so far, so the line written at the
                    // settlement tells only of a countdown that was not cut short by reviving.
                    countdown_.clear();
                } else {
                    refused_ = true;
                    lines_.push_back(ad ? std::string("revive refused: no advertisement watched")
                                        : "revive refused: " + std::to_string(medals) + " medals, " + price + " asked");
                }
            }
            // No countdown to wait for: the pilot gives up itself.
            if (refused_ && r.countdown < 0 && Ready()) Tap(r.giveUp.get(), ops);
            return true;
        }
        if (Ready() && Tap(r.next.get(), ops)) lines_.push_back("the result's go-on pressed");
        return true;
    }
    if (!countdown_.empty()) {
        lines_.push_back("countdown " + countdown_ + ", then the settlement");
        countdown_.clear();
    }
    if (!rowsSeen_ && Shown(r.rewardInfo.get())) {
        rowsSeen_ = true;
        std::string rows;
        const std::pair<const char*, const GameUI::ResultUI::Reward*> named[] = {
            {"medals", &r.medal}, {"genes", &r.gene}, {"H", &r.eleh}, {"O", &r.eleo}, {"AI", &r.eleai}};
        // The detail text follows the name with no space added, so a total of "12" with an empty
        // detail reads "12 medals". Hidden rows are left out.
        for (const auto& [name, row] : named)
            if (Shown(row->go.get()))
                rows += (rows.empty() ? "" : ", ") + TextOf(row->total) + " " + name + TextOf(row->detail);
        lines_.push_back("settlement rows: " + (rows.empty() ? std::string("none") : rows));
        lines_.push_back("floor bar: tier " + std::to_string(r.tier) + ", " + std::to_string(r.totalFloor) +
                         " floors (best before " + std::to_string(r.maxFloorAchieved) + ")");
    }
    if (Shown(r.menu.get()) || Shown(r.egg.get()) || Shown(r.ending.get())) {
        if (!done_)
            lines_.push_back(std::string("the way on: ") + (Shown(r.egg.get()) ? "the egg" : Shown(r.menu.get()) ? "the menu" : "the ending"));
        // The way on is only noted, never pressed here; Done answers true from now on.
        done_ = true;
    }
    return true;
}

bool PilotScreens::OnPanel(std::vector<engine::InputOp>& ops) {
    const GameUI* ui = GameUI::instance();
    const game::MonsterInfo* info = ui->infoUI.info.get();
    // The panel is open but has no content to read yet: the frame still counts as covered.
    if (!info) return true;
    const bool offered = info->myab.ability.get() != nullptr;
    if (!panelSeen_) {
        panelSeen_ = true;
        lines_.push_back("the player panel opened" +
                         (offered ? ", an ability offered for " + std::to_string(info->myprice) + " coins" : std::string()));
    }
    if (!Ready()) return true;
    // The coin counter shows the player's coins.
    const game::GameManager* run = game::GameManager::instance();
    const auto* player = run ? dynamic_cast<const game::PlayerController*>(run->player.get()) : nullptr;
    const int32_t coins = player ? player->coin : 0;
    // One learn per opening of the panel. Its tap restarts the reading time, so the close comes on
    // a later frame; when the price is out of reach or the learn button is hidden, control falls
    // through to the close button at once.
    if (offered && !learnTapped_ && coins >= info->myprice && Tap(info->offer.learn.get(), ops)) {
        learnTapped_ = true;
        lines_.push_back("the offered ability learned");
        return true;
    }
    if (Tap(info->closeButton.get(), ops)) lines_.push_back("the player panel closed");
    return true;
}
