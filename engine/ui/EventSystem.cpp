/*
 * Turns touches, or the mouse when there are none, into hover, press, click, drag and scroll
 * events. For each pointer, Process updates the position, raycasts, and then lets the press,
 * release, hover and drag steps work on that hit. The state kept per pointer id links a press to
 * its later drag and release, with -1 standing for the mouse. Handlers may destroy objects or this
 * system itself, so objects are held through Ref and tested again after calls.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/EnabledList.h"
#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Input.h"

namespace engine {
namespace {

// Depth is compared only between hits of the same raycaster; hits from different ones go straight
// on to distance. A hit without a module ranks as priority 0.
bool Better(const RaycastResult& a, const RaycastResult& b) {
  int pa = a.module ? a.module->priority() : 0, pb = b.module ? b.module->priority() : 0;
  if (pa != pb) return pa > pb;
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
  if (a.module == b.module && a.depth != b.depth) return a.depth > b.depth;
  if (a.distance != b.distance) return a.distance < b.distance;
  return a.index < b.index;
}
}  // namespace

EventSystem* EventSystem::current() {
  auto all = EnabledList<EventSystem>::Items();
  return all.empty() ? nullptr : all.front();
}

void EventSystem::OnEnable() { EnabledList<EventSystem>::Add(this); }

void EventSystem::OnDisable() {
  EnabledList<EventSystem>::Remove(this);
  // Hover and press state is dropped without sending exit or up events.
  pointers_.clear();
}

void EventSystem::RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& results) const {
  results.clear();
  // Held as references and tested again below, because one raycaster's work may destroy or disable
  // a later one.
  std::vector<Ref<BaseRaycaster>> modules;
  for (auto* r : BaseRaycaster::allRaycasters()) modules.emplace_back(r);
  for (auto& m : modules)
    if (m && m->isActiveAndEnabled()) m->Raycast(e, results);
  std::stable_sort(results.begin(), results.end(), Better);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second->pointerEnter;
}

PointerEventData* EventSystem::GetPointer(int id) {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? nullptr : it->second.get();
}

// Returns shared ownership, so the data outlives a handler that disables this system and thereby
// clears the map.
std::shared_ptr<PointerEventData> EventSystem::Pointer(int id) {
  auto& p = pointers_[id];
  if (!p) {
    p = std::make_shared<PointerEventData>();
    p->pointerId = id;
  }
  return p;
}

void EventSystem::Raycast(PointerEventData& e) {
  std::vector<RaycastResult> hits;
  RaycastAll(e, hits);
  // A miss stores an empty result, so later steps see a null object and not the previous hit.
  e.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void EventSystem::EnterExit(PointerEventData& e, GameObject* newEnter) {
  GameObject* old = e.pointerEnter.get();
  // A destroyed old object also reads as null here; its surviving ancestors are still in the
  // hovered list and get their exits before the new chain is entered.
  if (!newEnter || !old) {
    // Leaving everything: exit to all hovered objects.
    std::vector<Ref<GameObject>> hovered = e.hovered;
    for (auto& h : hovered)
      if (h) ExecuteEvents::Execute<IPointerExitHandler>(h.get(), e, &IPointerExitHandler::OnPointerExit);
    e.hovered.clear();
    e.pointerEnter.reset();
    if (!newEnter) return;
  }
  if (e.pointerEnter.get() == newEnter) return;
  // The lowest object both chains share keeps its hover; below it, exits on the old side, enters on the new.
  GameObject* common = nullptr;
  // Climbs from the old object and takes the first ancestor that is also in the new chain. Going
  // from A/B/C to A/D finds A, so C and then B exit, D enters, and A hears nothing.
  for (Transform* t = old ? old->transform() : nullptr; t && !common; t = t->parent())
    for (Transform* n = newEnter->transform(); n; n = n->parent())
      if (n == t) {
        common = t->gameObject();
        break;
      }
  if (old) {
    std::vector<Ref<GameObject>> leaving;
    for (Transform* t = old->transform(); t && t->gameObject() != common; t = t->parent())
      leaving.emplace_back(t->gameObject());
    for (auto& g : leaving) {
      if (!g) continue;
      ExecuteEvents::Execute<IPointerExitHandler>(g.get(), e, &IPointerExitHandler::OnPointerExit);
      std::erase(e.hovered, g);
    }
  }
  // Set before the enter handlers run, so that a handler asking what the pointer is over gets the
  // new object.
  e.pointerEnter = newEnter;
  std::vector<Ref<GameObject>> entering;
  for (Transform* t = newEnter->transform(); t && t->gameObject() != common; t = t->parent())
    entering.emplace_back(t->gameObject());
  for (auto& g : entering) {
    if (!g) continue;
    ExecuteEvents::Execute<IPointerEnterHandler>(g.get(), e, &IPointerEnterHandler::OnPointerEnter);
    e.hovered.push_back(g);
  }
}

void EventSystem::Press(PointerEventData& e) {
  GameObject* hit = e.pointerCurrentRaycast.gameObject.get();
  e.eligibleForClick = true;
  e.delta = {};
  e.dragging = false;
  e.useDragThreshold = true;
  e.pressPosition = e.position;
  e.pointerPressRaycast = e.pointerCurrentRaycast;
  e.Reset();
  // Hover is settled before the press, so a finger's first contact sends enter ahead of down.
  if (e.pointerEnter.get() != hit) EnterExit(e, hit);
  Ref<GameObject> hitRef(hit);
  GameObject* pressed =
      ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, e, &IPointerDownHandler::OnPointerDown);
  // With no down handler in the hierarchy, the click handler counts as pressed; otherwise Release
  // would have nothing to match a click against.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hitRef.get());
  double now = Time::unscaledTime();
  // Measured from press to press on the same object: presses at 1.0 and 1.2 seconds count 1 and 2,
  // and one at 1.6 starts again at 1.
  if (pressed && pressed == e.lastPress.get() && now - e.clickTime < 0.3)
    ++e.clickCount;
  else
    e.clickCount = 1;
  e.clickTime = now;
  e.pointerPress = pressed;
  e.rawPointerPress = hitRef.get();
  // Looked up apart from the pressed object, so a press can land on a child while an ancestor
  // takes the drag.
  e.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hitRef.get());
  if (e.pointerDrag)
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        e.pointerDrag.get(), e, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::Release(PointerEventData& e) {
  GameObject* hit = e.pointerCurrentRaycast.gameObject.get();
  Ref<GameObject> hitRef(hit);
  // Up goes to the object that was pressed, even if the pointer has since left it.
  if (e.pointerPress)
    ExecuteEvents::Execute<IPointerUpHandler>(e.pointerPress.get(), e, &IPointerUpHandler::OnPointerUp);
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hitRef.get());
  // A click needs the handler under the release to be the pressed object itself. A drop is sent
  // only when there was no click.
  if (e.pointerPress && e.pointerPress.get() == clickHandler && e.eligibleForClick) {
    e.pointerClick = clickHandler;
    ExecuteEvents::Execute<IPointerClickHandler>(clickHandler, e, &IPointerClickHandler::OnPointerClick);
  } else if (e.pointerDrag && e.dragging && hitRef) {
    ExecuteEvents::ExecuteHierarchy<IDropHandler>(hitRef.get(), e, &IDropHandler::OnDrop);
  }
  e.eligibleForClick = false;
  // Remembered for the next press, which compares against it to count repeated clicks.
  e.lastPress = e.pointerPress;
  e.pointerPress.reset();
  e.rawPointerPress.reset();
  // End of drag follows the drop, so a drop target acts while the drag still counts as running.
  if (e.pointerDrag && e.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(e.pointerDrag.get(), e, &IEndDragHandler::OnEndDrag);
  e.dragging = false;
  e.pointerDrag.reset();
}

void EventSystem::Move(PointerEventData& e) {
  GameObject* hit = e.pointerCurrentRaycast.gameObject.get();
  if (e.pointerEnter.get() != hit) EnterExit(e, hit);
}

void EventSystem::Drag(PointerEventData& e) {
  if (!e.pointerDrag || !e.IsPointerMoving()) return;
  if (!e.dragging) {
    // The distance is taken from the press point and compared squared: with a threshold of 10, an
    // offset of (6, 8) gives 100 and starts the drag.
    float dx = e.pressPosition.x - e.position.x, dy = e.pressPosition.y - e.position.y;
    float threshold = static_cast<float>(dragThreshold_);
    if (!e.useDragThreshold || dx * dx + dy * dy >= threshold * threshold) {
      ExecuteEvents::Execute<IBeginDragHandler>(e.pointerDrag.get(), e, &IBeginDragHandler::OnBeginDrag);
      e.dragging = true;
      // A drag is no click, even on an object that handles both.
      e.eligibleForClick = false;
    }
  }
  // Tested again because the begin handler may have destroyed the dragged object.
  if (!e.dragging || !e.pointerDrag) return;
  // A drag ends the press: the pressed handler hears up and will not be clicked.
  if (e.pointerPress && e.pointerPress != e.pointerDrag) {
    ExecuteEvents::Execute<IPointerUpHandler>(e.pointerPress.get(), e, &IPointerUpHandler::OnPointerUp);
    e.eligibleForClick = false;
    e.pointerPress.reset();
    e.rawPointerPress.reset();
  }
  if (e.pointerDrag) ExecuteEvents::Execute<IDragHandler>(e.pointerDrag.get(), e, &IDragHandler::OnDrag);
}

void EventSystem::Process() {
  Ref<EventSystem> self(this);
  std::vector<Touch> touches = Input::touches();
  for (const Touch& t : touches) {
    if (!self || !isActiveAndEnabled()) return;
    std::shared_ptr<PointerEventData> held = Pointer(t.fingerId);
    PointerEventData& e = *held;
    // A new touch has no earlier position, so its first delta is zero and not a jump from stale
    // data.
    Vector2 last = t.phase == TouchPhase::Began ? t.position : e.position;
    e.position = t.position;
    e.delta = t.position - last;
    e.button = PointerEventData::InputButton::Left;
    Raycast(e);
    if (t.phase == TouchPhase::Began) Press(e);
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      Release(e);
      // A lifted finger points at nothing, so everything it hovered exits before its state is
      // erased; a reused finger id then starts fresh.
      EnterExit(e, nullptr);
      if (self) pointers_.erase(t.fingerId);
      continue;
    }
    Move(e);
    Drag(e);
  }
  // The self test must come first, since the other calls need a living object.
  if (!self || !isActiveAndEnabled() || !Input::mousePresent() || !touches.empty()) return;
  std::shared_ptr<PointerEventData> held = Pointer(-1);
  PointerEventData& m = *held;
  Vector2 last = m.position;
  m.position = Input::mousePosition();
  m.delta = m.position - last;
  m.button = PointerEventData::InputButton::Left;
  m.scrollDelta = Input::mouseScrollDelta();
  Raycast(m);
  // Down is handled before up, so a press and release reported in the same frame still make a
  // click.
  if (Input::GetMouseButtonDown(0)) Press(m);
  if (Input::GetMouseButtonUp(0)) Release(m);
  Move(m);
  if (Input::GetMouseButton(0)) Drag(m);
  if (m.scrollDelta.x != 0 || m.scrollDelta.y != 0)
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(m.pointerCurrentRaycast.gameObject.get(), m,
                                                    &IScrollHandler::OnScroll);
}

void EventSystem::Fields(FieldVisitor& v) {
  UIBehaviour::Fields(v);
  v("pixelDragThreshold", dragThreshold_);
  // The threshold is squared when used, so a negative value would act like a positive one; 0
  // starts a drag on the first movement.
  if (v.IsReading() && dragThreshold_ < 0) dragThreshold_ = 0;
}

namespace detail {
void RunEventSystems() {
  // Only the earliest enabled system still in the list runs; the others stay idle until it is
  // disabled.
  if (EventSystem* es = EventSystem::current()) es->Process();
}
}  // namespace detail

}  // namespace engine
