// The in-run interface: the minimap, the counters, the damage-number pools,
// the boss bar, the tutorial's hooks, the title line and the skill area.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/abilities/Ability.h"
#include "game/player/PlayerFixture.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SkillSetting.h"
#include "game/ui/hud/GameMapCell.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/hud/HeadBar.h"
#include "tests/game/ui/HudParts.h"

namespace game::testing {
namespace {

using RoomType = GameSettingLevelTypes::Level::Room::Type;
using Cell = GameManagerTypes::RoomCell;
using Grid = std::vector<std::vector<Cell>>;
using Stand = MonsterController::Stand;
using DisabledUI = RoomSetting::Guide::DisabledUI;

// An ability whose title, cooldown and last use the test sets.
class ShownAbility : public Ability {
public:
    std::string title;
    float cooldown = 0.0f;
    std::string Title() override { return title; }
    float GetCooldown() override { return cooldown; }
};

class GameUITest : public PlayerFixture {
protected:
    // The parts and the player's link to the interface are in place before the one frame that
    // starts it, so whatever its start reads is already there. Tests that add parts later mark it
    // dirty or call it directly.
    void SetUp() override {
        PlayerFixture::SetUp();
        ui = engine::GameObject::CreateWith<engine::RectTransform>("GameUI")->AddComponent<GameUI>();
        HudParts::Build(*ui);
        player->gameUI = ui;
        app.Frame();  // started: it takes the run controller
    }

    // A grid is indexed by x first and then by y: Floor(3, 1) gives three columns of one cell
    // each, so grid[2][0] is the rightmost cell.
    static Grid Floor(int32_t width, int32_t height) { return Grid(width, std::vector<Cell>(height)); }
    // Turns grid coordinates into a slot of the map list, which runs row by row from the top while
    // y grows upwards. On a 2 x 2 floor, cell (0, 0) is slot 2 * (2 - 1 - 0) + 0 = 2 and cell (1,
    // 1) is slot 1. The index is not checked, so the interface's floor size must match the slots
    // that were built.
    GameMapCell& View(int32_t x, int32_t y) {
        return *ui->mainUI.map[static_cast<size_t>(ui->floorWidth * (ui->floorHeight - 1 - y) + x)].cell;
    }
    static bool Shown(const engine::Component* part) { return part->gameObject()->activeSelf(); }

    // Appends the ability behind those the player already has, so the last call makes the newest
    // one. An empty title makes an untitled ability, and the cooldown stays 0 until the test sets
    // it. The returned pointer is for changing the ability and does not own it.
    ShownAbility* GiveAbility(std::string title, MonsterControllerTypes::AbilityQuality quality =
                                                     MonsterControllerTypes::AbilityQuality::Good) {
        auto* ability = engine::GameObject::Create("Ability")->AddComponent<ShownAbility>();
        ability->title = std::move(title);
        ability->setting = TaggedSetting({});
        ability->quality = quality;
        ability->isenabled = true;
        auto slot = std::make_shared<MonsterController::AbilitySlot>();
        slot->ability = ability;
        player->abilities.push_back(slot);
        return ability;
    }

