// The event table keeps, per name, how many handlers of each untyped arity
// listen; every way a handler leaves must keep that count true.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bt/EventTable.h"

using namespace engine;
using namespace engine::bt;

namespace {
struct Cell {
    int hits = 0;
    void Hit(const BoxedValue&) { ++hits; }
};
} // namespace

TEST(EventTableCounts, EveryWayOfLeavingIsCounted) {
    const int tagA = 0, tagB = 0;
    using Leave = void (*)(EventTable&, EventId, Cell&, const void*);
    struct Case {
        const char* how;
        bool method;  // the handler is a member function
        Leave leave;
        bool stillHears;
    };
    const Case cases[] = {
        {"by id", false, [](EventTable& t, EventId id, Cell&, const void*) { EXPECT_TRUE(t.Unregister(id)); }, false},
        {"by method", true,
         [](EventTable& t, EventId, Cell& cell, const void*) { EXPECT_TRUE(t.Unregister("OnHit", &cell, &Cell::Hit)); },
         false},
        {"by tag", false, [](EventTable& t, EventId, Cell&, const void* tag) { t.UnregisterAll(tag); }, false},
        {"all", true, [](EventTable& t, EventId, Cell&, const void*) { t.Clear(); }, false},
        // An id never given, or one already gone, takes nobody.
        {"unknown id", false, [](EventTable& t, EventId id, Cell&, const void*) { EXPECT_FALSE(t.Unregister(id + 1)); },
         true},
        {"twice", true,
         [](EventTable& t, EventId id, Cell&, const void*) {
             EXPECT_TRUE(t.Unregister(id));
             EXPECT_FALSE(t.Unregister(id));
         },
         false},
    };
    for (const Case& c : cases) {
        EventTable table;
        Cell cell;
        const EventId id = c.method ? table.Register("OnHit", &cell, &Cell::Hit, &tagA)
                                    : table.Register("OnHit", [&cell](const BoxedValue& v) { cell.Hit(v); }, &tagA);
        table.Register("OnOther", [](const BoxedValue&) {}, &tagB);
        ASSERT_TRUE(table.Hears("OnHit", 1));
        c.leave(table, id, cell, &tagA);
        EXPECT_EQ(table.Hears("OnHit", 1), c.stillHears) << c.how;
        EXPECT_EQ(table.Hears("OnOther", 1), std::string(c.how) != "all") << c.how;
        EXPECT_FALSE(table.Hears("OnHit", 0)) << c.how;
        table.Send("OnHit", BoxedValue(1));
        EXPECT_EQ(cell.hits, c.stillHears ? 1 : 0) << c.how;
        // Registered again, it is heard again.
        table.Register("OnHit", [](const BoxedValue&) {});
        EXPECT_TRUE(table.Hears("OnHit", 1)) << c.how;
    }
}

// A handler that lets go of itself while it runs: the count follows at once,
// and the delivery in progress goes on over the list it began with.
TEST(EventTableCounts, LettingGoDuringDelivery) {
    EventTable table;
    std::vector<std::string> heard;
    EventId first = 0, second = 0;
    first = table.Register("OnAttack", [&] {
        heard.push_back("first");
        table.Unregister(first);
        table.Unregister(second);
        heard.push_back(table.Hears("OnAttack", 0) ? "still" : "none");
    });
    second = table.Register("OnAttack", [&] { heard.push_back("second"); });
    table.Send("OnAttack");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "none"}));  // the one let go is skipped at once
    EXPECT_FALSE(table.Hears("OnAttack", 0));
    EXPECT_EQ(table.HandlerCount("OnAttack"), 0);
}

// Registering by interned name is registering by the name.
TEST(EventTableCounts, InternedNamesAreTheNames) {
    EventTable table;
    std::vector<int> heard;
    const MessageId attack = Message::Id("OnAttack");
    const EventId a = table.Register(attack, [&] { heard.push_back(1); });
    table.Register("OnAttack", [&] { heard.push_back(2); });
    table.Register(Message::Id("OnOther"), [&] { heard.push_back(3); });
    table.Send("OnAttack");
    table.Send(attack);
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 1, 2}));
    EXPECT_TRUE(table.Unregister(a));
    EXPECT_FALSE(table.Unregister(a));
    EXPECT_EQ(table.HandlerCount("OnAttack"), 1);
    EXPECT_EQ(table.HandlerCount("OnOther"), 1);
}

