/*
 * Draws one texture as a single quad over the element's rectangle; the setters ignore unchanged
 * values and otherwise mark just the mesh, or mesh and material, for renewal.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void RawImage::SetTexture(std::shared_ptr<Texture> value) {
    if (value == texture_.ref.shared()) return;
    texture_.ref = AssetRef<Texture>(std::move(value));
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::SetUvRect(const Rect& value) {
    if (uvRect_ == value) return;
    uvRect_ = value;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    const Texture* tex = texture();
    RectTransform* rt = rectTransform();
    if (!tex || !rt) return;
    // With both anchors at one point the parent adds no span, so the size delta is the whole size:
    // a texture 256 wide with uv width 0.5 gives 128.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({static_cast<float>(tex->width) * uvRect_.width, static_cast<float>(tex->height) * uvRect_.height});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = GetPixelAdjustedRect();
    const Color32 c = color_;
    vh.Clear();
    vh.AddVert(Vector3(r.xMin(), r.yMin()), c, Vector2(uvRect_.xMin(), uvRect_.yMin()));
    vh.AddVert(Vector3(r.xMin(), r.yMax()), c, Vector2(uvRect_.xMin(), uvRect_.yMax()));
    vh.AddVert(Vector3(r.xMax(), r.yMax()), c, Vector2(uvRect_.xMax(), uvRect_.yMax()));
    vh.AddVert(Vector3(r.xMax(), r.yMin()), c, Vector2(uvRect_.xMax(), uvRect_.yMin()));
    // The two triangles share the diagonal from bottom-left (0) to top-right (2).
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

ENGINE_REGISTER_COMPONENT(RawImage)

} // namespace engine
