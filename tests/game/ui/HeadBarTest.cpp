/*
 * Checks the bar above an actor's head, from its making and binding to its bubbles, ammunition
 * pips, price tag and place on the screen. Most tests go through BarOf, which gives the actor's
 * follower a bar template written out below and lets the actor's model create and bind it under
 * the interface's top layer. They then change the actor, raise its events or call the bar, and
 * read the bar's parts back. The interface and the camera must exist before a bar is made.
 * Animator triggers stay set until cleared, and destroyed objects need a frame to go, so the order
 * of such steps matters.
 */
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/run/ShakeableTransform.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SummonInfo.h"
#include "game/support/ActorFixture.h"
#include "game/ui/hud/FollowedHeadBar.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/hud/HeadBar.h"
#include "game/ui/widgets/HighlightMask.h"
#include "game/player/PlayerController.h"
#include "game/settings/SkillSetting.h"
#include "engine/ui/Toggle.h"
#include "game/ui/widgets/SpriteNumber.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using Type = MonsterController::Type;
using Bubble = HeadBar::Bubble;

constexpr int kSlime = 1;

using testing::PlayerLike;

// A bar with every part: a 100 x 10 frame with health, shield and four
// separators, a bubble with its icon, learn mark, emotion holder, talk line
// and uses, an ammunition row 120 wide of the sample pips, the stored and
// exceeding counts and a price tag whose icon is authored at scale 2.
constexpr const char* kBar = R"({"$type": "Template", "name": "Bar",
  "transform": {"$type": "RectTransform"},
  "components": [
    {"$type": "HeadBar",
     "bar": {"$ref": "Frame", "component": "RectTransform"},
     "HP": {"rect": {"$ref": "Frame/HP", "component": "RectTransform"}},
     "SD": {"rect": {"$ref": "Frame/SD", "component": "RectTransform"}},
     "seps": [{"$ref": "Frame/Sep0", "component": "RectTransform"},
              {"$ref": "Frame/Sep1", "component": "RectTransform"},
              {"$ref": "Frame/Sep2", "component": "RectTransform"},
              {"$ref": "Frame/Sep3", "component": "RectTransform"}],
     "bubble": {"$ref": "Bubble", "component": "RectTransform"},
     "icon": {"$ref": "Bubble/Icon", "component": "Image"},
     "type": {"$ref": "Bubble/Type", "component": "Image"},
     "emotion": {"$ref": "Bubble/Emotion"},
     "talk": {"$ref": "Bubble/Talk", "component": "LocalizedText"},
     "times": {"$ref": "Bubble/Times", "component": "Text"},
     "bullet": {"$ref": "Bullets", "component": "RectTransform"},
     "bulletSlot": "Templates/UI/BulletSlot",
     "bulletExceed": {"$ref": "Exceed", "component": "RectTransform"},
     "bulletExceedNum": {"$ref": "Exceed", "component": "SpriteNumber"},
     "bulletStored": {"$ref": "Stored", "component": "RectTransform"},
     "bulletStoredNum": {"$ref": "Stored", "component": "SpriteNumber"},
     "price": {"$ref": "Price"},
     "priceNum": {"$ref": "Price/Num", "component": "SpriteNumber"},
     "priceIcon": {"$ref": "Price/Icon", "component": "Image"},
     "priceOffText": {"$ref": "Price/Off", "component": "Text"},
     "maxHealthPriceColor": {"r": 1, "g": 0, "b": 0, "a": 1},
     "maxShieldPriceColor": {"r": 0, "g": 0, "b": 1, "a": 1},
     "width": 120,
     "animator": {"$ref": "", "component": "Animator"}},
    {"$type": "Animator"}],
  "children": [
    {"name": "Frame", "transform": {"$type": "RectTransform", "sizeDelta": {"x": 100, "y": 10}},
     "children": [
       {"name": "HP", "transform": {"$type": "RectTransform"}},
       {"name": "SD", "transform": {"$type": "RectTransform"}},
       {"name": "Sep0", "transform": {"$type": "RectTransform"}},
       {"name": "Sep1", "transform": {"$type": "RectTransform"}},
       {"name": "Sep2", "transform": {"$type": "RectTransform"}},
       {"name": "Sep3", "transform": {"$type": "RectTransform"}}]},
    {"name": "Bubble", "transform": {"$type": "RectTransform"},
     "children": [
       {"name": "Icon", "transform": {"$type": "RectTransform"}, "components": [{"$type": "Image"}]},
       {"name": "Type", "transform": {"$type": "RectTransform"}, "components": [{"$type": "Image"}]},
       {"name": "Emotion", "transform": {"$type": "RectTransform"}},
       {"name": "Talk", "transform": {"$type": "RectTransform"},
        "components": [{"$type": "Text", "fontSize": 20}, {"$type": "LocalizedText"}]},
       {"name": "Times", "transform": {"$type": "RectTransform"}, "components": [{"$type": "Text"}]}]},
    {"name": "Bullets", "transform": {"$type": "RectTransform"}},
    {"name": "Exceed", "transform": {"$type": "RectTransform"}, "components": [{"$type": "SpriteNumber"}]},
    {"name": "Stored", "transform": {"$type": "RectTransform"}, "components": [{"$type": "SpriteNumber"}]},
    {"name": "Price", "transform": {"$type": "RectTransform"},
     "children": [
       {"name": "Num", "transform": {"$type": "RectTransform"}, "components": [{"$type": "SpriteNumber"}]},
       {"name": "Icon", "transform": {"$type": "RectTransform", "localScale": {"x": 2, "y": 2, "z": 1}},
        "components": [{"$type": "Image"}]},
       {"name": "Off", "transform": {"$type": "RectTransform"}, "components": [{"$type": "Text"}]}]}]})";

// The controller has a single state and no transitions, so nothing uses up a trigger once the bar
// has fired it. That lets a test read it afterwards, and it is why the triggers have to be cleared
// between steps.
constexpr const char* kBubbles = R"({"name": "HeadBar",
  "parameters": [
    {"name": "visible", "type": "Bool"}, {"name": "caution", "type": "Bool"},
    {"name": "reset", "type": "Trigger"}, {"name": "attack", "type": "Trigger"},
    {"name": "coin", "type": "Trigger"}, {"name": "outOfHealth", "type": "Trigger"},
    {"name": "outOfShield", "type": "Trigger"}],
  "clips": [{"name": "idle", "length": 1, "loop": true}],
  "layers": [{"states": [{"name": "idle", "clip": "idle"}]}]})";

// These are the Trigger parameters of the controller above. A new one has to be added here as
// well, or it would neither be cleared between steps nor be checked for firing by mistake.
constexpr const char* kTriggers[] = {"reset", "attack", "coin", "outOfHealth", "outOfShield"};

