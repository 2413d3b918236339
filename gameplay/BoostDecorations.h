// The owner of the scene's boost objects: an offer view per boost while the boost can be had with one of
// its configured pledges, and the daily token's view while a token waits. Switched off, every offer goes at
// once; switched on again, the available ones come back.
#pragma once
#include <map>
#include <vector>

#include "data/Boosts/Boost.h"
#include "foundation/Pledge.h"
#include "foundation/SingletonBehaviour.h"
#include "gameplay/BoostTokenView.h"
#include "gameplay/BoostView.h"

namespace Gameplay {

class BoostsController;
class DailyBoostToken;

class BoostDecorations : public Common::SingletonBehaviour<BoostDecorations> {
  MV_OBJECT(BoostDecorations, engine::Behaviour, "Gameplay.BoostDecorations")
 public:
  struct RepresentationInfo {
    engine::Ref<Data::Boosts::Boost> boost;
    Common::Pledge pledge = Common::Pledge::Ads;
    engine::Ref<engine::GameObject> viewTemplate;
    void Fields(engine::FieldVisitor& v) {
      v("boost", boost)("pledge", pledge)("viewTemplate", viewTemplate);
    }
  };

  bool IsInitialized() const { return isInitialized; }
  // Once per run (the start-up step of the boosts).
  void Init(BoostsController* boosts, DailyBoostToken* dailyToken);
  bool TryGet(const Data::Boosts::Boost* boost, BoostView*& view) const;
  bool TryGetToken(Data::BoostType type, BoostTokenView*& view) const;
  size_t ViewCount() const { return boostViews.size(); }
  void Represent(const RepresentationInfo& info, bool show);
  void RepresentToken(Data::BoostType type, bool show);

  // "infos", "tokenViewTemplate".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Ready() const;
  bool IsActivatable(const RepresentationInfo& info) const;

  std::vector<RepresentationInfo> infos;
  engine::Ref<engine::GameObject> tokenViewTemplate;
  std::map<const Data::Boosts::Boost*, engine::Ref<BoostView>> boostViews;
  std::map<Data::BoostType, engine::Ref<BoostTokenView>> tokenViews;
  bool isInitialized = false;
};

}  // namespace Gameplay
