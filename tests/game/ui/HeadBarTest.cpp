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

namespace game {
namespace {

using Stand = MonsterController::Stand;
using Type = MonsterController::Type;
using Bubble = HeadBar::Bubble;

constexpr int kSlime = 1;

using testing::PlayerLike;

// A bar with every part the bubbles and the health layout use: a 100 x 10
// frame with health, shield and four separators, a bubble with its icon,
// learn mark, emotion holder and talk line.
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
        "components": [{"$type": "Text", "fontSize": 20}, {"$type": "LocalizedText"}]}]}]})";

constexpr const char* kBubbles = R"({"name": "HeadBar",
  "parameters": [
    {"name": "visible", "type": "Bool"}, {"name": "caution", "type": "Bool"},
    {"name": "reset", "type": "Trigger"}, {"name": "attack", "type": "Trigger"},
    {"name": "coin", "type": "Trigger"}, {"name": "outOfHealth", "type": "Trigger"},
    {"name": "outOfShield", "type": "Trigger"}],
  "clips": [{"name": "idle", "length": 1, "loop": true}],
  "layers": [{"states": [{"name": "idle", "clip": "idle"}]}]})";

constexpr const char* kTriggers[] = {"reset", "attack", "coin", "outOfHealth", "outOfShield"};

class HeadBarTest : public testing::ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        engine::GameObject* screen = engine::GameObject::Create("GameUI");
        ui = screen->AddComponent<GameUI>();
        ui->top = engine::GameObject::Create("Top", screen->transform())->transform();
        engine::GameObject* cameraObject = camera->gameObject();
        cameraObject->tag = "MainCamera";
        cameraObject->transform()->SetPosition(engine::Vector3(0.0f, 0.0f, -10.0f));
        view = cameraObject->AddComponent<engine::Camera>();
        view->SetOrthographic(true);
        view->SetOrthographicSize(12.0f);
        barTemplate = engine::Template::FromText(kBar, "Bar");
        bubbles = engine::AnimatorController::FromJson(nlohmann::json::parse(kBubbles), "HeadBar.json");
    }

    // The actor's follower takes the test bar, which the model creates and
    // binds as the fight does.
    HeadBar* BarOf(MonsterController* actor) {
        FollowedHeadBar* follower = actor->Monster()->headBar.get();
        if (!follower) {
            follower = actor->gameObject()->AddComponent<FollowedHeadBar>();
            follower->target = actor->transform();
            actor->Monster()->headBar = follower;
        }
        follower->bar = TemplateRef(barTemplate);
        actor->Monster()->CreateHeadBar(true);
        HeadBar* bar = follower->ui.get();
        if (bar) bar->animator->SetRuntimeAnimatorController(bubbles);
        return bar;
    }

    MonsterController* SpawnPlayerLike() { return SpawnAs<PlayerLike>(kSlime, Stand::Help); }

    static void ClearTriggers(HeadBar* bar) {
        for (const char* name : kTriggers) bar->animator->ResetTrigger(name);
    }
    static bool Trigger(HeadBar* bar, const char* name) { return bar->animator->GetBool(name); }

    static float Width(engine::Component* part) {
        return part->GetComponent<engine::RectTransform>()->sizeDelta().x;
    }

    GameUI* ui = nullptr;
    engine::Camera* view = nullptr;
    std::shared_ptr<engine::Template> barTemplate;
    std::shared_ptr<engine::AnimatorController> bubbles;
};

TEST_F(HeadBarTest, BindingActivatesTheBarAndMovesTheListenersToTheNewActor) {
    MonsterController* first = SpawnPlayerLike();
    MonsterController* second = SpawnPlayerLike();
    first->health.Attribute(100);
    first->shield.Attribute(100);
    second->health.Attribute(150);
    second->shield.Attribute(50);
    HeadBar* bar = BarOf(first);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->transform()->parent(), ui->top.get());
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(bar->HP.rect->sizeDelta().x, 50.0f);

    const size_t firstHandlers = first->health.onAttributeChanges.Count();
    bar->Controller(first);  // the same actor again changes nothing
    EXPECT_EQ(first->health.onAttributeChanges.Count(), firstHandlers);

    bar->Controller(second);
    EXPECT_EQ(bar->Controller(), second);
    EXPECT_EQ(first->health.onAttributeChanges.Count(), firstHandlers - 1);
    EXPECT_FLOAT_EQ(bar->HP.rect->sizeDelta().x, 75.0f);
    EXPECT_FLOAT_EQ(bar->SD.rect->anchoredPosition().x, 75.0f);
    EXPECT_FLOAT_EQ(bar->SD.rect->sizeDelta().x, 25.0f);

    first->health.Attribute(300);  // no longer heard
    EXPECT_FLOAT_EQ(bar->HP.rect->sizeDelta().x, 75.0f);
    second->shield.Attribute(150);
    EXPECT_FLOAT_EQ(bar->HP.rect->sizeDelta().x, 50.0f);

    bar->Controller(nullptr);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    EXPECT_EQ(bar->Controller(), nullptr);
    second->health.Attribute(50);  // an unbound bar hears no one
    EXPECT_FLOAT_EQ(bar->HP.rect->sizeDelta().x, 50.0f);
    bar->Controller(second);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(bar->HP.rect->sizeDelta().x, 25.0f);
}