class HeadBarTest : public testing::ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        engine::GameObject* screen = engine::GameObject::Create("GameUI");
        ui = screen->AddComponent<GameUI>();
        // Bars are placed under this layer. Tests that count its children or read sibling
        // positions rely on it starting out empty.
        ui->top = engine::GameObject::Create("Top", screen->transform())->transform();
        engine::GameObject* cameraObject = camera->gameObject();
        cameraObject->tag = "MainCamera";
        cameraObject->transform()->SetPosition(engine::Vector3(0.0f, 0.0f, -10.0f));
        // The tests work out the expected screen positions with this camera, so it has to be the
        // one the bars are placed by.
        view = cameraObject->AddComponent<engine::Camera>();
        view->SetOrthographic(true);
        view->SetOrthographicSize(12.0f);
        barTemplate = engine::Template::FromText(kBar, "Bar");
        bubbles = engine::AnimatorController::FromJson(nlohmann::json::parse(kBubbles), "HeadBar.json");
    }

    // The actor's follower takes the test bar, which the model creates and
    // binds as the fight does.
    HeadBar* BarOf(MonsterController* actor) {
        // A follower the species brings along is kept and only its template is changed. An actor
        // without one gets a follower aimed at its own transform.
        FollowedHeadBar* follower = actor->Monster()->headBar.get();
        if (!follower) {
            follower = actor->gameObject()->AddComponent<FollowedHeadBar>();
            follower->target = actor->transform();
            actor->Monster()->headBar = follower;
        }
        // The template has to be swapped before the model creates the bar, or the model would make
        // it from the one the follower held before.
        follower->bar = TemplateRef(barTemplate);
        actor->Monster()->CreateHeadBar(true);
        HeadBar* bar = follower->ui.get();
        // The template's animator comes without a controller, so the one with the known triggers
        // is set on the finished bar. When no bar was made the result is null, which callers check
        // first.
        if (bar) bar->animator->SetRuntimeAnimatorController(bubbles);
        return bar;
    }

    MonsterController* SpawnPlayerLike() { return SpawnAs<PlayerLike>(kSlime, Stand::Help); }

    static void ClearTriggers(HeadBar* bar) {
        for (const char* name : kTriggers) bar->animator->ResetTrigger(name);
    }
    // Reads a trigger as a flag without using it up, so it can be asked more than once.
    static bool Trigger(HeadBar* bar, const char* name) { return bar->animator->GetBool(name); }

    static float Width(engine::Component* part) {
        return part->GetComponent<engine::RectTransform>()->sizeDelta().x;
    }

    // A loaded shot whose effects carry these colours, keyed or not.
    static MonsterController::BulletEffects Shot(const std::vector<std::pair<engine::Color, bool>>& effects) {
        MonsterController::BulletEffects shot;
        // Each pair is a colour and whether it is keyed. The order of the effects is kept, as the
        // pips take their colours in that order.
        for (const auto& [color, key] : effects) {
            auto effect = std::make_shared<MonsterController::BulletEffect>();
            effect->color = color;
            effect->key = key;
            shot.push_back(effect);
        }
        return shot;
    }
    static engine::Color PipColor(const HeadBar::BulletSlot& slot) { return slot.toggle->graphic()->color(); }

    // A trader of a plain skill at this price; the run's player gives the discount.
    MonsterController* Trader(int32_t price, int32_t trade, Settings::SkillSettingTypes::PriceType kind) {
        // A neutral actor has no health frame, which matters here because the price tag gives way
        // to one.
        MonsterController* actor = Spawn(kSlime, Stand::Neutral);
        auto setting = std::make_shared<Settings::SkillSetting>();
        setting->priceType = kind;
        // The fixture holds on to the setting, and a test reaches the newest trader's setting
        // through skills.back() to change it afterwards.
        skills.push_back(setting);
        actor->skill.skill = AssetRef<Settings::SkillSetting>(setting);
        actor->skill.price = price;
        // The trade factor counts in thousandths: 1000 leaves the price as it is and 1500 makes a
        // price of 30 into 45.
        actor->skill.trade = trade;
        return actor;
    }

    GameUI* ui = nullptr;
    // Settings of the traders in the order they were made; the last one belongs to the newest
    // trader.
    std::vector<std::shared_ptr<Settings::SkillSetting>> skills;
    engine::Camera* view = nullptr;
    // One template serves all the bars of a test, each of them being a separate copy.
    std::shared_ptr<engine::Template> barTemplate;
    std::shared_ptr<engine::AnimatorController> bubbles;
};

TEST_F(HeadBarTest, BindingActivatesTheBarAndMovesTheListenersToTheNewActor) {
    MonsterController* first = SpawnPlayerLike();
    MonsterController* second = SpawnPlayerLike();
    // Health and shield share the 100 wide frame by their points: 100 of 200 makes the health part
    // 50 wide. The second actor's 150 and 50 make it 75, with the shield's 25 starting where the
    // health ends.
    first->health.Attribute(100);
    first->shield.Attribute(100);
    second->health.Attribute(150);
    second->shield.Attribute(50);
    HeadBar* bar = BarOf(first);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->transform()->parent(), ui->top.get());
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(bar->HP.rect->sizeDelta().x, 50.0f);

    // The count is taken with the bar bound, so it includes the bar's own handler along with any
    // others the actor has. Only differences from it are checked.
    const size_t firstHandlers = first->health.onAttributeChanges.Count();
    bar->Controller(first);  // the same actor again changes nothing
    EXPECT_EQ(first->health.onAttributeChanges.Count(), firstHandlers);

    bar->Controller(second);
    EXPECT_EQ(bar->Controller(), second);
    // Binding to another actor takes exactly one handler off the old one. Left in place, it would
    // let the old actor resize a bar that is no longer its own.
    EXPECT_EQ(first->health.onAttributeChanges.Count(), firstHandlers - 1);
    EXPECT_FLOAT_EQ(bar->HP.rect->sizeDelta().x, 75.0f);
    EXPECT_FLOAT_EQ(bar->SD.rect->anchoredPosition().x, 75.0f);
    EXPECT_FLOAT_EQ(bar->SD.rect->sizeDelta().x, 25.0f);

    first->health.Attribute(300);  // no longer heard
    EXPECT_FLOAT_EQ(bar->HP.rect->sizeDelta().x, 75.0f);
    // The second actor is heard: 150 health of 300 points is half of the frame.
    second->shield.Attribute(150);
    EXPECT_FLOAT_EQ(bar->HP.rect->sizeDelta().x, 50.0f);

    bar->Controller(nullptr);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    EXPECT_EQ(bar->Controller(), nullptr);
    // If the bar still listened, 50 health beside 150 shield would shrink the part to 25. It stays
    // at 50 until the bar is bound again, when the widths are worked out afresh.
    second->health.Attribute(50);  // an unbound bar hears no one
    EXPECT_FLOAT_EQ(bar->HP.rect->sizeDelta().x, 50.0f);
    bar->Controller(second);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(bar->HP.rect->sizeDelta().x, 25.0f);
}

TEST_F(HeadBarTest, SeparatorsMarkFiftyPointBlocksWhileTheyAreEnough) {
    MonsterController* player = SpawnPlayerLike();
    // 120 health and 30 shield count together as 150 points, so the separators do not care where
    // health ends and shield begins.
    player->health.Attribute(120);
    player->shield.Attribute(30);
    HeadBar* bar = BarOf(player);
    ASSERT_TRUE(bar);
    // 150 points: blocks at 50 and 100 are inside, the third would end at 150.
    EXPECT_TRUE(bar->seps[0]->gameObject()->activeSelf());
    EXPECT_TRUE(bar->seps[1]->gameObject()->activeSelf());
    EXPECT_FALSE(bar->seps[2]->gameObject()->activeSelf());
    EXPECT_FALSE(bar->seps[3]->gameObject()->activeSelf());
    // One block is 50 of 150 points on a frame 100 wide, about 33.3. Separator 1 starts after one
    // such block and is itself one block wide.
    EXPECT_FLOAT_EQ(bar->seps[1]->anchoredPosition().x, 100.0f * 50.0f / 150.0f);
    EXPECT_FLOAT_EQ(bar->seps[1]->sizeDelta().x, 100.0f * 50.0f / 150.0f);
    player->health.Attribute(170);  // 200 points fill all four blocks: too many for the bar, none shown
    for (const auto& sep : bar->seps) EXPECT_FALSE(sep->gameObject()->activeSelf());
}

