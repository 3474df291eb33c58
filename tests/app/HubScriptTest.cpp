/*
 * Checks how a hub script is parsed and what its steps do to an account over two game days.
 * PlayWithHub pins the clock, points the saves at one fixed folder and plays a whole run, so a
 * second call goes on from the first one's account. The checks then pick a step's report out of
 * the run's lines with StepLine and look for fragments of its wording with Has.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "HubScript.h"
#include "tests/app/WholeRunFixture.h"

namespace {

class HubScriptTest : public WholeRunFixture {
protected:
    RunOutcome PlayWithHub(const std::string& hub, int64_t now) {
        engine::TrustedClock::Pin(now);
        engine::PersistentData::SetPath((base / "account").string());
        Options options;
        options.seed = 7;
        options.seconds = 2.0f;
        options.hub = hub;
        return PlayWholeRun(options, nullptr, nullptr);
    }
    // The line the step's report begins with, or empty.
    static std::string StepLine(const RunOutcome& r, const std::string& step, int nth = 0) {
        // rfind at position 0 is a starts-with test, and the colon keeps "redeem" from matching
        // "redeem welcome". nth-- runs only on a match, so nth 1 skips the first wheel step and
        // returns the second, as its heading and the two lines after it.
        for (std::size_t i = 0; i < r.hub.size(); ++i)
            if (r.hub[i].rfind(step + ": ", 0) == 0 && nth-- == 0) return r.hub[i] + "\n" + r.hub[i + 1] + "\n" + r.hub[i + 2];
        return {};
    }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(HubScriptTest, ParsesItsStepsAndRefusesWhatItDoesNotKnow) {
    std::string error;
    // Five parts between semicolons give four steps: the empty one is dropped, and so are the
    // spaces around names and arguments.
    const auto script = HubScript::Parse(" free-egg ;hatch; claim;; redeem  welcome ", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->steps.size(), 4u);
    EXPECT_EQ(script->steps[3].name, "redeem");
    EXPECT_EQ(script->steps[3].argument, "welcome");
    // Empty parts are let through above, but a script with nothing else is an error.
    const std::pair<const char*, const char*> bad[] = {
        {"fly", "unknown hub step 'fly'"},
        {"redeem", "hub step 'redeem' needs argument"},
        {"wheel 3", "hub step 'wheel 3' takes no argument"},
        {" ; ", "the hub script has no step"},
    };
    for (const auto& [text, message] : bad) {
        EXPECT_FALSE(HubScript::Parse(text, error)) << text;
        EXPECT_TRUE(Has(error, message)) << error;
    }
    // The main command refuses a bad script before touching anything.
    const char* argv[] = {"monster-dungeon", "--hub", "fly"};
    EXPECT_FALSE(ParseOptions(3, const_cast<char**>(argv), error));
    EXPECT_TRUE(Has(error, "--hub: unknown hub step 'fly'")) << error;
    const char* good[] = {"monster-dungeon", "--hub", "free-egg; claim"};
    const auto options = ParseOptions(3, const_cast<char**>(good), error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->hub, "free-egg; claim");
}

TEST_F(HubScriptTest, ASecondDayRenewsTheDailyFeaturesOnceAndTheReportShowsTheWallet) {
    const std::string script = "sign-in; redeem welcome; free-egg; hatch; claim; wheel; wheel; hub; redeem WELCOME";
    const RunOutcome first = PlayWithHub(script, 1700000000);
    ASSERT_TRUE(first.played) << first.error;
    // 86400 seconds later is the next day, on the same account.
    const RunOutcome second = PlayWithHub(script, 1700000000 + 86400);
    ASSERT_TRUE(second.played) << second.error;

    // Day 0: the first sign-in reward, the code's medals pay the cooling free egg.
    EXPECT_TRUE(Has(StepLine(first, "sign-in"), "after  medals 50,")) << StepLine(first, "sign-in");
    EXPECT_TRUE(Has(StepLine(first, "redeem welcome"), "100 medals, 0 genes"));
    // 50 medals after the sign-in and 100 from the code make 150, so 100 left means the egg cost
    // 50.
    EXPECT_TRUE(Has(StepLine(first, "free-egg"), "after  medals 100,")) << StepLine(first, "free-egg");
    EXPECT_TRUE(Has(StepLine(first, "claim"), "owned"));
    EXPECT_TRUE(Has(StepLine(first, "wheel"), "after  medals")) << StepLine(first, "wheel");
    EXPECT_FALSE(Has(StepLine(first, "wheel", 1), "refused")) << "the second spin plays its advertisement";
    EXPECT_TRUE(Has(StepLine(first, "hub"), "the same game day"));

    // Day 1: the login renewed the day once (the wheel's spin of day 0 is
    // gone before the hub shows); showing the hub renews nothing more.
    EXPECT_TRUE(Has(StepLine(first, "wheel", 1), "after  medals")) << StepLine(first, "wheel", 1);
    EXPECT_TRUE(Has(StepLine(first, "wheel", 1), "wheel 2 today"));
    EXPECT_TRUE(Has(StepLine(second, "(the hub shown)"), "the same game day")) << StepLine(second, "(the hub shown)");
    EXPECT_TRUE(Has(StepLine(second, "(the hub shown)"), "before medals")) << StepLine(second, "(the hub shown)");
    EXPECT_TRUE(Has(StepLine(second, "(the hub shown)"), "wheel 0 today"));
    EXPECT_TRUE(Has(StepLine(second, "hub"), "the same game day"));
    EXPECT_TRUE(Has(StepLine(second, "wheel"), "before medals")) << StepLine(second, "wheel");
    EXPECT_TRUE(Has(StepLine(second, "wheel"), "wheel 0 today"));
    EXPECT_FALSE(Has(StepLine(second, "wheel"), "refused"));
    EXPECT_FALSE(Has(StepLine(second, "wheel", 1), "refused"));
    EXPECT_TRUE(Has(StepLine(second, "wheel", 1), "wheel 2 today"));
    // One reward from each of the two days.
    EXPECT_TRUE(Has(StepLine(second, "sign-in"), "(2/7 received)")) << StepLine(second, "sign-in");
    // The account kept from day 0 has already used this code.
    EXPECT_TRUE(Has(StepLine(second, "redeem welcome"), "refused"));
    EXPECT_TRUE(Has(StepLine(second, "free-egg"), "lottery of egg"));
    const std::string egg = StepLine(second, "free-egg");
    // Both labels, "before " and "after  " with its two spaces, are 7 characters, so each piece
    // starts at "medals" and its 12 characters hold the amount, as in "medals 100, ". Equal pieces
    // mean the egg cost nothing.
    EXPECT_EQ(egg.substr(egg.find("before medals") + 7, 12), egg.substr(egg.find("after  medals") + 7, 12))
        << "a day later the free egg is free: " << egg;
}

} // namespace
