#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/io/AssetRef.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

class PictureView;

// Base of everything a camera draws. Materials are shared by reference:
// sharedMaterial() is the one the renderer was given (every renderer using it
// sees changes to it); material() makes the renderer its own copy the first
// time it is read after a material was assigned, named "<name> (Instance)",
// and returns that copy from then on (sharedMaterial() then returns it too,
// as in the engine). Reading material() of a renderer without a material gives none.
//
// Drawn in sorting-layer order, then sortingOrder, then by distance from the
// camera (farther first).
class Renderer : public Component {
public:
    // Materials.
    Material* sharedMaterial() const;
    const std::shared_ptr<Material>& sharedMaterialShared() const;
    void SetSharedMaterial(std::shared_ptr<Material> value);
    std::vector<std::shared_ptr<Material>> sharedMaterials() const;
    void SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& values);
    Material* material();
    // Assigns a material to the first slot as given (no copy is made now; the
    // next material() read copies it).
    void SetMaterial(std::shared_ptr<Material> value);
    // Every slot made the renderer's own, as material() does for the first.
    std::vector<std::shared_ptr<Material>> materials();
    void SetMaterials(const std::vector<std::shared_ptr<Material>>& values) { SetSharedMaterials(values); }
    int materialCount() const { return static_cast<int>(materials_.size()); }

    // Sorting.
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(const std::string& value);
    int sortingLayerID() const { return sortingLayerId_; }
    void SetSortingLayerID(int value);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int value) { sortingOrder_ = value; }

    // Headless every live renderer counts as visible.
    bool isVisible() const { return isActiveAndEnabled(); }
    // World box of what it draws (an empty box at the object's position by default).
    virtual Bounds bounds() const;

    // The picture: whether this renderer draws anything there (an object
    // without one shows its colliders instead), and the drawing itself.
    virtual bool DrawsInPicture() const { return false; }
    virtual void DrawPicture(PictureView& view) const;

    template <class V>
    void Fields(V& v) {
        v("sharedMaterials", materials_);
        v("sortingLayerName", sortingLayerName_);
        v("sortingOrder", sortingOrder_);
    }
    void OnAfterRead(JsonReader&);

protected:
    // The renderer's first material's colour ("_Color"), white without one.
    Color MaterialColor() const;

private:
    std::vector<AssetRef<Material>> materials_;
    std::vector<bool> owned_;  // slot holds this renderer's own copy
    std::string sortingLayerName_ = "Default";
    int sortingLayerId_ = 0;
    int sortingOrder_ = 0;
};

// A mesh drawn by the device; headless it has no shape of its own, so the
// picture shows the object's colliders in its place.
class MeshRenderer : public Renderer {
public:
    Bounds localBounds;
    Bounds bounds() const override;
    template <class V>
    void Fields(V& v) {
        Renderer::Fields(v);
        v("localBounds", localBounds);
    }
};

// An animated (skinned) mesh; as a mesh renderer headless.
class SkinnedMeshRenderer : public MeshRenderer {};

} // namespace engine
