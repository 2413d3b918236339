/*
 * Keeps three counts in step: the steps in each part, the totals per element in records_, and the
 * building's own step_. Start tallies what the parts can hold, then leaves Restore waiting for the
 * progress, which fills the parts through the same AddSteps that purchases use. AddSteps asks
 * FindVacant for the next unfilled part until the request is met or no part is left; SetSteps goes
 * the other way by trimming parts. FindVacant remembers its place per element in vacantBuildables,
 * so whatever lowers a part's steps must also drop that cursor.
 */
#include "gameplay/Building.h"

#include <algorithm>

#include "data/Buildings.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/render/Renderer.h"
#include "gameplay/Decorations.h"
#include "gameplay/ObscureController.h"

namespace Gameplay {
namespace {

// Both events live inside the function, so they exist from the first call on, whichever file makes
// it. The hook is registered once, with that first call, and empties the listeners at an engine
// reset, since statics outlive the objects that subscribed.
Common::EventOf<Building, Building*>& StaticEvent(int which) {
  static Common::EventOf<Building, Building*> events[2];
  static const bool registered = [] {
    engine::Engine::AddResetHook([] {
      for (auto& e : events) e.RemoveAllListeners();
    });
    return true;
  }();
  (void)registered;
  return events[which];
}

// Rounds to the nearest quarter: 1.3 becomes 5.2, then 5, then 1.25.
float SnapToQuarter(float v) { return engine::Mathf::Round(v * 4) / 4; }

}  // namespace

Common::EventOf<Building, Building*>& Building::OnInstanced() { return StaticEvent(0); }
Common::EventOf<Building, Building*>& Building::OnComplete() { return StaticEvent(1); }

// Empty references come out as null, so positions match the build order and callers must check
// each entry.
std::vector<Buildable*> Building::BuildableSequence::Sequence() const {
  std::vector<Gameplay::Buildable*> out;
  for (const auto& part : sequence) out.push_back(part.get());
  return out;
}

void Building::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("buildOrder", buildOrder)("bounds", bounds);
}

void Building::Awake() {
  const engine::Scene scene = gameObject()->scene();
  // Has to happen before Start and Restore, which look up the catalogue and the progress by
  // Name().
  if (scene.IsValid() && !scene.name().empty()) gameObject()->SetName(scene.name());

  // Switching look-through drops the elements shown alone. A building opened before the game scene waits
  // for the controller to appear rather than making one in its own scene.
  auto follow = [this](ObscureController* obscure) {
    // The flag is ignored: switching on and switching off both clear the whole list.
    if (obscure) obscure->OnLookThroughChanged.AddListener(this, [this](bool) { focusedElements.clear(); });
  };
  if (ObscureController::IsInstanced())
    follow(ObscureController::Instance());
  else
    ObscureController::OnInstanceChanged().AddListener(this, follow);
}

void Building::Start() {
  // The part's own element counts, not its sequence's.
  for (const BuildableSequence& s : buildOrder)
    for (const auto& part : s.sequence) {
      if (!part) continue;
      const int count = part->StepsCount();
      if (Data::Element* e = part->Element()) {
        // Looked up afresh for each part, because push_back may move the records and leave an
        // older pointer dangling. Two parts of 10 and 5 steps with the same element end up as one
        // record of 15.
        ElementRecord* r = Record(e);
        if (!r) {
          records_.push_back({engine::Ref<Data::Element>(e), 0, 0});
          r = &records_.back();
        }
        r->stepsCount += count;
      }
      stepsCount_ += count;
    }

  const Data::Buildings* catalogue = Data::Buildings::Instance();
  const Data::Buildings::BuildingInfo* info = catalogue ? catalogue->Find(Name()) : nullptr;
  // Missing catalogue info is only logged; the building still restores and can be built.
  if (!info) {
    engine::Log::ErrorFormat("Building {0} has no info", Name());
  } else {
    for (const ElementRecord& r : records_)
      if (!info->Find(r.element.get()))
        engine::Log::ErrorFormat("Element {0}/{1} has no info", Name(), r.element->name());
  }
  // Comes last because Restore reads the records and counts gathered above.
  Common::InitFramework::AfterInit<Data::Progress>(this, std::function<void()>([this] { Restore(); }));
}

