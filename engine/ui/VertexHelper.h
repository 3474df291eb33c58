#pragma once
#include <array>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// One vertex of a graphic's mesh, in the graphic's local space.
struct UIVertex {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
};

// The mesh a graphic builds when it is marked dirty: vertices and triangles.
class VertexHelper {
public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    void AddVert(const Vector3& position, const Color32& color, const Vector2& uv0) {
        vertices_.push_back(UIVertex{position, color, uv0});
    }
    void AddVert(const UIVertex& v) { vertices_.push_back(v); }
    void AddTriangle(int a, int b, int c) {
        indices_.push_back(a);
        indices_.push_back(b);
        indices_.push_back(c);
    }
    // Four corners in order around the quad; two triangles.
    void AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
        const int start = currentVertCount();
        for (const UIVertex& v : quad) AddVert(v);
        AddTriangle(start, start + 1, start + 2);
        AddTriangle(start + 2, start + 3, start);
    }
    void PopulateUIVertex(UIVertex& vertex, int index) const { vertex = vertices_.at(static_cast<size_t>(index)); }
    void SetUIVertex(const UIVertex& vertex, int index) { vertices_.at(static_cast<size_t>(index)) = vertex; }

    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};

} // namespace engine