TEST_F(HeadBarTest, HealthFrameShowsForHostileElitesOnly) {
    struct Case {
        Stand stand;
        Type type;
        bool shown;
    };
    // Each row differs from the hostile elite in its stand or its type, so both conditions are
    // shown to be needed.
    for (const Case& c : {Case{Stand::Harm, Type::Elite, true}, Case{Stand::Harm, Type::Default, false},
                          Case{Stand::Neutral, Type::Elite, false}, Case{Stand::Help, Type::Elite, false}}) {
        HeadBar* bar = BarOf(Spawn(kSlime, c.stand, c.type));
        ASSERT_TRUE(bar);
        // It is the frame inside the bar that is checked. The bar's own object may stay active
        // without it, since it also carries the bubble, the pips and the price.
        EXPECT_EQ(bar->bar->gameObject()->activeSelf(), c.shown)
            << static_cast<int>(c.stand) << "/" << static_cast<int>(c.type);
    }
}

TEST_F(HeadBarTest, HealthFrameShowsForASummonWhoseRecipeAsksForIt) {
    for (const bool asks : {true, false}) {
        MonsterController* summon = Spawn(kSlime, Stand::Help);
        // Summon details are attached by hand after spawning, so the refresh below is what makes
        // the bar look at them.
        summon->summonInfo = std::make_shared<SummonInfo>();
        summon->summonInfo->displayHealthBar = asks;
        HeadBar* bar = BarOf(summon);
        ASSERT_TRUE(bar);
        bar->UpdateHeadBar(false);
        EXPECT_EQ(bar->bar->gameObject()->activeSelf(), asks);
    }
}

TEST_F(HeadBarTest, StatusBubblesFireTheirTriggerWithTheirIcon) {
    const auto setting = GameSetting::instance();
    auto health = std::make_shared<engine::Sprite>();
    auto shield = std::make_shared<engine::Sprite>();
    // Entry 0 is the health icon and entry 2 the shield icon. Entry 1 stays empty, so picking the
    // wrong index would show up as a missing sprite.
    setting->specialIcons.subAttIcons = {SpriteRef(health), SpriteRef(), SpriteRef(shield)};
    // The coin and attack icons come from the sample settings. Without them the comparisons below
    // would be between null pointers and prove little.
    ASSERT_TRUE(setting->specialIcons.coin);
    ASSERT_TRUE(setting->specialIcons.attack);

    MonsterController* actor = Spawn(kSlime, Stand::Harm);
    HeadBar* bar = BarOf(actor);
    ASSERT_TRUE(bar);
    struct Case {
        Bubble bubble;
        const char* trigger;  // none: nothing fires and the icon stays
        engine::Sprite* sprite;
    };
    // This sprite is put on the icon before each bubble. The kinds that should leave the icon
    // alone are expected to still show it.
    const auto before = std::make_shared<engine::Sprite>();
    engine::Sprite* const marker = before.get();
    for (const Case& c : {Case{Bubble::WantCoin, "coin", setting->specialIcons.coin.get()},
                          Case{Bubble::AttackSoon, "attack", setting->specialIcons.attack.get()},
                          Case{Bubble::OutOfMaxHealth, "outOfHealth", health.get()},
                          Case{Bubble::OutOfMaxShield, "outOfShield", shield.get()},
                          Case{Bubble::None, nullptr, marker}, Case{Bubble::Emotion, nullptr, marker}}) {
        SCOPED_TRACE(static_cast<int>(c.bubble));
        // The refresh at binding or the row before may have left a trigger set, which would be
        // mistaken for one of this row.
        ClearTriggers(bar);
        bar->icon->SetSprite(before);
        // A width and height that no status bubble has, so that the return to 70 x 70 can be seen.
        bar->bubble->SetSizeDelta(engine::Vector2(300.0f, 10.0f));
        bar->ShowBubble(c.bubble);
        // All the triggers are checked and not just the expected one. In rows without a trigger
        // the null pointer makes the expected value false before it is compared as text.
        for (const char* name : kTriggers) EXPECT_EQ(Trigger(bar, name), c.trigger && std::string(name) == c.trigger) << name;
        EXPECT_EQ(bar->icon->sprite(), c.sprite);
        EXPECT_TRUE(bar->icon->gameObject()->activeSelf());
        EXPECT_FALSE(bar->talk->gameObject()->activeSelf());
        EXPECT_EQ(bar->bubble->sizeDelta(), engine::Vector2(70.0f, 70.0f));
    }

    // An invisible actor asks for nothing, even with its bar left on.
    auto hidden = actor->invisible.GetModifyZone();
    // The modifier lasts as long as the local variable holds it, so the actor stays invisible to
    // the end of the test.
    hidden->Attribute(true);
    // The bar's object is switched on by hand, so that the calls below are turned away because of
    // the actor and not because the bar is inactive.
    bar->gameObject()->SetActive(true);
    ClearTriggers(bar);
    bar->ShowBubble(Bubble::WantCoin);
    // Id -3 stands for the attack bubble, so the emotion entry point is tried with a status as
    // well.
    bar->ShowEmoBubble(-3, 0.0f, false, nullptr);
    EXPECT_FALSE(Trigger(bar, "coin"));
    EXPECT_FALSE(Trigger(bar, "attack"));
}

TEST_F(HeadBarTest, EmotionsAreCachedByIdAndANegativeIdIsAStatusBubble) {
    HeadBar* bar = BarOf(Spawn(kSlime, Stand::Neutral));
    ASSERT_TRUE(bar);
    // Each picture made for an emotion becomes a child here, so the child count tells a new
    // picture from one used again.
    engine::Transform* holder = bar->emotion->transform();

    // A duration of 0 means no timer: the bubble stays until something else replaces or hides it.
    bar->ShowEmoBubble(0, 0.0f, false, nullptr);
    EXPECT_TRUE(bar->BubbleShowing());
    EXPECT_TRUE(bar->emotion->activeSelf());
    EXPECT_FALSE(bar->icon->gameObject()->activeSelf());
    ASSERT_EQ(holder->childCount(), 1);
    engine::GameObject* happy = holder->GetChild(0)->gameObject();
    bar->ShowEmoBubble(1, 0.0f, false, nullptr);
    ASSERT_EQ(holder->childCount(), 2);
    // The previous picture is switched off and not destroyed, which is what allows it to come back
    // below without a third child.
    EXPECT_FALSE(happy->activeSelf());
    bar->ShowEmoBubble(0, 0.0f, false, nullptr);  // the cached picture again
    EXPECT_EQ(holder->childCount(), 2);
    EXPECT_TRUE(happy->activeSelf());
    EXPECT_FALSE(holder->GetChild(1)->gameObject()->activeSelf());

    {
        engine::LogCapture log;
        // A callback is passed on purpose. As the emotion does not exist, the call must not keep
        // it, or it would wait for a bubble that never came up.
        bar->ShowEmoBubble(99, 1.0f, false, [] {});  // no such emotion: said, and nothing changes
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no emotion 99"));
    }
    EXPECT_EQ(holder->childCount(), 2);
    EXPECT_TRUE(happy->activeSelf());
    EXPECT_FALSE(bar->HasHideCallback());

    ClearTriggers(bar);
    // Negative ids lead to the status bubbles: -3 is the attack one and -2 the coin one. The
    // emotion holder gives way to the icon again.
    bar->ShowEmoBubble(-3, 0.0f, false, nullptr);
    EXPECT_TRUE(Trigger(bar, "attack"));
    EXPECT_FALSE(bar->emotion->activeSelf());
    EXPECT_TRUE(bar->icon->gameObject()->activeSelf());
    bar->ShowEmoBubble(-2, 0.0f, false, nullptr);
    EXPECT_TRUE(Trigger(bar, "coin"));
}