// Once per building: later announcements of the progress (a new current state) reload the whole game scene.
void Building::Restore() {
  if (restored_) return;
  restored_ = true;
  Data::Progress* progress = Data::Progress::Instance();
  // Only the newest building is still being built; older ones always show complete.
  const bool newest = progress && progress->OwnedBuildingLast() == Name();
  // Without a progress, newest is false and the building shows complete. Passing false for
  // changeProgress keeps restored steps from being recorded a second time and from raising
  // OnComplete.
  for (Data::Element* e : Elements())
    AddSteps(e, newest ? progress->GetElementStep(Name(), e) : GetStepsCount(e), false, false);
  // Decorations are set up first, so listeners of OnInstanced meet a building that already has
  // them initialised.
  if (Decorations* decorations = GetComponentInChildren<Decorations>(true)) decorations->Init(this);
  OnInstanced().Invoke(this);
}

// 3 of 12 steps give 0.25. A building without steps gives 1, in agreement with IsComplete, and
// avoids a division by zero.
float Building::CompleteProgress() const {
  return stepsCount_ > 0 ? static_cast<float>(step_) / static_cast<float>(stepsCount_) : 1.f;
}

std::vector<Data::Element*> Building::Elements() const {
  std::vector<Data::Element*> out;
  for (const ElementRecord& r : records_)
    if (r.element) out.push_back(r.element.get());
  return out;
}

// A null element finds nothing, even if a record's own reference has gone empty. The pointer holds
// only until records_ grows.
Building::ElementRecord* Building::Record(const Data::Element* element) {
  for (ElementRecord& r : records_)
    if (element && r.element.get() == element) return &r;
  return nullptr;
}

const Building::ElementRecord* Building::Record(const Data::Element* element) const {
  return const_cast<Building*>(this)->Record(element);
}

int Building::GetStep(const Data::Element* element) const {
  const ElementRecord* r = Record(element);
  return r ? r->steps : 0;
}

int Building::GetStepsCount(const Data::Element* element) const {
  const ElementRecord* r = Record(element);
  return r ? r->stepsCount : 0;
}

const Building::BuildableSequence* Building::SequenceOf(const Data::Element* element, size_t* index) const {
  for (size_t i = 0; i < buildOrder.size(); ++i)
    if (element && buildOrder[i].element.get() == element) {
      if (index) *index = i;
      return &buildOrder[i];
    }
  return nullptr;
}

// Also clears cursors whose element is gone.
void Building::DropCursor(const Data::Element* element) {
  std::erase_if(vacantBuildables,
                [element](const Cursor& c) { return !c.element || c.element.get() == element; });
}

// Returns the first part in build order with room left, moving the element's cursor past empty
// references and full parts, so later calls do not walk them again. Null means the element has no
// sequence or all its parts are full.
Buildable* Building::FindVacant(const Data::Element* element) {
  auto it = std::find_if(vacantBuildables.begin(), vacantBuildables.end(),
                         [element](const Cursor& c) { return c.element.get() == element; });
  if (it == vacantBuildables.end()) {
    size_t index = 0;
    const BuildableSequence* s = SequenceOf(element, &index);
    if (!s || s->sequence.empty()) return nullptr;
    vacantBuildables.push_back({engine::Ref<Data::Element>(const_cast<Data::Element*>(element)), index, 0});
    // push_back may reallocate, so the iterator is taken again.
    it = vacantBuildables.end() - 1;
  }
  const auto& parts = buildOrder[it->sequence].sequence;
  for (; it->part < parts.size(); ++it->part) {
    Buildable* part = parts[it->part].get();
    if (part && part->Step() < part->StepsCount()) return part;
  }
  // With the cursor gone, the next call starts again from the first part.
  vacantBuildables.erase(it);
  return nullptr;
}

bool Building::IsAnyVacantBuildables(const Data::Element* element) { return FindVacant(element) != nullptr; }

