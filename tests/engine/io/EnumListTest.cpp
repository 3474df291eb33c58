// An enumeration declared with its member list: names, values, checks and
// the stored forms all come from the one list.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/io/EnumList.h"
#include "engine/io/JsonReader.h"
#include "engine/io/JsonWriter.h"

namespace engine::testing {
namespace {

struct Holder {
    // The names are taken from the text of the list, so uneven spacing, a comment and a trailing
    // comma must not leak into them: "Far=100" has to give "Far".
    ENGINE_ENUM(Kind, int32_t, Names,
        Undefined = -1,
        None = 0,
        Fight = 3,  // a comment after a member
        Boss,       // the next value after Fight
        Far=100,
    );
    // The value 4 belongs to no member, which leaves a hole among the flags. Any has every bit
    // set, yet it must count as a value of its own: if its bits were added to the known ones, 4
    // would pass as valid.
    ENGINE_ENUM(Mask, int32_t, Flags,
        Nothing = 0,
        Red = 1,
        Blue = 2,
        Green = 8,
        Any = -1);
    ENGINE_ENUM(Mode, int32_t, Numbers,
        Off = 0,
        On = 1,
        Auto = 4);
};

// An enumeration outside a class is declared by a macro of its own, but is looked up through the
// same EnumListTraits as the nested ones.
ENGINE_ENUM_AT_NAMESPACE(Side, int32_t, Names, Left = 0, Right = 1);

struct Record {
    Holder::Kind kind = Holder::Kind::None;
    Holder::Mask mask = Holder::Mask::Nothing;
    Holder::Mode mode = Holder::Mode::Off;
    Side side = Side::Left;
    // The writer and the reader both go through this function, so the names here are the JSON keys
    // and their order is the order of the output.
    template <class V>
    void Fields(V& v) {
        v("kind", kind);
        v("mask", mask);
        v("mode", mode);
        v("side", side);
    }
};

using KindList = EnumListTraits<Holder::Kind>;
using MaskList = EnumListTraits<Holder::Mask>;
using ModeList = EnumListTraits<Holder::Mode>;

static_assert(ListedEnum<Holder::Kind> && ListedEnum<Side>);
static_assert(!ListedEnum<EnumStore>);  // an enumeration declared plainly has no list
static_assert(KindList::store == EnumStore::Names && MaskList::flags && ModeList::store == EnumStore::Numbers);

TEST(EnumList, MembersComeInDeclarationOrderWithTheirOwnNames) {
    struct Row {
        Holder::Kind value;
        int raw;
        std::string_view name;
    };
    const Row rows[] = {{Holder::Kind::Undefined, -1, "Undefined"},
                        {Holder::Kind::None, 0, "None"},
                        {Holder::Kind::Fight, 3, "Fight"},
                        {Holder::Kind::Boss, 4, "Boss"},
                        {Holder::Kind::Far, 100, "Far"}};
    // Fatal on a mismatch, because the loop below indexes the entries by the length of the
    // expected rows.
    ASSERT_EQ(KindList::entries.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(KindList::entries[i].value, rows[i].value);
        EXPECT_EQ(KindList::entries[i].name, rows[i].name);
        // The values and entries arrays run in parallel: the same index means the same member.
        EXPECT_EQ(KindList::values[i], rows[i].value);
        EXPECT_EQ(static_cast<int>(rows[i].value), rows[i].raw);
        EXPECT_EQ(KindList::Name(rows[i].value), rows[i].name);
        EXPECT_TRUE(KindList::IsValid(rows[i].raw));
    }
    EXPECT_EQ(EnumListTraits<Side>::Name(Side::Right), "Right");
}

TEST(EnumList, ValidValuesAndTextsFollowTheStore) {
    struct Case {
        const char* what;
        bool valid;
        std::string text;
        bool wantValid;
        const char* wantText;
    };
    // A combination of known flags is written as names in declaration order, so 1 | 8 = 9 gives
    // "Red, Green". A value that the list cannot express falls back to its number, which keeps it
    // readable in messages.
    const Case cases[] = {
        {"a plain non-member", KindList::IsValid(5), KindList::Text(static_cast<Holder::Kind>(5)), false, "5"},
        {"a flag combination", MaskList::IsValid(1 | 8), MaskList::Text(static_cast<Holder::Mask>(1 | 8)), true,
         "Red, Green"},
        {"an unknown flag bit", MaskList::IsValid(4), MaskList::Text(static_cast<Holder::Mask>(4)), false, "4"},
        {"a negative flag member", MaskList::IsValid(-1), MaskList::Text(Holder::Mask::Any), true, "Any"},
        {"a number-stored gap", ModeList::IsValid(2), ModeList::Text(static_cast<Holder::Mode>(2)), false, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.valid, c.wantValid);
        EXPECT_EQ(c.text, c.wantText);
    }
}

TEST(EnumList, NamedListsAreStoredByNameAndNumberedOnesByNumber) {
    Record r;
    r.kind = Holder::Kind::Boss;
    r.mask = static_cast<Holder::Mask>(1 | 2);
    r.mode = Holder::Mode::Auto;
    r.side = Side::Right;
    // With the option set, each list is written in its own form, so mode stays a number among the
    // names. The default writer below uses numbers throughout, and Red with Blue becomes 1 | 2 =
    // 3.
    EXPECT_EQ(JsonWriter(nullptr, JsonWriter::Options{true}).WriteText(r),
              R"({"kind":"Boss","mask":"Red, Blue","mode":4,"side":"Right"})");
    EXPECT_EQ(JsonWriter().WriteText(r), R"({"kind":4,"mask":3,"mode":4,"side":1})");

    // The values read below all differ from the record's defaults, so a field that the reader
    // skipped would be noticed.
    Record back;
    JsonReader("t.json").ReadText(R"({"kind":"Far","mask":"Blue, Green","mode":1,"side":"Right"})", back);
    EXPECT_EQ(back.kind, Holder::Kind::Far);
    EXPECT_EQ(static_cast<int>(back.mask), 2 | 8);
    EXPECT_EQ(back.mode, Holder::Mode::On);
    EXPECT_EQ(back.side, Side::Right);
}

TEST(EnumList, ReadersRefuseWhatTheListDoesNotHold) {
    // Being a member is not enough; the form has to suit the list as well. "Boss, Far" joins two
    // real members of a list that is not a flag set, and "Auto" names a real member of a list
    // stored by number. The numbers 5, 4 and 2 fall into gaps of their lists.
    for (const char* text : {R"({"kind":5})", R"({"kind":"Boss, Far"})", R"({"kind":"Big"})", R"({"mask":4})",
                             R"({"mode":2})", R"({"mode":"Auto"})"}) {
        SCOPED_TRACE(text);
        Record r;
        EXPECT_THROW(JsonReader("t.json").ReadText(text, r), DataError);
    }
}

} // namespace
} // namespace engine::testing