TEST_F(HeadBarTest, ATimedBubbleHidesAfterItsDurationAndRunsItsCallbackOnce) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm);
    HeadBar* bar = BarOf(actor);
    ASSERT_TRUE(bar);
    int calls = 0;
    bar->ShowEmoBubble(0, 0.5f, false, [&calls] { ++calls; });
    EXPECT_TRUE(bar->HasHideCallback());
    // The model reports the waiting callback as well, and must stop doing so together with the
    // bar.
    EXPECT_TRUE(actor->Monster()->HasHideCallback());
    app.RunFor(0.4f);
    EXPECT_TRUE(bar->BubbleShowing());
    EXPECT_EQ(calls, 0);
    // 0.4 + 0.2 = 0.6 seconds have passed, beyond the 0.5 of the bubble, while the check before at
    // 0.4 was still inside it.
    app.RunFor(0.2f);
    EXPECT_FALSE(bar->BubbleShowing());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(bar->HasHideCallback());
    EXPECT_FALSE(actor->Monster()->HasHideCallback());
    app.RunFor(1.0f);
    EXPECT_EQ(calls, 1);

    // A new bubble ends the wait of the old one: its time no longer hides the new one.
    bar->ShowTalkBubble("100036", 0.3f, false);
    app.RunFor(0.2f);
    // The talk bubble has 0.1 seconds left when this untimed one replaces it.
    bar->ShowEmoBubble(1, 0.0f, false, nullptr);
    // This runs well past the moment the talk bubble would have ended, so a wait that was not
    // cancelled would take the new bubble down.
    app.RunFor(0.5f);
    EXPECT_TRUE(bar->BubbleShowing());
}

TEST_F(HeadBarTest, RefreshWaitsWhileATimedBubbleIsUp) {
    HeadBar* bar = BarOf(Spawn(kSlime, Stand::Harm));
    ASSERT_TRUE(bar);
    bar->ShowTalkBubble("100036", 0.0f, false);  // untimed: a refresh takes it down
    EXPECT_TRUE(bar->BubbleShowing());
    bar->UpdateHeadBar(false);
    EXPECT_FALSE(bar->BubbleShowing());

    bar->ShowTalkBubble("100036", 1.0f, false);
    // Cleared after the bubble is shown, so a reset seen later can come only from the refresh.
    ClearTriggers(bar);
    // The argument asks for a reset of the bubble. While the timed one is up the refresh has to
    // leave at once, before it does any part of its work.
    bar->UpdateHeadBar(true);
    EXPECT_TRUE(bar->BubbleShowing());
    EXPECT_FALSE(Trigger(bar, "reset"));  // not even the reset runs
    app.RunFor(1.1f);
    EXPECT_FALSE(bar->BubbleShowing());
    // The same call as before now goes through, which shows that it was the timed bubble that held
    // it back.
    bar->UpdateHeadBar(true);
    EXPECT_TRUE(Trigger(bar, "reset"));
}

TEST_F(HeadBarTest, AFocusedBubbleCutShortByHidingTheBarStillCallsBack) {
    MonsterController* actor = Spawn(kSlime, Stand::Neutral);
    HeadBar* bar = BarOf(actor);
    ASSERT_TRUE(bar);
    int calls = 0;
    bar->ShowEmoBubble(2, 5.0f, true, [&calls] { ++calls; });
    EXPECT_TRUE(bar->focusing());
    // Hiding comes long before the 5 seconds are over. The callback has to run at this point, as
    // whoever waits for the bubble to end would otherwise wait for ever, and the focus must be
    // given back.
    actor->Monster()->HideHeadBar();
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(bar->focusing());
    EXPECT_FALSE(bar->HasHideCallback());
    // The time the bubble was given goes by, to show that its end does not call back a second
    // time.
    app.RunFor(6.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(HeadBarTest, TalkBubbleIsAtLeastAsWideAsItsText) {
    MonsterController* actor = Spawn(kSlime, Stand::Neutral);
    HeadBar* bar = BarOf(actor);
    ASSERT_TRUE(bar);
    const engine::Text* label = bar->talk->GetComponent<engine::Text>();
    const std::string longLine = "A trader with a long line of talk to say";
    engine::LogCapture quiet;  // the lines are no keys of the table
    bar->ShowTalkBubble(longLine, 0.0f, false);
    EXPECT_TRUE(bar->BubbleShowing());
    EXPECT_TRUE(bar->talk->gameObject()->activeSelf());
    EXPECT_FALSE(bar->icon->gameObject()->activeSelf());
    EXPECT_EQ(label->text(), longLine);  // a key the table lacks shows itself
    // This guards the next check: the line must be wide enough that the text decides the width and
    // not the minimum of 70.
    EXPECT_GT(label->preferredWidth(), 70.0f);
    // The bubble adds 20 to the width of the text, while its height stays at 70.
    EXPECT_FLOAT_EQ(bar->bubble->sizeDelta().x, label->preferredWidth() + 20.0f);
    EXPECT_FLOAT_EQ(bar->bubble->sizeDelta().y, 70.0f);

    bar->ShowTalkBubble("1", 0.0f, true);
    EXPECT_FLOAT_EQ(bar->bubble->sizeDelta().x, 70.0f);  // never narrower than a bubble

    auto hidden = actor->invisible.GetModifyZone();
    hidden->Attribute(true);
    bar->gameObject()->SetActive(true);
    bar->ShowTalkBubble(longLine, 0.0f, false);
    // The label still holds the text of the last call made while the actor could be seen, so the
    // call for the invisible actor changed nothing.
    EXPECT_EQ(label->text(), "1");
}

TEST_F(HeadBarTest, TheBarFollowsItsActorOnScreenAndEasesItsScale) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm, Type::Default, engine::Vector3(4.0f, 2.0f, 0.0f));
    HeadBar* bar = BarOf(actor);
    ASSERT_TRUE(bar);
    FollowedHeadBar* follower = actor->Monster()->headBar.get();
    engine::Vector3 expected = view->WorldToScreenPoint(actor->transform()->position());
    // The bar lies in the plane of the screen, so the depth that the camera returns is dropped
    // before comparing.
    expected.z = 0.0f;

    bar->transform()->SetLocalScale(engine::Vector3(0.5f, 0.5f, 0.5f));
    // Placing includes one step of the scale: 0.5 + (1 - 0.5) * 0.1 = 0.55.
    actor->Monster()->ShowHeadBar();  // shows and places at once
    EXPECT_EQ(bar->transform()->position(), expected);
    EXPECT_FLOAT_EQ(bar->transform()->localScale().x, 0.55f);  // a tenth of the way at 0.02 s steps
    follower->UpdateUI();
    // The step is a tenth of what is left and not of the whole: 0.55 + 0.45 * 0.1 = 0.595.
    EXPECT_FLOAT_EQ(bar->transform()->localScale().x, 0.595f);
    EXPECT_FLOAT_EQ(bar->transform()->localScale().z, 0.595f);

    actor->transform()->SetPosition(engine::Vector3(-3.0f, -1.0f, 0.0f));
    app.Frame();  // followed every frame
    expected = view->WorldToScreenPoint(actor->transform()->position());
    expected.z = 0.0f;
    EXPECT_EQ(bar->transform()->position(), expected);

    // Kept for its address alone. The object is gone by the time of the last check, so the pointer
    // is compared and not followed.
    engine::GameObject* shown = bar->gameObject();
    engine::Destroy(follower);  // the bar goes with its follower
    // Destruction is deferred, and the follower destroys its bar only as it goes itself, so two
    // frames are run before looking.
    app.Frame();
    app.Frame();
    EXPECT_FALSE(actor->Monster()->headBar);
    EXPECT_TRUE(ui->top->childCount() == 0 || ui->top->GetChild(0)->gameObject() != shown);
}

