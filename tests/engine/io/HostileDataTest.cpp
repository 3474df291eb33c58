// Authored files written to break the loaders: each ends in a clear error
// naming the file (and the field where there is one), and nothing is cached.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "IoFixture.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Application.h"
#include "engine/io/Json.h"
#include "engine/io/JsonReader.h"
#include "engine/io/Localization.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/physics/Rigidbody.h"
#include "game/projectiles/MainBulletTypes.h"

using namespace engine;

namespace {

enum class Tone : int32_t { Calm = 0, Angry = 1 };
struct ToneEntry {
    Tone value;
    std::string_view name;
};

} // namespace

// Describes Tone to the JSON reader by hand, with a table of names and a check of raw values. The
// check must agree with the table, because numbers are judged by IsValid and have no name to look
// up.
template <>
struct engine::EnumTraits<Tone> {
    static constexpr std::array<ToneEntry, 2> entries{{{Tone::Calm, "Calm"}, {Tone::Angry, "Angry"}}};
    static bool IsValid(int32_t raw) { return raw == 0 || raw == 1; }
};

namespace {

// Brings together the field types whose limits are tested: a number, plain and flag enumerations,
// and maps whose keys must fit a byte, an int32 or an enumeration.
struct Record {
    float weight = 1.0f;
    Tone tone = Tone::Calm;
    WrapMode wrap = WrapMode::Default;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    std::map<uint8_t, int> bySlot;
    std::map<int32_t, int> byId;
    std::map<Tone, int> byTone;
    template <class V>
    void Fields(V& v) {
        v("weight", weight);
        v("tone", tone);
        v("wrap", wrap);
        v("constraints", constraints);
        v("bySlot", bySlot);
        v("byId", byId);
        v("byTone", byTone);
    }
};

struct Case {
    std::string text;
    std::string error;  // expected to appear in what()
};

// Gives balanced brackets, so depth 3 is "[[[]]]" and nothing but the depth can be wrong with the
// text.
std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Reads the text into a fresh record and returns the message of the DataError, or "(accepted)"
// when there is none, so that one string comparison covers both outcomes. Other exceptions pass
// through and fail the test.
std::string ErrorOf(const std::string& text) {
    Record record;
    try {
        JsonReader("Settings/Hostile.json").ReadText(text, record);
    } catch (const DataError& e) {
        return e.what();
    }
    return "(accepted)";
}

} // namespace

TEST(HostileData, TheJsonLayerRefusesWhatWouldAbortOrExhaustTheGame) {
    // The NUL stands right after a complete object of 13 characters. A reader that stopped at it
    // would accept the first half and silently drop the rest, so the text is joined as std::string
    // to carry the byte through.
    const std::string nul = std::string(R"({"weight": 1})") + '\0' + R"(, "tone": 1})";
    // The record has no field called unread, so these errors must come from parsing the text and
    // not from filling the fields. The text of 16777217 brackets is also nested far too deeply;
    // that its size is reported shows that the length is checked first.
    const Case cases[] = {
        {R"({"weight": 1e999})", "Settings/Hostile.json: malformed JSON: number overflow"},
        {R"({"unread": [-1e400]})", "Settings/Hostile.json: malformed JSON: number overflow"},
        {"{\"unread\": " + Nested(40000) + "}", "Settings/Hostile.json: malformed JSON: nesting deeper than 512"},
        {std::string(kMaxJsonBytes + 1, '['), "Settings/Hostile.json: file of 16777217 bytes exceeds the limit"},
        {nul, "Settings/Hostile.json: malformed JSON: NUL byte at offset 13"},
        {R"({"weight": 1, "weight": 2})", "Settings/Hostile.json: malformed JSON: key \"weight\" given twice"},
        {R"({"byId": {"1": 1, "1": 2}})", "Settings/Hostile.json: malformed JSON: key \"1\" given twice"},
    };
    for (const Case& c : cases) EXPECT_NE(ErrorOf(c.text).find(c.error), std::string::npos) << ErrorOf(c.text);
    // At the limit, nesting still reads.
    EXPECT_NO_THROW(ParseJson(Nested(kMaxJsonDepth)));
    // The object itself is one level, so 511 arrays inside it reach the limit of 512 exactly. The
    // key that the record does not know is passed over without an error.
    EXPECT_EQ(ErrorOf("{\"unread\": " + Nested(kMaxJsonDepth - 1) + "}"), "(accepted)");
}

