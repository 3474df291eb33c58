/*
 * Walks through the settings screen in one blocking call, playing the application's frames itself
 * between touches. The order is fixed: wallet, sound switch, redeem code with its cards and
 * message box, wallet again, questionnaire, close. Each step feeds touches through Press and then
 * reads the game's own objects to write its line, so the lines tell what the screens hold after
 * the frames have run. A missing screen or button gives a line or is passed over, and only a
 * settings screen that fails to open ends the walk early.
 */
#include "PilotSettings.h"

#include <exception>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputFeed.h"
#include "engine/input/InputScript.h"
#include "engine/io/Clipboard.h"
#include "engine/ui/UITest.h"
#include "game/data/DataManager.h"
#include "game/run/AudioManager.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/ConfigUI.h"
#include "game/ui/menus/FeedbackUI.h"
#include "game/ui/menus/RewardUI.h"
#include "game/ui/widgets/InputUI.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/QuesUI.h"

namespace {

constexpr int kFinger = 1;

bool Shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }

// A finger down on the control's centre, lifted the next frame, then a few
// frames for the queued work it started.
bool Press(engine::Application& app, const engine::GameObject* control) {
    if (!Shown(control)) return false;
    const engine::Vector2 at = engine::UITest::ScreenCenterOf(control);
    engine::InputFeed::Feed(engine::InputOp::Touch(engine::InputOp::Kind::TouchBegin, kFinger, at));
    // The begin needs a frame of its own: fed together with the end, the control would get no
    // frame in which the finger is down.
    app.Frame();
    engine::InputFeed::Feed(engine::InputOp::Touch(engine::InputOp::Kind::TouchEnd, kFinger, at));
    app.RunFrames(4);
    return true;
}

std::string Wallet() {
    const game::DataManager* store = game::DataManager::instance();
    if (!store || !store->data) return "no account";
    return std::to_string(store->data->medal) + " medals, " + std::to_string(store->data->gene) + " genes";
}

std::string SoundState() {
    game::AudioManager* audio = game::AudioManager::NewInstance();
    // Without audio or its sound setting the line says multiplier -1. The cast further down drops
    // fractions, so 0.5 would read as 0.
    const float multiplier = audio && audio->soundConfig ? audio->soundConfig->Attribute() : -1.0f;
    engine::AudioSource* menu = audio ? audio->GetBMG(game::AudioManager::BMG::Menu) : nullptr;
    return "multiplier " + std::to_string(static_cast<int>(multiplier)) + ", menu music " +
           (menu && menu->isPlaying() ? "playing" : "stopped");
}

// Presses the reward cards away, noting each.
void PressCards(engine::Application& app, std::vector<std::string>& lines) {
    // The bound of ten keeps a card that will not go away from holding the walk for good; a close
    // control that is missing or hidden ends it sooner.
    for (int guard = 0; guard < 10 && game::RewardUI::Current(); ++guard) {
        game::RewardUI* popup = game::RewardUI::instance();
        lines.push_back("settings: redeem card \"" + (popup->name ? popup->name->text() : std::string()) + "\"");
        if (!popup->closeButton || !Press(app, popup->closeButton->gameObject())) break;
        // Gives the pressed card time to leave and the next to come up before Current is asked
        // again.
        app.RunFrames(30);
    }
}

void CloseBox(engine::Application& app) {
    game::MsgUI* box = game::MsgUI::instance();
    if (box && box->visible() && box->closeButton) Press(app, box->closeButton->gameObject());
    // A box still visible after the press, or one with no close button, is closed directly, so it
    // does not cover the controls pressed next.
    if (box && box->visible()) box->Close();
    app.RunFrames(10);
}

