/*
 * Renders ability descriptions from templates with {blocks} and compares the resulting rich text.
 * A block can be a number from the ability's record, a tag, a keyword or a resonance; numbers can
 * also come from a live ability, and resonance progress from a player. The fixture replaces parts
 * of the global game settings before each test and restores them afterwards, so the expected
 * colours and counts depend on its values alone.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/core/Format.h"
#include "game/abilities/Ability.h"
#include "game/player/PlayerController.h"
#include "game/settings/GameSetting.h"
#include "tests/game/support/SkillFixture.h"

namespace game {
namespace {

using Q = Ability::AbilityQuality;
using Effect = Settings::AbilitySetting::Effect;
// Passed as the position when learning an ability, which then ends up at the back of the player's
// list, where the tests fetch it.
constexpr int32_t kAppend = std::numeric_limits<int32_t>::max();

// Texts the localization table lacks read as themselves, so each test writes
// its texts as keys. The game's keyword and resonance settings are swapped
// for small ones and put back.
class AbilityDescriptionTest : public testing::SkillFixture {
protected:
    // Keeps copies of the three settings before overwriting them, since the instance is shared by
    // the other tests in the process.
    void SetUp() override {
        SkillFixture::SetUp();
        GameSetting& g = *GameSetting::instance();
        keptDes_ = g.abDesSetting;
        keptResonances_ = g.monResonanceSetting;
        keptAtt_ = g.attSetting;
        g.abDesSetting = {};
        // Red, which is what the Value helper writes as FF0000FF.
        g.abDesSetting.value = engine::Color(1, 0, 0, 1);
        GameSetting::AbDesSetting::KeywordType element;
        element.name = "element";
        element.type = "Element";
        element.color = engine::Color(0, 0, 1, 1);
        // The two explanations name each other, and the second also names itself. A collector that
        // followed the names without remembering which it had seen would not end.
        element.keywords.push_back({"burn", "Burn", "Burns {Poison} for {cooldown} s"});
        element.keywords.push_back({"poison", "Poison", "Hurts, as {Burn} and {Poison} do"});
        g.abDesSetting.keywordTypes.push_back(element);
        GameSetting::AbDesSetting::KeywordType resonance;
        resonance.name = "共鸣";
        resonance.type = "ResonanceKind";
        resonance.color = engine::Color(0, 1, 0, 1);
        resonance.keywords.push_back({"fire", "Fire", ""});
        g.abDesSetting.keywordTypes.push_back(resonance);
        auto goal = std::make_shared<GameSetting::MonResonanceSetting::Resonance>();
        goal->name = "Fire";
        // The goal behind the "/3" in the resonance test.
        goal->count = 3;
        g.monResonanceSetting.resonances = {goal};
        g.attSetting.health.unit = 10;
    }
    // Puts the settings back before the base fixture tears down.
    void TearDown() override {
        GameSetting& g = *GameSetting::instance();
        g.abDesSetting = keptDes_;
        g.monResonanceSetting = keptResonances_;
        g.attSetting = keptAtt_;
        SkillFixture::TearDown();
    }
    // One Bad record with this text, cooldown 12.5, a tag and three shot abilities.
    static std::shared_ptr<Settings::AbilitySetting> Described(const std::string& text) {
        // The record's own tag: {Count} reads 7 wherever the record is consulted.
        auto s = TaggedSetting({{"Count", 7}});
        Effect& e = *s->effects.front();
        e.description = text;
        e.cooldown = 12.5f;
        // Three different values, so a test can tell which index was picked: 0 gives 100, 1 gives
        // 200 and 2 gives 300.
        for (int32_t p : {100, 200, 300}) {
            auto b = std::make_shared<Effect::Bullet>();
            b->probability = p;
            e.bullet.push_back(b);
        }
        // The order matters: Water is entry 0 and Fire is entry 1, the entry a plain {Fire} block
        // picks.
        for (const char* name : {"Water", "Fire"}) {
            auto r = std::make_shared<Effect::Resonance>();
            r->name = name;
            e.resonance.push_back(r);
        }
        return s;
    }
    // The number colour as RGBA hex digits around the text, matching the red set in SetUp.
    static std::string Value(const std::string& text) { return "<color=#FF0000FF>" + text + "</color>"; }

    GameSetting::AbDesSetting keptDes_;
    GameSetting::MonResonanceSetting keptResonances_;
    GameSetting::AttSetting keptAtt_;
};

TEST_F(AbilityDescriptionTest, BlocksRenderTheirValuesInTheNumberColour) {
    struct Case {
        const char* text;
        std::string shown;
    };
    // A block reads name:multiplier:index. {cooldown:0.5} is 12.5 x 0.5 = 6.25, and
    // {bullet.probability:1:2} takes the third shot's 300. Indexes beyond either end are clamped,
    // fields after the index are ignored, and a name found nowhere shows 0.
    const Case cases[] = {
        {"Gain {strengthen.health:3} HP.", "Gain " + Value("30") + " HP."},
        {"{cooldown}", Value("12.5")},
        {"{cooldown:0.5}", Value("6.25")},
        {"{bullet.probability:1:2}", Value("300")},
        {"{bullet.probability:1:9}", Value("300")},  // clamped to the last one
        {"{bullet.probability:1:-4}", Value("100")},
        {"{Count:0.1}", Value("0.7")},
        {"{Count:3:0:ignored}", Value("21")},
        {"{Missing} and {Missing}", Value("0") + " and " + Value("0")},  // one rendering for both
        {"open {cooldown", "open {cooldown"},  // unclosed: stays as written
        {"no blocks", "no blocks"},
    };
    for (const Case& c : cases) {
        auto s = Described(c.text);
        EXPECT_EQ(Ability::MakeAbilityDescription(s.get(), Q::Bad, nullptr, nullptr), c.shown) << c.text;
    }
    // Decimal arithmetic: 0.1 x 3 shows 0.3, not 0.3000001.
    EXPECT_FLOAT_EQ(Ability::ValueForTag(Described("").get(), Q::Bad, "cooldown", 0.1f, 0, nullptr, nullptr), 1.25f);
    auto tenth = std::make_shared<Effect>();
    tenth->cooldown = 0.1f;
    // Compared exactly and not within a tolerance: 0.1f has to come back unchanged from the
    // decimal arithmetic.
    EXPECT_EQ(Ability::ValueForEffect(tenth.get(), Q::Bad, "cooldown", 0, nullptr, nullptr), 0.1f);
    // Checks the digits as they are shown: 7 x 0.1 has to print as 0.7 with no trailing noise.
    EXPECT_EQ(engine::FloatText(Ability::ValueForTag(Described("").get(), Q::Bad, "Count", 0.1f, 0, nullptr, nullptr)),
              "0.7");
}

TEST_F(AbilityDescriptionTest, AMissingRecordShowsQuestionMarks) {
    auto s = Described("{cooldown}");
    // The setting holds a record for Bad alone, so asking for Good finds none. A null setting is
    // answered in the same way.
    EXPECT_EQ(Ability::MakeAbilityDescription(s.get(), Q::Good, nullptr, nullptr), "???");
    EXPECT_EQ(Ability::MakeAbilityDescription(nullptr, Q::Bad, nullptr, nullptr), "???");
}

TEST_F(AbilityDescriptionTest, ALiveAbilitysRecordsFillTagsTheRecordLacks) {
    auto s = Described("{Kills} / {Count}");
    ASSERT_TRUE(player->LearnCertainAbility(s, false, kAppend, true, MonsterController::LearnTrigger::None));
    Ability* ab = player->abilities.back()->ability.get();
    // The record has no such tag, so the value has to come from the live ability. With no ability
    // passed, the same block shows 0.
    ab->SetSave("Kills", 4);
    ab->SetSave("Count", 99);  // the record's tag comes first
    EXPECT_EQ(Ability::MakeAbilityDescription(s.get(), Q::Bad, nullptr, ab), Value("4") + " / " + Value("7"));
    EXPECT_EQ(Ability::MakeAbilityDescription(s.get(), Q::Bad, nullptr, nullptr), Value("0") + " / " + Value("7"));
}

TEST_F(AbilityDescriptionTest, KeywordsAreColouredAndCollectedOnceInOrderOfFirstUse) {
    auto s = Described("{Burn} then {Element} then {Burn}");
    Ability::Keywords keywords;
    const std::string blue = "<color=#0000FFFF>";
    // Every use is coloured, the repeated Burn included, while the collector gets each keyword
    // once. {Element} is the category's type and takes the category's colour.
    EXPECT_EQ(Ability::MakeAbilityDescriptionWithKeywords(s.get(), Q::Bad, nullptr, nullptr, &keywords),
              blue + "Burn</color> then " + blue + "Element</color> then " + blue + "Burn</color>");
    // Burn's explanation names Poison, whose own names Burn and itself: each once.
    ASSERT_EQ(keywords.keywords.size(), 2u);
    EXPECT_EQ(keywords.keywords[0].name, "Burn");
    EXPECT_EQ(keywords.keywords[0].type, 0);
    // Explanations are rendered like the description itself: nested keywords are coloured, and
    // {cooldown} takes the 12.5 of the ability being described.
    EXPECT_EQ(keywords.keywords[0].description,
              "Burns " + blue + "Poison</color> for " + Value("12.5") + " s");
    EXPECT_EQ(keywords.keywords[1].name, "Poison");
    EXPECT_EQ(keywords.keywords[1].description,
              "Hurts, as " + blue + "Burn</color> and " + blue + "Poison</color> do");
    // Without a collector nothing is collected, and a category name collects nothing.
    Ability::Keywords category;
    Ability::MakeAbilityDescriptionWithKeywords(Described("{Element}").get(), Q::Bad, nullptr, nullptr, &category);
    EXPECT_TRUE(category.keywords.empty());
}

TEST_F(AbilityDescriptionTest, AResonanceShowsThePlayersProgressTowardsItsGoal) {
    const std::string green = "<color=#00FF00FF>";
    struct Case {
        int learned;  // non-initial abilities of the Fire resonance
        std::string shown;
    };
    // Short of the goal, the text gets a second, darker colour inside the green. Once it is
    // reached that colour goes, and the count stops at the goal: four learned still shows 3/3.
    const Case cases[] = {
        {2, green + "<color=#00801C>Fire(2/3)</color></color>"},
        {3, green + "Fire(3/3)</color>"},
        {4, green + "Fire(3/3)</color>"},
    };
    // Carried across the cases, because the player keeps what was learned: the cases add two, one
    // and one more.
    int held = 0;
    for (const Case& c : cases) {
        for (; held < c.learned; ++held) {
            auto fire = Described("");
            // Each learned ability gets its own name, fire0 to fire3.
            fire->name = "fire" + std::to_string(held);
            ASSERT_TRUE(player->LearnCertainAbility(fire, false, kAppend, true, MonsterController::LearnTrigger::None));
        }
        // The multiplier picks the record's resonance entry: 1 (the default) the second.
        auto s = Described("{Fire}");
        EXPECT_EQ(Ability::MakeAbilityDescription(s.get(), Q::Bad, player, nullptr), c.shown) << c.learned;
    }
    auto s = Described("{Fire:0} {Fire:5}");
    // For a resonance block the shown name comes from the keyword, so it reads Fire even when the
    // number selects the Water entry.
    EXPECT_EQ(Ability::MakeAbilityDescription(s.get(), Q::Bad, player, nullptr),
              green + "Fire(0/0)</color> " + green + "Fire</color>")
        << "entry 0 is Water, with no goal; entry 5 does not exist";
    EXPECT_EQ(Ability::MakeAbilityDescription(Described("{Fire}").get(), Q::Bad, nullptr, nullptr),
              green + "Fire</color>") << "no player, no progress";
}

} // namespace
} // namespace game