TEST(HostileData, AKeyGivenTwiceIsFoundInTimeInProportionToTheText) {
    // Objects side by side may share keys; one object may not.
    EXPECT_NO_THROW(ParseJson(R"([{"a": 1}, {"a": 2}, {"b": [{"a": 3}, {"a": 4}]}])"));
    // The repeated key sits two objects deep, after a sibling that uses the same key once, so the
    // keys have to be tracked for each open object separately.
    EXPECT_THROW(ParseJson(R"([{"a": 1}, {"b": [{"a": 3}, {"a": 4, "a": 5}]}])"), DataError);
    EXPECT_NO_THROW(ParseJsonUnordered(R"([{"a": 1}, {"a": 2}])"));
    EXPECT_THROW(ParseJsonUnordered(R"([{"a": 1}, {"a": 2, "a": 3}])"), DataError);

    // An array of 300,000 objects took minutes when each object's end
    // searched the array it closed into.
    std::string text = "[";
    for (int i = 0; i < 300000; ++i) text += i ? ",{}" : "{}";
    text += "]";
    // The clock starts after the text has been built, so the bound covers the parsing alone.
    const auto start = std::chrono::steady_clock::now();
    const JsonValue parsed = ParseJson(text);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(parsed.size(), 300000u);
}

TEST(HostileData, FieldsRefuseValuesTheirTypeCannotHold) {
    // The large numbers are chosen by what narrowing would make of them: 4294967297 is 2^32 + 1
    // and would become 1, a valid Tone and a usable key, and 256 would become slot 0. The range
    // must therefore be checked on the wide value, before the conversion.
    const Case cases[] = {
        {R"({"weight": null})", "Settings/Hostile.json: weight: expected number, got null"},
        {R"({"tone": "Calm, Angry"})", "tone: 'Calm, Angry' joins several members of an enumeration that is not a flag set"},
        {R"({"tone": "4294967297"})", "tone: enumeration value out of range: 4294967297"},
        {R"({"tone": 7})", "tone: enumeration value out of range: 7"},
        {R"({"wrap": 5})", "wrap: enumeration value out of range: 5"},
        {R"({"wrap": 3})", "wrap: enumeration value out of range: 3"},
        {R"({"constraints": 1})", "constraints: enumeration value out of range: 1"},
        {R"({"bySlot": {"256": 1}})", "bySlot[\"256\"]: key 256 out of range for uint8"},
        {R"({"bySlot": {"-1": 1}})", "bySlot[\"-1\"]: key -1 out of range for uint8"},
        {R"({"byId": {"4294967297": 1}})", "byId[\"4294967297\"]: key 4294967297 out of range for int32"},
        {R"({"byTone": {"2": 1}})", "byTone[\"2\"]: enumeration value out of range: 2"},
    };
    for (const Case& c : cases) EXPECT_NE(ErrorOf(c.text).find(c.error), std::string::npos) << ErrorOf(c.text);

    // What stays accepted beside them.
    Record record;
    JsonReader reader("Settings/Hostile.json");
    // The neighbours of the refused values: 8 is a member of the wrap modes where 3 and 5 are not,
    // 120 is 64 + 32 + 16 + 8 and leaves out the refused bit 1, and 255 is the highest key a byte
    // can hold.
    reader.ReadText(R"({"tone": "Angry", "wrap": 8, "constraints": 120, "bySlot": {"255": 1}, "byTone": {"1": 2}})", record);
    EXPECT_EQ(record.tone, Tone::Angry);
    EXPECT_EQ(record.wrap, WrapMode::ClampForever);
    EXPECT_EQ(static_cast<int>(record.constraints), 120);
    EXPECT_EQ(record.bySlot.at(255), 1);
    EXPECT_EQ(record.byTone.at(Tone::Angry), 2);
}

