// The one declaration of a class's editor-set fields. A class lists its fields once in `Fields(v)`:
//   void Fields(FieldVisitor& v) override { Super::Fields(v); v("speed", speed)("target", target); }
// The same visitor reads scene, template and asset files, writes them, and clones objects (write, then
// read). Unknown members are ignored; missing ones keep the code's defaults; a member of the wrong kind
// is skipped with the default kept.
#pragma once
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/io/Json.h"

namespace engine {

// Turns references into JSON and back: local ids inside the tree being read or written, resource
// paths for assets and templates, instance ids for objects outside a cloned tree.
class RefCodec {
 public:
  virtual ~RefCodec() = default;
  virtual JsonValue WriteRef(const Object* target, JsonAllocator& a) = 0;
  // Calls `assign` with the resolved object of `type` (or null), now or once the tree is complete.
  virtual void ReadRef(const JsonValue& v, const TypeInfo& type, std::function<void(Object*)> assign) = 0;
};

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using element = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsStringMap : std::false_type {};
template <class V> struct IsStringMap<std::map<std::string, V>> : std::true_type {};
template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) {
  t.Fields(v);
};

class FieldVisitor {
 public:
  enum class Mode { Read, Write };
  FieldVisitor(Mode mode, JsonValue& node, JsonAllocator& alloc, RefCodec* refs)
      : mode_(mode), node_(&node), alloc_(&alloc), refs_(refs) {
    if (mode_ == Mode::Write && !node_->IsObject()) node_->SetObject();
  }
  bool IsReading() const { return mode_ == Mode::Read; }
  bool IsWriting() const { return mode_ == Mode::Write; }
  JsonValue& node() { return *node_; }
  JsonAllocator& allocator() { return *alloc_; }
  RefCodec* refs() { return refs_; }

  template <class T> FieldVisitor& operator()(const char* name, T& value) {
    if (mode_ == Mode::Read) {
      if (!node_->IsObject()) return *this;
      auto it = node_->FindMember(name);
      if (it != node_->MemberEnd()) Decode(it->value, value);
    } else {
      JsonValue v = Encode(value);
      node_->AddMember(Json::String(name, *alloc_), v, *alloc_);
    }
    return *this;
  }