    GameUI* ui = nullptr;
};

// --- minimap ---

TEST_F(GameUITest, MinimapMarksEachRoomKindByWhatIsKnown) {
    HudParts::BuildMap(*ui, 1, 1);
    // The type and the three flags after it are the input, the rest is what the cell must show.
    // The grey column is read only in rows where the attention mark is expected.
    struct Case {
        RoomType type;
        bool discover, explored, cleared;
        bool toggle, question, attention, unknown;
        bool grey;
    } const cases[] = {
        {RoomType::Fight, true, false, false, true, true, false, false, false},
        {RoomType::Meet, true, false, false, true, false, false, false, false},
        {RoomType::Boss, true, false, false, true, false, false, false, false},
        {RoomType::Hidden, true, false, false, true, false, true, false, true},
        {RoomType::Shop, true, false, false, true, false, true, false, false},
        {RoomType::Grow, true, false, false, true, false, true, false, false},
        {RoomType::Polluted, true, false, false, true, false, true, false, false},
        {RoomType::Fight, false, false, false, false, false, false, true, false},
        {RoomType::Shop, false, false, true, false, false, false, false, false},
        {RoomType::Fight, true, true, false, true, false, false, true, false},
        {RoomType::Fight, true, true, true, true, false, false, false, false},
    };
    // The rows share one cell view, so a mark that an earlier row switched on has to be switched
    // off again by the next call. A fight that is discovered but not entered shows the question
    // mark, one explored but not cleared shows the unknown mark, and a cleared one shows neither.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.type) << " discover " << c.discover << " explored "
                                        << c.explored << " cleared " << c.cleared);
        Grid grid = Floor(1, 1);
        grid[0][0].type = c.type;
        grid[0][0].discover = c.discover;
        grid[0][0].explored = c.explored;
        grid[0][0].cleared = c.cleared;
        // Both positions, the current cell and the destination, are -1 and thus off the grid, so
        // their own marks cannot disturb the row under test.
        ui->SetGameMap(grid, -1, -1, -1, -1);
        GameMapCell& view = View(0, 0);
        EXPECT_EQ(Shown(view.toggle.get()), c.toggle);
        EXPECT_EQ(Shown(view.question.get()), c.question);
        EXPECT_EQ(Shown(view.attention.get()), c.attention);
        EXPECT_EQ(Shown(view.unknown.get()), c.unknown);
        if (c.attention) {
            // Equal red and blue channels stand for grey, unequal ones for yellow. Of the rows
            // with an attention mark, only the hidden room expects grey.
            EXPECT_EQ(view.attention->color().r == view.attention->color().b, c.grey) << "grey or yellow";
        }
    }
}

TEST_F(GameUITest, MinimapDrawsDoorsOnlyBetweenDiscoveredCellsAndTopRowFirst) {
    HudParts::BuildMap(*ui, 2, 2);
    Grid grid = Floor(2, 2);
    grid[0][0].discover = true;
    // The corner cell has two doors: the one upwards leads to a discovered cell and the one to the
    // right leads to a cell left undiscovered. One call thus covers both outcomes.
    grid[0][0].toRight = grid[0][0].toTop = true;
    // This cell has a door back to the corner but is not discovered itself, so its side of the
    // door must stay undrawn too.
    grid[1][0].toLeft = true;
    grid[0][1].toDown = true;
    grid[0][1].discover = true;
    ui->SetGameMap(grid, 0, 0, 1, 1);
    const GameUI::MainUI::MapCell& bottomLeft = ui->mainUI.map[2];  // slot 2: x 0, y 0
    EXPECT_EQ(bottomLeft.cell.get(), &View(0, 0));
    EXPECT_TRUE(bottomLeft.toTop->enabled()) << "both cells discovered";
    EXPECT_FALSE(bottomLeft.toRight->enabled()) << "the right neighbour is not discovered";
    // Slot 3 is cell (1, 0): 2 * (2 - 1 - 0) + 1.
    EXPECT_FALSE(ui->mainUI.map[3].toLeft->enabled()) << "an undiscovered cell draws no door";
    // Slot 0 is cell (0, 1), the top left one; its door down meets the corner's door up, and both
    // ends are drawn.
    EXPECT_TRUE(ui->mainUI.map[0].toDown->enabled());
    EXPECT_TRUE(View(0, 0).toggle->isOn()) << "the current cell";
    EXPECT_FALSE(View(0, 1).toggle->isOn());
    // Cell (1, 1) was never marked discovered, so the destination mark does not depend on
    // discovery.
    EXPECT_TRUE(Shown(View(1, 1).destination.get()));
    EXPECT_FALSE(Shown(View(0, 0).destination.get()));
}

TEST_F(GameUITest, TraderCountsStayOffTheCurrentCellAndTheDestination) {
    HudParts::BuildMap(*ui, 3, 1);
    Grid grid = Floor(3, 1);
    // The three cells get the same flags, so any difference in what they show can come only from
    // being the current cell or the destination.
    for (auto& column : grid) column[0].discover = column[0].explored = column[0].cleared = true;
    // The current cell is x 0 and the destination is x 2, which leaves x 1 as the one ordinary
    // room.
    ui->SetGameMap(grid, 0, 0, 2, 0);
    EXPECT_FALSE(Shown(View(0, 0).information.get())) << "current cell";
    EXPECT_FALSE(Shown(View(2, 0).information.get())) << "destination";
    ASSERT_TRUE(Shown(View(1, 0).information.get()));
    EXPECT_EQ(View(1, 0).information->text(), "") << "a room without traders shows an empty count";
}

