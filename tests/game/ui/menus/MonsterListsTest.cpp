/*
 * Tests the monster carousel from its data to its cells. MonsterCarouselContents filters and sorts
 * the account's monsters behind a random cell, MonIconHorScrollView shows the list and holds the
 * selection, and MonIcon and MonSleep draw single entries. Much of the input is deliberately
 * awkward: negative and unknown ids, extreme loyalties, filter values out of range and records
 * with missing fields. The fixture builds the widgets from templates and records the ids that the
 * selection event raises; tests clear that record before the step they measure.
 */
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Json.h"
#include "engine/io/JsonReader.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "game/data/DataManager.h"
#include "game/ui/menus/MonIcon.h"
#include "game/ui/menus/MonIconHorScrollView.h"
#include "game/ui/menus/MonSleep.h"
#include "game/ui/menus/MonsterCarouselContents.h"
#include "tests/game/ui/widgets/WidgetFixture.h"

namespace game {
namespace {

using MyMonster = MonsterData::MyMonster;

// The birthday is the age key: plain mode lists the highest first. The defaults give a monster
// with neutral loyalty and the same colour twice.
MyMonster Owned(int32_t id, int32_t birthday, int32_t loyalty = 0, int32_t colorA = 1, int32_t colorB = 1) {
    MyMonster m;
    m.monster.id = id;
    m.monster.loyalty = loyalty;
    m.monster.colorA = colorA;
    m.monster.colorB = colorB;
    m.birthday = birthday;
    return m;
}

// The sample carousel and cells over the sample species.
class MonsterListsTest : public testing::WidgetFixture {
protected:
    MonIconHorScrollView* MakeCarousel() {
        const auto screen = engine::Resources::Load<engine::Template>("Templates/UI/MonIconCarousel");
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(screen);
        engine::GameObject* made = engine::Instantiate(*screen);
        made->name = "Carousel";
        MonIconHorScrollView* list = made->GetComponentInChildren<MonIconHorScrollView>();
        EXPECT_NE(list, nullptr);
        // A null monster is recorded as -100, which cannot be confused with the random cell's id
        // 0.
        list->onSelect.Add([this](const MyMonster* m) { selected.push_back(m ? m->monster.id : -100); });
        return list;
    }
    // The icon stands alone, without a list around it, so no list supplies a type mark.
    MonIcon* MakeIcon() {
        const auto cell = engine::Resources::Load<engine::Template>("Templates/UI/MonIcon");
        EXPECT_TRUE(cell);
        return engine::Instantiate(*cell)->GetComponent<MonIcon>();
    }
    // Gives n + 1 entries, since the random cell comes first. The ids repeat in a cycle of four,
    // but entry i keeps a birthday of its own, 1000 + i.
    static std::vector<MyMonster> Several(int n) {
        std::vector<MyMonster> list{MyMonster{}};
        for (int i = 1; i <= n; ++i) list.push_back(Owned(1 + i % 4, 1000 + i));
        return list;
    }
    std::vector<int32_t> selected;  // ids raised by onSelect
};

TEST_F(MonsterListsTest, TheCarouselKeepsItsSelectionWhenItsListIsRebuilt) {
    MonIconHorScrollView* list = MakeCarousel();
    const MyMonster a = Owned(1, 10), b = Owned(2, 20), c = Owned(3, 30), d = Owned(4, 40);
    list->SetMonsters({MyMonster{}, a, b, c}, false);
    app.Frame();
    // Filling the list may raise events of its own; they are dropped so that the next checks count
    // just the Select calls.
    selected.clear();
    ASSERT_TRUE(list->Select(2, true, false, false, false));
    EXPECT_EQ(selected, std::vector<int32_t>{2});
    // The same index again changes nothing and raises nothing, unless forced.
    EXPECT_FALSE(list->Select(2, false, false, false, false));
    EXPECT_EQ(selected.size(), 1u);
    // The third argument forces the selection, which raises the event again for an unchanged
    // index.
    EXPECT_TRUE(list->Select(2, false, true, false, false));
    EXPECT_EQ(selected.size(), 2u);

    selected.clear();
    // With true the list looks for the selected monster and not for its old position, so the index
    // moves from 2 to 3 and nothing is announced.
    list->SetMonsters({MyMonster{}, c, d, b}, true);  // b moved to index 3
    EXPECT_EQ(list->GetSelectedIndex(), 3);
    ASSERT_NE(list->GetSelected(), nullptr);
    EXPECT_EQ(list->GetSelected()->birthday, 20);
    EXPECT_TRUE(selected.empty()) << "the same monster stays selected without an event";

    // The old index 3 is past the end of a list of two and becomes 1. That is another monster, id
    // 3, so this time listeners are told.
    list->SetMonsters({MyMonster{}, c}, true);  // b gone: the old index, clamped, with an event
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_EQ(selected, std::vector<int32_t>{3});

    selected.clear();
    list->SetMonsters({MyMonster{}, c, d}, false);  // not kept: the random cell, announced
    EXPECT_EQ(list->GetSelectedIndex(), 0);
    EXPECT_EQ(selected, std::vector<int32_t>{0});
}

TEST_F(MonsterListsTest, ATappedCellGlidesUnderTheSelectorWithoutTheWayTakingTheSelection) {
    MonIconHorScrollView* list = MakeCarousel();
    list->SetMonsters(Several(20), false);
    app.Frame();
    selected.clear();
    // A tap far away: the scroll events on the way do not change the selection.
    ASSERT_TRUE(list->Select(15, false, false, true, false));
    // 21 cells leave 20 steps between them, so cell 15 lies at 15 / 20 = 0.75 of the scroll range.
    const float target = 15.0f / 20.0f;
    // Runs until the glide has ended and the position is exactly on the target. The limit of 300
    // frames turns a glide that never settles into a failed check below instead of an endless
    // loop.
    for (int frame = 0; frame < 300 && (list->sticking || list->ignoreScrolledUntilStopped ||
                                        std::fabs(list->scrollRect()->normalizedPosition().x - target) > 0.0f);
         ++frame) {
        app.Frame();
        ASSERT_EQ(list->GetSelectedIndex(), 15) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(list->scrollRect()->normalizedPosition().x, target);
    EXPECT_FALSE(list->ignoreScrolledUntilStopped);
    // One event for the whole way, with the id of the tapped cell: 1 + 15 % 4 = 4.
    EXPECT_EQ(selected, std::vector<int32_t>{Several(20)[15].monster.id});
    // Scrolled by hand, the cell nearest the selector is selected.
    list->OnScrolled({0.5f, 1.0f});
    EXPECT_EQ(list->GetSelectedIndex(), 10);
    // The border between cells 10 and 11 is at 10.5 / 20 = 0.525. 0.524 gives 10.48 and stays on
    // 10, while 0.526 gives 10.52 and moves to 11.
    list->OnScrolled({0.524f, 1.0f});
    EXPECT_EQ(list->GetSelectedIndex(), 10);
    list->OnScrolled({0.526f, 1.0f});
    EXPECT_EQ(list->GetSelectedIndex(), 11);
}

TEST_F(MonsterListsTest, ACarouselOfOneSettlesAtTheStartWithoutMoving) {
    MonIconHorScrollView* list = MakeCarousel();
    // With one cell there are no steps to divide the range by, so the position has to stay a plain
    // 0 and the sticking has to end.
    list->SetMonsters({MyMonster{}}, false);
    for (int i = 0; i < 10; ++i) app.Frame();
    EXPECT_EQ(list->GetSelectedIndex(), 0);
    EXPECT_FLOAT_EQ(list->scrollRect()->normalizedPosition().x, 0.0f);
    EXPECT_FALSE(list->sticking);
    // Index 5 becomes 0, which is already selected, so the call reports no change.
    EXPECT_FALSE(list->Select(5, true, false, false, false)) << "clamped to the one cell";
}

TEST_F(MonsterListsTest, ACellTheRankingRefusesCannotBePressed) {
    MonIconHorScrollView* list = MakeCarousel();
    list->SetMonsters({MyMonster{}, Owned(1, 1), Owned(2, 2)}, false);
    // A negative rank refuses the monster. The random cell goes through the same function and gets
    // 1, so it stays pressable.
    list->SetCustomFunc([](const MonIconHorScrollView::MonPreArgs& a) { return a.data.monster.id == 2 ? -1 : 1; }, 1);
    app.Frame();
    int checked = 0;
    for (ReuseScroller::CellBase* cell : list->cells()) {
        auto* icon = dynamic_cast<MonIcon*>(cell);
        // Cells that hold no entry of the list are passed over, as their data says nothing about
        // the ranking.
        if (!icon || cell->dataIndex < 0 || cell->dataIndex >= list->CellCount()) continue;
        ++checked;
        EXPECT_EQ(icon->selectable, icon->data.monster.id != 2) << cell->dataIndex;
        EXPECT_EQ(icon->button->interactable(), icon->data.monster.id != 2) << cell->dataIndex;
    }
    // Two monsters and the random cell: proves that the loop met each entry.
    EXPECT_EQ(checked, 3);
}

TEST_F(MonsterListsTest, TheIconShowsTheRandomCellAnUnknownSpeciesAndBadIdsSafely) {
    MonIcon* icon = MakeIcon();
    const auto setting = GameSetting::instance();
    ASSERT_TRUE(setting);
    struct Case {
        const char* name;
        int32_t id;
        int32_t variation;
        bool species;  // a species picture, else the random one
        bool unknown;
    };
    // A negative id stands for the species of its magnitude, shown as unknown: -2 draws species 2.
    // INT32_MIN cannot be negated in 32 bits, so it finds no species but still counts as unknown.
    // A variation past the list leaves the species picture in place.
    const Case cases[] = {
        {"the random cell", 0, 0, false, false},
        {"a species", 2, 0, true, false},
        {"a negative id: the species greyed as unknown", -2, 0, true, true},
        {"an id past the map", 99, 0, false, false},
        {"the lowest id: no species, greyed as unknown", INT32_MIN, 0, false, true},
        {"a variation past the list", 1, 7, true, false},
    };
    // One icon serves the whole table, so each case also shows that the scale, the picture and the
    // marks of the case before are replaced.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MyMonster m = Owned(c.id, 5);
        m.monster.variation = c.variation;
        icon->UpdateContent(m);
        EXPECT_EQ(icon->monster != 0, c.species);
        EXPECT_EQ(icon->icon->sprite() == setting->specialIcons.randomMonIcon.get(), !c.species);
        // The species pictures and the random picture use different scales, so the scale has to
        // change along with the sprite.
        EXPECT_FLOAT_EQ(icon->icon->transform()->localScale().x, c.species ? 0.4f : 0.2f);
        EXPECT_FALSE(icon->type->gameObject()->activeSelf()) << "a list without a view shows no mark";
        EXPECT_EQ(icon->unknown->gameObject()->activeSelf(), c.unknown);
        if (!c.unknown) {
            EXPECT_EQ(icon->icon->materialShared(), engine::Graphic::defaultGraphicMaterial());
        }
    }
}

TEST_F(MonsterListsTest, ACollectionStatusGreysOrUnlocksTheIcon) {
    MonIcon* icon = MakeIcon();
    const auto& materials = GameSetting::instance()->specialMaterials;
    using Status = CollectData::Info::Status;
    // A null picture stands for the default material.
    struct Case {
        Status status;
        bool attention;
        engine::Material* picture;
        engine::Color tint;
        bool unknown, key, attentionShown;
    };
    // The attention mark needs an unlocked entry: Unknown and Discover ask for it and do not get
    // it. The key is shown for Discover and Captured, which are known but still locked.
    const Case cases[] = {
        {Status::Unknown, true, materials.black.get(), engine::Color::black, true, false, false},
        {Status::Discover, true, materials.gray.get(), engine::Color::white, false, true, false},
        {Status::Captured, false, materials.gray.get(), engine::Color::white, false, true, false},
        {Status::Unlocked, true, nullptr, engine::Color::white, false, false, true},
        {Status::Unlocked, false, nullptr, engine::Color::white, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        icon->SetCollectStatus(c.status, c.attention);
        EXPECT_EQ(icon->icon->material(), c.picture ? c.picture : engine::Graphic::defaultGraphicMaterial().get());
        // The colour mark has no black state: for Unknown the picture is black while the mark is
        // gray.
        EXPECT_EQ(icon->colorA->material(),
                  c.picture ? materials.gray.get() : engine::Graphic::defaultGraphicMaterial().get());
        EXPECT_EQ(icon->icon->color(), c.tint);
        EXPECT_EQ(icon->unknown->gameObject()->activeSelf(), c.unknown);
        EXPECT_EQ(icon->imgkey->gameObject()->activeSelf(), c.key);
        EXPECT_EQ(icon->attention->gameObject()->activeSelf(), c.attentionShown);
    }
}

TEST_F(MonsterListsTest, AVariationTintsThePictureWithItsHueSaturationAndValue) {
    MonIcon* icon = MakeIcon();
    MyMonster m = Owned(1, 5);
    // Variations count from 1, and 0 means none. Species 1 has two, so 1 yields a tint while 0 and
    // 3 are refused.
    m.monster.variation = 1;
    icon->ShowMyMonster(m, MonIcon::TypeIcon::Heart);
    engine::Color tint;
    ASSERT_TRUE(MonIcon::VariationTint(1, 1, tint));
    EXPECT_EQ(icon->icon->color(), tint);
    // The tint and the hsv material are set together; the colour checked above is the tint that
    // VariationTint returns.
    EXPECT_EQ(icon->icon->material(), GameSetting::instance()->specialMaterials.hsv.get());
    EXPECT_TRUE(icon->type->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(icon->type->transform()->localScale().x, 0.6f);
    EXPECT_FALSE(MonIcon::VariationTint(1, 3, tint)) << "past the species' two variations";
    EXPECT_FALSE(MonIcon::VariationTint(1, 0, tint));
}

TEST_F(MonsterListsTest, HeartSpritesReadTheLowestLoyaltyAsTheRowsLastEntry) {
    const auto& icons = GameSetting::instance()->specialIcons;
    using HeartType = MonsterTypes::StartTypes::HeartType;
    // The row is read by the size of the loyalty, held to its last entry, so -1 gives entry 1 and
    // the lowest value gives the end of the row.
    EXPECT_EQ(MonIcon::HeartSprite(HeartType::Weak, INT32_MIN), icons.breakingHearts.back().shared());
    EXPECT_EQ(MonIcon::HeartSprite(HeartType::Weak, -1), icons.breakingHearts[1].shared());
    EXPECT_EQ(MonIcon::HeartSprite(HeartType::Broken, 1), icons.loyaltyHeart.shared());
    EXPECT_EQ(MonIcon::HeartSprite(HeartType::Respect, -20), icons.breakingRespectHearts.back().shared());
    EXPECT_EQ(MonSleep::HeartFor(1, INT32_MIN), icons.breakingLoyaltyHearts.back().shared());
    // No species has id 99, so there is no heart to look up and the plain breakingHearts row is
    // used.
    EXPECT_EQ(MonSleep::HeartFor(99, -2), icons.breakingHearts[2].shared());
    EXPECT_EQ(MonSleep::HeartFor(1, 3), icons.loyaltyHeart.shared());
    // The true magnitude, 2147483648, is one more than an int32_t can hold, so the result stops at
    // INT32_MAX.
    EXPECT_EQ(DataManager::LoyaltyMagnitude(INT32_MIN), INT32_MAX);
    EXPECT_EQ(DataManager::LoyaltyMagnitude(-7), 7);
}

TEST_F(MonsterListsTest, ASleepLineOfAMonsterNoLongerOwnedShowsTheRandomPicture) {
    DataManager* store = DataManager::NewInstance();
    store->data->monster.monsters = {Owned(1, 1)};
    const auto cell = engine::Resources::Load<engine::Template>("Templates/UI/MonSleep");
    ASSERT_TRUE(cell);
    MonSleep* line = engine::Instantiate(*cell)->GetComponent<MonSleep>();
    ASSERT_NE(line, nullptr);
    engine::LogCapture capture;
    // The account owns one monster, so index 0 is the valid one. -1 lies before the list, 1 just
    // past its end and INT32_MAX far beyond.
    for (const int32_t index : {-1, 1, INT32_MAX}) {
        line->UpdateContent({index, 0, -2});
        EXPECT_EQ(line->icon->monster, 0) << index;
    }
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "no owned monster 1"));
    // The same line recovers once it gets a valid index. The second number is the loyalty before
    // the sleep, and its lowest value gives the last heart of the row.
    line->UpdateContent({0, INT32_MIN, 1});
    EXPECT_EQ(line->icon->monster, 1);
    EXPECT_EQ(line->heartOrigin->sprite(), GameSetting::instance()->specialIcons.breakingLoyaltyHearts.back().get());
    DataManager::DelInstance();
}

// The order of the carousel: every triple of a pool of awkward entries, in
// every mode, with and without a ranking.
TEST_F(MonsterListsTest, TheComparisonIsAStrictWeakOrder) {
    // Two random cells, so that the order between two of them is checked as well; the comparison
    // must call them equal.
    std::vector<MyMonster> pool{MyMonster{}, MyMonster{}};
    // The extremes are here because comparing by subtraction would overflow: INT32_MAX - INT32_MIN
    // does not fit in 32 bits.
    const int32_t loyalties[] = {INT32_MIN, -INT32_MAX, -3, -1, 0, 1, 2, INT32_MAX};
    int32_t day = 0;
    // The birthdays cycle through 0, 100, 200, 300 and 400, so many entries tie on age and the
    // remaining keys have to decide.
    for (const int32_t id : {1, 2, 3, 4, -2, 99, INT32_MIN})
        for (const int32_t loyalty : loyalties) pool.push_back(Owned(id, (day++ % 5) * 100, loyalty));
    pool.push_back(Owned(1, 100, -3));  // equal to an entry in every key
    // The empty function means no ranking. The other returns both extremes and, through the
    // remainder, equal ranks for different loyalties: -3 and 0 both give 0.
    const MonIconHorScrollView::RankingFunc rankings[] = {
        {},
        [](const MonIconHorScrollView::MonPreArgs& a) {
            const int32_t l = a.data.monster.loyalty;
            return l == INT32_MIN ? INT32_MIN : l > 0 ? INT32_MAX : l % 3;
        },
    };
    for (int32_t mode = 0; mode < MonsterCarouselContents::kModes; ++mode)
        for (const auto& ranking : rankings) {
            SCOPED_TRACE("mode " + std::to_string(mode) + (ranking ? " ranked" : ""));
            const auto n = pool.size();
            std::vector<std::vector<int32_t>> c(n, std::vector<int32_t>(n));
            // Each pair is compared once and kept in a table, so the triple loop below reads
            // results and does not call the comparison again.
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = 0; j < n; ++j) c[i][j] = MonsterCarouselContents::Compare(pool[i], pool[j], mode, ranking);
            // Stops a broken order from flooding the log. The limit is looked at between values of
            // i, so one i can still report more than five.
            int failures = 0;
            for (std::size_t i = 0; i < n && failures < 5; ++i) {
                if (c[i][i] != 0) ++failures, ADD_FAILURE() << "not irreflexive at " << i;
                for (std::size_t j = 0; j < n; ++j) {
                    // Only the signs must mirror each other; the size of the result carries no
                    // meaning.
                    if ((c[i][j] < 0) != (c[j][i] > 0)) ++failures, ADD_FAILURE() << "not antisymmetric " << i << " " << j;
                    for (std::size_t k = 0; k < n; ++k) {
                        if (c[i][j] < 0 && c[j][k] < 0 && !(c[i][k] < 0))
                            ++failures, ADD_FAILURE() << "not transitive " << i << " " << j << " " << k;
                        // Ties must carry over too: if i equals j and j equals k, then i equals k.
                        // A standard sort relies on this, and its behaviour is undefined without
                        // it.
                        if (c[i][j] == 0 && c[j][k] == 0 && c[i][k] != 0)
                            ++failures, ADD_FAILURE() << "incomparability not transitive " << i << " " << j << " " << k;
                    }
                }
            }
            // The random cell comes first.
            EXPECT_EQ(c[0][1], 0);
            // Starts at 2 because entry 1 is another random cell. This holds with the ranking as
            // well, even against entries ranked INT32_MAX.
            for (std::size_t j = 2; j < n; ++j) EXPECT_LT(c[0][j], 0);
        }
}

TEST_F(MonsterListsTest, TheContentsFilterByColourAndSortByModeAfterTheRandomCell) {
    UserData user;
    // Each record gives id, birthday, loyalty, colorA and colorB. Only monster 4 has a loyalty
    // above zero.
    user.monster.monsters = {Owned(1, 10, 0, 3, 1), Owned(2, 20, 0, 1, 2), Owned(3, 30, 0, 3, 2), Owned(4, 40, 5, 2, 2)};
    const auto ids = [](const std::vector<MyMonster>& list) {
        std::vector<int32_t> out;
        for (const MyMonster& m : list) out.push_back(m.monster.id);
        return out;
    };
    // The arguments of GetData below are the account, the forced mode with -1 for none, the
    // ranking and the number of colours.
    user.config.filterType = 1;  // plain: the newest first
    EXPECT_EQ(ids(MonsterCarouselContents::GetData(user, -1, {}, 4)), (std::vector<int32_t>{0, 4, 3, 2, 1}));
    user.config.filterColorA = 3;
    // Monsters 1 and 3 have colorA 3, and the newer one comes first. The random cell passes any
    // filter.
    EXPECT_EQ(ids(MonsterCarouselContents::GetData(user, -1, {}, 4)), (std::vector<int32_t>{0, 3, 1}));
    user.config.filterColorB = 2;
    // Both filters must match at once: of 1 and 3, only 3 also has colorB 2.
    EXPECT_EQ(ids(MonsterCarouselContents::GetData(user, -1, {}, 4)), (std::vector<int32_t>{0, 3}));
    user.config.filterColorA = 0;
    // 0 switches the first filter off while the second still applies, which drops monster 1 alone.
    EXPECT_EQ(ids(MonsterCarouselContents::GetData(user, -1, {}, 4)), (std::vector<int32_t>{0, 4, 3, 2}));
    // A forced mode wins over the player's: by kind puts the Perfect heart first.
    user.config.filterColorB = 0;
    // Entry 0 is the random cell, so the first sorted monster is at 1. The stored mode is still 1
    // here.
    EXPECT_EQ(MonsterCarouselContents::GetData(user, 0, {}, 4)[1].monster.id, 4);
    // The ranking first: a higher value comes first.
    const auto byId = [](const MonIconHorScrollView::MonPreArgs& a) { return a.data.monster.id == 1 ? 5 : 0; };
    // Monster 1 is the oldest and would come last in plain mode; its rank of 5 against 0 brings it
    // to the front.
    EXPECT_EQ(MonsterCarouselContents::GetData(user, -1, byId, 4)[1].monster.id, 1);
}

TEST_F(MonsterListsTest, FilterPositionsAndModesOutsideTheirRangesAreRefused) {
    UserData user;
    user.monster.monsters = {Owned(1, 10, 0, 3, 1), Owned(2, 20, 0, 1, 2)};
    // With four colours the valid positions are 0 to 3. A value outside is ignored and not
    // matched, so both monsters stay and the random cell makes three.
    for (const int32_t bad : {-1, 4, INT32_MAX, INT32_MIN}) {
        user.config.filterColorA = bad;
        user.config.filterColorB = bad;
        // A fresh capture for each value, so a warning from an earlier one cannot satisfy the
        // check.
        engine::LogCapture capture;
        EXPECT_EQ(MonsterCarouselContents::GetData(user, -1, {}, 4).size(), 3u) << bad;
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "outside the 4 colours")) << bad;
    }
    user.config.filterType = 7;
    // Neither -1 nor the stored 7 names a mode, so the plain mode 1 is used. A valid forced mode
    // wins without a look at the stored one, and a forced 9 falls through to the same default.
    EXPECT_EQ(MonsterCarouselContents::Mode(-1, user.config), 1);
    EXPECT_EQ(MonsterCarouselContents::Mode(2, user.config), 2);
    EXPECT_EQ(MonsterCarouselContents::Mode(9, user.config), 1);
    // The colour button wraps the last colour to no filter, not to 1.
    EXPECT_EQ(MonsterCarouselContents::NextFilterColor(3, 4), 0);
    EXPECT_EQ(MonsterCarouselContents::NextFilterColor(0, 4), 1);
    // A stored position outside the range goes back to no filter and is not stepped on from. With
    // no colours at all the answer is 0 as well, where a remainder by the count would divide by
    // zero.
    EXPECT_EQ(MonsterCarouselContents::NextFilterColor(-5, 4), 0);
    EXPECT_EQ(MonsterCarouselContents::NextFilterColor(9, 4), 0);
    EXPECT_EQ(MonsterCarouselContents::NextFilterColor(0, 0), 0);
    EXPECT_EQ(MonsterCarouselContents::IconOf(0), MonIcon::TypeIcon::Type);
    EXPECT_EQ(MonsterCarouselContents::IconOf(1), MonIcon::TypeIcon::None);
    EXPECT_EQ(MonsterCarouselContents::IconOf(2), MonIcon::TypeIcon::Heart);
}