// Changes to a name's list while an event of that name is delivered: the
// delivery hears exactly the handlers it began with that are still there,
// in registration order; later deliveries hear the list as changed.
TEST(EventTableCounts, ChangesDuringDeliveryKeepTheOrder) {
    struct Case {
        const char* what;
        std::vector<std::string> first, second;
    };
    const Case cases[] = {
        {"add", {"a", "b", "c"}, {"a", "b", "c", "d"}},
        {"drop a later one", {"a", "b"}, {"a", "b"}},
        {"drop itself", {"a", "b", "c"}, {"b", "c"}},
        {"drop and add", {"a", "c"}, {"a", "c", "d"}},
        {"send again", {"a", "a", "b", "c", "b", "c"}, {"a", "b", "c"}},
        {"clear", {"a"}, {}},
    };
    for (const Case& c : cases) {
        EventTable table;
        std::vector<std::string> heard;
        const std::string what = c.what;
        EventId ida = 0, idb = 0;
        bool once = true;
        ida = table.Register("OnHit", [&] {
            heard.push_back("a");
            if (!once) return;
            once = false;
            if (what == "add") table.Register("OnHit", [&] { heard.push_back("d"); });
            if (what == "drop itself") {
                EXPECT_TRUE(table.Unregister(ida));
                EXPECT_FALSE(table.Unregister(ida));
            }
            if (what == "drop and add") {
                EXPECT_TRUE(table.Unregister(idb));
                EXPECT_EQ(table.HandlerCount("OnHit"), 2);
                table.Register("OnHit", [&] { heard.push_back("d"); });
            }
            if (what == "send again") table.Send("OnHit");
            if (what == "clear") table.Clear();
        });
        idb = table.Register("OnHit", [&] {
            heard.push_back("b");
            if (what == "drop a later one") table.UnregisterAll(&heard);  // c, by its tag
        });
        table.Register("OnHit", [&] { heard.push_back("c"); }, &heard);
        table.Send("OnHit");
        EXPECT_EQ(heard, c.first) << c.what;
        heard.clear();
        table.Send("OnHit");
        EXPECT_EQ(heard, c.second) << c.what;
        EXPECT_EQ(table.HandlerCount("OnHit"), static_cast<int>(c.second.size())) << c.what;
        EXPECT_EQ(table.Hears("OnHit", 0), !c.second.empty()) << c.what;
    }
}

// The table's quick answer groups names by id mod 64: a name that leaves
// must not silence another name of its group, nor another count.
TEST(EventTableCounts, NamesSharingAQuickBitAreHeardApart) {
    const MessageId first = Message::Id("Bucket.first");
    MessageId second = 0;
    for (int i = 0; i < 1000 && !second; ++i) {
        const MessageId id = Message::Id("Bucket." + std::to_string(i));
        if (id != first && (id & 63) == (first & 63)) second = id;
    }
    ASSERT_NE(second, 0u);
    EventTable table;
    const EventId a = table.Register(first, [](const BoxedValue&) {});
    const EventId b = table.Register(second, [](const BoxedValue&) {});
    const EventId none = table.Register(second, [] {});
    EXPECT_TRUE(table.Hears(first, 1));
    EXPECT_TRUE(table.Hears(second, 1));
    EXPECT_TRUE(table.Hears(second, 0));
    EXPECT_FALSE(table.Hears(first, 0)) << "a group's bit for one count says nothing of the name";
    EXPECT_TRUE(table.Unregister(a));
    EXPECT_FALSE(table.Hears(first, 1));
    EXPECT_TRUE(table.Hears(second, 1)) << "the other name of the group still listens";
    EXPECT_TRUE(table.Unregister(none));
    EXPECT_FALSE(table.Hears(second, 0));
    EXPECT_TRUE(table.Hears(second, 1));
    EXPECT_TRUE(table.Unregister(b));
    EXPECT_FALSE(table.Hears(second, 1));
    table.Register(first, [](const BoxedValue&) {});
    EXPECT_TRUE(table.Hears(first, 1));
    table.Clear();
    EXPECT_FALSE(table.Hears(first, 1));
    // A handler let go while its list is walked is no longer heard.
    EventId self = 0;
    self = table.Register(first, [&](const BoxedValue&) {
        table.Unregister(self);
        EXPECT_FALSE(table.Hears(first, 1));
    });
    table.Send(first, BoxedValue(1));
    EXPECT_FALSE(table.Hears(first, 1));
}

// A typed event nobody of its name hears typed is dropped before its list is
// looked up: the quick answer must follow every handler that comes and goes,
// and a name leaving must not silence another of its group.
TEST(EventTableCounts, TypedEventsReachTheirLiveHandlersOnly) {
    struct Hit {
        int n = 0;
    };
    const MessageId first = Message::Id("TypedBucket.first");
    MessageId second = 0;
    for (int i = 0; i < 1000 && !second; ++i) {
        const MessageId id = Message::Id("TypedBucket." + std::to_string(i));
        if (id != first && (id & 63) == (first & 63)) second = id;
    }
    ASSERT_NE(second, 0u);
    EventTable table;
    const int tag = 0;
    int heard = 0, heardSecond = 0;
    const EventId one = table.Register(first, [&](Hit& h) { heard += h.n; });
    table.Register(first, [&](Hit& h) { heard += 10 * h.n; }, &tag);
    const EventId other = table.Register(second, [&](Hit& h) { heardSecond += h.n; });
    table.Register(first, [&](const BoxedValue&) { heard += 1000; });  // untyped: never hears a typed event
    Hit hit{1};
    table.SendTyped(first, hit);
    EXPECT_EQ(heard, 11);
    EXPECT_TRUE(table.Unregister(one));
    table.UnregisterAll(&tag);
    table.SendTyped(first, hit);
    table.SendTyped(second, hit);
    EXPECT_EQ(heard, 11);
    EXPECT_EQ(heardSecond, 1) << "the other name of the group still listens";
    EXPECT_TRUE(table.Unregister(other));
    table.SendTyped(second, hit);
    EXPECT_EQ(heardSecond, 1);
    table.Register(first, [&](Hit& h) { heard += 100 * h.n; });
    table.SendTyped(first, hit);
    EXPECT_EQ(heard, 111);
    table.Clear();
    table.SendTyped(first, hit);
    EXPECT_EQ(heard, 111);
    table.Register(first, [&](Hit& h) { heard += 100 * h.n; });
    table.SendTyped(first, hit);
    EXPECT_EQ(heard, 211);
}
