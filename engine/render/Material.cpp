/*
 * Stores a material's properties in four maps, one per kind, keyed by name. Lookups take the
 * string_view straight to the maps, and a std::string is built just when a new name goes in.
 * Getters add nothing, while setters create the entry they miss, so after a set HasProperty finds
 * the name.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER_ASSET(Material)

std::shared_ptr<Material> Material::Create(const Material& source) {
    auto m = std::make_shared<Material>();
    m->CopyPropertiesFromMaterial(source);
    // CopyPropertiesFromMaterial leaves the name alone, so it is carried over here.
    m->name = source.name;
    return m;
}

std::shared_ptr<Material> Material::Create(std::string shader) { return std::make_shared<Material>(std::move(shader)); }

// Replaces the property maps whole: names the source lacks are gone from this material afterwards.
void Material::CopyPropertiesFromMaterial(const Material& source) {
    if (&source == this) return;
    shaderName = source.shaderName;
    renderQueue = source.renderQueue;
    floats_ = source.floats_;
    colors_ = source.colors_;
    vectors_ = source.vectors_;
    textures_ = source.textures_;
}

bool Material::HasProperty(std::string_view p) const {
    return floats_.find(p) != floats_.end() || colors_.find(p) != colors_.end() ||
           vectors_.find(p) != vectors_.end() || textures_.find(p) != textures_.end();
}

float Material::GetFloat(std::string_view p) const {
    auto it = floats_.find(p);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view p, float value) {
    auto it = floats_.find(p);
    if (it == floats_.end()) floats_.emplace(std::string(p), value);
    else it->second = value;
}

Color Material::GetColor(std::string_view p) const {
    auto it = colors_.find(p);
    // A missing colour reads as clear here, while color() in the header falls back to white.
    return it == colors_.end() ? Color::clear : it->second;
}

void Material::SetColor(std::string_view p, const Color& value) {
    auto it = colors_.find(p);
    if (it == colors_.end()) colors_.emplace(std::string(p), value);
    else it->second = value;
}

Vector4 Material::GetVector(std::string_view p) const {
    auto it = vectors_.find(p);
    return it == vectors_.end() ? Vector4() : it->second;
}

void Material::SetVector(std::string_view p, const Vector4& value) {
    auto it = vectors_.find(p);
    if (it == vectors_.end()) vectors_.emplace(std::string(p), value);
    else it->second = value;
}

const Material::TextureSlot* Material::FindSlot(std::string_view p) const {
    auto it = textures_.find(p);
    return it == textures_.end() ? nullptr : &it->second;
}

// Adds a default slot for an unknown name, so a scale or an offset can be set before the texture
// is. The slot's scale starts at 1, the same value GetTextureScale gives for a missing one.
Material::TextureSlot& Material::Slot(std::string_view p) {
    auto it = textures_.find(p);
    if (it == textures_.end()) it = textures_.emplace(std::string(p), TextureSlot{}).first;
    return it->second;
}

Texture* Material::GetTexture(std::string_view p) const {
    const TextureSlot* s = FindSlot(p);
    return s ? s->texture.get() : nullptr;
}

const std::shared_ptr<Texture>& Material::GetTextureShared(std::string_view p) const {
    // A static empty pointer lets a miss return a reference that outlives the call.
    static const std::shared_ptr<Texture> none;
    const TextureSlot* s = FindSlot(p);
    return s ? s->texture.shared() : none;
}

void Material::SetTexture(std::string_view p, std::shared_ptr<Texture> value) {
    Slot(p).texture = AssetRef<Texture>(std::move(value));
}

Vector2 Material::GetTextureScale(std::string_view p) const {
    const TextureSlot* s = FindSlot(p);
    return s ? s->scale : Vector2(1.0f, 1.0f);
}

void Material::SetTextureScale(std::string_view p, const Vector2& value) { Slot(p).scale = value; }

Vector2 Material::GetTextureOffset(std::string_view p) const {
    const TextureSlot* s = FindSlot(p);
    return s ? s->offset : Vector2();
}

void Material::SetTextureOffset(std::string_view p, const Vector2& value) { Slot(p).offset = value; }

std::vector<std::string> Material::GetPropertyNames() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : floats_) out.push_back(k);
    for (const auto& [k, v] : colors_) out.push_back(k);
    for (const auto& [k, v] : vectors_) out.push_back(k);
    for (const auto& [k, v] : textures_) out.push_back(k);
    // One name may sit in several maps. Sorting brings the repeats together, which unique needs to
    // drop them: a float and a colour both called _Tint come out as one name.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace engine
