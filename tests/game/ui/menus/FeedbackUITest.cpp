/*
 * Walks the feedback questionnaire page by page and checks what is stored, shown and finally
 * turned into a code on the clipboard. Ticks and text enter the answer when a page is left, in
 * either direction, and finishing the last page encodes the answer after a confirmation. The same
 * codes can be opened again to show another player's choices, which the tests use to check both
 * reading and refusal. The fixture keeps a copy of the shared feedback settings, because several
 * tests replace the questionnaires or the key.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Cipher.h"
#include "engine/io/Clipboard.h"
#include "engine/io/Crypto.h"
#include "game/data/EncryptTool.h"
#include "game/ui/menus/FeedbackUI.h"
#include "tests/game/ui/menus/SettingsScreensFixture.h"

namespace game::testing {
namespace {

using Page = GameSetting::Feedback::Questionnaire::Page;
using PageType = Page::PageType;

// The sample questionnaire: a text to read, a single choice of three, a
// multiple choice of four and a free text.
class FeedbackUITest : public SettingsScreensFixture {
protected:
    void SetUp() override {
        SettingsScreensFixture::SetUp();
        feedback = setting->feedback;
        // Emptied so that a code found on the clipboard later must come from the test itself.
        engine::Clipboard::Set("");
    }
    void TearDown() override {
        // Puts back the questionnaires and the key, then removes the kept screen and its dialogs
        // so the next test starts without answers or open boxes.
        setting->feedback = feedback;
        FeedbackUI::DelInstance();
        QuesUI::DelInstance();
        MsgUI::DelInstance();
        SettingsScreensFixture::TearDown();
    }
    // Without a code this opens the player's own questionnaire; with one it shows the answers held
    // in the code.
    FeedbackUI* Open(const std::string& code = {}) {
        FeedbackUI* screen = FeedbackUI::Show(code);
        Frames();
        return screen;
    }
    // Valid only once the screen has been shown, as the instance is dereferenced without a check.
    static FeedbackUI& Screen() { return *FeedbackUI::instance(); }
    void Tick(int slot) { ASSERT_TRUE(Tap(Screen().options[static_cast<size_t>(slot)].toggle->gameObject())); }
    void Next() { ASSERT_TRUE(Tap(Screen().nextButton.get())); }
    void Prev() { ASSERT_TRUE(Tap(Screen().lastButton.get())); }
    // Hidden slots are left out, so the length of the result is the number of options on the page
    // and not the number of slots.
    std::vector<bool> Ticked() const {
        std::vector<bool> on;
        for (const FeedbackUI::Option& o : Screen().options)
            if (o.go->activeSelf()) on.push_back(o.toggle->isOn());
        return on;
    }
    void ConfirmDialog() {
        QuesUI* dialog = QuesUI::instance();
        ASSERT_TRUE(dialog && dialog->gameObject()->activeInHierarchy());
        dialog->OnConfirmClick();
        Frames();
    }
    // Walks the sample: option 1 of page 2, options 0 and 2 of page 3, the text.
    void AnswerAll(const std::string& text) {
        // The first page is only read, so it can be left without an answer. Leaving the last page
        // brings up the dialog that the final line confirms.
        Next();
        Tick(1);
        Next();
        Tick(0);
        Tick(2);
        Next();
        Screen().textRoot->SetText(text);
        Next();
        ConfirmDialog();
    }

    GameSetting::Feedback feedback;
};

TEST_F(FeedbackUITest, PagesReadTheirPlaceTheProgressAndTheCaptions) {
    Page choice;
    choice.type = PageType::SingleOption;
    choice.question = "Pick one";
    choice.options = {"a", "b"};
    // Three identical pages, so that only the position can cause a difference in captions and
    // progress.
    setting->feedback.questionnaires = {{7, {choice, choice, choice}}};
    Open();
    const char* process[] = {"1/3", "2/3", "3/3"};
    // The bar shows the page over the page count, so page 2 of 3 stands at two thirds, and the
    // last page fills it.
    const float bar[] = {1.0f / 3, 2.0f / 3, 1.0f};
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(Screen().page, n + 1);
        EXPECT_EQ(Screen().process->text(), process[n]);
        EXPECT_FLOAT_EQ(Screen().processBar->value(), bar[n]);
        EXPECT_EQ(Screen().nextButtonTitle->text(), Text(n == 2 ? "100065" : "100066"));
        EXPECT_EQ(Screen().lastButtonTitle->text(), Text(n == 0 ? "100031" : "100067"));
        EXPECT_EQ(Screen().question->text(), "Pick one");
        EXPECT_EQ(Ticked().size(), 2u) << "slots beyond the options are hidden";
        // Something has to be ticked before moving on, because a choice page without a tick does
        // not let the player continue.
        Tick(0);
        if (n < 2) Next();
    }
}

TEST_F(FeedbackUITest, AMultipleChoiceStoresItsTicksAndRefusesNone) {
    Open();
    Next();
    Tick(0);
    Next();
    ASSERT_EQ(Screen().page, 3);
    Next();
    EXPECT_EQ(Screen().page, 3) << "nothing ticked: stays";
    ASSERT_TRUE(BoxShown());
    EXPECT_EQ(MsgUI::instance()->content(), Text("100070"));
    CloseBox();
    Tick(0);
    Tick(2);
    Next();
    EXPECT_EQ(Screen().page, 4);
    // Pages are numbered from one on screen but stored from zero, so the third page is pages[2].
    EXPECT_EQ(Screen().answer.pages[2].options, (std::vector<int32_t>{0, 2}));
}

TEST_F(FeedbackUITest, ASingleChoiceKeepsOnlyTheLastTick) {
    Open();
    Next();
    Tick(0);
    // The second tick replaces the first, which the stored answer below must reflect as well.
    Tick(2);
    EXPECT_EQ(Ticked(), (std::vector<bool>{false, false, true}));
    Next();
    EXPECT_EQ(Screen().answer.pages[1].options, (std::vector<int32_t>{2}));
}

TEST_F(FeedbackUITest, GoingBackStoresThePageAndForwardShowsItTicked) {
    Open();
    Next();
    Tick(0);
    Next();
    Tick(1);
    Tick(3);
    // Page 3 was never confirmed with the next button, so its ticks can only reappear if going
    // back stores them too.
    Prev();
    EXPECT_EQ(Screen().page, 2);
    Next();
    EXPECT_EQ(Screen().page, 3);
    EXPECT_EQ(Ticked(), (std::vector<bool>{false, true, false, true}));
}

TEST_F(FeedbackUITest, LeavingFromTheFirstPageClearsTheAnswers) {
    Open();
    Next();
    Tick(0);
    Next();
    ASSERT_TRUE(Tap(Screen().closeButton.get()));
    Open();
    // Pages 1 and 2 were left by going forward and are stored; page 3 was open but untouched when
    // the screen closed, so there are two.
    ASSERT_EQ(Screen().answer.pages.size(), 2u) << "closing keeps the answers";
    // The screen reopens on its first page, where going back means leaving. That asks first, and
    // confirming drops the answers.
    Prev();
    ConfirmDialog();
    EXPECT_TRUE(Screen().answer.pages.empty());
    EXPECT_FALSE(Screen().gameObject()->activeSelf());
}

TEST_F(FeedbackUITest, AChineseAnswerGoesThroughTheClipboardCodeWithEscapes) {
    engine::LogCapture capture;
    // Written as UTF-8 bytes, three for each character. The JSON must hold the same two characters
    // as the escapes 597d and 73a9, so it stays plain ASCII.
    const std::string chinese = "\xE5\xA5\xBD\xE7\x8E\xA9";  // 好玩
    store->data->redeemCodeUsed = {"WELCOME"};
    Open();
    AnswerAll(chinese);
    EXPECT_FALSE(Screen().gameObject()->activeSelf());
    EXPECT_TRUE(Screen().answer.pages.empty());
    ASSERT_TRUE(BoxShown());
    EXPECT_EQ(MsgUI::instance()->content(), Text("100069"));
    const std::string code = engine::Clipboard::Get();
    ASSERT_FALSE(code.empty());
    // Reading the clipboard back with the key that made the code gives the whole answer, including
    // the codes already redeemed and the time of sending.
    const FeedbackAnswer read = FeedbackCode::Read(code, FeedbackCode::Key());
    ASSERT_EQ(read.pages.size(), 4u);
    EXPECT_EQ(read.pages[3].text, chinese);
    EXPECT_EQ(read.pages[2].options, (std::vector<int32_t>{0, 2}));
    EXPECT_FALSE(read.pages[0].text.has_value()) << "a page never written has no text";
    EXPECT_EQ(read.info.id, 1);
    EXPECT_EQ(read.info.redeems, (std::vector<std::string>{"WELCOME"}));
    EXPECT_EQ(read.info.time, kStart);
    const std::string json = FeedbackCode::ToJson(read);
    EXPECT_NE(json.find("\\u597d\\u73a9"), std::string::npos) << json;
    EXPECT_EQ(json.find(chinese), std::string::npos);
    // A search backwards from position 0 can match only at the start, so this pins the order of
    // the fields and the null text of the page that was only read.
    EXPECT_EQ(json.rfind("{\"pages\":[{\"options\":[],\"text\":null}", 0), 0u) << json;
    EXPECT_NE(json.find(",\"info\":{\"id\":1,\"redeems\":[\"WELCOME\"],\"time\":1700000000}}"), std::string::npos);
    // Looks for the answer both escaped and as raw bytes, since either form in a log line would
    // reveal what the player wrote.
    for (const engine::LogEntry& line : capture.Entries()) {
        EXPECT_EQ(line.text.find("\\u597d"), std::string::npos) << "answers stay out of the log";
        EXPECT_EQ(line.text.find(chinese), std::string::npos);
    }
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "feedback code made"));
}

TEST_F(FeedbackUITest, AnotherPlayersCodeShowsTheirChoicesOnEveryPage) {
    FeedbackAnswer theirs;
    // One entry for each page up to the multiple choice: nothing on the first, option 2 on the
    // second, options 1 and 3 on the third. The id matches the sample questionnaire, so the
    // choices fit its pages.
    theirs.pages = {{{}, std::nullopt}, {{2}, std::nullopt}, {{1, 3}, std::nullopt}};
    theirs.info.id = 1;
    Open(FeedbackCode::Make(theirs, FeedbackCode::Key()));
    EXPECT_EQ(Screen().page, 1);
    Next();
    EXPECT_EQ(Ticked(), (std::vector<bool>{false, false, true}));
    Next();
    EXPECT_EQ(Ticked(), (std::vector<bool>{false, true, false, true}));
}

TEST_F(FeedbackUITest, ABadCodeShowsTheBoxAndChangesNothing) {
    Open();
    Next();
    Tick(1);
    Next();
    // A copy, so it keeps the two stored pages for comparison even if a bad code were to replace
    // the answer on the screen.
    const std::vector<FeedbackAnswer::Page> before = Screen().answer.pages;
    FeedbackAnswer other;
    other.info.id = 1;
    // The rows fail at successive stages: decoding, then the shape of the deciphered text, then
    // the key. The last row is a well-formed answer that must be refused only because it was made
    // with the save's key.
    const struct {
        const char* name;
        std::string code;
    } cases[] = {
        {"not Base64", "not a code!"},
        {"ten megabytes long", std::string(10u << 20, 'A')},
        {"enciphered text that is no answer", EncryptTool::Encrypt("[1,2,3]", FeedbackCode::Key())},
        {"an answer of the wrong shape", EncryptTool::Encrypt("{\"pages\":5,\"info\":{}}", FeedbackCode::Key())},
        {"made with the save's key", FeedbackCode::Make(other, EncryptTool::key)},
    };
    for (const auto& c : cases) {
        // The box of the previous row is removed, so each row has to bring up its own.
        MsgUI::DelInstance();
        FeedbackUI::Show(c.code);
        Frames();
        ASSERT_TRUE(BoxShown()) << c.name;
        EXPECT_EQ(MsgUI::instance()->title(), Text("100064")) << c.name;
        EXPECT_TRUE(MsgUI::instance()->debug().empty()) << c.name;
        // The open page and the stored choices must survive, because a code that cannot be read
        // may not cost the player their own answers.
        EXPECT_EQ(Screen().page, 3) << c.name;
        ASSERT_EQ(Screen().answer.pages.size(), before.size()) << c.name;
        for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(Screen().answer.pages[i].options, before[i].options) << c.name;
    }
}

TEST_F(FeedbackUITest, TheCodesKeyIsItsOwnAndNeverTheSaves) {
    EXPECT_NE(FeedbackCode::Key(), EncryptTool::key);
    EXPECT_EQ(FeedbackCode::Key().size(), 32u);
    const std::string kept = setting->feedback.codeKey;
    // A usable key is given as hex digits that decode to 32 bytes. The 64 letters have the right
    // length but are not hex digits, and the last entry has the right form but is the save's own
    // key, which codes may not share.
    for (const std::string& bad : {std::string(), std::string("abc"), std::string(64, 'z'),
                                   engine::HexEncode(EncryptTool::key)}) {
        setting->feedback.codeKey = bad;
        EXPECT_THROW(FeedbackCode::Key(), engine::CipherError) << bad;
    }
    setting->feedback.codeKey = kept;
}

TEST_F(FeedbackUITest, NoQuestionnaireShowsTheBoxOnly) {
    setting->feedback.questionnaires.clear();
    // Show gives null and leaves no screen instance behind, so callers cannot count on a screen
    // when there is no questionnaire.
    EXPECT_EQ(FeedbackUI::Show(), nullptr);
    Frames();
    ASSERT_TRUE(BoxShown());
    EXPECT_EQ(MsgUI::instance()->content(), Text("100063"));
    EXPECT_EQ(FeedbackUI::instance(), nullptr);
}

} // namespace
} // namespace game::testing