// Takes parts one after another. With room for 4 and 3 steps, a request for 5 puts 4 in the first
// and 1 in the second, and the camera is sent to the second. A request for 9 adds 7, ends with no
// part and moves no camera.
int Building::AddSteps(Data::Element* element, int steps, bool animated, bool changeProgress) {
  int added = 0;
  Buildable* part = nullptr;
  while (added < steps) {
    part = FindVacant(element);
    if (!part) break;
    const int taken = part->AddSteps(steps - added, animated);
    added += taken;
    // A part that takes nothing would be found again and again, so the loop has to end here.
    if (taken <= 0) {
      part = nullptr;
      break;
    }
  }
  // The totals are updated before the progress and the events, so listeners read the new counts.
  if (ElementRecord* r = Record(element)) r->steps += added;
  step_ += added;
  if (added > 0 && changeProgress)
    if (Data::Progress* progress = Data::Progress::Instance())
      progress->AddElementSteps(Name(), element, added);
  // A part was found last only when the request was met in full.
  if (part) OnFocus.Invoke(part->Placement(), part->GetBounds().center);
  if (step_ >= stepsCount_ && changeProgress) OnComplete().Invoke(this);
  return added;
}

// Each element is filled before the next gets the remainder: of 10 steps, an element with room for
// 6 leaves 4 for the one after it.
int Building::AddSteps(int steps, bool animated, bool changeProgress) {
  int total = 0;
  for (Data::Element* e : Elements()) {
    if (total >= steps) break;
    total += AddSteps(e, steps - total, animated, changeProgress);
  }
  return total;
}

// Raising goes through AddSteps, so it may add less than asked. Lowering walks the parts with a
// budget: with 4, 4 and 2 built and a target of 5, the first keeps 4, the second drops to 1, the
// third to 0, and the result is -5. A negative target counts as 0.
int Building::SetSteps(Data::Element* element, int steps, bool animated, bool changeProgress) {
  steps = std::max(0, steps);
  const int change = steps - GetStep(element);
  if (change > 0) return AddSteps(element, change, animated, changeProgress);
  if (change == 0) return 0;
  int budget = steps;
  if (const BuildableSequence* s = SequenceOf(element))
    for (const auto& ref : s->sequence) {
      Buildable* part = ref.get();
      if (!part) continue;
      if (part->Step() > budget) {
        part->SetStep(budget);
        budget = 0;
      } else {
        budget -= part->Step();
      }
    }
  // The cursor may already be past parts that have just become vacant again.
  DropCursor(element);
  if (ElementRecord* r = Record(element)) r->steps += change;
  step_ += change;
  return change;
}

void Building::SetFocused(Data::Element* element, bool on) {
  if (!element) return;
  // Removing first keeps an element in the list at most once and sweeps out empty references.
  std::erase_if(focusedElements, [element](const auto& e) { return !e || e.get() == element; });
  if (on) focusedElements.emplace_back(element);
}

std::vector<Data::Element*> Building::FocusedElements() const {
  std::vector<Data::Element*> out;
  for (const auto& e : focusedElements)
    if (e) out.push_back(e.get());
  return out;
}

void Building::MoveTo(engine::Vector3 worldPosition, float yAnchor) {
  // With the centre at height 5, a half height of 5 and yAnchor -1, the anchor is at 0; a target
  // height of 20 then lifts everything by 20.
  const engine::Vector3 anchor = bounds.center + engine::Vector3(0, yAnchor * bounds.extents.y, 0);
  const engine::Vector3 delta = worldPosition - anchor;
  for (engine::GameObject* root : gameObject()->scene().GetRootGameObjects())
    root->transform()->Translate(delta);
  // The bounds are stored in world space, so they must follow the objects.
  bounds.center += delta;
}

// The first renderer's box starts the union, so the default box never enters it. With no renderers
// the bounds stay as they were. Snapping shifts a face by up to an eighth of a unit, inwards too:
// a maximum of 2.1 becomes 2.
void Building::CalcBounds() {
  bool any = false;
  engine::Bounds box;
  for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true)) {
    if (any) {
      box.Encapsulate(r->bounds());
    } else {
      box = r->bounds();
      any = true;
    }
  }
  if (!any) return;
  const engine::Vector3 mn = box.min(), mx = box.max();
  bounds.SetMinMax({SnapToQuarter(mn.x), SnapToQuarter(mn.y), SnapToQuarter(mn.z)},
                   {SnapToQuarter(mx.x), SnapToQuarter(mx.y), SnapToQuarter(mx.z)});
}

}  // namespace Gameplay