TEST_F(GameUITest, AGridLargerThanTheMinimapDrawsOnlyTheSlotsItHas) {
    HudParts::BuildMap(*ui, 2, 2);
    // The slots were built for 2 x 2 cells, while the floor now claims 81. The drawing has to stop
    // at the end of the slot list and not at the end of the grid.
    ui->floorWidth = 9;  // more cells than slots
    ui->floorHeight = 9;
    Grid grid = Floor(9, 9);
    for (auto& column : grid)
        for (Cell& c : column) c.discover = true;
    ui->SetGameMap(grid, 0, 0, 8, 8);  // no slot past the list is touched
    ui->floorWidth = 0;
    ui->SetGameMap(grid, 0, 0, 8, 8);  // nothing at all without a width
    // There is no state to compare: the test passes when both calls return without touching memory
    // out of range.
    SUCCEED();
}

// --- counters ---

TEST_F(GameUITest, CoinsTurnRedAt999AndOnePipShowsTheFloor) {
    // 998 and 999 are the two sides of the limit, so a comparison that is off by one fails here.
    ui->SetCoinCount(998);
    EXPECT_EQ(ui->coinNum->number(), 998);
    EXPECT_EQ(ui->coinNum->color(), engine::Color::white);
    ui->SetCoinCount(999);
    EXPECT_EQ(ui->coinNum->color(), GameUI::CoinFullColor);
    // Progress counts from 1 while the pips count from 0: 3 lights the pip at index 2 alone, and 0
    // lights none.
    for (int32_t progress : {0, 3}) {
        ui->SetGameProgress(progress);
        for (size_t i = 0; i < ui->gameProgress.size(); ++i)
            EXPECT_EQ(ui->gameProgress[i]->isOn(), static_cast<int32_t>(i) + 1 == progress) << progress << " pip " << i;
    }
    ui->SetGameFog(true);
    EXPECT_TRUE(ui->mainUI.fog->activeSelf());
}

// --- damage numbers ---

TEST_F(GameUITest, DamageNumbersTakeTheirKindFromTheBonus) {
    const struct {
        float bonus;
        size_t kind;
    } cases[] = {{149.0f, 0}, {150.0f, 1}, {199.0f, 1}, {200.0f, 2}};
    // No frame runs between the calls, so the numbers shown before are still playing and each call
    // has to add one to the pool of its kind. That makes the growth of the pool show which kind
    // was used.
    for (const auto& c : cases) {
        EXPECT_EQ(GameUI::DamageKind(c.bonus), static_cast<int32_t>(c.kind)) << c.bonus;
        const size_t before = HudParts::Numbers(*ui, c.kind);
        ui->ShowDamage(10, c.bonus, engine::Vector3());
        EXPECT_EQ(HudParts::Numbers(*ui, c.kind), before + 1) << c.bonus;
    }
    ui->ShowDamage(INT_MAX, 0.0f, engine::Vector3());  // more digits than places: cut, never a crash
    ui->damageTexts.resize(1);
    ui->ShowDamage(5, 300.0f, engine::Vector3());  // a kind without a pool shows nothing
    // Kind 0 holds the number of the 149 bonus and the cut one above. The 300 bonus belongs to
    // kind 2, whose pool is gone, and it must not fall back to this one.
    EXPECT_EQ(HudParts::Numbers(*ui, 0), 2u);
}

