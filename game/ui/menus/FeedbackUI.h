/*
 * Declares the questionnaire screen with its widget references and its running state. The
 * references are filled through Fields, while questionnaire, page and answer are set at run time
 * by Init, ShowPage and SaveReply. Show is the entry point, and the click handlers drive the rest.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/common/SingletonComponent.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/FeedbackAnswer.h"

namespace game {

// The feedback questionnaire: pages to read, single and multiple choices and
// free texts; at the end the answers become a feedback code on the
// clipboard. Opened with a code it shows that code's answers for review.
class FeedbackUI : public SingletonComponent<FeedbackUI> {
public:
    using Questionnaire = GameSetting::Feedback::Questionnaire;
    using PageType = Questionnaire::Page::PageType;
    using Answer = FeedbackAnswer;

    // One answer row; its position in options is the index stored in the answer, so reordering
    // rows changes what a stored reply means.
    struct Option {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Text> title;
        engine::Ref<engine::Toggle> toggle;

        template <class V>
        void Fields(V& v) {
            v("go", go);
            v("title", title);
            v("toggle", toggle);
        }
    };

    engine::Ref<engine::Text> question;
    std::vector<Option> options;
    engine::Ref<engine::InputField> textRoot;
    engine::Ref<engine::GameObject> optionRoot;
    engine::Ref<engine::Text> process;
    engine::Ref<engine::Slider> processBar;
    engine::Ref<engine::Text> nextButtonTitle, lastButtonTitle;
    engine::Ref<engine::GameObject> nextButton, lastButton, closeButton;

    Questionnaire questionnaire;
    // Counts from 1; 0 means no page is drawn yet.
    int32_t page = 0;
    // Replies by page, in page order; may be shorter than the questionnaire.
    Answer answer;
    // True while code sets the toggles, so that their change events are ignored.
    bool changing = false;

    // With a code: its answers for review; else the active questionnaire.
    static FeedbackUI* Show(const std::string& code = {});
    // Opens the questionnaire at page 1 and keeps the current answers.
    static void Init(const Questionnaire& shown);
    void Init(const std::string& code);
    void ShowPage(int32_t n);
    // False when a choice page has nothing ticked or no page is open.
    bool SaveReply();
    void OnClickNextPage();
    void OnClickPrevPage();
    void Finish();
    void OnOptionsValueChanges(bool value, int32_t slot);
    // These wrappers pass fixed slots, counted from 1, to the shared handler.
    void OnOption1ValueChanges(bool value) { OnOptionsValueChanges(value, 1); }
    void OnOption2ValueChanges(bool value) { OnOptionsValueChanges(value, 2); }
    void OnOption3ValueChanges(bool value) { OnOptionsValueChanges(value, 3); }
    void OnOption4ValueChanges(bool value) { OnOptionsValueChanges(value, 4); }
    void OnOption5ValueChanges(bool value) { OnOptionsValueChanges(value, 5); }
    void Hide();

    // Visits the widget references only; the questionnaire, the page and the answers are run-time
    // state and stay out.
    template <class V>
    void Fields(V& v) {
        v("question", question);
        v("options", options);
        v("textRoot", textRoot);
        v("optionRoot", optionRoot);
        v("process", process);
        v("processBar", processBar);
        v("nextButtonTitle", nextButtonTitle);
        v("lastButtonTitle", lastButtonTitle);
        v("nextButton", nextButton);
        v("lastButton", lastButton);
        v("closeButton", closeButton);
    }

private:
    void Wire();
    const Questionnaire::Page* CurrentPage() const;
    // Set by the first Wire, which adds the listeners once.
    bool wired_ = false;
};

} // namespace game
