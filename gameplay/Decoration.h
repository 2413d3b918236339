// One decoration place of a building scene, shown once the player owns it, and its two kinds: Basic pops
// its objects in with an elastic scale (particles and a glance of the camera optional), BackgroundColors
// switches the building's environment colours with a flicker.
#pragma once
#include <map>
#include <vector>

#include "data/Decoration.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/time/Routine.h"

namespace Gameplay {

class Building;

class Decoration : public engine::Behaviour {
  MV_OBJECT(Decoration, engine::Behaviour, "Gameplay.Decoration")
 public:
  enum class Rarity { Common = 1, LevelOwner = 2 };

  Rarity Type() const { return type; }
  engine::NamedAsset* Icon() const { return preset ? preset->Icon() : nullptr; }
  std::vector<engine::NamedAsset*> ActivationClips() const;
  Data::Decoration* Info() const { return preset.get(); }
  Gameplay::Building* Building() const { return building_.get(); }
  void SetBuilding(Gameplay::Building* b) { building_ = engine::Ref<Gameplay::Building>(b); }
  bool IsVisible() const { return isVisible_; }
  void SetIsVisible(bool visible) { isVisible_ = visible; }

  // The per-place set-up of the building's decorations: hidden at once.
  void Init(Gameplay::Building* building);
  // Applies a change only.
  void SetVisible(bool visible, bool animated);
  virtual void ApplyVisibility(bool visible, bool animated);

  // "rarity" (the type; a component's "type" names its class), "preset".
  void Fields(engine::FieldVisitor& v) override;

 private:
  Rarity type = Rarity::Common;
  engine::Ref<Data::Decoration> preset;
  engine::Ref<Gameplay::Building> building_;
  bool isVisible_ = false;
};

class Basic : public Decoration {
  MV_OBJECT(Basic, Decoration, "Gameplay.Basic")
 public:
  void ApplyVisibility(bool visible, bool animated) override;
  bool IsAnimating() const { return engine::Routines::IsRunning(visibilityRoutine); }

  // "container", "visibleFX", "focusCamera".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  engine::Transform* Container() const;
  engine::Vector3 InitialScale(engine::Transform* child) const;
  engine::Routine VisibilityRoutine();

  engine::Ref<engine::Transform> container;
  engine::Ref<engine::GameObject> visibleFX;
  bool focusCamera = false;
  std::map<int, engine::Vector3> initialScales;  // by the child's instance id
  engine::RoutineHandle visibilityRoutine;
};

class BackgroundColors : public Decoration {
  MV_OBJECT(BackgroundColors, Decoration, "Gameplay.BackgroundColors")
 public:
  void ApplyVisibility(bool visible, bool animated) override;
  bool IsAnimating() const { return engine::Routines::IsRunning(visibilityRoutine); }

 private:
  engine::Routine Flicker();

  engine::RoutineHandle visibilityRoutine;
};

}  // namespace Gameplay
