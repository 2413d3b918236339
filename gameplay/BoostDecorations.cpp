/*
 * Listeners set up by Init turn changes in boost availability and daily tokens into views under
 * this object. Offer changes arrive through each UsageInfo's OnActivatable and end in Represent,
 * token changes arrive through OnTokenVacant and end in RepresentToken, and both compare the
 * wanted state with a map of live views before acting. OnEnable and OnDisable do nothing until the
 * boosts controller reports itself initialized. Events are not replayed after a disabled spell, so
 * OnEnable asks for the current availability again.
 */
#include "gameplay/BoostDecorations.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "foundation/InitFramework.h"
#include "gameplay/BoostsController.h"
#include "gameplay/DailyBoostToken.h"

namespace Gameplay {

void BoostDecorations::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("infos", infos)("tokenViewTemplate", tokenViewTemplate);
}

bool BoostDecorations::Ready() const {
  return BoostsController::IsInstanced() &&
         Common::InitFramework::IsInitialized(BoostsController::Instance());
}

bool BoostDecorations::IsActivatable(const RepresentationInfo& info) const {
  BoostsController::UsageInfo* usage = nullptr;
  return info.boost && BoostsController::IsInstanced() &&
         BoostsController::Instance()->TryGet(info.boost.get(), usage) && usage &&
         usage->IsActivatable(info.pledge);
}

void BoostDecorations::Init(BoostsController* boosts, DailyBoostToken* dailyToken) {
  if (isInitialized) return;
  if (boosts)
    for (size_t i = 0; i < infos.size(); ++i) {
      BoostsController::UsageInfo* usage = nullptr;
      if (!infos[i].boost || !boosts->TryGet(infos[i].boost.get(), usage) || !usage) {
        engine::Log::WarningFormat("BoostDecorations: the offer {0} has no boost in use", i);
        continue;
      }
      // The usage is shared by all boosts of one type and reports every pledge, hence the pledge
      // test. The index is captured instead of a reference, and checked again when the event
      // comes, so a changed list cannot leave it dangling.
      usage->OnActivatable.AddListener(this, [this, i](Common::Pledge pledge, bool activatable) {
        if (i < infos.size() && pledge == infos[i].pledge && isActiveAndEnabled())
          Represent(infos[i], activatable);
      });
    }
  if (dailyToken) {
    dailyToken->OnTokenVacant.AddListener(
        this, [this](Data::BoostType type, bool show) { RepresentToken(type, show); });
    // A token that became vacant before the subscription raises no further event, so it is picked
    // up here.
    if (auto vacant = dailyToken->VacantToken()) RepresentToken(*vacant, true);
  }
  isInitialized = true;
  // An enabling that came before the controller was ready returned early; this repeats it now that
  // the state can be read.
  if (isActiveAndEnabled())
    OnEnable();
  else
    OnDisable();
}

void BoostDecorations::OnEnable() {
  if (!Ready()) return;
  for (const RepresentationInfo& info : infos) Represent(info, IsActivatable(info));
}

void BoostDecorations::OnDisable() {
  if (!Ready()) return;
  // All at once, no sinking away.
  for (auto& [boost, view] : boostViews)
    if (view) engine::Destroy(view->gameObject());
  // Empty entries make the next OnEnable build fresh views.
  boostViews.clear();
}

// Example: a boost is offered for Ads and for Token. When Ads ends while Token is still
// activatable, show is turned back to true, equals exists, and the view stays.
void BoostDecorations::Represent(const RepresentationInfo& info, bool show) {
  if (!info.boost) return;
  // One view per boost: it stays while any of the boost's offers is available.
  if (!show)
    for (const RepresentationInfo& other : infos)
      if (&other != &info && other.boost == info.boost && IsActivatable(other)) show = true;
  auto it = boostViews.find(info.boost.get());
  // An entry with an empty reference counts as no view; showing again overwrites it.
  const bool exists = it != boostViews.end() && it->second;
  if (exists == show) return;
  if (show) {
    if (!info.viewTemplate) {
      engine::Log::WarningFormat("BoostDecorations: the offer of {0} has no view", info.boost->name());
      return;
    }
    engine::GameObject* clone = engine::Instantiate(info.viewTemplate.get(), transform());
    BoostView* view = clone ? clone->GetComponent<BoostView>() : nullptr;
    if (!view) {
      engine::Log::WarningFormat("BoostDecorations: the view of {0} is no BoostView", info.boost->name());
      if (clone) engine::Destroy(clone);
      return;
    }
    view->Init(info.boost.get());
    view->Show(true);
    boostViews[info.boost.get()] = engine::Ref<BoostView>(view);
  } else {
    it->second->Show(false);
    // Forgotten at once while the view is still leaving by itself, so a returning offer gets a new
    // view.
    boostViews.erase(it);
  }
}

void BoostDecorations::RepresentToken(Data::BoostType type, bool show) {
  auto it = tokenViews.find(type);
  const bool exists = it != tokenViews.end() && it->second;
  // Repeated requests for the same state fall through both branches and change nothing.
  if (!exists && show) {
    engine::GameObject* clone =
        tokenViewTemplate ? engine::Instantiate(tokenViewTemplate.get(), transform()) : nullptr;
    BoostTokenView* view = clone ? clone->GetComponent<BoostTokenView>() : nullptr;
    if (!view) {
      engine::Log::Warning("BoostDecorations: no token view to show");
      if (clone) engine::Destroy(clone);
      return;
    }
    view->Init(type);
    tokenViews[type] = engine::Ref<BoostTokenView>(view);
  } else if (exists && !show) {
    it->second->Hide();
    tokenViews.erase(it);
  }
}

bool BoostDecorations::TryGet(const Data::Boosts::Boost* boost, BoostView*& view) const {
  auto it = boostViews.find(boost);
  view = it != boostViews.end() ? it->second.get() : nullptr;
  return view != nullptr;
}

bool BoostDecorations::TryGetToken(Data::BoostType type, BoostTokenView*& view) const {
  auto it = tokenViews.find(type);
  view = it != tokenViews.end() ? it->second.get() : nullptr;
  return view != nullptr;
}

}  // namespace Gameplay
