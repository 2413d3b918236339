// The base of the HUD boost buttons: each stands for one boost asset. The buttons themselves (their looks,
// availability and teasers) build on it.
#pragma once
#include "data/Boosts/Boost.h"
#include "engine/ui/UIBehaviour.h"

namespace UI {

class BoostButtonBase : public engine::UIBehaviour {
  MV_OBJECT(BoostButtonBase, engine::UIBehaviour, "UI.BoostButtonBase")
 public:
  Data::Boosts::Boost* Boost() const { return boost_.get(); }
  void SetBoost(Data::Boosts::Boost* boost) { boost_ = boost; }

  // "boost".
  void Fields(engine::FieldVisitor& v) override {
    engine::UIBehaviour::Fields(v);
    v("boost", boost_);
  }

 private:
  engine::Ref<Data::Boosts::Boost> boost_;
};

}  // namespace UI
