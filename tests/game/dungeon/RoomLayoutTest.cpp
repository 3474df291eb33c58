// The layout stream, the layout parser with its flips, and the fill.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SeededRandom.h"
#include "engine/io/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "game/dungeon/Noise.h"
#include "game/dungeon/RoomDisplay.h"
#include "game/dungeon/RoomGenerator.h"
#include "game/dungeon/RoomLayoutStream.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/RoomSetting.h"
#include "tools/room-layout/RoomLayoutMap.h"

namespace game {
namespace {

using Kind = VoxelSetting::VoxelType;
namespace fs = std::filesystem;

// Follows a room layout from the bytes of its file to a filled grid. The stream reader unwraps the
// bytes into layout text, the generator's parser turns that text into tile kinds on two layers and
// notes a monster lottery for monster cells, and the fill adds falloff, roads and noise. In the
// text a tab and a digit open a layer, line breaks part the rows and a comma ends each cell; the
// first row is the top one. The parser tests take a fresh generator for each setup, since a parse
// leaves its lotteries in the generator.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// AssetsRoot is asked without an Application object, so the stream tests can use this folder with
// no engine running.
fs::path LayoutFolder() { return fs::path(engine::Application::AssetsRoot()) / "Settings/Rooms/Layouts"; }

// --- the stream ---

TEST(RoomLayoutStreamTest, EverySampleLayoutReadsAsLayoutText) {
    int read = 0;
    for (const auto& entry : fs::directory_iterator(LayoutFolder())) {
        if (entry.path().extension() != ".bytes") continue;
        SCOPED_TRACE(entry.path().string());
        const auto result = RoomLayoutStream::Read(ReadAll(entry.path()));
        ASSERT_TRUE(result.text) << result.error;
        EXPECT_EQ(result.text->front(), '\t');
        ++read;
    }
    // Without a least count the loop would also pass on a folder that holds no layouts.
    EXPECT_GE(read, 8);
}

TEST(RoomLayoutStreamTest, WrittenTextReadsBackWithLongLengths) {
    // The lengths sit around the steps of a length stored seven bits to a byte: 127 is the last
    // that fits in one byte, 128 the first that needs two, and 20000 needs three, as two end at
    // 16383. Zero checks that empty text is still a result and not an error.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{127}, std::size_t{128}, std::size_t{20000}}) {
        const std::string text(size, 'x');
        const auto result = RoomLayoutStream::Read(RoomLayoutStream::Write(text));
        ASSERT_TRUE(result.text) << size;
        EXPECT_EQ(*result.text, text);
    }
}

TEST(RoomLayoutStreamTest, BrokenStreamsGiveNoTextAndSayWhy) {
    // One good stream is the base, and each broken one differs from it in one place, so the error
    // text can be tied to that place.
    const std::string good = RoomLayoutStream::Write("\t01,");
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    std::string otherRoot = good;
    // The offsets count into the written bytes: the root's record mark is at 17 and the string's
    // length at 22. A change in what Write puts before the text would move them.
    otherRoot[17] = 5;  // a class record where the root string stood
    std::string longLength = good;
    // 127 is still a complete one-byte length, but only the four bytes of text and the end record
    // follow it.
    longLength[22] = static_cast<char>(0x7F);  // longer than what follows
    std::string badVersion = good;
    badVersion[9] = 2;
    // In the endless case each of the five length bytes says that another follows, so the length
    // never finishes. It is reported with the same words as a length that is merely too long.
    const Case cases[] = {
        {"empty", "", "no serialization header"},
        {"short header", good.substr(0, 10), "no serialization header"},
        {"other root", otherRoot, "root object is not a string"},
        {"length past the end", longLength, "string record runs past the stream"},
        {"no end record", good.substr(0, good.size() - 1), "stream ends before its end record"},
        {"version", badVersion, "unknown serialization version"},
        {"endless length", good.substr(0, 22) + std::string(5, static_cast<char>(0xFF)), "string record runs past the stream"},
    };
    for (const Case& c : cases) {
        const auto result = RoomLayoutStream::Read(c.bytes);
        EXPECT_FALSE(result.text) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
    }
}

TEST(RoomLayoutStreamTest, SeededRandomBytesNeverBreakTheReaderOrTheParser) {
    // Bounded fuzzing in every test run: the sample layouts, mutated by a
    // seeded generator (flipped, inserted, dropped and cut bytes).
    std::vector<std::string> corpus;
    for (const auto& entry : fs::directory_iterator(LayoutFolder()))
        if (entry.path().extension() == ".bytes") corpus.push_back(ReadAll(entry.path()));
    ASSERT_FALSE(corpus.empty());
    // Must exist before the generator's game object is created.
    engine::Application app;
    auto* generator = engine::GameObject::Create("Generator")->AddComponent<RoomGenerator>();
    // With the editor off the text would be ignored, and the fuzzing would never get to the
    // parser.
    generator->useEditor = true;
    generator->width = 15;
    generator->height = 10;
    RoomSetting::Variety variety;
    // Makes the parser write mirrored cells too, so the mutated text also runs through that path.
    variety.horizontalCloneFlip = true;
    // The fixed seed makes each run try the same mutations, so a failure can be repeated.
    engine::SeededRandom random(17);
    int texts = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = corpus[static_cast<std::size_t>(random.Next(static_cast<int>(corpus.size())))];
        // One to five edits, as the upper bound is not included. The loop also ends once the bytes
        // are used up, because a position can only be drawn from a string that is not empty.
        for (int edits = random.Next(1, 6); edits > 0 && !bytes.empty(); --edits) {
            const auto at = static_cast<std::size_t>(random.Next(static_cast<int>(bytes.size())));
            switch (random.Next(4)) {
            case 0: bytes[at] = static_cast<char>(random.Next(256)); break;
            case 1: bytes.insert(at, 1, static_cast<char>(random.Next(256))); break;
            case 2: bytes.erase(at, 1); break;
            // Cuts everything from the drawn position on; a cut at 0 leaves nothing and ends the
            // edits.
            default: bytes.resize(at); break;
            }
        }
        const auto read = RoomLayoutStream::Read(bytes);
        if (!read.text) {
            EXPECT_FALSE(read.error.empty());
            continue;
        }
        ++texts;
        // A runtime_error is the parser's proper answer to bad text and is swallowed. Any other
        // exception escapes and fails the test.
        try {
            (void)generator->GenerateRoomData(&*read.text, &variety, nullptr);
        } catch (const std::runtime_error&) {
        }
    }
    // Shows that some mutated streams were still readable, so the parser really took part.
    EXPECT_GT(texts, 0);
}

