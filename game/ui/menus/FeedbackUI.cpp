/*
 * Runs a paged questionnaire: Show finds or makes the screen, Init picks the questionnaire, and
 * ShowPage draws a page from the stored answers. SaveReply copies the widgets back into those
 * answers before Next or Back changes the page, and Finish turns them into a code after a
 * confirmation. Page numbers and toggle slots count from 1, while stored option indices count from
 * 0. The answers outlive a page change and a plain Hide; a confirmed finish or a confirmed leave
 * clears them.
 */
#include "game/ui/menus/FeedbackUI.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/io/Clipboard.h"
#include "engine/ui/Button.h"
#include "game/data/DataManager.h"
#include "game/run/Language.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/QuesUI.h"
#include "game/ui/widgets/ScreenTemplate.h"
#include "game/ui/widgets/WireButton.h"

namespace game {

namespace {
void Message(const char* key) { MsgUI::Show(Language::Localize("100036"), Language::Localize(key)); }

bool IsChoice(FeedbackUI::PageType type) {
    return type == FeedbackUI::PageType::SingleOption || type == FeedbackUI::PageType::MultiOptions;
}
} // namespace

// Returns null after a message when the settings hold no questionnaire, so a caller must check the
// result. Otherwise it reuses the live instance, then tries MakeScreen, then falls back to
// NewInstance.
FeedbackUI* FeedbackUI::Show(const std::string& code) {
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    if (!setting || setting->feedback.questionnaires.empty()) {
        Message("100063");
        return nullptr;
    }
    FeedbackUI* screen = instance();
    if (!screen)
        screen = MakeScreen<FeedbackUI>(&GameSetting::UISetting::feedbackUI, "feedbackUI", "FeedbackUI",
                                        [](const FeedbackUI& f) {
                                            return std::vector<std::pair<const char*, bool>>{
                                                {"question", f.question.get() != nullptr},
                                                {"textRoot", f.textRoot.get() != nullptr},
                                                {"optionRoot", f.optionRoot.get() != nullptr}};
                                        });
    if (!screen) screen = NewInstance();
    screen->Wire();
    if (screen->gameObject()->name != "Singleton") screen->gameObject()->SetActive(true);
    if (!code.empty()) {
        screen->Init(code);
    } else {
        const auto& list = setting->feedback.questionnaires;
        // The list is not empty here, so last is at least 0 and the clamp has a valid range. With
        // three questionnaires an active index of 7 becomes 2 and -1 becomes 0.
        const int32_t last = static_cast<int32_t>(list.size()) - 1;
        Init(list[static_cast<size_t>(std::clamp(setting->feedback.activeQuestionnaire, 0, last))]);
    }
    return screen;
}

// Show calls this on each opening; the flag keeps the toggle listeners from being added a second
// time.
void FeedbackUI::Wire() {
    if (wired_) return;
    wired_ = true;
    for (size_t i = 0; i < options.size(); ++i)
        if (engine::Toggle* t = options[i].toggle.get()) {
            const int32_t slot = static_cast<int32_t>(i) + 1;
            t->onValueChanged.AddListener([this, slot](bool v) { OnOptionsValueChanges(v, slot); });
        }
    WireButton(nextButton, [this] { OnClickNextPage(); });
    WireButton(lastButton, [this] { OnClickPrevPage(); });
    WireButton(closeButton, [this] { Hide(); });
}

// Leaves answer alone on purpose of order: replies read from a code or kept from an earlier
// opening are what ShowPage then fills in.
void FeedbackUI::Init(const Questionnaire& shown) {
    FeedbackUI* screen = NewInstance();
    // ShowPage ignores a request for the page already showing, so without this reset a reopened
    // screen on page 1 would not be redrawn.
    screen->page = 0;
    screen->questionnaire = shown;
    screen->ShowPage(1);
}

void FeedbackUI::Init(const std::string& code) {
    Answer read;
    try {
        read = FeedbackCode::Read(code, FeedbackCode::Key());
    } catch (const std::exception& e) {
        // The screen keeps its own answers; the box shows why.
        MsgUI::Show(Language::Localize("100064"), e.what());
        return;
    }
    // The answers must be in place before Init below, because its ShowPage(1) reads them at once.
    answer = std::move(read);
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    if (!setting) return;
    for (const Questionnaire& q : setting->feedback.questionnaires)
        if (q.id == answer.info.id) Init(q);
}

// Page 0 means that no page is open yet; it and a page past the end give null.
const FeedbackUI::Questionnaire::Page* FeedbackUI::CurrentPage() const {
    if (page < 1 || page > static_cast<int32_t>(questionnaire.pages.size())) return nullptr;
    return &questionnaire.pages[static_cast<size_t>(page - 1)];
}

// Draws page n from the questionnaire and the stored answers. It saves nothing itself, so the
// click handlers call SaveReply first; a page out of range leaves the screen as it is.
void FeedbackUI::ShowPage(int32_t n) {
    if (n == page) return;
    const int32_t count = static_cast<int32_t>(questionnaire.pages.size());
    if (n < 1 || n > count) return;
    page = n;
    const Questionnaire::Page& p = questionnaire.pages[static_cast<size_t>(n - 1)];
    if (engine::Text* t = question.get()) t->SetText(p.question);
    if (engine::Text* t = process.get()) t->SetText(std::to_string(n) + "/" + std::to_string(count));
    if (engine::Slider* s = processBar.get()) s->SetValueWithoutNotify(static_cast<float>(n) / static_cast<float>(count));
    if (engine::Text* t = nextButtonTitle.get()) t->SetText(Language::Localize(n == count ? "100065" : "100066"));
    if (engine::Text* t = lastButtonTitle.get()) t->SetText(Language::Localize(n == 1 ? "100031" : "100067"));
    // The answer list grows only as pages are saved, so it can be shorter than the questionnaire.
    // A page not reached yet has no stored reply and starts blank.
    const bool reached = static_cast<int32_t>(answer.pages.size()) >= n;
    const Answer::Page* stored = reached ? &answer.pages[static_cast<size_t>(n - 1)] : nullptr;
    const bool choice = IsChoice(p.type);
    if (engine::GameObject* o = optionRoot.get()) o->SetActive(choice);
    if (engine::InputField* f = textRoot.get()) {
        f->gameObject()->SetActive(p.type == PageType::TextFill);
        if (p.type == PageType::TextFill) f->SetTextWithoutNotify(stored && stored->text ? *stored->text : std::string());
    }
    if (!choice) return;
    // Keeps OnOptionsValueChanges from treating the restored ticks as the player's own choices.
    changing = true;
    for (size_t a = 0; a < options.size(); ++a) {
        // Slots beyond the page's options are hidden: with five slots and three options, slots 4
        // and 5 go away.
        const bool used = a < p.options.size();
        if (engine::GameObject* o = options[a].go.get()) o->SetActive(used);
        if (!used) continue;
        if (engine::Text* t = options[a].title.get()) t->SetText(p.options[a]);
        const bool on = stored && std::find(stored->options.begin(), stored->options.end(),
                                            static_cast<int32_t>(a)) != stored->options.end();
        if (engine::Toggle* t = options[a].toggle.get()) t->SetIsOnWithoutNotify(on);
    }
    changing = false;
}

// Stores the widgets' state for the current page and tells whether Next may go on. Only a choice
// page with nothing ticked, or no open page, gives false; an empty text is accepted.
bool FeedbackUI::SaveReply() {
    const Questionnaire::Page* p = CurrentPage();
    if (!p) return false;
    while (static_cast<int32_t>(answer.pages.size()) < page) answer.pages.emplace_back();
    Answer::Page& r = answer.pages[static_cast<size_t>(page - 1)];
    if (p->type == PageType::TextFill) {
        r.text = textRoot ? textRoot->text() : std::string();
        return true;
    }
    if (!IsChoice(p->type)) return true;
    r.options.clear();
    // Stops at the page's own option count, since a hidden toggle may still be on from an earlier
    // page.
    for (size_t a = 0; a < options.size() && a < p->options.size(); ++a)
        if (engine::Toggle* t = options[a].toggle.get(); t && t->isOn()) r.options.push_back(static_cast<int32_t>(a));
    return !r.options.empty();
}

void FeedbackUI::OnClickNextPage() {
    if (!SaveReply()) {
        Message("100070");
        return;
    }
    if (page < static_cast<int32_t>(questionnaire.pages.size()))
        ShowPage(page + 1);
    else
        Finish();
}

void FeedbackUI::OnClickPrevPage() {
    // The result is ignored, so going back works even with nothing ticked.
    SaveReply();
    if (page > 1) {
        ShowPage(page - 1);
        return;
    }
    QuesUI::Show(Language::Localize("100036"), Language::Localize("100071"), [](QuesUI* dialog) {
        if (FeedbackUI* screen = instance()) {
            screen->answer.pages.clear();
            screen->Hide();
        }
        if (dialog) dialog->Hide();
    });
}

void FeedbackUI::Finish() {
    QuesUI::Show(Language::Localize("100036"), Language::Localize("100068"), [](QuesUI* dialog) {
        FeedbackUI* screen = instance();
        if (!screen) return;
        DataManager* store = DataManager::NewInstance();
        // Init looks the questionnaire up by this id when the code is read again.
        screen->answer.info.id = screen->questionnaire.id;
        screen->answer.info.time = DataManager::GetTimeStamp();
        screen->answer.info.redeems = store->data->redeemCodeUsed;
        try {
            engine::Clipboard::Set(FeedbackCode::Make(screen->answer, FeedbackCode::Key()));
            // The answers stay out of the log.
            engine::Log::Info("feedback code made for questionnaire " + std::to_string(screen->answer.info.id));
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("feedback code not made: ") + e.what());
        }
        screen->answer.pages.clear();
        screen->Hide();
        if (dialog) dialog->Hide();
        Message("100069");
    });
}

// Makes a single-choice page behave like radio buttons: ticking slot 2 leaves only index 1 on.
// Unticking is not undone, so such a page can end up empty, and SaveReply then holds Next back.
void FeedbackUI::OnOptionsValueChanges(bool value, int32_t slot) {
    if (changing) return;
    // SetIsOn below can raise the same event for the other toggles; the flag makes those nested
    // calls return at once.
    changing = true;
    // The inner max keeps the upper bound at 1 or more, as clamp needs when there are no options.
    slot = std::clamp(slot, 1, std::max<int32_t>(1, static_cast<int32_t>(options.size())));
    const Questionnaire::Page* p = CurrentPage();
    if (p && p->type == PageType::SingleOption && value)
        for (size_t a = 0; a < options.size(); ++a)
            if (engine::Toggle* t = options[a].toggle.get()) t->SetIsOn(static_cast<int32_t>(a) + 1 == slot);
    changing = false;
}

// The close button comes here without SaveReply, so edits on the open page are not stored, while
// pages saved earlier stay in answer.
void FeedbackUI::Hide() {
    if (gameObject()->name != "Singleton") gameObject()->SetActive(false);
    PlayUISound(11);
}

ENGINE_REGISTER_COMPONENT(FeedbackUI)

} // namespace game
