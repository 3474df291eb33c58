/*
 * Writes small asset files into a test folder and loads them through Resources. A successful load
 * caches the asset together with the assets it refers to, so one path leads to one object. A
 * failed load caches nothing: it either logs and returns null, throws, or collects its problems in
 * a list, depending on the call. The later tests cover plain text assets, writing an asset back
 * out and loading a whole folder.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "tests/engine/io/IoFixture.h"

using namespace engine;

namespace {

// The default width of 10 matters to the collecting load, where a field that cannot be read keeps
// its default.
class IoRoomAsset : public Asset {
public:
    int width = 10;
    std::string note;
    template <class V>
    void Fields(V& v) {
        v("width", width);
        v("note", note);
    }
};

// next lets one floor refer to another or to itself, which the reference cycle cases need. layout
// refers to a text file instead of a JSON asset.
class IoFloorAsset : public Asset {
public:
    int depth = 1;
    std::vector<AssetRef<IoRoomAsset>> rooms;
    AssetRef<IoFloorAsset> next;
    AssetRef<TextAsset> layout;
    template <class V>
    void Fields(V& v) {
        v("depth", depth);
        v("rooms", rooms);
        v("next", next);
        v("layout", layout);
    }
};

} // namespace

// The class names given here are the ones that "$type" names in the files below.
ENGINE_REGISTER_ASSET(IoRoomAsset)
ENGINE_REGISTER_ASSET(IoFloorAsset)

using ResourcesTest = AssetsDir;

TEST_F(ResourcesTest, SamePathGivesSameObjectAndReferencesShareIt) {
    Write("Rooms/Fight.json", R"({"$type": "IoRoomAsset", "width": 12, "note": "fight"})");
    Write("Rooms/Shop.json", R"({"$type": "IoRoomAsset", "width": 8})");
    Write("Floors/F1.json",
          R"({"$type": "IoFloorAsset", "depth": 3, "rooms": ["Rooms/Fight", "Rooms/Shop", "Rooms/Fight", ""]})");
    auto floor = Resources::Load<IoFloorAsset>("Floors/F1");
    ASSERT_TRUE(floor);
    EXPECT_EQ(floor->depth, 3);
    // The name is the last part of the path; resourcePath keeps the whole path, without the
    // extension.
    EXPECT_EQ(floor->name, "F1");
    EXPECT_EQ(floor->resourcePath(), "Floors/F1");
    ASSERT_EQ(floor->rooms.size(), 4u);
    EXPECT_EQ(floor->rooms[0]->width, 12);
    EXPECT_EQ(floor->rooms[0].path(), "Rooms/Fight");
    // Entries 0 and 2 name the same path and must share one object, not two equal ones.
    EXPECT_EQ(floor->rooms[0].get(), floor->rooms[2].get());
    EXPECT_FALSE(floor->rooms[3]);
    EXPECT_EQ(Resources::Load<IoRoomAsset>("Rooms/Fight").get(), floor->rooms[0].get());
    EXPECT_EQ(Resources::Load<IoFloorAsset>("Floors/F1"), floor);
    // The floor and two rooms; the room that is listed twice counts once.
    EXPECT_EQ(Resources::CachedCount(), 3u);

    Resources::Unload("Floors/F1");
    EXPECT_FALSE(Resources::IsCached("Floors/F1"));
    auto again = Resources::Load<IoFloorAsset>("Floors/F1");
    // Unloading only drops the cache entry. The first floor lives on through the local pointer, so
    // the new load must give a different object.
    EXPECT_NE(again, floor);
    EXPECT_EQ(again->rooms[0].get(), floor->rooms[0].get());  // still cached
    Resources::ClearCache();
    EXPECT_EQ(Resources::CachedCount(), 0u);
    EXPECT_EQ(floor->rooms[0]->width, 12);  // holders keep their assets
}

TEST_F(ResourcesTest, FailuresReturnNoneLogAndCacheNothing) {
    Write("Rooms/Good.json", R"({"$type": "IoRoomAsset", "width": 5})");
    Write("Floors/WrongField.json", R"({"$type": "IoFloorAsset", "rooms": ["Rooms/Good"], "depth": "deep"})");
    // The first room loads well before the second is found missing, so this case shows that the
    // good one is not left in the cache.
    Write("Floors/Dangling.json", R"({"$type": "IoFloorAsset", "rooms": ["Rooms/Good", "Rooms/Gone"]})");
    Write("Floors/BadRoom.json", R"({"$type": "IoFloorAsset", "rooms": ["Rooms/Bad"]})");
    // A fraction is refused for an integer field, not rounded. The error names this room's file
    // even though the load began at the floor.
    Write("Rooms/Bad.json", R"({"$type": "IoRoomAsset", "width": 2.5})");
    // Column 38 in the expected error is the second of the two commas.
    Write("Floors/Malformed.json", R"({"$type": "IoFloorAsset", "depth": 1,, })");
    // Loading A leads to B and B leads back to A. The error is reported against B, whose field
    // closes the loop, and lists the whole path.
    Write("Floors/A.json", R"({"$type": "IoFloorAsset", "next": "Floors/B"})");
    Write("Floors/B.json", R"({"$type": "IoFloorAsset", "next": "Floors/A"})");
    Write("Floors/Self.json", R"({"$type": "IoFloorAsset", "next": "Floors/Self"})");
    // The wrong type is met in two ways: through a reference, where the error names the referring
    // file and field, and by a direct load of Rooms/Good, where it names the asset's own file.
    Write("Floors/RoomAsFloor.json", R"({"$type": "IoFloorAsset", "next": "Rooms/Good"})");
    Write("Floors/Typeless.json", R"({"$type": "Nothing"})");
    struct Case {
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {"Floors/Missing", "asset not found: Floors/Missing"},
        {"Floors/WrongField", "Floors/WrongField.json: depth: expected integer, got string"},
        {"Floors/Dangling", "Floors/Dangling.json: rooms[1]: missing asset 'Rooms/Gone'"},
        {"Floors/BadRoom", "Rooms/Bad.json: width: expected integer, got 2.5"},
        {"Floors/Malformed", "Floors/Malformed.json: malformed JSON: parse error at line 1, column 38"},
        {"Floors/A", "Floors/B.json: next: reference cycle: Floors/A -> Floors/B -> Floors/A"},
        {"Floors/Self", "Floors/Self.json: next: reference cycle: Floors/Self -> Floors/Self"},
        {"Floors/RoomAsFloor", "Floors/RoomAsFloor.json: next: asset 'Rooms/Good' is a IoRoomAsset, not a IoFloorAsset"},
        {"Rooms/Good", "Rooms/Good.json: asset is a IoRoomAsset, not a IoFloorAsset"},
        {"Floors/Typeless", "Floors/Typeless.json: $type: unknown asset type 'Nothing'"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so entry 0 below belongs to this load.
        LogCapture capture;
        EXPECT_EQ(Resources::Load<IoFloorAsset>(c.path), nullptr) << c.path;
        // One failure gives one error, however deep it began. The assertion also makes sure that
        // an entry 0 exists.
        ASSERT_EQ(capture.Count(LogLevel::Error), 1) << c.path;
        EXPECT_EQ(capture.Entries()[0].text.rfind(c.error, 0), 0u) << capture.Entries()[0].text;
        // Nothing of a failed load stays, not even the good room it read on the way.
        EXPECT_EQ(Resources::CachedCount(), 0u) << c.path;
    }
    EXPECT_THROW(Resources::LoadOrThrow<IoFloorAsset>("Floors/Dangling"), DataError);
}

TEST_F(ResourcesTest, CollectingLoadReportsEveryProblemOfEveryFile) {
    Write("Rooms/Bad.json", R"({"$type": "IoRoomAsset", "width": "wide", "note": 3})");
    Write("Floors/F.json", R"({"$type": "IoFloorAsset", "depth": true, "rooms": ["Rooms/Bad", "Rooms/None"]})");
    std::vector<DataError> problems;
    // With a list to fill, the load carries on past bad fields and still returns an object.
    auto floor = Resources::Load<IoFloorAsset>("Floors/F", problems);
    ASSERT_TRUE(floor);
    std::vector<std::string> texts;
    for (const auto& p : problems) texts.push_back(p.what());
    // The room's problems come before the floor's own, although Fields visits depth before rooms.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Rooms/Bad.json: width: expected integer, got string",
                         "Rooms/Bad.json: note: expected string, got number",
                         "Floors/F.json: depth: expected integer, got boolean",
                         "Floors/F.json: rooms[1]: missing asset 'Rooms/None'",
                     }));
    // The unreadable width keeps its default, and the room itself stays attached to the floor.
    EXPECT_EQ(floor->rooms[0]->width, 10);
    EXPECT_EQ(Resources::CachedCount(), 0u);
}

TEST_F(ResourcesTest, TextAssetsAndRawText) {
    Write("Keys/public.txt", "-----KEY-----\n");
    // The length is given because the text holds a zero byte, which would otherwise end it after
    // one character.
    Write("Maps/room.bytes", std::string("\x01\x00\x02", 3));
    Write("Maps/level.map", "W W\n");
    Write("Floors/F.json", R"({"$type": "IoFloorAsset", "layout": "Maps/level"})");
    auto key = Resources::Load<TextAsset>("Keys/public");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->text(), "-----KEY-----\n");
    EXPECT_EQ(Resources::Load<TextAsset>("Keys/public"), key);
    // The path has no extension; .txt, .bytes and .map files are all found without one.
    EXPECT_EQ(Resources::Load<TextAsset>("Maps/room")->bytes(), (std::vector<uint8_t>{1, 0, 2}));
    EXPECT_EQ(Resources::Load<IoFloorAsset>("Floors/F")->layout->text(), "W W\n");
    EXPECT_EQ(Resources::LoadText("Maps/level").value_or(""), "W W\n");
    // A missing file gives an empty optional, which differs from a file that is present but empty.
    EXPECT_FALSE(Resources::LoadText("Maps/none"));
    // Its own file as text.
    EXPECT_NE(Resources::LoadText("Floors/F").value_or("").find("IoFloorAsset"), std::string::npos);
}

TEST_F(ResourcesTest, WrittenAssetReadsBack) {
    Write("Rooms/R.json", R"({"$type": "IoRoomAsset", "width": 3})");
    auto floor = std::make_shared<IoFloorAsset>();
    floor->depth = 4;
    floor->rooms.push_back(AssetRef<IoRoomAsset>(Resources::Load<IoRoomAsset>("Rooms/R")));
    // An empty entry is written as null and keeps its place in the list, just as the unset next
    // and layout are written as null.
    floor->rooms.emplace_back(nullptr);
    const std::string text = Resources::WriteAsset(*floor, -1);
    EXPECT_EQ(text, R"({"$type":"IoFloorAsset","depth":4,"rooms":["Rooms/R",null],"next":null,"layout":null})");
    // ReadAsset returns the base type, so the cast also checks that "$type" led to the right
    // class.
    auto back = std::dynamic_pointer_cast<IoFloorAsset>(Resources::ReadAsset(text, "Floors/Back"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->depth, 4);
    // Rooms/R is still cached from the load above, so reading the reference gives the same object.
    EXPECT_EQ(back->rooms[0].get(), floor->rooms[0].get());
    // The path given to ReadAsset does not enter the result into the cache.
    EXPECT_FALSE(Resources::IsCached("Floors/Back"));
}

TEST_F(ResourcesTest, LoadAllOfAFolder) {
    Write("Rooms/b.json", R"({"$type": "IoRoomAsset", "width": 2})");
    // Written after b.json but expected first, so the result follows the names and not the order
    // of creation.
    Write("Rooms/a.json", R"({"$type": "IoRoomAsset", "width": 1})");
    // An asset of another type in the folder is left out without making the load fail.
    Write("Rooms/f.json", R"({"$type": "IoFloorAsset"})");
    auto rooms = Resources::LoadAll<IoRoomAsset>("Rooms");
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[0]->width, 1);
    EXPECT_EQ(rooms[1]->width, 2);
}