// --- the tool's text map ---

TEST(RoomLayoutToolTest, AMapWrittenAndReadGivesTheSameText) {
    // A dot stands for an empty cell and is written as -1. Layer 1 thus becomes a tab, the layer
    // digit 1 and then the cells, which is why the expected text starts with two ones: the first
    // is the layer, the second a tile.
    const std::string map = "# a room\nlayer 1\n1 1 1\n1 . 4\nlayer 0\n. . .\n. . .\n";
    const roomlayout::Layers layers = roomlayout::ParseMap(map);
    const std::string text = roomlayout::ToEditorText(layers);
    EXPECT_EQ(text, "\t11,1,1,\n1,-1,4,") << "the empty layer 0 is left out";
    const auto read = RoomLayoutStream::Read(RoomLayoutStream::Write(text));
    ASSERT_TRUE(read.text);
    EXPECT_EQ(roomlayout::ToEditorText(roomlayout::FromEditorText(*read.text)), text);
    // The way back gives neither the comment line nor the empty layer 0, since the text never held
    // them.
    EXPECT_EQ(roomlayout::ToMap(roomlayout::FromEditorText(text)), "layer 1\n1 1 1\n1 . 4\n");
    EXPECT_THROW(roomlayout::ParseMap("1 1\n"), std::runtime_error) << "cells before a layer";
    EXPECT_THROW(roomlayout::ParseMap("layer 1\n1 x\n"), std::runtime_error);
    // The layer is a single digit in the text, so a number of two digits has no way to be written.
    EXPECT_THROW(roomlayout::ParseMap("layer 12\n"), std::runtime_error);
}

