// Content by resource path: templates (object trees), data assets (loaded once, then their enable hook
// runs), text assets (tables, translations) and named handles. A missing resource is null, never a throw.
// Files live under <assets>/Resources/<path>.json (templates and data assets) or .txt/.tsv/.csv (text).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace engine {

// An asset made in the editor: configuration and data holders.
class DataAsset : public Object {
  MV_OBJECT(DataAsset, Object, "Engine.DataAsset")
 public:
  // Makes a run-time asset (not from a file); it lives until the world is reset.
  template <class T> static T* Create() {
    auto p = std::make_unique<T>();
    T* raw = p.get();
    Adopt(std::move(p));
    return raw;
  }
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}

 private:
  static void Adopt(std::unique_ptr<DataAsset> a);
};

class TextAsset : public Object {
  MV_OBJECT(TextAsset, Object, "Engine.TextAsset")
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }

 private:
  std::string text_;
};

// A handle to content the game only names (sprites, materials, clips): it exists when its file does.
class NamedAsset : public Object {
  MV_OBJECT(NamedAsset, Object, "Engine.NamedAsset")
};

class Assets {
 public:
  // The content folder: MIRTHVALE_ASSETS, else the source tree's assets/.
  static const std::string& Root();
  static void SetRoot(std::string dir);
  // The source tree's assets/, where the committed content lives whatever the root is set to.
  static std::string SourceRoot();
};

class Resources {
 public:
  template <class T> static T* Load(const std::string& path) {
    return dynamic_cast<T*>(Load(path, T::StaticType()));
  }
  static Object* Load(const std::string& path, const TypeInfo& type);
  template <class T> static std::vector<T*> LoadAll(const std::string& folder) {
    std::vector<T*> out;
    for (Object* o : LoadAll(folder, T::StaticType()))
      if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
    return out;
  }
  static std::vector<Object*> LoadAll(const std::string& folder, const TypeInfo& type);

  // Text held in memory under a path with its extension ("Data/Balance.json"); looked at before files.
  static void AddMemory(const std::string& pathWithExtension, std::string text);
  static void AddRoot(const std::string& dir);  // searched before the content folder
  // Destroys an asset (its OnDisable runs first); the cache forgets it, so a later Load reads it anew.
  static void Release(Object* asset);
  static void Reset();
};

}  // namespace engine
