#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Asset.h"
#include "engine/io/AssetRef.h"
#include "engine/io/JsonMath.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture.h"

namespace engine {

// A shader's named properties: floats, colours, vectors and textures (each
// texture with its scale and offset). Headless the shader is a name; the
// properties a material has are the ones its asset declares or that were set
// on it. Reading an unknown property gives the type's default.
//
// Materials are shared by reference (std::shared_ptr); a renderer's
// material() makes the renderer its own copy (see Renderer).
class Material : public Asset {
public:
    static constexpr const char* kMainTex = "_MainTex";
    static constexpr const char* kColor = "_Color";

    Material() = default;
    explicit Material(std::string shader) : shaderName(std::move(shader)) {}

    // The engine's `new Material(source)`: every property copied, named as the source.
    static std::shared_ptr<Material> Create(const Material& source);
    static std::shared_ptr<Material> Create(std::string shader = "Standard");
    void CopyPropertiesFromMaterial(const Material& source);

    std::string shaderName = "Standard";
    int renderQueue = -1;  // -1: the shader's own

    bool HasProperty(std::string_view property) const;

    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    int GetInt(std::string_view property) const { return static_cast<int>(GetFloat(property)); }
    void SetInt(std::string_view property, int value) { SetFloat(property, static_cast<float>(value)); }
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, const Color& value);
    Vector4 GetVector(std::string_view property) const;
    void SetVector(std::string_view property, const Vector4& value);
    // Textures are shared, not copied, by copies of the material.
    Texture* GetTexture(std::string_view property) const;
    const std::shared_ptr<Texture>& GetTextureShared(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> value);
    Vector2 GetTextureScale(std::string_view property) const;
    void SetTextureScale(std::string_view property, const Vector2& value);
    Vector2 GetTextureOffset(std::string_view property) const;
    void SetTextureOffset(std::string_view property, const Vector2& value);

    // "_Color" and "_MainTex", as the engine's shorthands.
    Color color() const { return HasProperty(kColor) ? GetColor(kColor) : Color::white; }
    void SetColor(const Color& value) { SetColor(kColor, value); }
    Texture* mainTexture() const { return GetTexture(kMainTex); }
    void SetMainTexture(std::shared_ptr<Texture> value) { SetTexture(kMainTex, std::move(value)); }
    Vector2 mainTextureScale() const { return GetTextureScale(kMainTex); }
    void SetMainTextureScale(const Vector2& value) { SetTextureScale(kMainTex, value); }
    Vector2 mainTextureOffset() const { return GetTextureOffset(kMainTex); }
    void SetMainTextureOffset(const Vector2& value) { SetTextureOffset(kMainTex, value); }

    // Every property name, sorted (tools and tests).
    std::vector<std::string> GetPropertyNames() const;

    // Stored form: {"shader", "floats": {name: f}, "colors": {name: colour},
    // "vectors": {name: v4}, "textures": {name: {"texture": path, "scale", "offset"}}}.
    struct TextureSlot {
        AssetRef<Texture> texture;
        Vector2 scale = Vector2(1.0f, 1.0f);
        Vector2 offset;
        template <class V>
        void Fields(V& v) {
            v("texture", texture);
            v("scale", scale);
            v("offset", offset);
        }
    };
    template <class V>
    void Fields(V& v) {
        v("shader", shaderName);
        v("renderQueue", renderQueue);
        v("floats", floats_);
        v("colors", colors_);
        v("vectors", vectors_);
        v("textures", textures_);
    }

private:
    const TextureSlot* FindSlot(std::string_view property) const;
    TextureSlot& Slot(std::string_view property);

    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, Vector4, std::less<>> vectors_;
    std::map<std::string, TextureSlot, std::less<>> textures_;
};

} // namespace engine
