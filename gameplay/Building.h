// The root of one building scene. It keeps, per element, the order in which that element's parts are built,
// the steps built so far and the steps there are in all. Buying steps fills the element's vacant parts in
// build order, records them in the progress, points the camera at the part reached (OnFocus) and
// announces completion (OnComplete). When the progress is ready the building restores its steps and
// announces itself (OnInstanced), and the start-up registers and stacks it.
//
// The object's name is its scene's name: the building's id for the catalogue, the balance and the saves.
// Per-element records sit in short lists in first-seen order; a building has a handful of elements.
#pragma once
#include <string>
#include <vector>

#include "data/Element.h"
#include "data/Progress.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "foundation/Event.h"
#include "foundation/InitFramework.h"
#include "gameplay/Buildable.h"

namespace Gameplay {

class Building : public engine::Behaviour, public Common::IDependOnInit<Data::Progress> {
  MV_OBJECT(Building, engine::Behaviour, "Gameplay.Building")
 public:
  // One element's parts in build order (set in the editor).
  class BuildableSequence {
   public:
    Data::Element* Element() const { return element.get(); }
    std::vector<Gameplay::Buildable*> Sequence() const;
    void Fields(engine::FieldVisitor& v) { v("element", element)("sequence", sequence); }

   private:
    friend class Building;
    engine::Ref<Data::Element> element;
    std::vector<engine::Ref<Gameplay::Buildable>> sequence;
  };

  // --- Events
  // A building restored its steps and may be registered.
  static Common::EventOf<Building, Building*>& OnInstanced();
  // A progress-changing AddSteps left the building complete (raised on every such call, also when it added
  // nothing).
  static Common::EventOf<Building, Building*>& OnComplete();
  // Construction reached a part: its placement and the centre of its bounds.
  Common::EventOf<Building, Buildable::PlacementType, engine::Vector3> OnFocus;

  // The object's name: the building's scene name and id.
  const std::string& Name() const { return gameObject()->name(); }

  // --- Steps
  int Step() const { return step_; }
  int StepsCount() const { return stepsCount_; }
  float CompleteProgress() const;
  bool IsComplete() const { return step_ >= stepsCount_; }
  // The elements of the parts, in the order they first appear walking the build order.
  std::vector<Data::Element*> Elements() const;
  int GetStep(const Data::Element* element) const;
  int GetStepsCount(const Data::Element* element) const;

  // Fills the element's vacant parts in build order; returns the steps added. With changeProgress the steps
  // are recorded in the progress, and a complete building raises OnComplete.
  int AddSteps(Data::Element* element, int steps, bool animated, bool changeProgress);
  // Spreads steps over the elements in order (developer cheats).
  int AddSteps(int steps, bool animated, bool changeProgress);
  // Sets an element's steps absolutely; returns the change. Lowering touches neither the progress nor events.
  int SetSteps(Data::Element* element, int steps, bool animated, bool changeProgress);
  bool IsAnyVacantBuildables(const Data::Element* element);
  const std::vector<BuildableSequence>& BuildOrder() const { return buildOrder; }

  // --- Look-through: elements shown alone
  void SetFocused(Data::Element* element, bool on);
  std::vector<Data::Element*> FocusedElements() const;

  // --- Place
  // World-space extent; its centre moves with MoveTo.
  const engine::Bounds& Bounds() const { return bounds; }
  // Moves every root object of the building's scene so that the bounds' anchor lands on worldPosition: the
  // anchor is the centre raised by yAnchor half heights (-1 bottom, 0 centre, +1 top).
  void MoveTo(engine::Vector3 worldPosition, float yAnchor);
  // Authoring aid: the union of the renderers under the building, snapped to quarter units.
  void CalcBounds();

  // "buildOrder", "bounds".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  struct ElementRecord {
    engine::Ref<Data::Element> element;
    int steps = 0;       // built
    int stepsCount = 0;  // of its parts
  };
  // Per element, the sequence and the first part not known to be full.
  struct Cursor {
    engine::Ref<Data::Element> element;
    size_t sequence = 0;
    size_t part = 0;
  };

  void Restore();
  ElementRecord* Record(const Data::Element* element);
  const ElementRecord* Record(const Data::Element* element) const;
  Buildable* FindVacant(const Data::Element* element);
  void DropCursor(const Data::Element* element);
  const BuildableSequence* SequenceOf(const Data::Element* element, size_t* index = nullptr) const;

  std::vector<engine::Ref<Data::Element>> focusedElements;
  std::vector<BuildableSequence> buildOrder;
  engine::Bounds bounds;
  int step_ = 0;
  int stepsCount_ = 0;
  std::vector<ElementRecord> records_;
  std::vector<Cursor> vacantBuildables;
  bool restored_ = false;
};

}  // namespace Gameplay