TEST_F(HeadBarTest, SeparatorsMarkFiftyPointBlocksWhileTheyAreEnough) {
    MonsterController* player = SpawnPlayerLike();
    player->health.Attribute(120);
    player->shield.Attribute(30);
    HeadBar* bar = BarOf(player);
    ASSERT_TRUE(bar);
    // 150 points: blocks at 50 and 100 are inside, the third would end at 150.
    EXPECT_TRUE(bar->seps[0]->gameObject()->activeSelf());
    EXPECT_TRUE(bar->seps[1]->gameObject()->activeSelf());
    EXPECT_FALSE(bar->seps[2]->gameObject()->activeSelf());
    EXPECT_FALSE(bar->seps[3]->gameObject()->activeSelf());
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
    for (const Case& c : {Case{Stand::Harm, Type::Elite, true}, Case{Stand::Harm, Type::Default, false},
                          Case{Stand::Neutral, Type::Elite, false}, Case{Stand::Help, Type::Elite, false}}) {
        HeadBar* bar = BarOf(Spawn(kSlime, c.stand, c.type));
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->bar->gameObject()->activeSelf(), c.shown)
            << static_cast<int>(c.stand) << "/" << static_cast<int>(c.type);
    }
}

TEST_F(HeadBarTest, HealthFrameShowsForASummonWhoseRecipeAsksForIt) {
    for (const bool asks : {true, false}) {
        MonsterController* summon = Spawn(kSlime, Stand::Help);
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
    setting->specialIcons.subAttIcons = {SpriteRef(health), SpriteRef(), SpriteRef(shield)};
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
    const auto before = std::make_shared<engine::Sprite>();
    engine::Sprite* const marker = before.get();
    for (const Case& c : {Case{Bubble::WantCoin, "coin", setting->specialIcons.coin.get()},
                          Case{Bubble::AttackSoon, "attack", setting->specialIcons.attack.get()},
                          Case{Bubble::OutOfMaxHealth, "outOfHealth", health.get()},
                          Case{Bubble::OutOfMaxShield, "outOfShield", shield.get()},
                          Case{Bubble::None, nullptr, marker}, Case{Bubble::Emotion, nullptr, marker}}) {
        SCOPED_TRACE(static_cast<int>(c.bubble));
        ClearTriggers(bar);
        bar->icon->SetSprite(before);
        bar->bubble->SetSizeDelta(engine::Vector2(300.0f, 10.0f));
        bar->ShowBubble(c.bubble);
        for (const char* name : kTriggers) EXPECT_EQ(Trigger(bar, name), c.trigger && std::string(name) == c.trigger) << name;
        EXPECT_EQ(bar->icon->sprite(), c.sprite);
        EXPECT_TRUE(bar->icon->gameObject()->activeSelf());
        EXPECT_FALSE(bar->talk->gameObject()->activeSelf());
        EXPECT_EQ(bar->bubble->sizeDelta(), engine::Vector2(70.0f, 70.0f));
    }

    // An invisible actor asks for nothing, even with its bar left on.
    auto hidden = actor->invisible.GetModifyZone();
    hidden->Attribute(true);
    bar->gameObject()->SetActive(true);
    ClearTriggers(bar);
    bar->ShowBubble(Bubble::WantCoin);
    bar->ShowEmoBubble(-3, 0.0f, false, nullptr);
    EXPECT_FALSE(Trigger(bar, "coin"));
    EXPECT_FALSE(Trigger(bar, "attack"));
}

TEST_F(HeadBarTest, EmotionsAreCachedByIdAndANegativeIdIsAStatusBubble) {
    HeadBar* bar = BarOf(Spawn(kSlime, Stand::Neutral));
    ASSERT_TRUE(bar);
    engine::Transform* holder = bar->emotion->transform();

    bar->ShowEmoBubble(0, 0.0f, false, nullptr);
    EXPECT_TRUE(bar->BubbleShowing());
    EXPECT_TRUE(bar->emotion->activeSelf());
    EXPECT_FALSE(bar->icon->gameObject()->activeSelf());
    ASSERT_EQ(holder->childCount(), 1);
    engine::GameObject* happy = holder->GetChild(0)->gameObject();
    bar->ShowEmoBubble(1, 0.0f, false, nullptr);
    ASSERT_EQ(holder->childCount(), 2);
    EXPECT_FALSE(happy->activeSelf());
    bar->ShowEmoBubble(0, 0.0f, false, nullptr);  // the cached picture again
    EXPECT_EQ(holder->childCount(), 2);
    EXPECT_TRUE(happy->activeSelf());
    EXPECT_FALSE(holder->GetChild(1)->gameObject()->activeSelf());

    {
        engine::LogCapture log;
        bar->ShowEmoBubble(99, 1.0f, false, [] {});  // no such emotion: said, and nothing changes
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no emotion 99"));
    }
    EXPECT_EQ(holder->childCount(), 2);
    EXPECT_TRUE(happy->activeSelf());
    EXPECT_FALSE(bar->HasHideCallback());

    ClearTriggers(bar);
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
    EXPECT_TRUE(actor->Monster()->HasHideCallback());
    app.RunFor(0.4f);
    EXPECT_TRUE(bar->BubbleShowing());
    EXPECT_EQ(calls, 0);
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
    bar->ShowEmoBubble(1, 0.0f, false, nullptr);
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
    ClearTriggers(bar);
    bar->UpdateHeadBar(true);
    EXPECT_TRUE(bar->BubbleShowing());
    EXPECT_FALSE(Trigger(bar, "reset"));  // not even the reset runs
    app.RunFor(1.1f);
    EXPECT_FALSE(bar->BubbleShowing());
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
    actor->Monster()->HideHeadBar();
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(bar->focusing());
    EXPECT_FALSE(bar->HasHideCallback());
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
    EXPECT_GT(label->preferredWidth(), 70.0f);
    EXPECT_FLOAT_EQ(bar->bubble->sizeDelta().x, label->preferredWidth() + 20.0f);
    EXPECT_FLOAT_EQ(bar->bubble->sizeDelta().y, 70.0f);

    bar->ShowTalkBubble("1", 0.0f, true);
    EXPECT_FLOAT_EQ(bar->bubble->sizeDelta().x, 70.0f);  // never narrower than a bubble

    auto hidden = actor->invisible.GetModifyZone();
    hidden->Attribute(true);
    bar->gameObject()->SetActive(true);
    bar->ShowTalkBubble(longLine, 0.0f, false);
    EXPECT_EQ(label->text(), "1");
}

TEST_F(HeadBarTest, TheBarFollowsItsActorOnScreenAndEasesItsScale) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm, Type::Default, engine::Vector3(4.0f, 2.0f, 0.0f));
    HeadBar* bar = BarOf(actor);
    ASSERT_TRUE(bar);
    FollowedHeadBar* follower = actor->Monster()->headBar.get();
    engine::Vector3 expected = view->WorldToScreenPoint(actor->transform()->position());
    expected.z = 0.0f;

    bar->transform()->SetLocalScale(engine::Vector3(0.5f, 0.5f, 0.5f));
    actor->Monster()->ShowHeadBar();  // shows and places at once
    EXPECT_EQ(bar->transform()->position(), expected);
    EXPECT_FLOAT_EQ(bar->transform()->localScale().x, 0.55f);  // a tenth of the way at 0.02 s steps
    follower->UpdateUI();
    EXPECT_FLOAT_EQ(bar->transform()->localScale().x, 0.595f);
    EXPECT_FLOAT_EQ(bar->transform()->localScale().z, 0.595f);

    actor->transform()->SetPosition(engine::Vector3(-3.0f, -1.0f, 0.0f));
    app.Frame();  // followed every frame
    expected = view->WorldToScreenPoint(actor->transform()->position());
    expected.z = 0.0f;
    EXPECT_EQ(bar->transform()->position(), expected);

    engine::GameObject* shown = bar->gameObject();
    engine::Destroy(follower);  // the bar goes with its follower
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
        follower->UpdateUI();
        const engine::Vector3 left = before->transform()->position();
        HeadBar* after = nullptr;
        if (handed) {
            engine::GameObject* made = engine::Instantiate(*barTemplate, ui->top.get(), false);
            after = made->GetComponent<HeadBar>();
            follower->ui = after;
        } else {
            follower->DestroyUI();
            app.Frame();  // the old bar is freed
            after = BarOf(actor);
        }
        ASSERT_TRUE(after) << what;
        ASSERT_NE(after, handed ? before : nullptr) << what;
        actor->transform()->SetPosition(engine::Vector3(-3.0f, -1.0f, 0.0f));
        follower->UpdateUI();
        engine::Vector3 expected = view->WorldToScreenPoint(actor->transform()->position());
        expected.z = 0.0f;
        EXPECT_EQ(after->transform()->position(), expected) << what;
        if (handed) {
            EXPECT_EQ(before->transform()->position(), left) << what;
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
        auto* hp = bar->HP.rect->gameObject()->AddComponent<engine::Slider>();
        auto* sd = bar->SD.rect->gameObject()->AddComponent<engine::Slider>();
        bar->HP.slider = hp;
        bar->SD.slider = sd;
        hp->SetEnabled(c.slidersOn);
        sd->SetEnabled(c.slidersOn);
        bar->bar->gameObject()->SetActive(c.shown);
        actor->HP = actor->health.Attribute() / 4;
        app.Frame();
        const float quarter = static_cast<float>(actor->HP) / static_cast<float>(actor->health.Attribute());
        EXPECT_FLOAT_EQ(hp->value(), c.shown ? quarter : 0.0f) << c.what;
        EXPECT_FLOAT_EQ(sd->value(), 0.0f) << c.what << ": no shield";
        bar->bar->gameObject()->SetActive(true);
        actor->HP = actor->health.Attribute() / 2;
        app.Frame();
        const float half = static_cast<float>(actor->HP) / static_cast<float>(actor->health.Attribute());
        EXPECT_FLOAT_EQ(hp->value(), half) << c.what << ": shown again";
        bar->bar->gameObject()->SetActive(false);
        actor->HP = actor->health.Attribute();
        app.Frame();
        EXPECT_FLOAT_EQ(hp->value(), half) << c.what << ": hidden again";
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
    const size_t handlers = actor->health.onAttributeChanges.Count();
    actor->Monster()->DestroyHeadBar();
    EXPECT_FALSE(actor->Monster()->headBar->ui);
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
    EXPECT_EQ(bar->transform()->GetSiblingIndex(), 2);
    EXPECT_EQ(ui->top->GetChild(3)->gameObject()->name, "C");
}

