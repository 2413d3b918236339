/*
 * Stores named values in three maps (numbers, vectors, textures) and converts them to and from
 * JSON. Ints share the map of the floats and colours that of the vectors, so setting a name again
 * as the other kind replaces both its value and the flag that picks its group in the file. Reading
 * goes through the public setters, and entries of the wrong form are skipped one by one. Writing
 * walks the maps and sorts the entries back into five groups.
 */
#include "engine/render/MaterialPropertyBlock.h"

#include "engine/core/Resources.h"
#include "engine/io/Log.h"

namespace engine {
namespace {

// Built from the stored length, so a name with a zero character inside is kept whole.
std::string Name(const JsonValue& member) {
  return std::string(member.GetString(), member.GetStringLength());
}

// 2 to 4 numbers; missing components are 0 (vectors) or `fill` (alpha of a colour).
bool ReadNumbers(const JsonValue& j, int minCount, float fill, Vector4& out) {
  // The upper limit of 4 also keeps the loop below inside f.
  if (!j.IsArray() || static_cast<int>(j.Size()) < minCount || j.Size() > 4) return false;
  // For example, [1, 2] with fill 0 gives (1, 2, 0, 0), and [1, 0, 0] with fill 1 gives an opaque
  // red (1, 0, 0, 1).
  float f[4] = {0, 0, 0, fill};
  for (rapidjson::SizeType i = 0; i < j.Size(); ++i) {
    if (!j[i].IsNumber()) return false;
    f[i] = static_cast<float>(j[i].GetDouble());
  }
  // Written only once every element has passed, so a failed read leaves out as it was.
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

// A texture named by resource path: an image handle when such a file exists, else any loadable asset.
Object* LoadTexture(const std::string& path) {
  if (Object* o = Resources::Load(path, NamedAsset::StaticType())) return o;
  if (Object* o = Resources::Load(path, Object::StaticType())) return o;
  Log::Warning(Format("Texture '{0}' of a material was not found", path));
  return nullptr;
}

// Reads n floats in a row from p; the caller passes the address of a vector's x, so its four
// components must lie next to each other.
JsonValue FloatArray(const float* p, int n, JsonAllocator& a) {
  JsonValue arr(rapidjson::kArrayType);
  for (int i = 0; i < n; ++i) arr.PushBack(JsonValue(static_cast<double>(p[i])), a);
  return arr;
}

}  // namespace

void MaterialPropertyBlock::SetFloat(const std::string& name, float value) {
  numbers_[name] = {value, false};
}
void MaterialPropertyBlock::SetInt(const std::string& name, int value) {
  numbers_[name] = {static_cast<float>(value), true};
}
void MaterialPropertyBlock::SetVector(const std::string& name, Vector4 value) {
  vectors_[name] = {value, false};
}
void MaterialPropertyBlock::SetColor(const std::string& name, Color value) {
  vectors_[name] = {ToVector(value), true};
}
void MaterialPropertyBlock::SetTexture(const std::string& name, Object* texture) {
  textures_[name] = texture;
}

float MaterialPropertyBlock::GetFloat(const std::string& name) const {
  auto it = numbers_.find(name);
  return it == numbers_.end() ? 0.f : it->second.value;
}
// Drops the fraction: a float set as 2.7 reads as 2.
int MaterialPropertyBlock::GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
Vector4 MaterialPropertyBlock::GetVector(const std::string& name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? Vector4{} : it->second.value;
}
Color MaterialPropertyBlock::GetColor(const std::string& name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? Color::Clear() : ToColor(it->second.value);
}
Object* MaterialPropertyBlock::GetTexture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second.get();
}

void MaterialPropertyBlock::Clear() {
  numbers_.clear();
  vectors_.clear();
  textures_.clear();
}

void MaterialPropertyBlock::Merge(const MaterialPropertyBlock& other) {
  // Copies the whole entry, flag included, so an int stays an int in the file form. A null texture
  // in the other block replaces one here as well.
  for (auto& [k, n] : other.numbers_) numbers_[k] = n;
  for (auto& [k, vec] : other.vectors_) vectors_[k] = vec;
  for (auto& [k, t] : other.textures_) textures_[k] = t;
}

void MaterialPropertyBlock::Fields(FieldVisitor& v) {
  if (v.IsReading())
    Read(v);
  else
    Write(v);
}

// Adds to what the block holds without clearing it first: names the file does not mention keep
// their values.
void MaterialPropertyBlock::Read(FieldVisitor& v) {
  const JsonValue& node = v.node();
  if (!node.IsObject()) return;
  // Runs fn on the members of one group; a group that is absent or not an object is passed over.
  auto each = [&](const char* group, auto&& fn) {
    auto it = node.FindMember(group);
    if (it == node.MemberEnd() || !it->value.IsObject()) return;
    for (auto m = it->value.MemberBegin(); m != it->value.MemberEnd(); ++m) fn(Name(m->name), m->value);
  };
  each("floats", [&](const std::string& k, const JsonValue& j) {
    if (j.IsNumber()) SetFloat(k, static_cast<float>(j.GetDouble()));
  });
  // Read after the floats into the same map, so a name given in both groups ends up as the int.
  each("ints", [&](const std::string& k, const JsonValue& j) {
    if (j.IsNumber()) SetInt(k, static_cast<int>(j.GetDouble()));
  });
  each("vectors", [&](const std::string& k, const JsonValue& j) {
    Vector4 value;
    if (ReadNumbers(j, 2, 0, value)) SetVector(k, value);
  });
  each("colors", [&](const std::string& k, const JsonValue& j) {
    Color c;
    Vector4 value;
    // A string that does not parse as a colour falls to ReadNumbers, which refuses it for not
    // being an array, and the entry is skipped.
    if (j.IsString() && Color::TryParseHtml(j.GetString(), c))
      SetColor(k, c);
    else if (ReadNumbers(j, 3, 1, value))
      SetColor(k, ToColor(value));
  });
  // Takes a resource path, null or a reference. A path that is not found still stores null, so the
  // name counts as set.
  each("textures", [&](const std::string& k, const JsonValue& j) {
    if (j.IsString())
      SetTexture(k, LoadTexture(j.GetString()));
    else if (j.IsNull())
      SetTexture(k, nullptr);
    else if (v.refs())
      v.refs()->ReadRef(j, Object::StaticType(), [this, k](Object* o) { SetTexture(k, o); });
  });
}

void MaterialPropertyBlock::Write(FieldVisitor& v) const {
  JsonAllocator& a = v.allocator();
  JsonValue floats(rapidjson::kObjectType), ints(rapidjson::kObjectType), vectors(rapidjson::kObjectType),
      colors(rapidjson::kObjectType), textures(rapidjson::kObjectType);
  for (auto& [k, n] : numbers_) {
    if (n.isInt)
      ints.AddMember(Json::String(k, a), JsonValue(static_cast<int>(n.value)), a);
    else
      floats.AddMember(Json::String(k, a), JsonValue(static_cast<double>(n.value)), a);
  }
  // A colour is written as four numbers even if it was read from a string.
  for (auto& [k, vec] : vectors_)
    (vec.isColor ? colors : vectors).AddMember(Json::String(k, a), FloatArray(&vec.value.x, 4, a), a);
  for (auto& [k, t] : textures_) {
    // Starts as JSON null and stays so, when there is no resolver, for a null texture or one
    // without a resource path; Read turns it back into a null entry.
    JsonValue ref;
    if (v.refs())
      ref = v.refs()->WriteRef(t.get(), a);
    else if (t && !t->resourcePath().empty())
      ref = Json::String(t->resourcePath(), a);
    textures.AddMember(Json::String(k, a), ref, a);
  }
  JsonValue& node = v.node();
  // AddMember moves the groups into the node, so they are empty afterwards. Groups without entries
  // are written too.
  node.AddMember("floats", floats, a);
  node.AddMember("ints", ints, a);
  node.AddMember("vectors", vectors, a);
  node.AddMember("colors", colors, a);
  node.AddMember("textures", textures, a);
}

}  // namespace engine
