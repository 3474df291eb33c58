/*
 * Checks how a locale name becomes a device language, how a device identifier is kept in a data
 * folder, and how Guids are made, printed and parsed. The language, the data path and the Guid
 * seed are set through static calls and outlive a single test, so the tests that change them put
 * them back or move them on before they end. ScopedEnv does this for environment variables. Shaped
 * checks generated text whose exact digits can't be known beforehand.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/io/PersistentData.h"
#include "engine/io/SystemInfo.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets or, for a null value, unsets an environment variable for one scope, then brings back what
// was there before. Nested instances for the same name unwind correctly because locals are
// destroyed in reverse order.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string before the change, since the pointer from getenv
        // may not survive setenv. If the variable did not exist, old_ stays empty and the
        // destructor unsets the name again.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// True when text matches pattern, where 'h' stands for a lowercase hex digit
// and every other character for itself.
bool Shaped(const std::string& text, const std::string& pattern) {
    // Equal lengths are settled first, so the loop can index the pattern with the same i.
    if (text.size() != pattern.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool hex = (text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f');
        // An 'h' in the pattern takes any of 0-9 and a-f but no uppercase digit, so a literal 'h'
        // can't be asked for.
        if (pattern[i] == 'h' ? !hex : text[i] != pattern[i]) return false;
    }
    return true;
}
// The parentheses matter: braces would build a two-character string from 32 and 'h' instead of 32
// copies.
const std::string kHex32(32, 'h');

} // namespace

TEST(SystemInfoTest, LocalesMapToDeviceLanguages) {
    // For Chinese the script outranks the region, so zh-Hant-CN is traditional although CN alone
    // means simplified. Encoding and modifier suffixes are ignored, both '-' and '_' separate the
    // parts, and letter case does not count.
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified}, {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh-Hans", SystemLanguage::ChineseSimplified},     {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_HK.Big5", SystemLanguage::ChineseTraditional},  {"zh-Hant-CN", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::Chinese},                     {"en_US.UTF-8", SystemLanguage::English},
        {"C", SystemLanguage::English},                      {"POSIX", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},                {"", SystemLanguage::English},
        {"fr_FR@euro", SystemLanguage::French},              {"pt-BR", SystemLanguage::Portuguese},
        {"nb_NO", SystemLanguage::Norwegian},                {"DE_de", SystemLanguage::German},
        {"xx_YY", SystemLanguage::Unknown},
    };
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(SystemInfo::ParseLocale(locale), language) << locale;

    // The code is not a full inverse of ParseLocale: both Chinese scripts share "zh", and a
    // Norwegian locale written nb comes back as "no".
    EXPECT_EQ(SystemInfo::LanguageCode(SystemLanguage::ChineseTraditional), "zh");
    EXPECT_EQ(SystemInfo::LanguageCode(SystemLanguage::ChineseSimplified), "zh");
    EXPECT_EQ(SystemInfo::LanguageCode(SystemLanguage::Norwegian), "no");
    EXPECT_EQ(SystemInfo::LanguageCode(SystemLanguage::English), "en");
    EXPECT_EQ(SystemInfo::LanguageCode(SystemLanguage::Unknown), "");
}

TEST(SystemInfoTest, DeviceLanguageComesFromTheEnvironmentUnlessSet) {
    // All three variables are pinned so that the result does not depend on the machine running the
    // test.
    ScopedEnv all("LC_ALL", "");  // empty counts as unset
    ScopedEnv messages("LC_MESSAGES", nullptr);
    ScopedEnv lang("LANG", "zh_TW.UTF-8");
    EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(SystemInfo::systemLanguageCode(), "zh");
    {
        // LC_MESSAGES wins over LANG while this scope lasts; its destructor unsets the variable
        // again, which the later checks rely on.
        ScopedEnv overrides("LC_MESSAGES", "fr_FR.UTF-8");
        EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::French);
    }
    SystemInfo::SetSystemLanguage(SystemLanguage::Japanese);
    EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::Japanese);
    // The language set by hand hides the environment until it is reset; without this call Japanese
    // would leak into later tests.
    SystemInfo::ResetSystemLanguage();
    EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::ChineseTraditional);
}

TEST(SystemInfoTest, DeviceIdentifierIsMadeOncePerDataFolder) {
    Application app;
    // A fresh Guid in the folder name keeps runs from finding each other's identifier files.
    const fs::path root = fs::temp_directory_path() / ("md-device-" + Guid::NewGuid().ToString("N"));
    PersistentData::SetPath((root / "a").string());
    const std::string first = SystemInfo::deviceUniqueIdentifier();
    EXPECT_TRUE(Shaped(first, kHex32)) << first;
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), first);
    EXPECT_EQ(PersistentData::ReadText("device-id.txt"), first + "\n");

    PersistentData::SetPath((root / "b").string());  // another installation
    const std::string second = SystemInfo::deviceUniqueIdentifier();
    EXPECT_NE(second, first);

    PersistentData::SetPath((root / "a").string());  // read back from the folder
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), first);

    PersistentData::WriteText("device-id.txt", "  \n");  // damaged: replaced, not used
    // Going to the other folder and asking there makes the return to the first one read the
    // damaged file again, rather than repeat an identifier still held in memory.
    PersistentData::SetPath((root / "b").string());
    SystemInfo::deviceUniqueIdentifier();
    PersistentData::SetPath((root / "a").string());
    const std::string remade = SystemInfo::deviceUniqueIdentifier();
    EXPECT_TRUE(Shaped(remade, kHex32)) << remade;
    EXPECT_NE(remade, first);

    // The data path leaves the temporary folder before it is deleted, so later tests don't write
    // into it.
    PersistentData::SetPath("");
    fs::remove_all(root);
}

TEST(SystemInfoTest, NewGuidIsVersionFourInEveryForm) {
    const Guid id = Guid::NewGuid();
    const std::string d = id.ToString();
    EXPECT_TRUE(Shaped(d, "hhhhhhhh-hhhh-4hhh-hhhh-hhhhhhhhhhhh")) << d;
    // Index 19 is the first digit of the fourth group: 8 + 4 + 4 digits and three hyphens come
    // before it. The variant fixes its two top bits to 10, which leaves 8, 9, a or b.
    EXPECT_NE(std::string("89ab").find(d[19]), std::string::npos) << d;  // the standard variant
    std::string n = d;
    std::erase(n, '-');
    EXPECT_EQ(id.ToString("N"), n);
    EXPECT_EQ(id.ToString("B"), "{" + d + "}");
    EXPECT_EQ(id.ToString("P"), "(" + d + ")");
    EXPECT_THROW(id.ToString("X"), FormatError);
    for (const char* format : {"D", "N", "B", "P"}) EXPECT_EQ(Guid::Parse(id.ToString(format)), id) << format;
    // Parsing takes uppercase digits and any version, here a third group starting with D, while
    // printing is always lowercase.
    EXPECT_EQ(Guid::Parse("6F9619FF-8B86-D011-B42D-00C04FC964FF")->ToString(), "6f9619ff-8b86-d011-b42d-00c04fc964ff");
    // Besides the empty text these are 31 digits, a last digit outside hex, a hyphen one place
    // late, and a brace closed by a parenthesis.
    for (const char* bad : {"", "6f9619ff8b86d011b42d00c04fc964f", "6f9619ff-8b86-d011-b42d-00c04fc964fg",
                            "6f9619ff8-b86-d011-b42d-00c04fc964ff", "{6f9619ff-8b86-d011-b42d-00c04fc964ff)"})
        EXPECT_EQ(Guid::Parse(bad), std::nullopt) << bad;
    EXPECT_TRUE(Guid().IsEmpty());
    EXPECT_EQ(Guid().ToString(), "00000000-0000-0000-0000-000000000000");
}

TEST(SystemInfoTest, SeededGuidsRepeatTheirSequence) {
    Guid::Seed(7);
    const Guid a1 = Guid::NewGuid(), a2 = Guid::NewGuid();
    Guid::Seed(7);
    EXPECT_EQ(Guid::NewGuid(), a1);
    EXPECT_EQ(Guid::NewGuid(), a2);
    // Without this check a generator stuck on one value would pass the two repeats above.
    EXPECT_NE(a1, a2);
    Guid::Seed(8);
    EXPECT_NE(Guid::NewGuid(), a1);
    // Leaves the seeded sequence, so the hundred Guids below and later tests don't draw from a
    // fixed one.
    Guid::Unseed();

    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) seen.insert(Guid::NewGuid().ToString());
    EXPECT_EQ(seen.size(), 100u);
}