TEST_F(GameUITest, APoolGrowsOnlyWhileAllItsNumbersPlay) {
    ui->ShowDamage(1, 0.0f, engine::Vector3());
    ui->ShowDamage(2, 0.0f, engine::Vector3());
    ASSERT_EQ(HudParts::Numbers(*ui, 0), 2u) << "two in one frame use two";
    EXPECT_NE(ui->damageTexts[0].cache[0].root, ui->damageTexts[0].cache[1].root);
    // Slightly more than the length of the animation passes, so both numbers have ended and are
    // free to be used again.
    app.RunFor(HudParts::kDamageSeconds + 0.2f);
    EXPECT_FALSE(ui->damageTexts[0].cache[0].animation->isPlaying());
    ui->ShowDamage(3, 0.0f, engine::Vector3());
    ui->ShowDamage(4, 0.0f, engine::Vector3());
    EXPECT_EQ(HudParts::Numbers(*ui, 0), 2u) << "the ended ones are taken again";
    // The search starts at the front of the pool, so the first entry now carries the 3.
    EXPECT_EQ(ui->damageTexts[0].cache[0].number->number(), 3);
    // No time has passed since 3 and 4 were shown, so no entry is free and the pool must grow to
    // three.
    ui->ShowDamage(5, 0.0f, engine::Vector3());
    EXPECT_EQ(HudParts::Numbers(*ui, 0), 3u) << "all play: one more";
}

// --- boss bar ---

TEST_F(GameUITest, TheBossBarSumsLivingBossesInBattleAndHidesAfterTheLast) {
    MonsterController* a = Spawn(kSlime, Stand::Harm, MonsterController::Type::Boss);
    MonsterController* b = Spawn(kBat, Stand::Harm, MonsterController::Type::Boss);
    MonsterController* dead = Spawn(kSlime, Stand::Harm, MonsterController::Type::Boss);
    // The three bosses start alike, in battle and at 100 of 100 health. Being in battle matters,
    // as the bar sums only bosses that fight.
    for (MonsterController* boss : {a, b, dead}) {
        boss->battle = true;
        boss->health.Attribute(100);
        boss->SetHP(100);
    }
    // The health is written straight to the field after the setup, leaving one boss at half, one
    // full and one at 0.
    a->HP = a->health.Attribute() / 2;
    dead->HP = 0;
    app.Frame();
    ASSERT_TRUE(ui->bossUI->gameObject()->activeSelf());
    // With these numbers the bar stands at (50 + 100) / (100 + 100) = 0.75. Had the dead boss been
    // counted in the maximum, it would be 150 / 300 = 0.5.
    const float expected = static_cast<float>(a->HP + b->HP) / static_cast<float>(a->health.Attribute() + b->health.Attribute());
    EXPECT_LT(expected, 1.0f);
    EXPECT_FLOAT_EQ(ui->bossUI->HP.slider->value(), expected) << "a boss at 0 health is left out";
    a->HP = 0;
    b->HP = 0;
    app.Frame();
    EXPECT_FALSE(ui->bossUI->gameObject()->activeSelf()) << "hidden the frame after the last boss died";
}

// --- tutorial hooks ---

TEST_F(GameUITest, DisabledControlsFollowTheirMaskBitsAndAnEmptyListShowsAll) {
    ui->SetDisabledUIs({DisabledUI::Move, DisabledUI::Pause, DisabledUI::None});
    // The three entries add up to the mask 515. None takes part in the mask although no control
    // belongs to it.
    EXPECT_EQ(ui->disabledUIMaskBit, 2 | 512 | 1);
    EXPECT_FALSE(ui->uiRefs.move->activeSelf());
    // Move covers two objects, the move control and the joystick, so both must go.
    EXPECT_FALSE(ui->uiRefs.joystick->activeSelf());
    EXPECT_FALSE(ui->uiRefs.pause->activeSelf());
    for (auto* shown : {&ui->uiRefs.map, &ui->uiRefs.defend, &ui->uiRefs.attack, &ui->uiRefs.coin, &ui->uiRefs.level,
                        &ui->uiRefs.menu})
        EXPECT_TRUE((*shown)->activeSelf()) << "None hides nothing";
    // An empty list is how the tutorial gives everything back: the mask is rebuilt from the list
    // and not added to the old one.
    ui->SetDisabledUIs({});
    EXPECT_EQ(ui->disabledUIMaskBit, 0);
    for (auto* shown : {&ui->uiRefs.move, &ui->uiRefs.joystick, &ui->uiRefs.map, &ui->uiRefs.defend, &ui->uiRefs.attack,
                        &ui->uiRefs.coin, &ui->uiRefs.level, &ui->uiRefs.menu, &ui->uiRefs.pause})
        EXPECT_TRUE((*shown)->activeSelf());
    ui->SetHightlightArea(0, true);   // no highlight mask: nothing to show, never a crash
    ui->SetHightlightArea(-7, false);
}