  template <class T> void Decode(const JsonValue& j, T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      if (j.IsBool()) v = j.GetBool();
    } else if constexpr (std::is_enum_v<T>) {
      if (j.IsInt64()) v = static_cast<T>(j.GetInt64());
    } else if constexpr (std::is_integral_v<T>) {
      if (j.IsInt64())
        v = static_cast<T>(j.GetInt64());
      else if (j.IsUint64())
        v = static_cast<T>(j.GetUint64());
      else if (j.IsDouble() && std::isfinite(j.GetDouble()))
        v = static_cast<T>(j.GetDouble());
    } else if constexpr (std::is_floating_point_v<T>) {
      if (j.IsNumber()) v = static_cast<T>(j.GetDouble());
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (j.IsString()) v.assign(j.GetString(), j.GetStringLength());
    } else if constexpr (std::is_same_v<T, Vector2>) {
      Floats(j, &v.x, 2);
    } else if constexpr (std::is_same_v<T, Vector3>) {
      Floats(j, &v.x, 3);
    } else if constexpr (std::is_same_v<T, Vector4>) {
      Floats(j, &v.x, 4);
    } else if constexpr (std::is_same_v<T, Quaternion>) {
      if (j.IsArray() && j.Size() == 3) {
        Vector3 e;
        Floats(j, &e.x, 3);
        v = Quaternion::Euler(e);
      } else {
        Floats(j, &v.x, 4);
      }
    } else if constexpr (std::is_same_v<T, Color>) {
      if (j.IsString())
        Color::TryParseHtml(j.GetString(), v);
      else
        Floats(j, &v.r, j.IsArray() && j.Size() == 3 ? 3 : 4);
    } else if constexpr (std::is_same_v<T, Rect>) {
      Floats(j, &v.x, 4);
    } else if constexpr (std::is_same_v<T, Vector2Int>) {
      Ints(j, &v.x, 2);
    } else if constexpr (std::is_same_v<T, Vector3Int>) {
      Ints(j, &v.x, 3);
    } else if constexpr (std::is_same_v<T, Bounds>) {
      if (j.IsObject()) {
        (*this).Sub(j, [&](FieldVisitor& s) {
          Vector3 size = v.size();
          s("center", v.center)("size", size);
          v = Bounds(v.center, size);
        });
      }
    } else if constexpr (IsRef<T>::value) {
      using E = typename IsRef<T>::element;
      if (!refs_) return;
      T* slot = &v;
      refs_->ReadRef(j, E::StaticType(), [slot](Object* o) { *slot = Ref<E>(dynamic_cast<E*>(o)); });
    } else if constexpr (IsVector<T>::value) {
      if (!j.IsArray()) return;
      v.clear();
      v.resize(j.Size());
      for (rapidjson::SizeType i = 0; i < j.Size(); ++i) Decode(j[i], v[i]);
    } else if constexpr (IsStringMap<T>::value) {
      if (!j.IsObject()) return;
      v.clear();
      for (auto it = j.MemberBegin(); it != j.MemberEnd(); ++it)
        Decode(it->value, v[std::string(it->name.GetString(), it->name.GetStringLength())]);
    } else if constexpr (HasFields<T>) {
      if (j.IsObject()) Sub(j, [&](FieldVisitor& s) { v.Fields(s); });
    } else {
      static_assert(sizeof(T) == 0, "this field type has no file form");
    }
  }

  template <class T> JsonValue Encode(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      return JsonValue(v);
    } else if constexpr (std::is_enum_v<T>) {
      return JsonValue(static_cast<int64_t>(v));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
      return JsonValue(static_cast<int64_t>(v));
    } else if constexpr (std::is_integral_v<T>) {
      return JsonValue(static_cast<uint64_t>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
      return JsonValue(static_cast<double>(v));
    } else if constexpr (std::is_same_v<T, std::string>) {
      return Json::String(v, *alloc_);
    } else if constexpr (std::is_same_v<T, Vector2>) {
      return FloatArray(&v.x, 2);
    } else if constexpr (std::is_same_v<T, Vector3>) {
      return FloatArray(&v.x, 3);
    } else if constexpr (std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion> ||
                         std::is_same_v<T, Rect>) {
      return FloatArray(&v.x, 4);
    } else if constexpr (std::is_same_v<T, Color>) {
      return FloatArray(&v.r, 4);
    } else if constexpr (std::is_same_v<T, Vector2Int>) {
      return IntArray(&v.x, 2);
    } else if constexpr (std::is_same_v<T, Vector3Int>) {
      return IntArray(&v.x, 3);
    } else if constexpr (std::is_same_v<T, Bounds>) {
      JsonValue o(rapidjson::kObjectType);
      o.AddMember("center", FloatArray(&v.center.x, 3), *alloc_);
      Vector3 size = v.size();
      o.AddMember("size", FloatArray(&size.x, 3), *alloc_);
      return o;
    } else if constexpr (IsRef<T>::value) {
      if (!refs_) return JsonValue();
      return refs_->WriteRef(v.get(), *alloc_);
    } else if constexpr (IsVector<T>::value) {
      JsonValue a(rapidjson::kArrayType);
      for (const auto& e : v) {
        if constexpr (std::is_same_v<typename T::value_type, bool>)
          a.PushBack(JsonValue(static_cast<bool>(e)), *alloc_);
        else
          a.PushBack(Encode(e), *alloc_);
      }
      return a;
    } else if constexpr (IsStringMap<T>::value) {
      JsonValue o(rapidjson::kObjectType);
      for (const auto& [k, e] : v) o.AddMember(Json::String(k, *alloc_), Encode(e), *alloc_);
      return o;
    } else if constexpr (HasFields<T>) {
      JsonValue o(rapidjson::kObjectType);
      FieldVisitor s(Mode::Write, o, *alloc_, refs_);
      const_cast<T&>(v).Fields(s);  // the visitor only reads the fields when writing
      return o;
    } else {
      static_assert(sizeof(T) == 0, "this field type has no file form");
    }
  }

 private:
  template <class F> void Sub(const JsonValue& j, F&& f) {
    FieldVisitor s(Mode::Read, const_cast<JsonValue&>(j), *alloc_, refs_);
    f(s);
  }
  static void Floats(const JsonValue& j, float* out, int n) {
    if (!j.IsArray() || static_cast<int>(j.Size()) < n) return;
    for (int i = 0; i < n; ++i)
      if (!j[i].IsNumber()) return;
    for (int i = 0; i < n; ++i) out[i] = static_cast<float>(j[i].GetDouble());
  }
  static void Ints(const JsonValue& j, int* out, int n) {
    if (!j.IsArray() || static_cast<int>(j.Size()) < n) return;
    for (int i = 0; i < n; ++i)
      if (!j[i].IsInt()) return;
    for (int i = 0; i < n; ++i) out[i] = j[i].GetInt();
  }
  JsonValue FloatArray(const float* p, int n) {
    JsonValue a(rapidjson::kArrayType);
    for (int i = 0; i < n; ++i) a.PushBack(JsonValue(static_cast<double>(p[i])), *alloc_);
    return a;
  }
  JsonValue IntArray(const int* p, int n) {
    JsonValue a(rapidjson::kArrayType);
    for (int i = 0; i < n; ++i) a.PushBack(JsonValue(p[i]), *alloc_);
    return a;
  }

  Mode mode_;
  JsonValue* node_;
  JsonAllocator* alloc_;
  RefCodec* refs_;
};

}  // namespace engine
