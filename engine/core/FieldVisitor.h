// The one declaration of a class's editor-set fields. A class lists its fields once in `Fields(v)`:
//   void Fields(FieldVisitor& v) override { Super::Fields(v); v("speed", speed)("target", target); }
// The same visitor reads scene, template and asset files, writes them, and clones objects (write, then
// read), and writes saved records straight to text through a JsonWriter, with the very bytes of the
// document form and no document built. Unknown members are ignored; missing ones (and nulls) keep the code's
// defaults. A member that does not parse (of the wrong kind, a number outside its field's range, a non-finite
// number in a vector, colour or rectangle) is logged and skipped with the default kept, never converted
// unchecked; `rejected()` counts them, so a reader of saved data can tell a damaged document from a sound
// one.
#pragma once
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/io/Json.h"
#include "engine/io/Log.h"
#include "engine/util/Format.h"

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

// A field's name and its length, taken where the name is written: for a literal the length is known
// while compiling, so neither side measures names as it goes.
struct FieldName {
  FieldName(const char* name) : text(name), size(std::strlen(name)) {}  // NOLINT: every literal converts
  const char* text;
  size_t size;
};

class FieldVisitor {
 public:
  enum class Mode { Read, Write };
  FieldVisitor(Mode mode, JsonValue& node, JsonAllocator& alloc, RefCodec* refs)
      : mode_(mode), node_(&node), alloc_(&alloc), refs_(refs) {
    if (mode_ == Mode::Write && !node_->IsObject()) node_->SetObject();
  }
  // Writes as text: each field goes to `text` as it is visited, inside the object the caller opened.
  // Such Fields must not reach for node() or allocator(), which have no document here.
  FieldVisitor(JsonWriter& text, RefCodec* refs) : mode_(Mode::Write), text_(&text), refs_(refs) {}
  bool IsReading() const { return mode_ == Mode::Read; }
  bool IsWriting() const { return mode_ == Mode::Write; }
  JsonValue& node() {
    if (!node_) throw std::logic_error("fields written as text have no document node");
    return *node_;
  }
  JsonAllocator& allocator() {
    if (!alloc_) throw std::logic_error("fields written as text have no document allocator");
    return *alloc_;
  }
  RefCodec* refs() { return refs_; }

  // Members of the document read so far that did not parse, nested records and lists included.
  int rejected() const { return rejected_; }

  template <class T> FieldVisitor& operator()(FieldName name, T& value) {
    if (mode_ == Mode::Read) {
      if (!node_->IsObject()) return *this;
      if (const JsonValue* member = FindFirst(*node_, name)) {
        const char* outer = field_;
        field_ = name.text;
        Decode(*member, value);
        field_ = outer;
      }
    } else if (text_) {
      EmitMember({name.text, name.size}, value);
    } else {
      JsonValue v = Encode(value);
      node_->AddMember(Json::String({name.text, name.size}, *alloc_), v, *alloc_);
    }
    return *this;
  }