TEST(RoomLayoutToolTest, EverySampleLayoutMatchesItsMap) {
    const fs::path maps = fs::path(GAME_SOURCE_DIR) / "tools/room-layout/maps";
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(maps)) {
        // A map and its layout are paired by file name without the extension, so a map with no
        // layout of that name fails here.
        const fs::path bytes = LayoutFolder() / (entry.path().stem().string() + ".bytes");
        SCOPED_TRACE(bytes.string());
        const auto read = RoomLayoutStream::Read(ReadAll(bytes));
        ASSERT_TRUE(read.text);
        // The texts must be equal to the character: a map changed without writing its layout
        // again, or the other way round, is caught here.
        EXPECT_EQ(*read.text, roomlayout::ToEditorText(roomlayout::ParseMap(ReadAll(entry.path()))));
        ++checked;
    }
    EXPECT_GE(checked, 8);
}

// --- the parser ---

class RoomParserTest : public ::testing::Test {
protected:
    // The generator belongs to its game object. The editor is switched on here because the tests
    // that call this mostly care about the text.
    RoomGenerator* Generator(int32_t w, int32_t h) {
        auto* g = engine::GameObject::Create("Generator")->AddComponent<RoomGenerator>();
        g->width = w;
        g->height = h;
        g->useEditor = true;
        return g;
    }
    // The grid starts as None on both layers, so a cell that the text does not reach reads as
    // None. Exceptions of the parser pass through to the test, and the lotteries stay in g for
    // LotteryAt.
    RoomGrid<Kind> Parse(RoomGenerator* g, const std::string& text, const RoomSetting::Variety* variety = nullptr,
                         const RoomSetting* settings = nullptr) {
        RoomGrid<Kind> map(g->width, g->height, 2, Kind::None);
        g->LoadEditorMap(map, text, variety, settings);
        return map;
    }
    // Comes to life before the test body, so the game objects made there have an engine to live
    // in.
    engine::Application app;
};

TEST_F(RoomParserTest, TheEditorTableOfTiles) {
    // These are the indexes the parser looks up, one above the number in the text: a 2 in a layout
    // is index 3, a solid wall, and a 4 is index 5, a monster. Indexes outside the table, such as
    // 20 and -5, give None.
    const std::pair<int32_t, Kind> table[] = {
        {0, Kind::None},          {1, Kind::Hole},         {2, Kind::BoundWall},      {3, Kind::SolidWall},
        {4, Kind::HollowWall},    {5, Kind::Monster},      {6, Kind::ClearReward},    {7, Kind::DontFill},
        {8, Kind::Spikes},        {9, Kind::SpeedUp},      {10, Kind::Ice},           {11, Kind::Fire},
        {12, Kind::RollingStone}, {13, Kind::Portal},      {14, Kind::Mist},          {15, Kind::CrackedGround},
        {16, Kind::HollowWallBomb}, {17, Kind::RedSpikes}, {18, Kind::RollingStoneMetal}, {19, Kind::PortalRandom},
        {20, Kind::None},         {-5, Kind::None}};
    for (const auto& [index, kind] : table) EXPECT_EQ(RoomGenerator::MapEditorTileIndexToVoxelType(index), kind) << index;
}