TEST_F(HeadBarTest, SampleSpeciesCarryTheSampleBar) {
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
    bar->storeIndicatorShaker = shaker;
    shaker->InduceStress(0.4f);
    EXPECT_FLOAT_EQ(shaker->trauma, 0.4f);
    shaker->InduceStress(0.8f);
    EXPECT_FLOAT_EQ(shaker->trauma, 1.0f);
    shaker->InduceStress(-2.0f);
    EXPECT_FLOAT_EQ(shaker->trauma, 0.0f);
    const engine::Vector3 shape = shaker->maximumTranslationShake;
    shaker->InduceStress(0.5f);  // the shape stays
    EXPECT_EQ(shaker->maximumTranslationShake, shape);
    shaker->ShakeBossDead();  // a preset replaces the shape and adds its own trauma
    EXPECT_EQ(shaker->maximumTranslationShake, engine::Vector3(10.0f, 10.0f, 10.0f));
    EXPECT_FLOAT_EQ(shaker->traumaExponent, 0.5f);
    EXPECT_FLOAT_EQ(shaker->trauma, 1.0f);
}

// In battle a helper's bar goes, unless it talks, guards or its recipe keeps it.
TEST_F(HeadBarTest, HelpersDropTheirBarWhenTheFightStarts) {
    struct Case {
        const char* name;
        std::function<void(MonsterController*)> set;
        bool shown;
    };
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
        if (c.set) c.set(a);
        HeadBar* bar = BarOf(a);
        ASSERT_TRUE(bar) << c.name;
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
    app.Frame();
    actor->SetHP(0);
    model->CreateHeadBar(false);
    EXPECT_FALSE(model->headBar->ui);
    actor->SetHP(10);
    model->CreateHeadBar(false);
    EXPECT_TRUE(model->headBar->ui);
}

} // namespace
} // namespace game
