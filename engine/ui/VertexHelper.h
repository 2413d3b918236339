// The mesh a graphic hands to drawing: vertices (position in the graphic's local space, colour, texture
// coordinate) and triangles by index. Mesh effects receive it after the graphic filled it and may change
// it in place.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct UIVertex {
  Vector3 position;
  Color color = Color::White();
  Vector2 uv0;
};

class VertexHelper {
 public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }
  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  void AddVert(Vector3 position, Color color, Vector2 uv) { vertices_.push_back({position, color, uv}); }
  void AddTriangle(int a, int b, int c) {
    for (int i : {a, b, c}) indices_.push_back(static_cast<uint32_t>(i));
  }
  // Four corners in order (lower-left, upper-left, upper-right, lower-right) as two triangles.
  void AddQuad(const UIVertex (&q)[4]) {
    int start = currentVertCount();
    for (auto& v : q) AddVert(v);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
  }
  UIVertex& vertex(int i) { return vertices_[static_cast<size_t>(i)]; }
  std::vector<UIVertex>& vertices() { return vertices_; }
  const std::vector<UIVertex>& vertices() const { return vertices_; }
  std::vector<uint32_t>& indices() { return indices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }

 private:
  std::vector<UIVertex> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace engine