TEST_F(RoomParserTest, RowsCellsAndTheirEdges) {
    auto settings = std::make_shared<RoomSetting>();
    auto layer = std::make_shared<RoomSetting::Layer>();
    auto monsters = std::make_shared<MonsterLotterySetting>();
    layer->monster = AssetRef<MonsterLotterySetting>(monsters);
    // Only layer 0 has settings here, so the lottery found further down can come from no other
    // layer.
    settings->layers = {layer};
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::tuple<int, int, int, Kind>> cells;  // x, y, layer, kind
    };
    // In a 2 by 2 grid the first row lands at y 1 and the second at y 0. In the first case "2,2,"
    // therefore fills the top row with solid walls, while -1 leaves (0, 0) alone and 4 puts a
    // monster at (1, 0). The layers are read from the end of the text towards its start.
    const Case cases[] = {
        {"two walls over a monster", "\t02,2,\n-1,4,",
         {{0, 1, 0, Kind::SolidWall}, {1, 1, 0, Kind::SolidWall}, {1, 0, 0, Kind::Monster}, {0, 0, 0, Kind::None}}},
        {"no final comma loses the last cell", "\t02,2\n4,4,", {{0, 1, 0, Kind::SolidWall}, {1, 1, 0, Kind::None}}},
        {"extra cells and rows are cut", "\t12,2,2,2,\n3,3,3,\n1,1,1,",
         {{0, 1, 1, Kind::SolidWall}, {1, 1, 1, Kind::SolidWall}, {0, 0, 1, Kind::HollowWall}}},
        {"an unknown tile leaves the cell", "\t040,1,\n", {{0, 1, 0, Kind::None}, {1, 1, 0, Kind::BoundWall}}},
        {"digits above 1 write layer 1", "\t91,1,", {{0, 1, 1, Kind::BoundWall}, {1, 1, 1, Kind::BoundWall}, {0, 1, 0, Kind::None}}},
        {"layer 0 read first, so layer 1 is written last", "\t12,\n\t03,", {{0, 1, 1, Kind::SolidWall}, {0, 1, 0, Kind::HollowWall}}},
        {"a missing row leaves its cells", "\t0", {{0, 0, 0, Kind::None}, {1, 1, 0, Kind::None}}},
    };
    for (const Case& c : cases) {
        // A new generator for each case, so lotteries noted by one parse cannot show up in the
        // next.
        RoomGenerator* g = Generator(2, 2);
        const RoomGrid<Kind> map = Parse(g, c.text, nullptr, settings.get());
        for (const auto& [x, y, z, kind] : c.cells) EXPECT_EQ(map.at(x, y, z), kind) << c.name << " at " << x << "," << y;
    }
    RoomGenerator* g = Generator(2, 2);
    Parse(g, "\t02,2,\n-1,4,", nullptr, settings.get());
    EXPECT_EQ(g->LotteryAt(1, 0), monsters) << "a monster cell of layer 0 takes layer 0's lottery";
    // This cell holds -1 and not a monster, and only monster cells are given a lottery.
    EXPECT_EQ(g->LotteryAt(0, 0), nullptr);
    // " 9 1" has a space before its digit: trimmed away, so layer 9 writes (0, 1) of layer 1.
    EXPECT_EQ(Parse(Generator(2, 2), "\t 91,", nullptr, nullptr).at(0, 1, 1), Kind::BoundWall);
}

TEST_F(RoomParserTest, MalformedLayoutsThrowWithTheCell) {
    EXPECT_THROW(Parse(Generator(2, 2), "\tx1,"), std::runtime_error) << "a layer mark that is no digit";
    // Caught by hand and not with EXPECT_THROW, because the message is checked as well. Rows and
    // cells count from 0, so the "a" after the first comma is row 0, cell 1.
    try {
        Parse(Generator(2, 2), "\t01,a,");
        FAIL() << "a cell that is no integer";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("row 0 cell 1"), std::string::npos) << e.what();
    }
}

