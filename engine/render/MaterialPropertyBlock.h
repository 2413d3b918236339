// Named shader values: numbers, vectors, colours and textures. A renderer applies a block on top of its
// materials without changing them, so many renderers can share one material and still differ (one tint
// per part); renderers copy blocks in and out, it is a plain value. Materials and shader defaults keep
// their values in one too.
//
// As in the common engines, ints are stored as floats and colours as vectors: SetInt then GetFloat, or
// SetColor then GetVector, read the same value. The kind a value was set as only decides its file form.
#pragma once
#include <map>
#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"

namespace engine {

class MaterialPropertyBlock {
 public:
  void SetFloat(const std::string& name, float value);
  void SetInt(const std::string& name, int value);
  void SetVector(const std::string& name, Vector4 value);
  void SetColor(const std::string& name, Color value);
  // Any engine object that stands for a texture (an image handle, a render target); null is a value too.
  void SetTexture(const std::string& name, Object* texture);

  // A missing value reads as 0, a zero vector, a fully transparent black, or null.
  float GetFloat(const std::string& name) const;
  int GetInt(const std::string& name) const;
  Vector4 GetVector(const std::string& name) const;
  Color GetColor(const std::string& name) const;
  Object* GetTexture(const std::string& name) const;

  bool HasFloat(const std::string& name) const { return numbers_.count(name) > 0; }
  bool HasInt(const std::string& name) const { return HasFloat(name); }
  bool HasVector(const std::string& name) const { return vectors_.count(name) > 0; }
  bool HasColor(const std::string& name) const { return HasVector(name); }
  bool HasTexture(const std::string& name) const { return textures_.count(name) > 0; }
  bool HasProperty(const std::string& name) const {
    return HasFloat(name) || HasVector(name) || HasTexture(name);
  }

  void Clear();
  bool isEmpty() const { return numbers_.empty() && vectors_.empty() && textures_.empty(); }
  // Every value of `other` over this block's (values only here stay).
  void Merge(const MaterialPropertyBlock& other);

  // File form: {"floats": {..}, "ints": {..}, "vectors": {name: [x, y, z, w]}, "colors": {name: [r, g, b, a]
  // or "#RRGGBB"}, "textures": {name: resource path}}. Vectors may give 2 to 4 numbers, colours 3 or 4.
  void Fields(FieldVisitor& v);

  static Vector4 ToVector(Color c) { return {c.r, c.g, c.b, c.a}; }
  static Color ToColor(Vector4 v) { return {v.x, v.y, v.z, v.w}; }

 private:
  struct Number {
    float value = 0;
    bool isInt = false;
  };
  struct Vec {
    Vector4 value;
    bool isColor = false;
  };
  void Read(FieldVisitor& v);
  void Write(FieldVisitor& v) const;

  std::map<std::string, Number> numbers_;
  std::map<std::string, Vec> vectors_;
  std::map<std::string, Ref<Object>> textures_;
};

}  // namespace engine
