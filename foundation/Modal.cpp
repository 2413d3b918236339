/*
 * Keeps one shared list of open dialogs and derives each canvas's sorting order and object name
 * from its place there. Push and PushBottom remove a dialog's old entry before inserting it, so it
 * is listed once at most, and then renumber. Stack and StackTop prune dead entries before handing
 * out raw pointers.
 */
#include "foundation/Modal.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "foundation/SmallExtensions.h"

namespace Common::UI {
namespace {

struct Entry {
  engine::Ref<engine::Component> self;
  // Valid only while self is non-null, so prune before calling through it.
  IModal* dialog;
};

std::vector<Entry>& Entries() {
  static std::vector<Entry> list;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { Entries().clear(); });
    return true;
  }();
  (void)registered;
  return list;
}

// Dialogs whose objects are gone leave the stack quietly.
void DropDead() {
  std::erase_if(Entries(), [](const Entry& e) { return !e.self; });
}

}  // namespace

std::vector<IModal*> Modal<>::Stack() {
  DropDead();
  std::vector<IModal*> out;
  for (auto& e : Entries()) out.push_back(e.dialog);
  return out;
}

IModal* Modal<>::StackTop() {
  DropDead();
  return Entries().empty() ? nullptr : Entries().back().dialog;
}

void Modal<>::Push(IModal* dialog) {
  if (!dialog || !dialog->Self()) return;
  // Pushing an open dialog moves it: A, B, C becomes B, C, A after Push(A).
  std::erase_if(Entries(), [dialog](const Entry& e) { return e.dialog == dialog; });
  Entries().push_back({dialog->Self(), dialog});
  Renumber();
}

void Modal<>::PushBottom(IModal* dialog) {
  if (!dialog || !dialog->Self()) return;
  std::erase_if(Entries(), [dialog](const Entry& e) { return e.dialog == dialog; });
  Entries().insert(Entries().begin(), {dialog->Self(), dialog});
  Renumber();
}

void Modal<>::Pop(IModal* dialog) {
  size_t before = Entries().size();
  // Compares addresses only and calls nothing on the dialog, which may be in the middle of its
  // destruction.
  std::erase_if(Entries(), [dialog](const Entry& e) { return e.dialog == dialog; });
  if (Entries().size() != before) Renumber();
}

bool Modal<>::TryShow(engine::Component* dialogTemplate, IModal*& dialog) {
  dialog = nullptr;
  auto* asDialog = dynamic_cast<IModal*>(dialogTemplate);
  if (!asDialog) return false;
  const engine::GameObject* source = dialogTemplate->gameObject();
  // The clone's dialog is found by the template's position among its object's components, which
  // picks the right one when the object carries several dialogs.
  size_t index = 0;
  for (auto& c : source->components()) {
    if (c.get() == dialogTemplate) break;
    ++index;
  }
  engine::GameObject* clone = engine::Instantiate(source);
  if (!clone || index >= clone->components().size()) return false;
  dialog = dynamic_cast<IModal*>(clone->components()[index].get());
  if (!dialog) return false;
  // A Modal<T> also pushes itself in Awake; the second push cannot duplicate it.
  Push(dialog);
  return true;
}

void Modal<>::Renumber() {
  DropDead();
  auto& list = Entries();
  // A skipped dialog still uses up its index: with no canvas at index 1, its neighbours get 1000
  // and 1200.
  for (size_t i = 0; i < list.size(); ++i) {
    if (engine::Canvas* canvas = list[i].dialog->Canvas())
      canvas->SetSortingOrder(BaseOrder + OrderStep * static_cast<int>(i));
    else
      continue;  // a dialog whose canvas is gone is skipped
    ExtensionsObject::SetNamePostfix(list[i].self->gameObject(), std::to_string(i));
  }
}

}  // namespace Common::UI