  template <class T> void Decode(const JsonValue& j, T& v) {
    if (j.IsNull()) return;  // as if missing
    if constexpr (std::is_same_v<T, bool>) {
      if (j.IsBool())
        v = j.GetBool();
      else
        Reject(j, "not true or false");
    } else if constexpr (std::is_enum_v<T>) {
      std::underlying_type_t<T> n{};
      if (ReadInteger(j, n)) v = static_cast<T>(n);
    } else if constexpr (std::is_integral_v<T>) {
      ReadInteger(j, v);
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!j.IsNumber()) {
        Reject(j, "not a number");
        return;
      }
      const double d = j.GetDouble();
      // Infinity and NaN stay what they are (saved data has them); a finite number must fit.
      if constexpr (!std::is_same_v<T, double>) {
        if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
          Reject(j, "out of range");
          return;
        }
      }
      v = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (j.IsString())
        v.assign(j.GetString(), j.GetStringLength());
      else
        Reject(j, "not a text");
    } else if constexpr (std::is_same_v<T, Vector2>) {
      Floats(j, &v.x, 2);
    } else if constexpr (std::is_same_v<T, Vector3>) {
      Floats(j, &v.x, 3);
    } else if constexpr (std::is_same_v<T, Vector4>) {
      Floats(j, &v.x, 4);
    } else if constexpr (std::is_same_v<T, Quaternion>) {
      if (j.IsArray() && j.Size() == 3) {
        Vector3 e;
        if (Floats(j, &e.x, 3)) v = Quaternion::Euler(e);
      } else {
        Floats(j, &v.x, 4);
      }
    } else if constexpr (std::is_same_v<T, Color>) {
      if (j.IsString()) {
        if (!Color::TryParseHtml(j.GetString(), v)) Reject(j, "not a colour");
      } else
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
      } else {
        Reject(j, "not a record");
      }
    } else if constexpr (IsRef<T>::value) {
      using E = typename IsRef<T>::element;
      if (!refs_) return;
      T* slot = &v;
      refs_->ReadRef(j, E::StaticType(), [slot](Object* o) { *slot = Ref<E>(dynamic_cast<E*>(o)); });
    } else if constexpr (IsVector<T>::value) {
      if (!j.IsArray()) {
        Reject(j, "not a list");
        return;
      }
      v.clear();
      v.resize(j.Size());
      for (rapidjson::SizeType i = 0; i < j.Size(); ++i) Decode(j[i], v[i]);
    } else if constexpr (IsStringMap<T>::value) {
      if (!j.IsObject()) {
        Reject(j, "not a record");
        return;
      }
      v.clear();
      for (auto it = j.MemberBegin(); it != j.MemberEnd(); ++it)
        Decode(it->value, v[std::string(it->name.GetString(), it->name.GetStringLength())]);
    } else if constexpr (HasFields<T>) {
      if (j.IsObject())
        Sub(j, [&](FieldVisitor& s) { v.Fields(s); });
      else
        Reject(j, "not a record");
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

  // A member of the record being written as text: its name and Emit's value, written together where the
  // writer has a member form for the value. Kept out of operator(), so that reading a field does not pay
  // for the registers writing one needs.
  template <class T> [[gnu::noinline]] void EmitMember(std::string_view name, const T& v) {
    JsonWriter& w = *text_;
    if constexpr (std::is_same_v<T, bool>) {
      w.Bool(name, v);
    } else if constexpr (std::is_enum_v<T>) {
      w.Int64(name, static_cast<int64_t>(v));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
      w.Int64(name, static_cast<int64_t>(v));
    } else if constexpr (std::is_integral_v<T>) {
      w.Uint64(name, static_cast<uint64_t>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
      w.Double(name, static_cast<double>(v));
    } else if constexpr (std::is_same_v<T, std::string>) {
      w.String(name, v);
    } else if constexpr (IsVector<T>::value) {
      w.StartArray(name);
      EmitElements(v);
      w.EndArray();
    } else if constexpr (HasFields<T>) {
      w.StartObject(name);
      const_cast<T&>(v).Fields(*this);  // the visitor only reads the fields when writing
      w.EndObject();
    } else {
      w.Key(name);
      Emit(v);
    }
  }

  // Encode's value written straight to text, to the byte.
  template <class T> void Emit(const T& v) {
    JsonWriter& w = *text_;
    if constexpr (std::is_same_v<T, bool>) {
      w.Bool(v);
    } else if constexpr (std::is_enum_v<T>) {
      w.Int64(static_cast<int64_t>(v));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
      w.Int64(static_cast<int64_t>(v));
    } else if constexpr (std::is_integral_v<T>) {
      w.Uint64(static_cast<uint64_t>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
      w.Double(static_cast<double>(v));
    } else if constexpr (std::is_same_v<T, std::string>) {
      w.String(v);
    } else if constexpr (std::is_same_v<T, Vector2>) {
      EmitFloats(&v.x, 2);
    } else if constexpr (std::is_same_v<T, Vector3>) {
      EmitFloats(&v.x, 3);
    } else if constexpr (std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion> ||
                         std::is_same_v<T, Rect>) {
      EmitFloats(&v.x, 4);
    } else if constexpr (std::is_same_v<T, Color>) {
      EmitFloats(&v.r, 4);
    } else if constexpr (std::is_same_v<T, Vector2Int>) {
      EmitInts(&v.x, 2);
    } else if constexpr (std::is_same_v<T, Vector3Int>) {
      EmitInts(&v.x, 3);
    } else if constexpr (std::is_same_v<T, Bounds>) {
      w.StartObject();
      w.Key("center");
      EmitFloats(&v.center.x, 3);
      const Vector3 size = v.size();
      w.Key("size");
      EmitFloats(&size.x, 3);
      w.EndObject();
    } else if constexpr (IsRef<T>::value) {
      if (!refs_) return w.Null();
      JsonDocument scratch;
      w.Value(refs_->WriteRef(v.get(), scratch.GetAllocator()));
    } else if constexpr (IsVector<T>::value) {
      w.StartArray();
      EmitElements(v);
      w.EndArray();
    } else if constexpr (IsStringMap<T>::value) {
      w.StartObject();
      for (const auto& [k, e] : v) {
        w.Key(k);
        Emit(e);
      }
      w.EndObject();
    } else if constexpr (HasFields<T>) {
      // A visitor writing text keeps no state of its own record, so the record's fields go through this one.
      w.StartObject();
      const_cast<T&>(v).Fields(*this);  // the visitor only reads the fields when writing
      w.EndObject();
    } else {
      static_assert(sizeof(T) == 0, "this field type has no file form");
    }
  }

 private:
  // The first member of that name, as FindMember finds it, the names compared in place.
  static const JsonValue* FindFirst(const JsonValue& object, FieldName name) {
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
      if (it->name.GetStringLength() == name.size && SameBytes(it->name.GetString(), name.text, name.size))
        return &it->value;
    return nullptr;
  }
  // Names are short: compared as one or two words that may overlap, never through a call.
  static bool SameBytes(const char* a, const char* b, size_t n) {
    using Text = JsonWriter::Text;
    if (n >= 8) {
      for (size_t i = 0; i + 8 < n; i += 8)
        if (Text::Load<uint64_t>(a + i) != Text::Load<uint64_t>(b + i)) return false;
      return Text::Load<uint64_t>(a + n - 8) == Text::Load<uint64_t>(b + n - 8);
    }
    if (n >= 4)
      return Text::Load<uint32_t>(a) == Text::Load<uint32_t>(b) &&
             Text::Load<uint32_t>(a + n - 4) == Text::Load<uint32_t>(b + n - 4);
    for (size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  template <class T> void EmitElements(const T& list) {
    for (const auto& e : list) {
      if constexpr (std::is_same_v<typename T::value_type, bool>)
        text_->Bool(static_cast<bool>(e));
      else
        Emit(e);
    }
  }
  void EmitFloats(const float* p, int n) {
    text_->StartArray();
    for (int i = 0; i < n; ++i) text_->Double(static_cast<double>(p[i]));
    text_->EndArray();
  }
  void EmitInts(const int* p, int n) {
    text_->StartArray();
    for (int i = 0; i < n; ++i) text_->Int64(p[i]);
    text_->EndArray();
  }
  template <class F> void Sub(const JsonValue& j, F&& f) {
    FieldVisitor s(Mode::Read, const_cast<JsonValue&>(j), *alloc_, refs_);
    f(s);
    rejected_ += s.rejected_;
  }
  // Logs a member that does not parse; the field keeps its value.
  void Reject(const JsonValue& j, const char* why);
  // Whole numbers only, and only within the range of I.
  template <class I> bool ReadInteger(const JsonValue& j, I& out) {
    using L = std::numeric_limits<I>;
    if (j.IsInt64()) {
      const int64_t n = j.GetInt64();
      if constexpr (L::is_signed) {
        if (n >= static_cast<int64_t>(L::min()) && n <= static_cast<int64_t>(L::max()))
          return out = static_cast<I>(n), true;
      } else {
        if (n >= 0 && static_cast<uint64_t>(n) <= static_cast<uint64_t>(L::max()))
          return out = static_cast<I>(n), true;
      }
    } else if (j.IsUint64()) {
      if (j.GetUint64() <= static_cast<uint64_t>(L::max())) return out = static_cast<I>(j.GetUint64()), true;
    } else if (j.IsDouble()) {
      // A whole number written with a fraction part or an exponent (2.0, 1e3) counts; 2.5 does not.
      const double d = j.GetDouble();
      const double low = static_cast<double>(L::min());  // exact: 0 or a power of two
      const double end = std::ldexp(1.0, L::digits);     // one past the largest, exact
      if (std::isfinite(d) && d == std::trunc(d) && d >= low && d < end) return out = static_cast<I>(d), true;
      if (std::isfinite(d) && d == std::trunc(d)) {
        Reject(j, "out of range");
        return false;
      }
      Reject(j, "not a whole number");
      return false;
    } else {
      Reject(j, "not a number");
      return false;
    }
    Reject(j, "out of range");
    return false;
  }
  // All or nothing: a vector, colour or rectangle takes its numbers only when each is finite and fits.
  bool Floats(const JsonValue& j, float* out, int n) {
    if (!j.IsArray() || static_cast<int>(j.Size()) < n) {
      Reject(j, "not a list of numbers");
      return false;
    }
    for (int i = 0; i < n; ++i)
      if (!j[i].IsNumber() || !std::isfinite(j[i].GetDouble()) ||
          std::fabs(j[i].GetDouble()) > static_cast<double>(std::numeric_limits<float>::max())) {
        Reject(j, "not a list of finite numbers");
        return false;
      }
    for (int i = 0; i < n; ++i) out[i] = static_cast<float>(j[i].GetDouble());
    return true;
  }
  bool Ints(const JsonValue& j, int* out, int n) {
    if (!j.IsArray() || static_cast<int>(j.Size()) < n) {
      Reject(j, "not a list of whole numbers");
      return false;
    }
    for (int i = 0; i < n; ++i)
      if (!j[i].IsInt()) {
        Reject(j, "not a list of whole numbers");
        return false;
      }
    for (int i = 0; i < n; ++i) out[i] = j[i].GetInt();
    return true;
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
  JsonValue* node_ = nullptr;
  JsonAllocator* alloc_ = nullptr;
  JsonWriter* text_ = nullptr;
  RefCodec* refs_;
  const char* field_ = "";
  int rejected_ = 0;
};

inline void FieldVisitor::Reject(const JsonValue& j, const char* why) {
  ++rejected_;
  std::string what;
  if (j.IsBool())
    what = j.GetBool() ? "true" : "false";
  else if (j.IsInt64())
    what = std::to_string(j.GetInt64());
  else if (j.IsUint64())
    what = std::to_string(j.GetUint64());
  else if (j.IsNumber())
    what = Format("{0}", j.GetDouble());
  else if (j.IsString())
    what = "\"" + std::string(j.GetString(), std::min<size_t>(j.GetStringLength(), 40)) + "\"";
  else if (j.IsArray())
    what = "a list";
  else
    what = "a record";
  Log::Warning(Format("Field \"{0}\": {1} is {2}; the default is kept", field_, what, why));
}

}  // namespace engine
