/*
 * Reads a material's values in two layers: its own block answers first, and a name it has not set
 * falls through to the shader's defaults when there is a shader. Setters write to the own block
 * alone, so materials that share a shader do not disturb each other. Texture scale and offset are
 * packed into one vector, which is why their setters read before they write.
 */
#include "engine/render/Material.h"

namespace engine {

Material* Material::Create(Shader* shader) {
  auto* m = DataAsset::Create<Material>();
  m->shader_ = shader;
  if (shader) m->SetName(shader->name());
  return m;
}

Material* Material::Create(const Material* source) {
  // A null source still gives a usable material, without shader or values; the cast picks the
  // shader overload.
  if (!source) return Create(static_cast<Shader*>(nullptr));
  auto* m = Create(source->shader());
  // Comes after the call above, which has already named the copy after its shader.
  m->SetName(source->name());
  m->values_ = source->values_;
  return m;
}

Material::~Material() = default;

bool Material::HasProperty(const std::string& name) const {
  return values_.HasProperty(name) || (shader_ && shader_->HasProperty(name));
}
bool Material::HasFloat(const std::string& name) const {
  return values_.HasFloat(name) || (shader_ && shader_->defaults().HasFloat(name));
}
bool Material::HasVector(const std::string& name) const {
  return values_.HasVector(name) || (shader_ && shader_->defaults().HasVector(name));
}
bool Material::HasTexture(const std::string& name) const {
  return values_.HasTexture(name) || (shader_ && shader_->defaults().HasTexture(name));
}

float Material::GetFloat(const std::string& name) const {
  // Tests whether the value is set, not what it is: a 0 set here must win over a default of 1, and
  // the block also answers 0 for a missing name.
  if (!values_.HasFloat(name) && shader_) return shader_->defaults().GetFloat(name);
  return values_.GetFloat(name);
}
Vector4 Material::GetVector(const std::string& name) const {
  if (!values_.HasVector(name) && shader_) return shader_->defaults().GetVector(name);
  return values_.GetVector(name);
}
Color Material::GetColor(const std::string& name) const {
  return MaterialPropertyBlock::ToColor(GetVector(name));
}
Object* Material::GetTexture(const std::string& name) const {
  // A texture set to null counts as set, so it hides the shader's default.
  if (!values_.HasTexture(name) && shader_) return shader_->defaults().GetTexture(name);
  return values_.GetTexture(name);
}

namespace {
Vector4 PlacementOf(const Material& m, const std::string& texture) {
  const std::string name = Material::PlacementName(texture);
  return m.HasVector(name) ? m.GetVector(name) : Vector4{1, 1, 0, 0};
}
}  // namespace

Vector2 Material::GetTextureOffset(const std::string& name) const {
  const Vector4 st = PlacementOf(*this, name);
  return {st.z, st.w};
}
void Material::SetTextureOffset(const std::string& name, Vector2 offset) {
  // The current scale is read to be written back with the new offset. With nothing set, an offset
  // of (0.5, 0) stores (1, 1, 0.5, 0).
  const Vector4 st = PlacementOf(*this, name);
  SetVector(PlacementName(name), {st.x, st.y, offset.x, offset.y});
}
Vector2 Material::GetTextureScale(const std::string& name) const {
  const Vector4 st = PlacementOf(*this, name);
  return {st.x, st.y};
}
void Material::SetTextureScale(const std::string& name, Vector2 scale) {
  const Vector4 st = PlacementOf(*this, name);
  SetVector(PlacementName(name), {scale.x, scale.y, st.z, st.w});
}

void Material::CopyPropertiesFromMaterial(const Material& other) { values_.Merge(other.values_); }

void Material::Fields(FieldVisitor& v) {
  // The shader is kept by name, the way materials name theirs.
  std::string shaderName = shader_ ? shader_->name() : "";
  v("shader", shaderName);
  // The name is resolved only on reading; on writing, the shader stays untouched.
  if (v.IsReading()) shader_ = Shader::Find(shaderName);
  values_.Fields(v);
}

}  // namespace engine
