/*
 * Checks that each component type has one registered instance, that a newer one on another object
 * replaces it, and that the survivor outlives scene loads. Instances arise either by adding the
 * component to an object or through NewInstance, which puts them on a shared object named
 * "Singleton". Replacement destroys the older one at the end of the frame, so those tests run a
 * frame before looking at it.
 */
#include "game/common/SingletonComponent.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

using namespace engine;
using namespace game;

namespace {
// Two types are needed to show that registrations are separate even when both components sit on
// one object.
class AlphaManager : public SingletonComponent<AlphaManager> {};
class BetaManager : public SingletonComponent<BetaManager> {};

struct SingletonTest : ::testing::Test {
    Application app;
};
} // namespace

TEST_F(SingletonTest, NewestInstanceWinsAndSurvivesSceneLoads) {
    GameObject* first = GameObject::Create("first");
    first->AddComponent<AlphaManager>();
    // A Ref turns false once its object is destroyed, so it can be tested after the frame where
    // the raw pointer could not.
    Ref<GameObject> firstRef(first);
    GameObject* second = GameObject::Create("second");
    auto* b = second->AddComponent<AlphaManager>();
    EXPECT_EQ(AlphaManager::instance(), b);
    EXPECT_TRUE(firstRef);  // destroyed at the end of the frame
    SceneManager::Register(7, "Other", [](Scene&) {});
    SceneManager::LoadScene(7);
    app.Frame();
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(AlphaManager::instance(), b);
    EXPECT_EQ(b->gameObject()->scene(), app.survivorScene());
}

TEST_F(SingletonTest, DestroyingAnUnregisteredInstanceKeepsTheRegistration) {
    auto* a = GameObject::Create("a")->AddComponent<AlphaManager>();
    // A second component on the same object finds the registered one first.
    auto* extra = a->gameObject()->AddComponent<AlphaManager>();
    EXPECT_EQ(AlphaManager::instance(), a);
    // Removing a component that is not the registered one must not clear the registration.
    Destroy(extra);
    app.Frame();
    EXPECT_EQ(AlphaManager::instance(), a);
}

TEST_F(SingletonTest, NewInstanceTwiceMakesOneAndDelInstanceClears) {
    AlphaManager::DelInstance();  // nothing registered: nothing happens
    AlphaManager* one = AlphaManager::NewInstance();
    AlphaManager* two = AlphaManager::NewInstance();
    EXPECT_EQ(one, two);
    EXPECT_EQ(GameObject::Find("Singleton")->GetComponents<AlphaManager>().size(), 1u);
    AlphaManager::DelInstance();
    EXPECT_EQ(AlphaManager::instance(), nullptr);
    EXPECT_EQ(GameObject::Find("Singleton"), nullptr);
}

TEST_F(SingletonTest, ReplacingOneManagerKeepsTheOthersOnTheSharedObject) {
    AlphaManager::NewInstance();
    BetaManager* beta = BetaManager::NewInstance();
    Ref<BetaManager> betaRef(beta);
    EXPECT_EQ(beta->gameObject(), AlphaManager::instance()->gameObject());

    // Only the old AlphaManager component may go; destroying the shared object would take beta
    // with it.
    auto* newer = GameObject::Create("newer")->AddComponent<AlphaManager>();
    app.Frame();
    EXPECT_EQ(AlphaManager::instance(), newer);
    ASSERT_TRUE(betaRef);
    EXPECT_EQ(BetaManager::instance(), beta);

    BetaManager::DelInstance();
    // No frame runs in between, so DelInstance has to remove the component at once.
    EXPECT_FALSE(betaRef);
    EXPECT_EQ(AlphaManager::instance(), newer);
}