// --- title ---

TEST_F(GameUITest, TheTitleIsTheNewestTitledAbilityUnlessOverridden) {
    GiveAbility("old title");
    GiveAbility("new title");
    GiveAbility("");
    app.Frame();
    EXPECT_EQ(ui->titleText->text(), "new title") << "an untitled newest ability is skipped";
    // A title that is set wins over the abilities, which are still there and still titled.
    ui->GameTitle = "boss stage";
    app.Frame();
    EXPECT_EQ(ui->titleText->text(), "boss stage");
}

// --- ability bar ---

TEST_F(GameUITest, MoreSlotsThanPlacesShowTheLastSlotsWithTheirFills) {
    engine::Transform* bar = HudParts::Part("Bar", ui->transform())->transform();
    // The four lists are parallel: entry j of each belongs to the same place, so they have to grow
    // together. This makes five places.
    for (int j = 0; j < 5; ++j) {
        ui->mainUI.abilities.emplace_back(HudParts::Part("Frame", bar)->AddComponent<engine::Image>());
        ui->mainUI.abilitiesIcons.emplace_back(HudParts::Part("Icon", bar)->AddComponent<engine::Image>());
        ui->mainUI.abilitiesCooldowns.emplace_back(HudParts::Part("Fill", bar)->AddComponent<engine::Slider>());
        ui->mainUI.abilitiesMasterEffects.emplace_back(HudParts::Part("Master", bar));
    }
    std::vector<ShownAbility*> slots;
    // Seven slots on five places hide the first 7 - 5 = 2, so place p shows slot p + 2. The
    // changes below to slots 2, 3 and 4 are therefore seen at places 0, 1 and 2.
    for (int k = 0; k < 7; ++k) slots.push_back(GiveAbility("", MonsterControllerTypes::AbilityQuality::Good));
    // An undefined quality makes the frame take the colour of the leader's rarity instead.
    slots[2]->quality = MonsterControllerTypes::AbilityQuality::Undefined;
    slots[3]->isenabled = false;
    slots[4]->cooldown = 10.0f;
    // The 10 second cooldown starts now, so after the single frame below nearly all of it is left.
    slots[4]->lastused = engine::Time::time();
    ui->Dirty();
    app.Frame();
    const auto& qualities = GameSetting::instance()->monQuaSetting;
    // A player without a leader falls back to rarity 0.
    const auto leaderRarity = static_cast<size_t>(player->leader ? static_cast<int32_t>(player->leader->rarity) : 0);
    // The colours are read at the leader's rarity and at 1, so both must lie inside the list
    // before it is indexed.
    ASSERT_GT(qualities.size(), std::max<size_t>(leaderRarity, 1));
    EXPECT_EQ(ui->mainUI.abilities[0]->color(), qualities[leaderRarity].color) << "place 0 shows slot 2, of its leader's rarity";
    EXPECT_EQ(ui->mainUI.abilities[1]->color(), qualities[1].color);
    EXPECT_FLOAT_EQ(ui->mainUI.abilitiesCooldowns[1]->value(), 1.0f) << "slot 3 is disabled: full";
    EXPECT_GT(ui->mainUI.abilitiesCooldowns[2]->value(), 0.9f) << "slot 4 was just used";
    EXPECT_FLOAT_EQ(ui->mainUI.abilitiesCooldowns[3]->value(), 0.0f) << "ready: empty";
    // With fewer slots than places nothing is skipped any more: slots 0 to 2 sit at places 0 to 2,
    // and places 3 and 4 are empty.
    player->abilities.resize(3);
    ui->Dirty();
    app.Frame();
    EXPECT_FALSE(ui->mainUI.abilities[3]->gameObject()->activeSelf()) << "no slot behind the place";
    EXPECT_FLOAT_EQ(ui->mainUI.abilitiesCooldowns[3]->value(), 0.0f);
}

// --- skill area ---

