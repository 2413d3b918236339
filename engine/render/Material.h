// A material: a shader and the values set for its properties. A value the material has not set reads as
// the shader's declared default. Loaded from the resources as a data asset, or made at run time from a
// shader or as a copy of another material (what a renderer does for its own instance).
//
// File form: {"type": "Engine.Material", "name": .., "shader": "<shader name>", "floats": {..}, "ints": {..},
// "vectors": {..}, "colors": {..}, "textures": {..}} (see MaterialPropertyBlock for the value forms).
#pragma once
#include <string>

#include "engine/core/Resources.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"

namespace engine {

class Material : public DataAsset {
  MV_OBJECT(Material, DataAsset, "Engine.Material")
 public:
  // Run-time materials, owned by the engine: they live until Destroy or the world is reset.
  static Material* Create(Shader* shader);
  // A copy with the same name, shader and values.
  static Material* Create(const Material* source);
  ~Material() override;

  Shader* shader() const { return shader_.get(); }
  void SetShader(Shader* shader) { shader_ = shader; }

  // Set on this material or declared by its shader.
  bool HasProperty(const std::string& name) const;
  bool HasFloat(const std::string& name) const;
  bool HasInt(const std::string& name) const { return HasFloat(name); }
  bool HasVector(const std::string& name) const;
  bool HasColor(const std::string& name) const { return HasVector(name); }
  bool HasTexture(const std::string& name) const;

  float GetFloat(const std::string& name) const;
  int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
  Vector4 GetVector(const std::string& name) const;
  Color GetColor(const std::string& name) const;
  Object* GetTexture(const std::string& name) const;
  void SetFloat(const std::string& name, float value) { values_.SetFloat(name, value); }
  void SetInt(const std::string& name, int value) { values_.SetInt(name, value); }
  void SetVector(const std::string& name, Vector4 value) { values_.SetVector(name, value); }
  void SetColor(const std::string& name, Color value) { values_.SetColor(name, value); }
  void SetTexture(const std::string& name, Object* texture) { values_.SetTexture(name, texture); }

  // The main colour and texture of the usual shaders: "_Color" and "_MainTex".
  static constexpr const char* kColor = "_Color";
  static constexpr const char* kMainTexture = "_MainTex";
  Color color() const { return GetColor(kColor); }
  void SetColor(Color c) { SetColor(kColor, c); }
  Object* mainTexture() const { return GetTexture(kMainTexture); }
  void SetMainTexture(Object* t) { SetTexture(kMainTexture, t); }

  // Where a texture sits on the surface: kept, as the usual shaders read it, in the vector "<name>_ST"
  // (scale x, y, then offset x, y). Unset, the scale is (1, 1) and the offset (0, 0).
  static std::string PlacementName(const std::string& texture) { return texture + "_ST"; }
  Vector2 GetTextureOffset(const std::string& name) const;
  void SetTextureOffset(const std::string& name, Vector2 offset);
  Vector2 GetTextureScale(const std::string& name) const;
  void SetTextureScale(const std::string& name, Vector2 scale);
  Vector2 mainTextureOffset() const { return GetTextureOffset(kMainTexture); }
  void SetMainTextureOffset(Vector2 offset) { SetTextureOffset(kMainTexture, offset); }

  // Takes every value `other` has set (its shader stays as it is).
  void CopyPropertiesFromMaterial(const Material& other);
  // What this material has set itself, without the shader's defaults.
  const MaterialPropertyBlock& values() const { return values_; }

  void Fields(FieldVisitor& v) override;

 private:
  Ref<Shader> shader_;
  MaterialPropertyBlock values_;
};

}  // namespace engine
