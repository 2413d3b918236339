// A lump of soft money worth the income of a number of seconds, and its randomized form, which steps
// through a list of durations one use after another (the first use pays the base duration).
#pragma once
#include <string>
#include <vector>

#include "data/Boosts/Boost.h"

namespace Data::Boosts {

class MoneySoft : public Boost {
  MV_OBJECT(MoneySoft, Boost, "Data.Boosts.MoneySoft")
 public:
  BoostType Type() const override { return BoostType::MoneySoft; }
  virtual double Duration() const { return duration; }
  // The income of Duration seconds over every owned building, no rate applied; 0 without the income
  // controller (before the game scene's start-up).
  double MoneySoftAmount() const;

  Text ButtonTitle() const override;
  Text ButtonHint() const override;
  Text ModalHint() const override;
  Text ModalBody() const override { return ButtonHint(); }

  void Fields(engine::FieldVisitor& v) override {
    Boost::Fields(v);
    v("duration", duration);
  }

 private:
  double duration = 60;
};

class MoneySoftRandomized : public MoneySoft {
  MV_OBJECT(MoneySoftRandomized, MoneySoft, "Data.Boosts.MoneySoftRandomized")
 public:
  std::string TypeName() const override { return "MoneySoftRandomized"; }
  // The base duration while no step is stored, else that step of the list.
  double Duration() const override;
  // The stored step; -1 (none) when absent, when the list is empty or when the stored value lies outside it.
  int DurationIndex() const;
  // Stores v modulo the list's length as a non-negative remainder; with an empty list, none.
  void SetDurationIndex(int v);
  // One step on: from the base duration to the first of the list, then through it, wrapping.
  void RandomizeDuration() { SetDurationIndex(DurationIndex() + 1); }
  // "MoneySoftRandomized::" + asset name + "::index".
  std::string KeyIndex() const { return "MoneySoftRandomized::" + name() + "::index"; }
  const std::vector<float>& Durations() const { return durations; }

  void Fields(engine::FieldVisitor& v) override {
    MoneySoft::Fields(v);
    v("durations", durations);
  }

 private:
  std::vector<float> durations;
};

}  // namespace Data::Boosts