TEST_F(RoomParserTest, FlipsAndCloneFlips) {
    RoomSetting::Variety variety;
    variety.verticalFlip = true;
    // Without the flip this cell would be at (0, 1), the top row of a grid two high.
    EXPECT_EQ(Parse(Generator(3, 2), "\t02,", &variety).at(0, 0, 0), Kind::SolidWall) << "the first row lands at y 0";
    variety = {};
    variety.horizontalFlip = true;
    EXPECT_EQ(Parse(Generator(3, 2), "\t02,", &variety).at(2, 1, 0), Kind::SolidWall) << "the first cell at x w-1";

    // Authored: a wall at (0,1) and DontFill at (2,1); a clone copy keeps the wall and replaces DontFill.
    variety = {};
    variety.horizontalCloneFlip = true;
    // The row reads wall, empty, DontFill for x 0, 1 and 2. Mirroring maps x to 2 - x, so the wall
    // lands on the DontFill at 2 and the DontFill on the wall at 0; only the first of these may
    // write.
    RoomGrid<Kind> map = Parse(Generator(3, 2), "\t12,-1,6,", &variety);
    EXPECT_EQ(map.at(2, 1, 1), Kind::SolidWall) << "a wall mirrored over DontFill replaces it";
    EXPECT_EQ(map.at(0, 1, 1), Kind::SolidWall) << "DontFill mirrored over a wall leaves the wall";
    variety = {};
    variety.verticalCloneFlip = true;
    map = Parse(Generator(3, 2), "\t12,", &variety);
    EXPECT_EQ(map.at(0, 0, 1), Kind::SolidWall);
    variety = {};
    // The cross flip mirrors both axes in a single copy, so (0, 1) goes to (2, 0), and the cell
    // mirrored on one axis alone stays empty.
    variety.crossCloneFlip = true;
    map = Parse(Generator(3, 2), "\t12,", &variety);
    EXPECT_EQ(map.at(2, 0, 1), Kind::SolidWall);
    EXPECT_EQ(map.at(0, 0, 1), Kind::None);

    // Mirrored monster cells take the layer's lottery too.
    auto settings = std::make_shared<RoomSetting>();
    auto layer = std::make_shared<RoomSetting::Layer>();
    auto lottery = std::make_shared<MonsterLotterySetting>();
    layer->monster = AssetRef<MonsterLotterySetting>(lottery);
    settings->layers = {layer, layer};
    variety = {};
    variety.horizontalCloneFlip = true;
    RoomGenerator* g = Generator(3, 2);
    // The monster is written at (0, 1) and its mirror image at (2, 1), which must carry the
    // lottery as well.
    Parse(g, "\t14,", &variety, settings.get());
    EXPECT_EQ(g->LotteryAt(2, 1), lottery);
}

TEST_F(RoomParserTest, TheLotteryOfTheLayerReadLastWins) {
    auto settings = std::make_shared<RoomSetting>();
    auto first = std::make_shared<RoomSetting::Layer>(), second = std::make_shared<RoomSetting::Layer>();
    auto a = std::make_shared<MonsterLotterySetting>(), b = std::make_shared<MonsterLotterySetting>();
    first->monster = AssetRef<MonsterLotterySetting>(a);
    second->monster = AssetRef<MonsterLotterySetting>(b);
    settings->layers = {first, second};
    RoomGenerator* g = Generator(2, 2);
    // Both layers put a monster at (0, 1). The kinds are kept apart by layer, but the lottery is
    // kept per x and y only, so the second one read replaces the first.
    Parse(g, "\t14,\n\t04,", nullptr, settings.get());
    EXPECT_EQ(g->LotteryAt(0, 1), b) << "layer 1 is nearer the start of the text, so read last";
}

// --- the fill ---

