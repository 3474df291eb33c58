/*
 * Looks up text keys through the shared localization table and compares the results, one row per
 * language, key and argument list. The table's language is shared state: it is read before the
 * loop, changed by each row and put back at the end.
 */
#include <gtest/gtest.h>

#include "engine/io/Localization.h"
#include "game/run/Language.h"
#include "game/support/RunFixture.h"

namespace game::testing {
namespace {

class LanguageTest : public RunFixture {};

TEST_F(LanguageTest, KeysGiveTheCurrentLanguagesTextWithItsArguments) {
    auto& table = engine::Localization::Instance();
    const std::string before = table.CurrentLanguage();
    struct Case {
        const char* language;
        const char* key;
        std::vector<std::string> args;
        const char* text;
    };
    const Case cases[] = {
        {"en", "100036", {}, "Error"},
        {"zh", "100036", {}, "错误"},
        {"en", "200101", {"20"}, "Max health +20."},
        {"en", "no-such-key", {}, "no-such-key"},  // a missing key answers itself
    };
    for (const Case& c : cases) {
        table.SetLanguage(c.language);
        // An empty args list takes the overload without arguments; {"20"} takes the other, which
        // puts the 20 into "Max health +20."
        EXPECT_EQ(c.args.empty() ? Language::Localize(c.key) : Language::Localize(c.key, c.args), c.text) << c.key;
    }
    table.SetLanguage(before);
}

} // namespace
} // namespace game::testing
