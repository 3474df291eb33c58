/*
 * Checks material properties, their sharing between renderers, reading from an asset and sorting
 * layers. A shared material is one object that several renderers draw with, while reading a
 * renderer's own material first swaps in a private copy. The tests therefore write through one
 * path and read through the other to see where a change lands. Sorting layers are a global list,
 * which its test sets and empties again.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SortingLayer.h"

using namespace engine;

namespace {

// Makes a new, independent material on each call. The name and the zero hue are relied on below,
// where the copy's name and unchanged hues are checked.
std::shared_ptr<Material> BodyMaterial() {
    auto m = Material::Create("Monster/Body");
    m->name = "Body";
    m->SetFloat("_Hue", 0.0f);
    m->SetColor("_Color", Color::white);
    m->SetMainTexture(std::make_shared<Texture2D>(4, 4));
    return m;
}

TEST(Material, PropertiesByNameAndTheMainTexture) {
    auto m = BodyMaterial();
    EXPECT_TRUE(m->HasProperty("_Hue"));
    EXPECT_TRUE(m->HasProperty("_MainTex"));
    EXPECT_FALSE(m->HasProperty("_Gray"));
    // Reading a missing property does not add it: the list of names at the end has no such entry.
    EXPECT_FLOAT_EQ(m->GetFloat("_Gray"), 0.0f);  // unknown reads as the default
    m->SetVector("_Wind", Vector4(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(m->GetVector("_Wind"), Vector4(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(m->mainTextureScale(), Vector2(1.0f, 1.0f));
    // Scale and offset belong to the main texture's own property, so they can be read by its name
    // and add no further names.
    m->SetMainTextureScale(Vector2(3.5f, 1.0f));
    m->SetMainTextureOffset(Vector2(-0.25f, 0.0f));
    EXPECT_EQ(m->GetTextureScale("_MainTex"), Vector2(3.5f, 1.0f));
    EXPECT_EQ(m->mainTextureOffset(), Vector2(-0.25f, 0.0f));
    // The names come back in alphabetical order, not in the order they were set, which was hue
    // first.
    EXPECT_EQ(m->GetPropertyNames(), (std::vector<std::string>{"_Color", "_Hue", "_MainTex", "_Wind"}));
}

TEST(Material, ReadingMaterialMakesTheRendererItsOwnCopy) {
    Application app;
    auto shared = BodyMaterial();
    auto* a = GameObject::Create("a")->AddComponent<SpriteRenderer>();
    auto* b = GameObject::Create("b")->AddComponent<SpriteRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    // This read is what makes the copy and puts it in place of the shared material on this
    // renderer.
    Material* own = a->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(own->name, "Body (Instance)");
    EXPECT_EQ(a->material(), own);        // made once
    EXPECT_EQ(a->sharedMaterial(), own);  // and it is now what the renderer draws with
    own->SetFloat("_Hue", 0.3f);
    // Neither the original nor the other renderer sees a write made through the copy.
    EXPECT_FLOAT_EQ(shared->GetFloat("_Hue"), 0.0f);
    EXPECT_FLOAT_EQ(b->sharedMaterial()->GetFloat("_Hue"), 0.0f);
    EXPECT_EQ(own->mainTexture(), shared->mainTexture());  // textures are shared, not copied

    // Through the shared material every user changes.
    b->sharedMaterial()->SetFloat("_Hue", 0.8f);
    EXPECT_FLOAT_EQ(shared->GetFloat("_Hue"), 0.8f);
    // The copy was cut loose when it was made, so it keeps 0.3 while the shared hue goes to 0.8.
    EXPECT_FLOAT_EQ(a->material()->GetFloat("_Hue"), 0.3f);

    // A material assigned as the renderer's own is copied on the next read, never written through.
    auto stealth = BodyMaterial();
    // Assigning replaces the earlier copy, and the new material is again somebody else's until the
    // next read copies it.
    a->SetMaterial(stealth);
    a->material()->SetFloat("_Hue", 0.5f);
    EXPECT_FLOAT_EQ(stealth->GetFloat("_Hue"), 0.0f);
    // No material: none to copy.
    auto* c = GameObject::Create("c")->AddComponent<SpriteRenderer>();
    EXPECT_EQ(c->material(), nullptr);
}

TEST(Material, ReadFromItsAssetFile) {
    const auto asset = Resources::ReadAsset(R"({"$type": "Material", "shader": "Monster/Stealth",
        "floats": {"_Hue": 0.25}, "colors": {"_Color": {"r": 1, "g": 0, "b": 0, "a": 0.5}},
        "textures": {"_MainTex": {"scale": {"x": 2, "y": 1}}}})",
                                            "Materials/Stealth", AssetType::Of<Material>());
    // The raw pointer stays valid because the asset pointer above still owns the material.
    const auto* m = dynamic_cast<const Material*>(asset.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shaderName, "Monster/Stealth");
    EXPECT_FLOAT_EQ(m->GetFloat("_Hue"), 0.25f);
    EXPECT_EQ(m->color(), Color(1.0f, 0.0f, 0.0f, 0.5f));
    // The texture entry gives a scale but no texture, so the property exists with its scale while
    // the texture itself is null.
    EXPECT_TRUE(m->HasProperty("_MainTex"));
    EXPECT_EQ(m->mainTexture(), nullptr);
    EXPECT_EQ(m->mainTextureScale(), Vector2(2.0f, 1.0f));
}

TEST(Material, SortingLayersByNameAndOrder) {
    SortingLayer::SetLayers({"Back", "Default", "Front"});
    Application app;
    auto* r = GameObject::Create("r")->AddComponent<SpriteRenderer>();
    EXPECT_EQ(r->sortingLayerName(), "Default");
    r->SetSortingLayerName("Front");
    EXPECT_EQ(r->sortingLayerName(), "Front");
    // Order follows the position in the list: Back, then Default, then Front.
    EXPECT_GT(SortingLayer::GetLayerValueFromID(r->sortingLayerID()), SortingLayer::GetLayerValueFromName("Default"));
    EXPECT_LT(SortingLayer::GetLayerValueFromName("Back"), SortingLayer::GetLayerValueFromName("Default"));
    r->SetSortingLayerName("Nowhere");  // unknown: Default
    // Default has the id 0 although it stands second in the list, so an id is not a position and
    // must be turned into a layer value before comparing.
    EXPECT_EQ(r->sortingLayerID(), 0);
    EXPECT_EQ(r->sortingLayerName(), "Default");
    // The list outlives the test, so it is emptied for the tests that follow.
    SortingLayer::SetLayers({});
}

} // namespace