void Questionnaire(engine::Application& app, std::vector<std::string>& lines) {
    game::ConfigUI* screen = game::ConfigUI::instance();
    // Emptied first, so that a code found at the end was put there during this questionnaire and
    // is not left from earlier.
    engine::Clipboard::Set("");
    if (!screen || !Press(app, screen->feedbackBtn.get())) {
        lines.push_back("settings: no questionnaire button");
        return;
    }
    game::FeedbackUI* form = game::FeedbackUI::instance();
    if (!form || !Shown(form->gameObject())) {
        lines.push_back("settings: the questionnaire did not open");
        return;
    }
    const int pages = static_cast<int>(form->questionnaire.pages.size());
    // One press of the next button per round, with two rounds to spare: a form of 5 pages gets at
    // most 7. The loop ends sooner when the form hides itself. The form's page number counts from
    // 1, hence the subtraction for the index.
    for (int guard = 0; guard < pages + 2 && Shown(form->gameObject()); ++guard) {
        const auto& page = form->questionnaire.pages[static_cast<size_t>(form->page - 1)];
        using Type = game::FeedbackUI::PageType;
        // Only an option that is off is pressed, since a second press on a page that did not
        // advance could take the answer back.
        if ((page.type == Type::SingleOption || page.type == Type::MultiOptions) && !form->options.empty() &&
            form->options[0].toggle && !form->options[0].toggle->isOn())
            Press(app, form->options[0].toggle->gameObject());
        if (page.type == Type::TextFill && form->textRoot) form->textRoot->SetText("Fun runs");
        Press(app, form->nextButton.get());
        // The next button can raise a confirmation; it is answered in the same round, before the
        // form's visibility is tested again.
        game::QuesUI* dialog = game::QuesUI::instance();
        if (dialog && dialog->visible() && dialog->confirmButton) Press(app, dialog->confirmButton->gameObject());
    }
    const std::string code = engine::Clipboard::Get();
    // Reading the code throws when the text is not a valid one, such as the empty text left when
    // nothing was copied. That becomes a line in the report and the walk goes on.
    try {
        const game::FeedbackAnswer read = game::FeedbackCode::Read(code, game::FeedbackCode::Key());
        lines.push_back("settings: feedback code of " + std::to_string(code.size()) +
                        " characters read back from the clipboard: questionnaire " + std::to_string(read.info.id) +
                        ", " + std::to_string(read.pages.size()) + " pages answered");
    } catch (const std::exception& e) {
        lines.push_back(std::string("settings: the clipboard holds no feedback code: ") + e.what());
    }
    CloseBox(app);
}

} // namespace

std::vector<std::string> PilotSettings(engine::Application& app) {
    std::vector<std::string> lines;
    lines.push_back("settings: wallet before " + Wallet());
    game::ConfigUI* screen = game::ConfigUI::Show();
    app.RunFrames(4);
    if (!screen || !screen->sound) {
        lines.push_back("settings: the screen did not open");
        return lines;
    }
    // Two presses, so the switch ends where it began whatever its first state was. The 70 frames
    // let the change take effect before the music is asked whether it plays.
    for (int i = 0; i < 2; ++i) {
        Press(app, screen->sound->gameObject());
        app.RunFrames(70);
        lines.push_back(std::string("settings: sound ") + (screen->sound->isOn() ? "on" : "off") + ": " + SoundState());
    }
    const std::shared_ptr<game::GameSetting> setting = game::GameSetting::instance();
    // Takes the first available package that has a code; without settings or such a package it
    // stays empty and the redeem step is skipped.
    std::string code;
    if (setting)
        for (const auto& package : setting->redeem.packages)
            if (package.available && code.empty()) code = package.code;
    if (!code.empty() && Press(app, screen->redeemBtn.get())) {
        game::InputUI* input = game::InputUI::instance();
        if (input && input->content) input->content->SetText(code);
        if (input && input->confirmButton) Press(app, input->confirmButton->gameObject());
        app.RunFrames(10);
        lines.push_back("settings: redeem code " + code + " entered");
        // The cards go first and the message box after them; both helpers do nothing to a popup
        // that is not there.
        PressCards(app, lines);
        CloseBox(app);
    } else {
        lines.push_back("settings: no redeem code to enter");
    }
    lines.push_back("settings: wallet after " + Wallet());
    Questionnaire(app, lines);
    if (screen->closeBtn) Press(app, screen->closeBtn.get());
    return lines;
}