class GameUISkillTest : public GameUITest {
protected:
    void SetUp() override {
        GameUITest::SetUp();
        engine::Transform* area = HudParts::Part("Skill", ui->transform())->transform();
        ui->mainUI.skillIcon = HudParts::Part("Icon", area)->AddComponent<engine::Image>();
        ui->mainUI.skillTimes = HudParts::Part("Times", area)->AddComponent<engine::Text>();
        engine::GameObject* charge = HudParts::Part("Charge", area);
        ui->mainUI.playerSP = HudParts::Part("SP", charge->transform())->AddComponent<engine::Slider>();
        ui->mainUI.skillCooldownFrameParent = HudParts::Part("Segments", charge->transform())->transform();
        // The segment to copy lies beside the holder and not in it, and is switched off. The
        // holder's child count is then the number of copies made.
        ui->mainUI.skillCooldownFrame = HudParts::Part("Segment", area);
        ui->mainUI.skillCooldownFrame->SetActive(false);
    }
    std::shared_ptr<Settings::SkillSetting> Skill(int32_t times, int32_t rooms) {
        auto s = std::make_shared<Settings::SkillSetting>();
        s->name = "test skill";
        s->times = times;
        s->rooms = rooms;
        return s;
    }
};

TEST_F(GameUISkillTest, UsesAreGreenFrom1To98AndRoomCooldownsMakeSegments) {
    ASSERT_TRUE(player->LearnSkill(AssetRef<Settings::SkillSetting>(Skill(99, 3)), nullptr, 0, false, false, false));
    // The state is written directly after learning, so the expected values do not hang on what
    // learning puts there.
    player->skill.times = 99;
    player->skill.rooms = 1;
    ui->Dirty();
    app.Frame();
    ASSERT_TRUE(ui->mainUI.skillTimes->gameObject()->activeSelf());
    EXPECT_EQ(ui->mainUI.skillTimes->text(), "99");
    const engine::Color red = ui->mainUI.skillTimes->color();
    EXPECT_GT(red.r, red.g) << "99 uses are red";
    EXPECT_EQ(ui->mainUI.skillCooldownFrameParent->childCount(), 3) << "one segment per room";
    // One of three rooms is still to go, so the charge stands at (3 - 1) / 3.
    EXPECT_NEAR(ui->mainUI.playerSP->value(), 2.0f / 3.0f, 1e-5f);
    // Only the uses change here. The refresh must update the text without adding a second set of
    // three segments.
    player->skill.times = 1;
    ui->Dirty();
    app.Frame();
    EXPECT_EQ(ui->mainUI.skillTimes->text(), "1");
    EXPECT_GT(ui->mainUI.skillTimes->color().g, ui->mainUI.skillTimes->color().r) << "1 use is green";
    EXPECT_EQ(ui->mainUI.skillCooldownFrameParent->childCount(), 3) << "the same count makes nothing new";
}

TEST_F(GameUISkillTest, ConfuseSkillsShowTheCipherAndOneNumberedLineEach) {
    auto real = Skill(1, 0);
    real->des = "real";
    auto decoy = Skill(1, 0);
    decoy->des = "decoy";
    // The real skill is itself an entry of the list, so its text is expected among the numbered
    // lines beside the decoy's.
    const std::vector<AssetRef<Settings::SkillSetting>> confuse = {AssetRef<Settings::SkillSetting>(real),
                                                                   AssetRef<Settings::SkillSetting>(decoy)};
    engine::GameObject* card = HudParts::Part("Card", ui->transform());
    ui->mainUI.skillInfo.description = HudParts::Part("Description", card->transform())->AddComponent<engine::Text>();
    ui->mainUI.skillInfo.abIcon = HudParts::Part("Icon", card->transform())->AddComponent<engine::Image>();
    ui->ShowSkillInfo(*real, &confuse);
    EXPECT_TRUE(ui->animator->GetBool("detail.visible"));
    const std::string& text = ui->mainUI.skillInfo.description->text();
    // The numbering starts at 1, and each line ends with its own line break, the last one
    // included.
    EXPECT_NE(text.find("1: real\n"), std::string::npos) << text;
    EXPECT_NE(text.find("2: decoy\n"), std::string::npos) << text;
    ui->HideSkillInfo();
    EXPECT_FALSE(ui->animator->GetBool("detail.visible"));
}

} // namespace
} // namespace game::testing
