// The event of a UI control (a button's click, a toggle's change): listeners added in code, each
// optionally owned by an object whose destruction drops it, and persistent calls read from scene files
// ({target, method, argument}). A file can call only the methods a type registered by name for that
// purpose (`UICalls::Register`); anything else is logged and skipped.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Signal.h"

namespace engine {

// The one argument of a persistent call.
struct UICallArgument {
  enum class Kind { None = 0, Int = 1, Float = 2, String = 3, Bool = 4, Object = 5 };
  Kind kind = Kind::None;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  bool boolValue = false;
  Ref<Object> objectValue;

  // "kind", "int", "float", "string", "bool", "object".
  void Fields(FieldVisitor& v) {
    v("kind", kind)("int", intValue)("float", floatValue)("string", stringValue)("bool", boolValue)(
        "object", objectValue);
  }
};

struct UIPersistentCall {
  Ref<Object> target;
  std::string method;
  UICallArgument argument;
  void Fields(FieldVisitor& v) { v("target", target)("method", method)("argument", argument); }
};

class UICalls {
 public:
  using Method = std::function<void(Object& target, const UICallArgument& argument)>;
  // Makes `name` callable from files on objects of type T (and its subclasses).
  template <class T>
  static void Register(const std::string& name, std::function<void(T&, const UICallArgument&)> fn) {
    Add(T::StaticType(), name, [fn](Object& o, const UICallArgument& a) { fn(static_cast<T&>(o), a); });
  }
  static void Add(const TypeInfo& type, const std::string& name, Method fn);
  // Runs a registered method on the target; false (logged) when there is none for its type.
  static bool Call(Object* target, const std::string& method, const UICallArgument& argument);
};

template <class... A> class UIEvent {
 public:
  using Listener = std::function<void(A...)>;
  ListenerId AddListener(Listener fn, const Object* owner = nullptr) {
    return listeners_.Add(std::move(fn), owner);
  }
  bool RemoveListener(ListenerId id) { return listeners_.Remove(id); }
  // Drops the listeners added in code; the calls from the file stay, as in the common engines.
  void RemoveAllListeners() { listeners_.Clear(); }
  size_t listenerCount() const { return listeners_.Count(); }
  const std::vector<UIPersistentCall>& persistentCalls() const { return calls_; }
  void AddPersistentCall(UIPersistentCall call) { calls_.push_back(std::move(call)); }

  // The file's calls first, then the code's listeners, each over the list as it was when the call began.
  void Invoke(A... args) {
    std::vector<UIPersistentCall> calls = calls_;
    for (auto& c : calls)
      if (c.target) UICalls::Call(c.target.get(), c.method, c.argument);
    listeners_.Invoke(args...);
  }

  void Fields(FieldVisitor& v) { v("calls", calls_); }

 private:
  Signal<A...> listeners_;
  std::vector<UIPersistentCall> calls_;
};

}  // namespace engine
