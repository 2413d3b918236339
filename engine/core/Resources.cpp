/*
 * Finds content by a path without extension, loads it and remembers it for the next request. Load
 * looks in the cache first, then lets the requested type choose between text files, named assets
 * and JSON, where a JSON file holds either an object tree or a data asset. Text in memory is
 * preferred to files, and added roots to the content folder. The cache holds weak handles, while a
 * separate list owns the data, text and named assets, so an entry whose object has died is dropped
 * and loaded again.
 */
#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/audio/AudioClip.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

struct ResourceState {
  std::string root;
  std::vector<std::string> extraRoots;
  std::map<std::string, std::string> memory;   // path with extension → text
  std::map<std::string, ObjectHandle> cache;   // path → loaded object
  std::vector<std::unique_ptr<Object>> owned;  // data, text and named assets
};
ResourceState& S() {
  static ResourceState s;
  return s;
}

// The order is the search order, and an extension outranks a root: a .txt in the content folder is
// found before a .tsv in an added root.
const char* kTextExtensions[] = {".txt", ".tsv", ".csv", ".json", ".bytes"};
const char* kNamedExtensions[] = {".png", ".mat", ".anim", ".wav", ".ogg", ".asset"};

std::vector<std::string> ResourceRoots() {
  std::vector<std::string> r = S().extraRoots;
  // The content folder comes last, so files in added roots replace its files of the same path.
  r.push_back(Assets::Root() + "/Resources");
  return r;
}

std::optional<std::string> ReadFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The text of the first existing `path + ext`, from memory or the roots.
std::optional<std::string> FindText(const std::string& path, const std::string& ext) {
  auto& s = S();
  if (auto it = s.memory.find(path + ext); it != s.memory.end()) return it->second;
  for (auto& root : ResourceRoots())
    if (auto t = ReadFile(root + "/" + path + ext)) return t;
  return std::nullopt;
}

bool Exists(const std::string& path, const std::string& ext) {
  if (S().memory.count(path + ext)) return true;
  for (auto& root : ResourceRoots()) {
    // With an error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    if (fs::is_regular_file(root + "/" + path + ext, ec)) return true;
  }
  return false;
}

// A data asset stands alone in its file, so there are no local ids: a reference is a resource path
// or null. Reading one loads its target on the spot, in the middle of the asset's own Fields.
class AssetRefs : public RefCodec {
 public:
  JsonValue WriteRef(const Object* t, JsonAllocator& a) override {
    if (!t || t->resourcePath().empty()) return JsonValue();
    return Json::String(t->resourcePath(), a);
  }
  void ReadRef(const JsonValue& v, const TypeInfo& type, std::function<void(Object*)> assign) override {
    if (v.IsString())
      assign(ObjectTree::Resolve(Resources::Load(v.GetString(), type), type));
    else
      assign(nullptr);
  }
};

// Records the path on the object, which lets references to it be written as that path. This takes
// no ownership; the caller must see to that.
Object* Cache(const std::string& path, Object* o) {
  o->SetResourcePath(path);
  S().cache[path] = o->handle();
  return o;
}

Object* LoadJsonResource(const std::string& path, const std::string& text) {
  JsonDocument doc;
  std::string err;
  if (!Json::Parse(text, doc, &err) || !doc.IsObject()) {
    // An empty error here means the text parsed but its top level is not an object.
    Log::Error(Format("Resource '{0}' is not valid JSON: {1}", path, err.empty() ? "not an object" : err));
    return nullptr;
  }
  if (auto* tree = Json::Member(doc, "gameObject")) {
    // Scene 0 is for templates. References are resolved by Finish before the root is cached and
    // handed out.
    ObjectTree::Reader reader(0);
    GameObject* root = reader.Read(*tree, nullptr);
    reader.Finish();
    if (!root) return nullptr;
    Cache(path, root);
    return root;
  }
  auto typeName = Json::GetString(doc, "type");
  const TypeInfo* type = typeName ? TypeRegistry::Find(*typeName) : nullptr;
  if (!type || !type->factory || !type->Is(DataAsset::StaticType())) {
    Log::Error(Format("Resource '{0}' names an unknown asset type '{1}'", path, typeName.value_or("")));
    return nullptr;
  }
  std::unique_ptr<Object> o = type->factory();
  auto* asset = static_cast<DataAsset*>(o.get());
  // Without a name in the file, the last part of the path serves: "Data/Balance" gives "Balance".
  asset->SetName(Json::GetString(doc, "name").value_or(fs::path(path).filename().string()));
  AssetRefs refs;
  FieldVisitor v(FieldVisitor::Mode::Read, doc, doc.GetAllocator(), &refs);
  asset->Fields(v);
  // Cached and owned before the hooks run, so an Awake that loads this same path gets this asset
  // and not a second copy. The fields are already filled by then.
  Cache(path, asset);
  S().owned.push_back(std::move(o));
  asset->Awake();
  asset->OnEnable();
  return asset;
}

}  // namespace

void DataAsset::Adopt(std::unique_ptr<DataAsset> a) {
  // Taken before the move, which leaves the unique_ptr empty. An adopted asset has no path and is
  // not cached.
  DataAsset* raw = a.get();
  S().owned.push_back(std::move(a));
  raw->Awake();
  raw->OnEnable();
}