TEST_F(RoomParserTest, FalloffRoadAndBands) {
    RoomGrid<float> falloff(10, 10);
    RoomGenerator::GenerateFalloffMap(falloff, 10, 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FLOAT_EQ(falloff.at(i, 0), 1.0f);
        EXPECT_FLOAT_EQ(falloff.at(0, i), 1.0f);
    }
    EXPECT_LT(falloff.at(1, 1), 0.003f) << "the ring inside the border loses little";
    EXPECT_GT(falloff.at(1, 1), 0.0f);
    EXPECT_FLOAT_EQ(RoomGenerator::Evaluate(0.0f), 0.0f);
    // The curve reaches one half only at 30/31, about 0.97, so it stays close to 0 until just
    // before the border. That is why the cell at (1, 1) loses so little.
    EXPECT_NEAR(RoomGenerator::Evaluate(30.0f / 31.0f), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(RoomGenerator::Evaluate(1.0f), 1.0f);

    RoomGrid<float> road(5, 4);
    // The top and left doors are open. Each road runs three cells inwards from its door: the top
    // one covers y 3 to 1 in column 2, and the left one x 0 to 2 in the two middle rows.
    RoomGenerator::GenerateRoadMap(road, 5, 4, true, true, false, false);
    EXPECT_FLOAT_EQ(road.at(2, 3), 0.5f) << "odd width: one column";
    EXPECT_FLOAT_EQ(road.at(2, 1), 0.5f);
    EXPECT_FLOAT_EQ(road.at(2, 0), 0.0f) << "three deep";
    EXPECT_FLOAT_EQ(road.at(0, 1), 0.5f) << "even height: two rows";
    EXPECT_FLOAT_EQ(road.at(0, 2), 0.5f);
    EXPECT_FLOAT_EQ(road.at(3, 1), 0.0f) << "no right door";

    RoomGenerator* g = Generator(6, 6);
    // The bands go up by their starting height, and a value takes the highest one it reaches: 0.5
    // is past low and exactly at mid, but short of high.
    g->regions = {{"low", Kind::Ground, 0.0f, {}}, {"mid", Kind::HollowWall, 0.5f, {}}, {"high", Kind::SolidWall, 0.9f, {}}};
    RoomGrid<Kind> fill(6, 6);
    g->GenerateFillMap(fill, false, false, false);
    EXPECT_EQ(fill.at(3, 3), Kind::HollowWall) << "a flat 0.5 reaches the 0.5 band";
    g->toLeft = true;
    // A new grid for each fill, so no kind from the run before can pass for a result of this one.
    fill = RoomGrid<Kind>(6, 6);
    // In a grid six high the road from the left door uses rows 2 and 3. At (0, 2) it keeps the
    // border from falling, while the corner has no road and drops into the lowest band.
    g->GenerateFillMap(fill, false, true, true);
    EXPECT_EQ(fill.at(0, 2), Kind::HollowWall) << "a road cell on the border keeps 0.5";
    EXPECT_EQ(fill.at(0, 0), Kind::Ground) << "the falloff pushes the border to 0";
    g->regions.clear();
    fill = RoomGrid<Kind>(6, 6);
    g->GenerateFillMap(fill, false, false, false);
    EXPECT_EQ(fill.at(3, 3), Kind::None) << "no bands, no fill";
}

TEST_F(RoomParserTest, NoiseRangesAndNormalisation) {
    RoomGrid<float> noise(8, 8);
    // Local mode stretches the map over its own lowest and highest heights, so exactly 0 and 1
    // must both turn up in it.
    Noise::GenerateNoiseMap(noise, 8, 8, 7, 3.0f, 3, 0.5f, 2.0f, {}, Noise::NormalizeMode::Local);
    // Each starts at the opposite end of the range, so the values of the grid replace them.
    float low = 1.0f, high = 0.0f;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            low = std::min(low, noise.at(x, y));
            high = std::max(high, noise.at(x, y));
        }
    EXPECT_FLOAT_EQ(low, 0.0f);
    EXPECT_FLOAT_EQ(high, 1.0f);
    RoomGrid<float> again(8, 8);
    Noise::GenerateNoiseMap(again, 8, 8, 7, 3.0f, 3, 0.5f, 2.0f, {}, Noise::NormalizeMode::Local);
    EXPECT_EQ(again, noise) << "the seed fixes the map";

    // Filled with 9 beforehand, so the 0 must have been written by the call. With no octaves all
    // heights are equal, and the range to stretch is empty; that has to give 0 and not a division
    // of zero by zero.
    RoomGrid<float> flat(4, 4, 1, 9.0f);
    Noise::GenerateNoiseMap(flat, 4, 4, 7, 3.0f, 0, 0.5f, 2.0f, {}, Noise::NormalizeMode::Local);
    EXPECT_FLOAT_EQ(flat.at(2, 2), 0.0f) << "no octaves: height 0";
    RoomGrid<float> single(1, 1);
    Noise::GenerateNoiseMap(single, 1, 1, 7, 3.0f, 2, 0.5f, 2.0f, {}, Noise::NormalizeMode::Local);
    EXPECT_FLOAT_EQ(single.at(0, 0), 0.0f) << "one cell is its own range: flat";
    // A scale of 0 cannot be divided by, so the call has to put a tiny one in its place. A result
    // that is not a number would fail this comparison.
    RoomGrid<float> global(4, 4);
    Noise::GenerateNoiseMap(global, 4, 4, 7, 0.0f, 2, 0.5f, 2.0f, {}, Noise::NormalizeMode::Global);
    for (int x = 0; x < 4; ++x) EXPECT_GE(global.at(x, 0), 0.0f) << "scale 0 acts as a tiny scale";
}

