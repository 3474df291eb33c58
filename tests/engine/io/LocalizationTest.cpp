/*
 * Checks how a Localization table picks a language, looks texts up by key, formats them and takes
 * in a new table. The fixture loads a small valid table before each test and counts the
 * languageChanged calls that follow. Two rules run through the tests: an unknown key or language
 * is only a warning, while a malformed table throws DataError and leaves the loaded one in force.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "engine/io/Localization.h"

using namespace engine;

namespace {

// The position of a text in its entry matches the position of its language in "languages": index 0
// is en, index 1 is zh. Entry 100473 swaps its placeholders in zh, so formatting has to go by
// number, not by order of appearance.
constexpr const char* kTable = R"({
  "languages": ["en", "zh"],
  "entries": {
    "100036": ["Error", "错误"],
    "100473": ["{0} of {1}", "{1}中的{0}"],
    "100500": ["Speed {0:F2}", "速度 {0:F2}"]
  }
})";

struct LocalizationTest : ::testing::Test {
    Localization table;
    int changes = 0;
    void SetUp() override {
        table.LoadText(kTable, "Localization.json");
        // Subscribed only after the load, so changes starts at 0 whatever the first load raises.
        table.languageChanged.Add([this] { ++changes; });
    }
};

} // namespace

TEST_F(LocalizationTest, ReadsTheCurrentLanguage) {
    EXPECT_EQ(table.CurrentLanguage(), "en");  // the table's first until one is chosen
    EXPECT_EQ(table.Get("100036"), "Error");
    EXPECT_TRUE(table.SetLanguage("zh"));
    EXPECT_EQ(table.CurrentLanguage(), "zh");
    EXPECT_EQ(table.Get("100036"), "错误");
    EXPECT_TRUE(table.Has("100036"));
    EXPECT_FALSE(table.Has("999999"));
    // Counts keys, not texts: three entries with two texts each give 3.
    EXPECT_EQ(table.Count(), 3);
}

TEST_F(LocalizationTest, FormatsWithTheGamesPlaceholders) {
    EXPECT_EQ(table.Format("100473", 3, 5), "3 of 5");
    EXPECT_EQ(table.Format("100500", 1.5f), "Speed 1.50");
    table.SetLanguage("zh");
    // The zh text puts {1} first, so the second argument, 5, leads.
    EXPECT_EQ(table.Format("100473", 3, 5), "5中的3");
    // Too few arguments for the text's placeholders is the format's error.
    EXPECT_THROW(table.Format("100473", 3), FormatError);
}

TEST_F(LocalizationTest, AMissingKeyReadsAsItselfAndWarnsOnce) {
    LogCapture capture;
    EXPECT_EQ(table.Get("100999"), "100999");
    EXPECT_EQ(table.Get("100999"), "100999");
    // The key itself serves as the text. It has no placeholders, so the argument goes unused.
    EXPECT_EQ(table.Format("100998", 1), "100998");
    // Three lookups give two warnings: one for 100999, asked twice, and one for 100998.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "localization: no text for key \"100999\""));
}

TEST_F(LocalizationTest, LanguageChangedIsRaisedOnlyOnARealSwitch) {
    LogCapture capture;
    EXPECT_TRUE(table.SetLanguage("en"));  // already current
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(table.SetLanguage("zh"));
    EXPECT_EQ(changes, 1);
    // An unknown language is refused with false and a warning; the current language and the change
    // count stay as they were.
    EXPECT_FALSE(table.SetLanguage("fr"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(table.CurrentLanguage(), "zh");
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no language \"fr\""));
}

TEST_F(LocalizationTest, ReloadKeepsTheLanguageWhenTheNewTableHasIt) {
    table.SetLanguage("zh");
    // zh moves from index 1 to index 0 here, so the choice has to be kept by name and not by
    // position.
    table.LoadJson(nlohmann::json::parse(R"({"languages": ["zh"], "entries": {"100036": ["新"]}})"));
    EXPECT_EQ(table.CurrentLanguage(), "zh");
    EXPECT_EQ(table.Get("100036"), "新");
    // This table has no zh, so the current language falls back to the table's first. Entries of
    // the old table are replaced, not merged.
    table.LoadJson(nlohmann::ordered_json::parse(R"({"languages": ["en"], "entries": {"1": ["one"]}})"));
    EXPECT_EQ(table.CurrentLanguage(), "en");
    EXPECT_EQ(table.Get("1"), "one");
    EXPECT_FALSE(table.Has("100036"));
}

TEST_F(LocalizationTest, AMalformedTableNamesTheEntryAndChangesNothing) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"languages": ["en", "zh"], "entries": {"100036": ["Error"]}})",
         "bad.json: entries.100036: expected 2 texts, one per language, found 1 texts"},
        {R"({"languages": ["en", "zh"], "entries": {"100036": ["Error", 7]}})",
         "bad.json: entries.100036[1]: expected a text, found number"},
        {R"({"languages": ["en", "zh"], "entries": {"100036": "Error"}})",
         "bad.json: entries.100036: expected 2 texts, one per language, found string"},
        {R"({"languages": ["en", "en"], "entries": {}})", "bad.json: languages[1]: language \"en\" is listed twice"},
        {R"({"languages": [], "entries": {}})", "bad.json: languages: no language"},
        {R"({"entries": {}})", "bad.json: languages: missing"},
        {R"({"languages": ["en"]})", "bad.json: entries: missing"},
        {R"([1, 2])", "bad.json: expected an object"},
        {R"({"languages": ["en"], )", "bad.json: malformed JSON"},
    };
    table.SetLanguage("zh");
    // The switch to zh above has raised the event, so the counter starts again before the failing
    // loads.
    changes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            table.LoadText(c.text, "bad.json");
            // Records the failure without leaving the loop, so the state checks below still run
            // for this case.
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            // rfind from position 0 tests for a prefix, since the parser may add its own details
            // after "malformed JSON".
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
        }
        // The entries, language and source must all be those of the table from SetUp, so a load
        // may replace nothing before the whole text has been accepted.
        EXPECT_EQ(table.Count(), 3);
        EXPECT_EQ(table.CurrentLanguage(), "zh");
        EXPECT_EQ(table.Get("100036"), "错误");
        EXPECT_EQ(table.source(), "Localization.json");
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(LocalizationTest, LoadsTheAssetFromTheAssetsRoot) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path assets = fs::temp_directory_path() / ("md-assets-" + std::to_string(::getpid()));
    fs::create_directories(assets / "Localization");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(assets / "Localization" / "Localization.json") << kTable;
    const char* old = std::getenv("GAME_ASSETS");
    // Copied, because the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("GAME_ASSETS", assets.c_str(), 1);

    EXPECT_EQ(Localization::DefaultPath(), (assets / "Localization" / "Localization.json").string());
    Localization fromAsset;
    fromAsset.LoadFile(Localization::DefaultPath());
    EXPECT_EQ(fromAsset.Get("100036"), "Error");
    EXPECT_EQ(fromAsset.source(), Localization::DefaultPath());

    // A variable that was not set before is removed again, not left behind with an empty value.
    if (old) setenv("GAME_ASSETS", saved.c_str(), 1);
    else unsetenv("GAME_ASSETS");
    fs::remove_all(assets);

    try {
        fromAsset.LoadFile((assets / "none.json").string());
        ADD_FAILURE() << "loaded a missing file";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("none.json"), std::string::npos) << e.what();
    }
    // The failed LoadFile has left the earlier table usable.
    EXPECT_EQ(fromAsset.Get("100036"), "Error");
}