TEST(HostileData, TheLocalizationTableRefusesNumbersPastDouble) {
    Localization table;
    try {
        // The localization table has a loader of its own, which must apply the same number check
        // as the reader above: 1e999 lies beyond the largest double, about 1.8e308.
        table.LoadText(R"({"languages": ["English"], "entries": {"a": [1e999]}})", "Localization/Localization.json");
        FAIL() << "accepted";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("Localization/Localization.json: malformed JSON: number overflow"),
                  std::string::npos)
            << e.what();
    }
}

// As a member, the application is built after the AssetsDir base and destroyed before it.
struct HostileAssets : AssetsDir {
    Application app;
};

TEST_F(HostileAssets, PathsThatLeaveTheAssetsFolderAreRefused) {
    Write("Settings/Inside.json", R"({"$type": "TextAsset"})");
    // The folder outside really exists, so the refusal has to come from the path itself and not
    // from a failed lookup.
    std::filesystem::create_directories(root_.parent_path() / "outside-assets");
    // Climbing out counts wherever it happens in the path, at its start or after entering a folder
    // first. Even "a/..", which ends at the assets folder itself, is refused.
    for (const char* path : {"../outside-assets/Secret", "Settings/../../outside-assets/Secret", "..", "a/.."}) {
        std::vector<DataError> problems;
        EXPECT_EQ(Resources::Load<Asset>(path, problems), nullptr) << path;
        // Fatal on a mismatch, since the next line reads the first problem.
        ASSERT_EQ(problems.size(), 1u) << path;
        EXPECT_NE(std::string(problems[0].what()).find("leaves the assets folder"), std::string::npos)
            << problems[0].what();
        EXPECT_FALSE(Resources::LoadText(path)) << path;
    }
    EXPECT_EQ(Resources::CachedCount(), 0u);
}

TEST_F(HostileAssets, AFileOverTheLimitIsRefusedBeforeItIsRead) {
    // Blanks alone would also fail as JSON, so the message about the size shows that the limit is
    // applied before any parsing.
    Write("Settings/Huge.json", std::string(kMaxJsonBytes + 1, ' '));
    std::vector<DataError> problems;
    EXPECT_EQ(Resources::Load<Asset>("Settings/Huge", problems), nullptr);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(std::string(problems[0].what()).find("Settings/Huge.json: file of 16777217 bytes exceeds the limit"),
              std::string::npos)
        << problems[0].what();
    EXPECT_EQ(Resources::CachedCount(), 0u);
}

TEST_F(HostileAssets, AZeroColliderSizeIsAProblemForTheAssetCheck) {
    // The JSON is well formed and the types are known; the zero width alone is wrong. It is
    // reported with the file and the index of the component.
    Write("Prefabs/Flat.json",
          R"({"$type": "Template", "components": [{"$type": "BoxCollider", "size": {"x": 0, "y": 1, "z": 1}}]})");
    std::vector<DataError> problems;
    Resources::Load<Template>("Prefabs/Flat", problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(std::string(problems[0].what()).find("Prefabs/Flat.json: components[0]: size.x must be positive"),
              std::string::npos)
        << problems[0].what();
    // The template with the problem is not cached, so a later load cannot pick it up from there as
    // if it were sound.
    EXPECT_FALSE(Resources::IsCached("Prefabs/Flat"));
}

TEST(HostileData, AMainBulletPlayModeOutsideItsMembersIsRefused) {
    game::MainBulletTypes::BulletPlayMode mode{};
    JsonReader reader("Prefabs/Bullet.json");
    // The text is a bare value instead of an object, so the enumeration is checked without a field
    // around it. The same reader is used again below and must still work after the failure.
    EXPECT_THROW(reader.ReadText("7", mode), DataError);
    reader.ReadText(R"("Charge")", mode);
    EXPECT_EQ(mode, game::MainBulletTypes::BulletPlayMode::Charge);
}