// The follower keeps its bar's transform beside the bar: a bar made anew
// after the last one went, or another bar handed to it, is the one placed,
// and the one before stays where it was.
TEST_F(HeadBarTest, ABarMadeAnewOrHandedOverIsTheOnePlaced) {
    for (const bool handed : {false, true}) {
        const char* what = handed ? "handed over" : "made anew";
        MonsterController* actor = Spawn(kSlime, Stand::Harm, Type::Default, engine::Vector3(4.0f, 2.0f, 0.0f));
        HeadBar* before = BarOf(actor);
        ASSERT_TRUE(before) << what;
        FollowedHeadBar* follower = actor->Monster()->headBar.get();
        // Puts the first bar at the actor's starting place, which the test notes as the place it
        // must not leave.
        follower->UpdateUI();
        const engine::Vector3 left = before->transform()->position();
        HeadBar* after = nullptr;
        if (handed) {
            engine::GameObject* made = engine::Instantiate(*barTemplate, ui->top.get(), false);
            after = made->GetComponent<HeadBar>();
            // The new bar is put into the follower directly, past the model. The follower has to
            // notice that the bar it cached the transform of is no longer the one it holds.
            follower->ui = after;
        } else {
            follower->DestroyUI();
            app.Frame();  // the old bar is freed
            after = BarOf(actor);
        }
        ASSERT_TRUE(after) << what;
        // In the other case the old bar has been freed, and the new one could even get the same
        // address, so there it is only compared with null.
        ASSERT_NE(after, handed ? before : nullptr) << what;
        // The actor moves away, so a bar that was not placed again cannot be at the expected point
        // by chance.
        actor->transform()->SetPosition(engine::Vector3(-3.0f, -1.0f, 0.0f));
        follower->UpdateUI();
        engine::Vector3 expected = view->WorldToScreenPoint(actor->transform()->position());
        expected.z = 0.0f;
        EXPECT_EQ(after->transform()->position(), expected) << what;
        if (handed) {
            EXPECT_EQ(before->transform()->position(), left) << what;
            // The follower no longer holds the old bar, so it has to be removed here or it would
            // remain under the top layer for the next round.
            engine::DestroyImmediate(before->gameObject());
        }
        follower->DestroyUI();
        app.Frame();
    }
}

// The bars follow health while their objects are active in the hierarchy,
// whether the sliders themselves are switched on or off, and stand still
// while the frame is hidden; shown again, they follow at the next frame.
TEST_F(HeadBarTest, BarsFollowHealthWhileTheirObjectsAreActive) {
    struct Case {
        const char* what;
        bool shown;
        bool slidersOn;
    };
    for (const Case& c : {Case{"shown", true, true}, Case{"shown, sliders off", true, false},
                          Case{"hidden", false, true}, Case{"hidden, sliders off", false, false}}) {
        MonsterController* actor = Spawn(kSlime, Stand::Harm);
        HeadBar* bar = BarOf(actor);
        ASSERT_TRUE(bar) << c.what;
        // The template has no sliders, so they are added here and start at 0. That 0 is what a
        // hidden frame is expected to keep.
        auto* hp = bar->HP.rect->gameObject()->AddComponent<engine::Slider>();
        auto* sd = bar->SD.rect->gameObject()->AddComponent<engine::Slider>();
        bar->HP.slider = hp;
        bar->SD.slider = sd;
        // Two different switches are tried: this one turns off the slider component, while the
        // frame's object below decides whether the parts are active in the hierarchy.
        hp->SetEnabled(c.slidersOn);
        sd->SetEnabled(c.slidersOn);
        // Set by hand after binding, because a plain hostile actor's frame would not be shown by
        // itself.
        bar->bar->gameObject()->SetActive(c.shown);
        actor->HP = actor->health.Attribute() / 4;
        app.Frame();
        // Dividing whole numbers may have rounded the health down, so the expected share is worked
        // out from the value really stored.
        const float quarter = static_cast<float>(actor->HP) / static_cast<float>(actor->health.Attribute());
        EXPECT_FLOAT_EQ(hp->value(), c.shown ? quarter : 0.0f) << c.what;
        EXPECT_FLOAT_EQ(sd->value(), 0.0f) << c.what << ": no shield";
        bar->bar->gameObject()->SetActive(true);
        actor->HP = actor->health.Attribute() / 2;
        app.Frame();
        const float half = static_cast<float>(actor->HP) / static_cast<float>(actor->health.Attribute());
        EXPECT_FLOAT_EQ(hp->value(), half) << c.what << ": shown again";
        bar->bar->gameObject()->SetActive(false);
        // Health goes back to full while the frame is hidden, yet the slider must stay at the half
        // it showed last.
        actor->HP = actor->health.Attribute();
        app.Frame();
        EXPECT_FLOAT_EQ(hp->value(), half) << c.what << ": hidden again";
        // The bar is removed before the next row, so the rows do not pile up under the top layer.
        actor->Monster()->DestroyHeadBar();
        app.Frame();
    }
}

TEST_F(HeadBarTest, HidingResetsTheBubbleAndDestroyingUnbinds) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm);
    HeadBar* bar = BarOf(actor);
    ASSERT_TRUE(bar);
    bar->animator->SetKeepAnimatorStateOnDisable(true);  // so the trigger can be read once hidden
    ClearTriggers(bar);
    actor->Monster()->HideHeadBar();
    EXPECT_TRUE(Trigger(bar, "reset"));
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    // Counted after the hiding, so the check below says that destroying a hidden bar takes no
    // further handler off the actor.
    const size_t handlers = actor->health.onAttributeChanges.Count();
    actor->Monster()->DestroyHeadBar();
    EXPECT_FALSE(actor->Monster()->headBar->ui);
    // The follower lets go of the bar at once, but the object leaves the top layer only with the
    // next frame.
    app.Frame();
    EXPECT_EQ(ui->top->childCount(), 0);
    EXPECT_EQ(actor->health.onAttributeChanges.Count(), handlers);
}

TEST_F(HeadBarTest, ResetToTopPutsTheBarSecondToLast) {
    HeadBar* bar = BarOf(Spawn(kSlime, Stand::Harm));
    ASSERT_TRUE(bar);
    for (const char* name : {"A", "B", "C"}) engine::GameObject::Create(name, ui->top.get());
    ASSERT_EQ(bar->transform()->GetSiblingIndex(), 0);
    bar->ResetBubble(true);
    // The bar moves from the front to index 2 of four, giving the order A, B, bar, C. The last
    // child keeps its place above it.
    EXPECT_EQ(bar->transform()->GetSiblingIndex(), 2);
    EXPECT_EQ(ui->top->GetChild(3)->gameObject()->name, "C");
}

