// A shader as materials see it: a name and the properties it declares, with their defaults. There is no
// shader code; a material made from a shader reads the shader's default for every property it has not
// set itself.
//
// A shader file at "Shaders/<name>" under the resources declares the shader called <name> (its path is its
// name, so "Shaders/Mirthvale/Slice.json" is "Mirthvale/Slice"). Find makes a shader without declared
// properties for any other name, so every shader the game names exists.
#pragma once
#include <string>

#include "engine/core/Resources.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {

class Shader : public DataAsset {
  MV_OBJECT(Shader, DataAsset, "Engine.Shader")
 public:
  // The same name gives the same shader until the world is reset; null for an empty name.
  static Shader* Find(const std::string& name);
  ~Shader() override;

  const MaterialPropertyBlock& defaults() const { return defaults_; }
  MaterialPropertyBlock& defaults() { return defaults_; }
  bool HasProperty(const std::string& name) const { return defaults_.HasProperty(name); }

  // {"type": "Engine.Shader", "properties": {"floats": {..}, "colors": {..}, ...}}
  void Fields(FieldVisitor& v) override;
  void Awake() override;

 private:
  MaterialPropertyBlock defaults_;
};

}  // namespace engine
