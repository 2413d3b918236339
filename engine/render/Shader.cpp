#include "engine/render/Shader.h"

#include <map>

namespace engine {
namespace {

const std::string kFolder = "Shaders/";

// Shaders by name: a handle, so a shader deleted with its world reads as absent.
std::map<std::string, ObjectHandle>& ByName() {
  static std::map<std::string, ObjectHandle> m;
  return m;
}

Shader* Registered(const std::string& name) {
  auto it = ByName().find(name);
  return it == ByName().end() ? nullptr : dynamic_cast<Shader*>(Object::FromHandle(it->second));
}

}  // namespace

Shader* Shader::Find(const std::string& name) {
  if (name.empty()) return nullptr;
  if (Shader* s = Registered(name)) return s;
  if (auto* declared = Resources::Load<Shader>(kFolder + name)) {
    ByName()[name] = declared->handle();
    return declared;
  }
  auto* made = DataAsset::Create<Shader>();
  made->SetName(name);
  ByName()[name] = made->handle();
  return made;
}

Shader::~Shader() = default;

void Shader::Fields(FieldVisitor& v) { v("properties", defaults_); }

void Shader::Awake() {
  // A shader file elsewhere is known by the name it gives.
  const std::string& path = resourcePath();
  if (path.rfind(kFolder, 0) == 0) SetName(path.substr(kFolder.size()));
  if (!name().empty() && !Registered(name())) ByName()[name()] = handle();
}

}  // namespace engine