TEST_F(HeadBarTest, SampleSpeciesCarryTheSampleBar) {
    // The template of the fixture is not used here: the bar is the one the sample species brings,
    // so this covers the sample data as well.
    MonsterController* actor = Spawn(kSlime, Stand::Neutral);
    FollowedHeadBar* follower = actor->Monster()->headBar.get();
    ASSERT_TRUE(follower);
    EXPECT_EQ(follower->target.get(), actor->transform());
    actor->OnActive();  // entering the room makes and shows the bar
    HeadBar* bar = follower->ui.get();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->transform()->parent(), ui->top.get());
    EXPECT_EQ(bar->Controller(), actor);
    ASSERT_TRUE(bar->animator);
    EXPECT_TRUE(bar->animator->isInitialized());
    bar->ShowTalkBubble("100036", 0.0f, false);
    EXPECT_TRUE(bar->BubbleShowing());
    bar->ShowEmoBubble(0, 0.0f, false, nullptr);
    EXPECT_EQ(bar->emotion->transform()->childCount(), 1);

    // A hostile elite's frame follows its health every frame; without a shield it shows none.
    MonsterController* elite = Spawn(kSlime, Stand::Harm, Type::Elite);
    elite->OnActive();
    HeadBar* eliteBar = elite->Monster()->headBar->ui.get();
    ASSERT_TRUE(eliteBar);
    ASSERT_TRUE(eliteBar->HP.slider);
    ASSERT_TRUE(eliteBar->SD.slider);
    // A quarter of the health makes the slider's expected value differ from both of its ends.
    elite->SetHP(elite->health.Attribute() / 4);
    app.Frame();
    EXPECT_FLOAT_EQ(eliteBar->HP.slider->value(),
                    static_cast<float>(elite->HP) / static_cast<float>(elite->health.Attribute()));
    EXPECT_FLOAT_EQ(eliteBar->SD.slider->value(), 0.0f);

    engine::Destroy(ui->gameObject());  // no interface: no bar
    app.Frame();
    MonsterController* other = Spawn(kSlime, Stand::Harm);
    other->OnActive();
    EXPECT_FALSE(other->Monster()->headBar->ui);
}

TEST_F(HeadBarTest, StoredIndicatorStressStaysWithinOne) {
    HeadBar* bar = BarOf(Spawn(kSlime, Stand::Harm));
    ASSERT_TRUE(bar);
    auto* shaker = bar->gameObject()->AddComponent<ShakeableTransform>();
    // The shaker is attached by hand because the template leaves this part out.
    bar->storeIndicatorShaker = shaker;
    shaker->InduceStress(0.4f);
    EXPECT_FLOAT_EQ(shaker->trauma, 0.4f);
    // 0.4 + 0.8 would be 1.2, and the sum is cut to 1.
    shaker->InduceStress(0.8f);
    EXPECT_FLOAT_EQ(shaker->trauma, 1.0f);
    // Negative stress takes trauma away: 1 - 2 would be -1, and the sum is cut to 0.
    shaker->InduceStress(-2.0f);
    EXPECT_FLOAT_EQ(shaker->trauma, 0.0f);
    const engine::Vector3 shape = shaker->maximumTranslationShake;
    shaker->InduceStress(0.5f);  // the shape stays
    EXPECT_EQ(shaker->maximumTranslationShake, shape);
    shaker->ShakeBossDead();  // a preset replaces the shape and adds its own trauma
    EXPECT_EQ(shaker->maximumTranslationShake, engine::Vector3(10.0f, 10.0f, 10.0f));
    EXPECT_FLOAT_EQ(shaker->traumaExponent, 0.5f);
    // The preset adds to the 0.5 already there, and the sum again stays at the upper bound.
    EXPECT_FLOAT_EQ(shaker->trauma, 1.0f);
}

// In battle a helper's bar goes, unless it talks, guards or its recipe keeps it.
TEST_F(HeadBarTest, HelpersDropTheirBarWhenTheFightStarts) {
    struct Case {
        const char* name;
        std::function<void(MonsterController*)> set;
        bool shown;
    };
    // Builds a setter from the two recipe flags, so the table can name each mix of them in one
    // place.
    const auto recipe = [](bool protect, bool display) {
        return [protect, display](MonsterController* a) {
            a->summonInfo = std::make_shared<SummonInfo>();
            a->summonInfo->protectOfSummoner = protect;
            a->summonInfo->displayHealthBar = display;
        };
    };
    for (const Case& c : {Case{"plain helper", nullptr, false},
                          Case{"helper with an opening line", [](MonsterController* a) { a->openTalk = "hello"; }, true},
                          Case{"guarding summon", recipe(true, false), true},
                          Case{"summon with a health bar", recipe(false, true), true},
                          Case{"other summon", recipe(false, false), false}}) {
        MonsterController* a = Spawn(kSlime, Stand::Help);
        // The line or the recipe is set before the bar is made, as it would be for a real helper.
        // An empty function stands for the plain one and is skipped.
        if (c.set) c.set(a);
        HeadBar* bar = BarOf(a);
        ASSERT_TRUE(bar) << c.name;
        // The bar has to be up before the fight, or finding it hidden afterwards would prove
        // nothing.
        ASSERT_TRUE(bar->gameObject()->activeSelf()) << c.name;
        a->OnStartFight();
        EXPECT_EQ(bar->gameObject()->activeSelf(), c.shown) << c.name;
    }
}

// A bar is made for a living actor only.
TEST_F(HeadBarTest, NoBarIsMadeForTheDead) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm);
    ASSERT_TRUE(BarOf(actor));
    Monster* model = actor->Monster();
    model->DestroyHeadBar();
    // Lets the first bar really go, so that what is found below can only be a newly made one.
    app.Frame();
    actor->SetHP(0);
    model->CreateHeadBar(false);
    EXPECT_FALSE(model->headBar->ui);
    // The same call succeeds once the actor has health again, so it was the missing health that
    // stopped it before.
    actor->SetHP(10);
    model->CreateHeadBar(false);
    EXPECT_TRUE(model->headBar->ui);
}

} // namespace
} // namespace game

namespace game {
namespace {

TEST_F(HeadBarTest, PipsFollowTheBulletNumberUpToTheSettingsBound) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm);
    actor->bulletNumber.Attribute(4);
    HeadBar* bar = BarOf(actor);
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->slots().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const HeadBar::BulletSlot& slot = bar->slots()[i];
        ASSERT_TRUE(slot.toggle && slot.rect && slot.mark);
        // Four pips share the row of 120, 30 each, and sit in the middle of their share. Measured
        // from the centre of the row they are at -45, -15, 15 and 45.
        EXPECT_FLOAT_EQ(slot.rect->localPosition().x, 30.0f * (static_cast<float>(i) + 0.5f) - 60.0f);
        EXPECT_FLOAT_EQ(slot.rect->sizeDelta().x, 20.0f);
        EXPECT_FALSE(slot.toggle->isOn());
        EXPECT_NE(slot.mark->gameObject(), slot.go.get()) << "the mark is a child's image";
    }
    const engine::GameObject* first = bar->slots()[0].go.get();
    bar->SetBulletCount(4);  // the same count keeps the pips
    EXPECT_EQ(bar->slots()[0].go.get(), first);

    // Read from the settings, so the test follows the bound when the settings change.
    const int32_t bound = GameSetting::instance()->maxBulletCount;
    actor->bulletNumber.Attribute(bound + 5);  // heard: the pips follow, no further than the bound
    EXPECT_EQ(bar->slots().size(), static_cast<size_t>(bound));
    // Level 1 asks for a plain refresh at the next frame. New pips start dark, so the loaded shots
    // have to be drawn on them again.
    EXPECT_EQ(bar->bulletDirtyLevel, 1);
    // The replaced pips are destroyed with a delay. Before this frame the row may still have both
    // sets as children.
    app.Frame();
    EXPECT_EQ(bar->bullet->childCount(), bound) << "the old pips are gone";
}

