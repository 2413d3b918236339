// A boost: one kind of reward (a timed income multiplier, soft or hard money, a wheel spin, time without
// adverts, a longer offline bank, tokens, a decoration, a building, upgrade levels), authored as a data asset
// under Data/Boosts and named by its asset name everywhere (saves, shop products, quest rewards, prefs).
// Every screen that shows a boost asks it for its texts; the boosts controller grants it.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "data/BoostType.h"
#include "engine/core/Resources.h"

namespace Data::Boosts {

// A text a screen shows; none where the kind has nothing to say (the label is then hidden).
using Text = std::optional<std::string>;

class Boost : public engine::DataAsset {
  MV_OBJECT(Boost, engine::DataAsset, "Data.Boosts.Boost")
 public:
  // The second part of a text key: "Boost_{type or asset}_{Major|Minor}".
  enum class LabelIntent : int32_t { Major = 0, Minor = 1 };

  virtual engine::NamedAsset* Icon() const { return icon.get(); }
  virtual BoostType Type() const = 0;
  // The kind's name for text keys ("IncomeRate"); the randomized soft money has its own.
  virtual std::string TypeName() const { return ToString(Type()); }
  virtual Text ButtonTitle() const { return GetLabel(LabelIntent::Major, true); }
  virtual Text ButtonHint() const { return GetLabel(LabelIntent::Minor, true); }
  virtual Text ModalTitle() const { return GetLabel(LabelIntent::Major, true); }
  virtual Text ModalHint() const { return GetLabel(LabelIntent::Minor, true); }
  virtual Text ModalBody() const { return GetLabel(LabelIntent::Minor, true); }

  const std::vector<engine::Ref<engine::NamedAsset>>& ActivationSounds() const { return activationSounds; }

  // The translation of "Boost_{0}_{1}" ({0}: the type name when common, else the asset name), first
  // character upper-cased.
  std::string GetLabel(LabelIntent intent, bool common) const;

  void Fields(engine::FieldVisitor& v) override { v("icon", icon)("activationSounds", activationSounds); }

 protected:
  // Fills {0} of a translated text; a text that does not take the argument is logged and shown as it is.
  std::string FormatLabel(const std::string& text, const std::string& argument) const;

 private:
  engine::Ref<engine::NamedAsset> icon;
  std::vector<engine::Ref<engine::NamedAsset>> activationSounds;
};

// A boost that runs for a while once taken; an infinite duration makes it permanent.
class TemporalBoost : public Boost {
  MV_OBJECT(TemporalBoost, Boost, "Data.Boosts.TemporalBoost")
 public:
  double Duration() const { return duration; }
  void Fields(engine::FieldVisitor& v) override {
    Boost::Fields(v);
    v("duration", duration);
  }

 private:
  double duration = 60;
};

}  // namespace Data::Boosts