// Records of a hand-edited save with fields missing read as their defaults:
// they list, sort and show without a species where none is named.
TEST_F(MonsterListsTest, ShortRecordsListSortAndShow) {
    UserData user;
    // Cleared so that the count below does not depend on what a new account starts with.
    user.monster.monsters.clear();
    // From nothing at all to a negative id with the lowest loyalty. A record without an id reads
    // as id 0, like the random cell.
    for (const char* text : {R"({})", R"({"monster": {}})", R"({"monster": {"id": 3}})", R"({"birthday": 9})",
                             R"({"monster": {"id": -4, "loyalty": -2147483648}})"}) {
        MyMonster m;
        engine::JsonReader reader("short.json");
        reader.Read(engine::JsonValue::parse(text), m);
        user.monster.monsters.push_back(m);
    }
    for (int32_t mode = 0; mode < MonsterCarouselContents::kModes; ++mode) {
        const auto entries = MonsterCarouselContents::GetData(user, mode, {}, 4);
        // The five records and the random cell in front.
        ASSERT_EQ(entries.size(), 6u) << mode;
        MonIconHorScrollView* list = MakeCarousel();
        list->SetMonTypeIcon(MonsterCarouselContents::IconOf(mode));
        list->SetMonsters(entries, true);
        // Selects the last cell, index 5, so the short records are reached by the carousel and not
        // just listed.
        list->Select(list->CellCount() - 1, true, false, false, false);
        app.Frame();
        EXPECT_EQ(list->GetSelectedIndex(), 5);
        MonIcon* icon = MakeIcon();
        int species = 0;
        for (const MyMonster& entry : entries) {
            icon->UpdateContent(entry);
            // The comparison adds 1 for an icon that found a species. Id 3 gives 3 and id -4 gives
            // 4; the other entries have id 0.
            species += icon->monster != 0;
        }
        EXPECT_EQ(species, 2) << "species 3, and 4 by its negative id; the rest the random picture";
    }
}

TEST_F(MonsterListsTest, AnAccountWithNoMonsterListsTheRandomCellAlone) {
    UserData user;
    // Emptied explicitly, since the test is about an account that owns nothing.
    user.monster.monsters.clear();
    engine::LogCapture capture;
    const auto entries = MonsterCarouselContents::GetData(user, -1, {}, 4);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].monster.id, 0);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "owns no monster"));
    MonIconHorScrollView* list = MakeCarousel();
    // Asked to keep a selection although this new list had none to keep; it settles on the random
    // cell, and GetSelected still points at an entry.
    list->SetMonsters(entries, true);
    app.Frame();
    EXPECT_EQ(list->GetSelectedIndex(), 0);
    EXPECT_EQ(list->GetSelected()->monster.id, 0);
}

} // namespace
} // namespace game