TEST_F(HeadBarTest, PipsShowTheLoadedShotsInTheirKeyedColoursCyclingOnceASecond) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm);
    actor->bulletNumber.Attribute(3);
    HeadBar* bar = BarOf(actor);
    ASSERT_TRUE(bar);
    actor->SetEnabled(false);  // its own reload would replace the shots
    const engine::Color red = engine::Color::red, green = engine::Color::green, blue = engine::Color::blue;
    // The first shot loaded has three keyed colours (one twice) and an unkeyed one; the last none keyed.
    actor->bullets = {Shot({{red, true}, {engine::Color::white, false}, {green, true}, {red, true}, {blue, true}}),
                      Shot({{engine::Color::white, false}})};
    // Writing the list raises no event, so it is raised here. It only marks the pips, and the
    // frame below does the drawing.
    actor->onUpdateBullet.Invoke();
    EXPECT_EQ(bar->bulletDirtyLevel, 1);
    app.Frame();
    EXPECT_EQ(bar->bulletDirtyLevel, 0);
    const auto& pips = bar->slots();
    EXPECT_TRUE(pips[0].toggle->isOn());
    EXPECT_TRUE(pips[1].toggle->isOn());
    // Two shots are loaded for three pips, so the last pip stays dark.
    EXPECT_FALSE(pips[2].toggle->isOn());
    // The leftmost pip is the last shot: nothing keyed, a gray pip that does not cycle.
    EXPECT_TRUE(pips[0].colors.empty());
    EXPECT_EQ(PipColor(pips[0]), engine::Color::gray);
    // -1 means that no colour is being cycled.
    EXPECT_EQ(pips[0].displayingColor, -1);
    // The first shot loaded is on the right of the two lit pips. Its colours keep the order of the
    // effects, with the second red and the unkeyed white left out.
    ASSERT_EQ(pips[1].colors, (std::vector<engine::Color>{red, green, blue}));
    EXPECT_EQ(PipColor(pips[1]), red);
    EXPECT_EQ(pips[1].displayingColor, 0);
    // Three colours share one second, a third each. The checks fall at 0.35, 0.68 and 1.01
    // seconds, just after each change.
    app.RunFor(0.35f);
    EXPECT_EQ(PipColor(pips[1]), green);
    app.RunFor(0.33f);
    EXPECT_EQ(PipColor(pips[1]), blue);
    app.RunFor(0.33f);
    EXPECT_EQ(PipColor(pips[1]), red) << "a full cycle in one second";

    // Shot off: the pip goes dark and its cycle stops.
    actor->bullets.pop_back();
    actor->bullets.pop_back();
    actor->onShotBullet.Invoke(nullptr);
    app.Frame();
    EXPECT_FALSE(pips[1].toggle->isOn());
    EXPECT_EQ(pips[1].displayingColor, -1);
    // A cycle left running would go on changing the colour of a dark pip.
    EXPECT_FALSE(pips[1].colorRoutine.Running());
}

TEST_F(HeadBarTest, TheLastAmmunitionEventOfAStepDecidesTheLoadAnimation) {
    HeadBar* bar = BarOf(Spawn(kSlime, Stand::Harm));
    ASSERT_TRUE(bar);
    MonsterController* actor = bar->Controller();
    // Making the bar leaves its own refresh pending. This frame works it off, so the levels below
    // come from the events alone.
    app.Frame();
    actor->onLoadBullet.Invoke(nullptr);
    // Level 2 is a refresh with the load animation, level 1 one without.
    EXPECT_EQ(bar->bulletDirtyLevel, 2);
    // No frame has run in between, so the second event overwrites a request that is still waiting.
    actor->onDropBullet.Invoke(nullptr);
    EXPECT_EQ(bar->bulletDirtyLevel, 1) << "a plain refresh after a load drops the animation";
    bar->Controller(nullptr);
    actor->onLoadBullet.Invoke(nullptr);
    // A load that was heard would have raised the level to 2.
    EXPECT_EQ(bar->bulletDirtyLevel, 1) << "an unbound bar hears no ammunition";
}

TEST_F(HeadBarTest, StoredAndExceedingCountsShowWhileAboveZero) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm);
    HeadBar* bar = BarOf(actor);
    ASSERT_TRUE(bar);
    actor->storedBullets = 3;
    actor->exceedBullets = 0;
    // The two counts are plain fields that raise no event when written, so the refresh is called
    // directly.
    bar->UpdateBullets(false);
    EXPECT_TRUE(bar->bulletStored->gameObject()->activeSelf());
    EXPECT_EQ(bar->bulletStoredNum->number(), 3);
    EXPECT_FALSE(bar->bulletExceed->gameObject()->activeSelf());
    actor->storedBullets = 0;
    actor->exceedBullets = 12;
    bar->UpdateBullets(false);
    EXPECT_FALSE(bar->bulletStored->gameObject()->activeSelf());
    EXPECT_TRUE(bar->bulletExceed->gameObject()->activeSelf());
    EXPECT_EQ(bar->bulletExceedNum->number(), 12);
}

TEST_F(HeadBarTest, ACoinPriceShowsTradeAndDiscountInTheColourOfTheChange) {
    using PriceType = Settings::SkillSettingTypes::PriceType;
    PlayerController* player = SpawnAs<PlayerController>(kSlime, Stand::Help);
    run->player = player;
    // Trade and discount both count in thousandths. A discount of 200 makes 100 * 800 / 1000 = 80,
    // a trade of 1200 makes 120, and a discount of 1200 would go below zero and is held at 0.
    // Green marks a lower price than the authored one, red a higher one and yellow the same.
    struct Case {
        int32_t price, trade, discount, shown;
        engine::Color color;
    } const cases[] = {
        {100, 1000, 200, 80, engine::Color::green},
        {100, 1200, 0, 120, engine::Color::red},
        {100, 1000, 0, 100, engine::Color::yellow},
        {100, 1000, 1200, 0, engine::Color::green},  // a discount past the whole price gives it away
    };
    for (const Case& c : cases) {
        // Joins both numbers into one for the failure message: trade 1200 without discount reads
        // 12000000.
        SCOPED_TRACE(c.trade * 10000 + c.discount);
        // Back to no discount before the bar is made, so the row's value reaches it as a change
        // while it is bound.
        player->shopDiscount.Attribute(0);
        MonsterController* trader = Trader(c.price, c.trade, PriceType::Coin);
        HeadBar* bar = BarOf(trader);
        ASSERT_TRUE(bar);
        player->shopDiscount.Attribute(c.discount);  // heard while bound
        EXPECT_TRUE(bar->price->activeSelf());
        EXPECT_EQ(bar->priceNum->number(), c.shown);
        EXPECT_EQ(bar->priceNum->color(), c.color);
        EXPECT_TRUE(bar->priceNum->gameObject()->activeSelf());
        EXPECT_FALSE(bar->priceOffText->gameObject()->activeSelf());
        // A coin price keeps the size the icon was authored with, unlike a stat price, which sets
        // it to 1.
        EXPECT_EQ(bar->priceIcon->transform()->localScale(), engine::Vector3(2.0f, 2.0f, 1.0f));
        // Unbinds the bar, so that the discounts of later rows do not reach the bars of earlier
        // ones.
        bar->Controller(nullptr);
    }
}

// The bar leaves the player it listened to, even once the run has another.
TEST_F(HeadBarTest, ADestroyedBarLeavesThePlayerWhoseDiscountItHeard) {
    PlayerController* first = SpawnAs<PlayerController>(kSlime, Stand::Help);
    run->player = first;
    MonsterController* trader = Trader(100, 1000, Settings::SkillSettingTypes::PriceType::Coin);
    ASSERT_TRUE(BarOf(trader));
    const size_t heard = first->shopDiscount.onAttributeChanges.Count();
    // The run's player is replaced before the bar goes. A bar that asked the run for its player
    // only now would take its handler off the wrong one.
    run->player = SpawnAs<PlayerController>(kSlime, Stand::Help);
    trader->Monster()->DestroyHeadBar();
    // One handler fewer on the first player: the bar remembered whom it had joined.
    EXPECT_EQ(first->shopDiscount.onAttributeChanges.Count(), heard - 1);
    first->shopDiscount.Attribute(300);  // reaches no bar
}

