/*
 * Picks and opens the dialog for a boost. ShowFor sends the classes that have their own dialog to
 * it and the rest to Show, which looks for a template named after the boost's type and otherwise
 * passes an empty path.
 */
#include "ui/Modals/BoostModal.h"

#include "data/Boosts/MoneySoft.h"
#include "data/Boosts/Roulette.h"
#include "data/Boosts/Upgrade.h"
#include "engine/core/GameObject.h"
#include "gameplay/AudioController.h"
#include "ui/Modals/BoostMoneySoftRandomizedModal.h"
#include "ui/Modals/BoostRouletteModal.h"
#include "ui/Modals/BoostUpgradeModal.h"

namespace UI::Modals {

void PlayBoostSounds(const std::vector<engine::Ref<engine::NamedAsset>>& clips) {
  if (clips.empty()) return;
  if (Gameplay::AudioController* audio = Gameplay::AudioController::Instance())
    audio->PlaySound(clips, Gameplay::AudioController::SoundGroup::UserInterface);
}

std::string BoostModal::VariantPath(const Data::Boosts::Boost& boost) {
  return "UI/Modals/Boost" + boost.TypeName() + "Modal";
}

BoostModal* BoostModal::Show(Data::Boosts::Boost* boost, Common::Pledge preactivatedCause) {
  std::string path;
  if (boost) {
    const std::string variant = VariantPath(*boost);
    // The template must also carry a BoostModal component; one without it counts as absent.
    if (auto* tmpl = engine::Resources::Load<engine::GameObject>(variant);
        tmpl && tmpl->GetComponent<BoostModal>())
      path = variant;
  }
  // A null boost also gets here: Open logs the error, destroys the new dialog and returns null.
  return Open(boost, preactivatedCause, Instantiate(path));
}

void BoostModal::ShowFor(Data::Boosts::Boost* boost, Common::Pledge preactivatedCause) {
  if (!boost) {
    engine::Log::Error("BoostModal: no boost to interact with");
    return;
  }
  // The first matching cast wins, so a subclass of a listed boost gets its parent's dialog.
  if (auto* roulette = dynamic_cast<Data::Boosts::Roulette*>(boost))
    BoostRouletteModal::Show(roulette, preactivatedCause);
  else if (auto* randomized = dynamic_cast<Data::Boosts::MoneySoftRandomized*>(boost))
    BoostMoneySoftRandomizedModal::Show(randomized, preactivatedCause);
  else if (auto* upgrade = dynamic_cast<Data::Boosts::Upgrade*>(boost))
    BoostUpgradeModal::Show(upgrade, preactivatedCause);
  else
    Show(boost, preactivatedCause);
}

}  // namespace UI::Modals