const std::string& Assets::Root() {
  auto& s = S();
  // Settled on first use, so a SetRoot before that takes precedence over the environment. An empty
  // variable counts as unset.
  if (s.root.empty()) {
    const char* env = std::getenv("MIRTHVALE_ASSETS");
    s.root = env && *env ? env : MV_SOURCE_ASSETS;
  }
  return s.root;
}

void Assets::SetRoot(std::string dir) { S().root = std::move(dir); }

std::string Assets::SourceRoot() { return MV_SOURCE_ASSETS; }

Object* Resources::Load(const std::string& path, const TypeInfo& type) {
  auto& s = S();
  if (auto it = s.cache.find(path); it != s.cache.end()) {
    // A hit still goes through Resolve, so asking a cached template for a component type gives
    // that component of its root.
    if (Object* o = Object::FromHandle(it->second)) return ObjectTree::Resolve(o, type);
    // The object was destroyed since it was cached; forget it and load afresh below.
    s.cache.erase(it);
  }
  if (type.Is(TextAsset::StaticType())) {
    for (const char* ext : kTextExtensions)
      if (auto t = FindText(path, ext)) {
        auto asset = std::make_unique<TextAsset>();
        asset->SetName(fs::path(path).filename().string());
        asset->SetText(std::move(*t));
        Object* raw = Cache(path, asset.get());
        s.owned.push_back(std::move(asset));
        return raw;
      }
    return nullptr;
  }
  if (type.Is(NamedAsset::StaticType())) {
    // For a named asset it is enough that the file exists; its content is read for .wav alone.
    for (const char* ext : kNamedExtensions)
      if (Exists(path, ext)) {
        // A WAVE file is a clip the audio stand-in can play; one it cannot read plays nothing.
        if (std::string_view(ext) == ".wav") {
          std::string why;
          std::unique_ptr<AudioClip> clip;
          if (auto bytes = FindText(path, ext)) clip = AudioClip::FromWav(*bytes, &why);
          if (!clip) {
            Log::Error(Format("Resource '{0}.wav' is not a clip that can be played: {1}", path, why));
            return nullptr;
          }
          clip->SetName(fs::path(path).filename().string());
          Object* raw = Cache(path, clip.get());
          s.owned.push_back(std::move(clip));
          return ObjectTree::Resolve(raw, type);
        }
        auto asset = std::make_unique<NamedAsset>();
        asset->SetName(fs::path(path).filename().string());
        Object* raw = Cache(path, asset.get());
        s.owned.push_back(std::move(asset));
        return raw;
      }
    return nullptr;
  }
  auto text = FindText(path, ".json");
  if (!text) return nullptr;
  return ObjectTree::Resolve(LoadJsonResource(path, *text), type);
}

std::vector<Object*> Resources::LoadAll(const std::string& folder, const TypeInfo& type) {
  std::vector<std::string> paths;
  // The slash keeps "Data" from matching "Database/x". An empty folder gives an empty prefix,
  // which matches everything in memory.
  std::string prefix = folder.empty() ? "" : folder + "/";
  for (auto& [p, _] : S().memory)
    if (p.rfind(prefix, 0) == 0) paths.push_back(fs::path(p).replace_extension().string());
  for (auto& root : ResourceRoots()) {
    std::error_code ec;
    fs::path dir = fs::path(root) / folder;
    if (!fs::is_directory(dir, ec)) continue;
    for (auto& e : fs::recursive_directory_iterator(dir, ec)) {
      if (!e.is_regular_file()) continue;
      // Relative to the root and not to the folder, without the extension, because that is the
      // form Load expects.
      paths.push_back(fs::relative(e.path(), root).replace_extension().string());
    }
  }
  // One path can turn up in memory, in several roots or with several extensions. Sorting brings
  // the duplicates together for unique and makes the result's order independent of the directory
  // listing.
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  std::vector<Object*> out;
  // A path that does not fit the type gives null and is left out, though a JSON asset may have
  // been loaded and cached on the way.
  for (auto& p : paths)
    if (Object* o = Load(p, type)) out.push_back(o);
  return out;
}

void Resources::Release(Object* asset) {
  if (!asset) return;
  auto& s = S();
  if (auto* d = dynamic_cast<DataAsset*>(asset)) d->OnDisable();
  // Must come before the asset is destroyed, since its handle is read from it.
  for (auto it = s.cache.begin(); it != s.cache.end();)
    it = it->second == asset->handle() ? s.cache.erase(it) : std::next(it);
  for (auto it = s.owned.begin(); it != s.owned.end(); ++it)
    if (it->get() == asset) {
      // Erasing the owning pointer destroys the asset, so return before the delete below.
      s.owned.erase(it);
      return;
    }
  delete asset;  // made outside the registry of owned assets
}

void Resources::AddMemory(const std::string& pathWithExtension, std::string text) {
  S().memory[pathWithExtension] = std::move(text);
}

// Inserted at the front, so the root added last is searched first.
void Resources::AddRoot(const std::string& dir) { S().extraRoots.insert(S().extraRoots.begin(), dir); }

// The content folder chosen earlier stays set. Templates are not in the owned list, so for them
// this merely forgets the path.
void Resources::Reset() {
  auto& s = S();
  s.cache.clear();
  s.memory.clear();
  s.extraRoots.clear();
  s.owned.clear();
}

}  // namespace engine