TEST_F(RoomParserTest, ThePreviewDrawsTheFalloffInGreys) {
    engine::GameObject* shown = engine::GameObject::Create("Display");
    auto* display = shown->AddComponent<RoomDisplay>();
    auto* renderer = shown->AddComponent<engine::SpriteRenderer>();
    renderer->SetSharedMaterial(std::make_shared<engine::Material>());
    // The generator is not handed the display, so it and its renderer have to be in the scene
    // before the map is drawn.
    display->textureRender = renderer;
    RoomGenerator* g = Generator(5, 3);
    g->drawMode = RoomGenerator::DrawMode::FalloffMap;
    g->DrawMapInEditor();
    // The drawn map ends up as the main texture of the renderer's shared material, which is why a
    // material was set first.
    auto* texture = dynamic_cast<engine::Texture2D*>(renderer->sharedMaterial()->mainTexture());
    ASSERT_TRUE(texture);
    // A falloff of 1 is drawn white and 0 black, one pixel to a cell; in a map of 5 by 3 the
    // centre is (2, 1).
    EXPECT_EQ(texture->GetPixel32(0, 0), engine::Color32(255, 255, 255, 255)) << "the border is white";
    EXPECT_EQ(texture->GetPixel32(2, 1), engine::Color32(0, 0, 0, 255)) << "the centre is black";
    // Point filtering keeps the cells as sharp squares when the small texture is stretched.
    EXPECT_EQ(texture->filterMode, engine::FilterMode::Point);
    // The map's height goes to the z axis, so the preview lies flat.
    EXPECT_EQ(shown->transform()->localScale(), engine::Vector3(5.0f, 1.0f, 3.0f));
}

TEST_F(RoomParserTest, GenerateRoomDataWithoutTextStillFills) {
    RoomGenerator* g = Generator(4, 3);
    g->regions = {{"mid", Kind::HollowWall, 0.5f, {}}};
    // Null text still gives an editor map of full size with both layers, all None, so callers can
    // read its cells without asking whether there was a layout.
    const RoomData none = g->GenerateRoomData(nullptr, nullptr, nullptr);
    EXPECT_EQ(none.editorMap.width(), 4);
    EXPECT_EQ(none.editorMap.layers(), 2);
    EXPECT_EQ(none.editorMap.at(1, 1, 1), Kind::None);
    EXPECT_EQ(none.fillMap.at(1, 1), Kind::HollowWall);
    g->useEditor = false;
    const std::string text = "\t12,2,2,2,";
    // With the editor on, this text would put a solid wall at (0, 2) of layer 1, the top row of a
    // grid three high.
    EXPECT_EQ(g->GenerateRoomData(&text, nullptr, nullptr).editorMap.at(0, 2, 1), Kind::None) << "editor off";
}

} // namespace
} // namespace game
