/*
 * Manages a renderer's material slots and sorting layer, and computes bounds. materials_ and
 * owned_ run in parallel, so whatever resizes one must resize the other. Assigning a material
 * clears its slot's flag; reading through material() or materials() swaps an unowned material for
 * a copy and sets the flag, so later reads return that same copy.
 */
#include "engine/render/Renderer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/SortingLayer.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshRenderer)
ENGINE_REGISTER_COMPONENT(SkinnedMeshRenderer)

Material* Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front().get(); }

const std::shared_ptr<Material>& Renderer::sharedMaterialShared() const {
    // Returned by reference, so the empty case needs a null pointer that outlives the call.
    static const std::shared_ptr<Material> none;
    return materials_.empty() ? none : materials_.front().shared();
}

// Replaces the first slot only and keeps the others; a renderer without slots gets one, with its
// flag.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> value) {
    if (materials_.empty()) {
        materials_.emplace_back();
        owned_.push_back(false);
    }
    materials_.front() = AssetRef<Material>(std::move(value));
    owned_.front() = false;
}

std::vector<std::shared_ptr<Material>> Renderer::sharedMaterials() const {
    std::vector<std::shared_ptr<Material>> out;
    out.reserve(materials_.size());
    for (const auto& m : materials_) out.push_back(m.shared());
    return out;
}

void Renderer::SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& values) {
    materials_.clear();
    for (const auto& m : values) materials_.emplace_back(m);
    owned_.assign(materials_.size(), false);
}

Material* Renderer::material() {
    if (materials_.empty() || !materials_.front()) return nullptr;
    if (!owned_.front()) {
        const Material& source = *materials_.front();
        auto copy = Material::Create(source);
        // The name is read before the slot is overwritten, since that may release the last
        // reference to source. "Stone" becomes "Stone (Instance)".
        copy->name = source.name + " (Instance)";
        materials_.front() = AssetRef<Material>(std::move(copy));
        owned_.front() = true;
    }
    return materials_.front().get();
}

void Renderer::SetMaterial(std::shared_ptr<Material> value) { SetSharedMaterial(std::move(value)); }

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i) {
        // Empty slots stay null and keep their place in the result.
        if (owned_[i] || !materials_[i]) continue;
        const Material& source = *materials_[i];
        auto copy = Material::Create(source);
        copy->name = source.name + " (Instance)";
        materials_[i] = AssetRef<Material>(std::move(copy));
        owned_[i] = true;
    }
    return sharedMaterials();
}

// The name goes to an ID and back, so the stored pair agrees with SortingLayer.
void Renderer::SetSortingLayerName(const std::string& value) {
    sortingLayerId_ = SortingLayer::NameToID(value);
    sortingLayerName_ = SortingLayer::IDToName(sortingLayerId_);
}

void Renderer::SetSortingLayerID(int value) {
    // An unknown ID falls back to layer 0.
    sortingLayerId_ = SortingLayer::IsValid(value) ? value : 0;
    sortingLayerName_ = SortingLayer::IDToName(sortingLayerId_);
}

// Fields reads neither owned_ nor the layer ID, so both are rebuilt here; material() relies on a
// flag for every slot.
void Renderer::OnAfterRead(JsonReader&) {
    owned_.assign(materials_.size(), false);
    SetSortingLayerName(sortingLayerName_);
}

Bounds Renderer::bounds() const { return Bounds(transform()->position(), Vector3::zero); }

void Renderer::DrawPicture(PictureView&) const {}

Color Renderer::MaterialColor() const {
    const Material* m = sharedMaterial();
    return m ? m->color() : Color::white;
}

// Transforms all eight corners, since under rotation any of them may be the outermost. The box
// starts at the transformed centre, so it doesn't take in the world origin by accident. The bits
// of i pick the signs: i = 5 gives (+x, -y, +z).
Bounds MeshRenderer::bounds() const {
    const Transform* t = transform();
    Bounds out(t->TransformPoint(localBounds.center), Vector3::zero);
    for (int i = 0; i < 8; ++i) {
        const Vector3 e = localBounds.extents;
        const Vector3 corner(i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z);
        out.Encapsulate(t->TransformPoint(localBounds.center + corner));
    }
    return out;
}

} // namespace engine
