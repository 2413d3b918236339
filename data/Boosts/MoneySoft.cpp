/*
 * Converts a duration into soft money through the current income source, and keeps the randomized
 * form's step in the player preferences. Duration is virtual, so the amount and the texts written
 * for the base class follow the stored step without overrides of their own.
 */
#include "data/Boosts/MoneySoft.h"

#include <cmath>

#include "data/IIncomeSource.h"
#include "engine/io/PlayerPrefs.h"
#include "foundation/Extensions.h"

namespace Data::Boosts {

using Common::Extensions;

double MoneySoft::MoneySoftAmount() const {
  IIncomeSource* income = IIncomeSource::Current();
  return income ? income->GetIncomeForDuration(Duration()) : 0;
}

Text MoneySoft::ButtonTitle() const { return Extensions::ToTime(Duration()); }

Text MoneySoft::ButtonHint() const { return Extensions::ToPostfixNotation(MoneySoftAmount()); }

Text MoneySoft::ModalHint() const {
  return FormatLabel(GetLabel(LabelIntent::Minor, true), Extensions::ToTime(Duration()));
}

double MoneySoftRandomized::Duration() const {
  const int index = DurationIndex();
  return index < 0 ? MoneySoft::Duration() : durations[static_cast<size_t>(index)];
}

int MoneySoftRandomized::DurationIndex() const {
  const int stored = engine::PlayerPrefs::GetInt(KeyIndex(), -1);
  // A stored step the list no longer has (the asset was edited, or the preference damaged) counts as none.
  return stored >= 0 && static_cast<size_t>(stored) < durations.size() ? stored : -1;
}

void MoneySoftRandomized::SetDurationIndex(int v) {
  const int count = static_cast<int>(durations.size());
  if (count == 0) {
    engine::PlayerPrefs::SetInt(KeyIndex(), -1);
    return;
  }
  // The remainder takes the sign of v, so a negative one is shifted up: with 4 durations, 4 gives
  // 0 and -1 gives 3.
  const int remainder = v % count;
  engine::PlayerPrefs::SetInt(KeyIndex(), remainder < 0 ? remainder + count : remainder);
}

}  // namespace Data::Boosts