TEST_F(HeadBarTest, AStatPriceShowsItsShareAndTheTagHidesWhenNotDue) {
    using PriceType = Settings::SkillSettingTypes::PriceType;
    MonsterController* trader = Trader(30, 1500, PriceType::MaxShield);
    HeadBar* bar = BarOf(trader);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->price->activeSelf());
    // 30 * 1500 / 1000 = 45, shown as a percentage taken off. The blue is the shield price colour
    // set in the template.
    EXPECT_EQ(bar->priceOffText->text(), "-45%");
    EXPECT_EQ(bar->priceOffText->color(), engine::Color::blue);
    EXPECT_FALSE(bar->priceNum->gameObject()->activeSelf());
    // The template's scale of 2 is meant for the coin, so a stat's icon is brought back to 1.
    EXPECT_EQ(bar->priceIcon->transform()->localScale(), engine::Vector3::one);

    // Each row breaks a single condition of a trader whose tag was showing, so a failure names the
    // condition that was missed.
    struct Hide {
        const char* why;
        std::function<void(MonsterController&)> make;
    } const hides[] = {
        {"no price", [](MonsterController& a) { a.skill.price = 0; }},
        {"no trade", [](MonsterController& a) { a.skill.trade = 0; }},
        {"pending talk", [](MonsterController& a) { a.talks = {"100036"}; }},
        {"used up", [this](MonsterController& a) {
             // The newest setting belongs to the trader of this row. Limiting its uses to 1 and
             // leaving 0 makes the skill used up.
             skills.back()->times = 1;
             a.skill.times = 0;
         }},
        {"a health bar shows", [](MonsterController& a) {
             a.SetStand(Stand::Harm, true);
             a.SetType(Type::Elite, true);
         }},
    };
    for (const Hide& h : hides) {
        SCOPED_TRACE(h.why);
        MonsterController* other = Trader(30, 1000, PriceType::Coin);
        HeadBar* tag = BarOf(other);
        ASSERT_TRUE(tag);
        // Checked before the change, so that the hiding below is due to this row and not to a tag
        // that never came up.
        EXPECT_TRUE(tag->price->activeSelf());
        h.make(*other);
        // The changes are plain writes for the most part, so the event that makes the bar look
        // again is raised by hand.
        other->onPriceChanges.Invoke();
        EXPECT_FALSE(tag->price->activeSelf());
    }
}

TEST_F(HeadBarTest, TheSkillBubbleShowsUsesLeftGreenFromOneTo98) {
    MonsterController* trader = Trader(10, 1000, Settings::SkillSettingTypes::PriceType::Coin);
    // The uses are limited on the setting before the bar is made, so the bubble has a count to
    // show.
    skills.back()->times = 99;
    HeadBar* bar = BarOf(trader);
    ASSERT_TRUE(bar);
    // 98 and 99 are the two sides of the limit between green and red, and 1 is the lowest count
    // still left.
    struct Case {
        int32_t times;
        engine::Color color;
    } const cases[] = {{1, engine::Color::green}, {98, engine::Color::green}, {99, engine::Color::red}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times);
        trader->skill.times = c.times;
        bar->ShowSkillBubble(0.0f, true, false);
        EXPECT_TRUE(bar->BubbleShowing());
        EXPECT_TRUE(bar->times->gameObject()->activeSelf());
        EXPECT_EQ(bar->times->text(), std::to_string(c.times));
        EXPECT_EQ(bar->times->color(), c.color);
    }
    // A neutral trader with nothing to say stands with its offer.
    bar->HideSkillBubble();
    // The bubble was hidden just before, so it is the refresh that brings the offer back.
    bar->UpdateHeadBar(false);
    EXPECT_TRUE(bar->BubbleShowing());
}

// An older timed bubble's end must not forget (and so cut short) the one
// shown after it: the bar then refreshes only once the newest has ended.
TEST_F(HeadBarTest, AnOlderHideEndingLeavesTheNewerBubbleUp) {
    HeadBar* bar = BarOf(Spawn(kSlime, Stand::Harm));
    ASSERT_TRUE(bar);
    bar->ShowTalkBubble("100036", 1.0f, false);
    // Replaces the talk after no time at all, so its own end comes at 0.3 seconds while the talk's
    // would have come at 1.
    bar->ShowSkillBubble(0.3f, false, true);  // nothing offered, but timed
    app.RunFor(0.5f);
    EXPECT_FALSE(bar->BubbleShowing());
    // Starts at 0.5 seconds and runs to 2.5, so the first talk's end at 1 falls inside it.
    bar->ShowTalkBubble("100036", 2.0f, false);
    // The clock is now at 1.5. A leftover wait of the first talk would have ended by now and
    // hidden this bubble, or cleared the record that it is up.
    app.RunFor(1.0f);  // past the first talk's end
    EXPECT_TRUE(bar->BubbleShowing());
    ClearTriggers(bar);
    bar->UpdateHeadBar(true);
    EXPECT_FALSE(Trigger(bar, "reset")) << "still waiting on the newest bubble";
    // Reaches 2.6 seconds, just past the end of the newest bubble.
    app.RunFor(1.1f);
    EXPECT_FALSE(bar->BubbleShowing());
    bar->UpdateHeadBar(true);
    EXPECT_TRUE(Trigger(bar, "reset")) << "its end clears the record and the bar refreshes again";
}

TEST_F(HeadBarTest, TheTutorialHighlightFindsEachPartOfThePlayersBar) {
    MonsterController* player = SpawnPlayerLike();
    // The highlight looks for the bar through the run's player, so the player has to be set before
    // an area is chosen.
    run->player = player;
    HeadBar* bar = BarOf(player);
    ASSERT_TRUE(bar);
    auto* guide = engine::GameObject::Create("Guide", ui->top.get())->AddComponent<GuideHighlightArea>();
    struct Case {
        // Negative indices stand for parts of the player's bar, counted down from -1.
        int idx;
        engine::RectTransform* part;
    } const cases[] = {{-1, bar->bullet.get()}, {-2, bar->bulletStored.get()}, {-3, bar->SD.rect.get()},
                       {-4, bar->HP.rect.get()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idx);
        guide->SetDefindedArea(c.idx);
        EXPECT_EQ(guide->area(), c.part);
    }
    // The area chosen last stays, so an unknown index leaves the highlight where it was.
    guide->SetDefindedArea(-5);  // past the bar's parts: nothing changes
    EXPECT_EQ(guide->area(), bar->HP.rect.get());
}

TEST_F(HeadBarTest, ABarBoundToNoActorStillShowsWhatItIsGiven) {
    // The boss bar of the interface: a bar its owner fills, not bound to an actor.
    engine::GameObject* made = engine::Instantiate(*barTemplate, ui->top.get(), false);
    HeadBar* boss = made->GetComponent<HeadBar>();
    ASSERT_TRUE(boss);
    // None of these calls may go through the actor, since there is none. Each has to leave what
    // needs an actor alone, and the bar must neither fail nor hide itself.
    boss->UpdateHeadBar(true);
    boss->UpdatePrice();
    boss->UpdateBullets(true);
    boss->SetBulletCount(3);
    app.Frame();
    // Unlike a bar whose actor was taken away, one that never had an actor stays active.
    EXPECT_TRUE(made->activeSelf());
    EXPECT_EQ(boss->Controller(), nullptr);
}

} // namespace
} // namespace game
