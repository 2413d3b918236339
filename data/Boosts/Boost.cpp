/*
 * Builds the label texts the boost kinds share: a key is assembled and translated first, and kinds
 * whose text has a placeholder then pass the result on to be filled.
 */
#include "data/Boosts/Boost.h"

#include "engine/io/Log.h"
#include "foundation/CompositeFormat.h"
#include "foundation/Extensions.h"
#include "foundation/Localizator.h"

namespace Data::Boosts {

std::string Boost::GetLabel(LabelIntent intent, bool common) const {
  // An IncomeRate boost asked for its common major label looks up "Boost_IncomeRate_Major".
  const std::string key =
      "Boost_" + (common ? TypeName() : name()) + "_" + (intent == LabelIntent::Major ? "Major" : "Minor");
  return Common::Extensions::FirstCapitalized(Common::Localizator::s(key));
}

std::string Boost::FormatLabel(const std::string& text, const std::string& argument) const {
  std::string out, error;
  if (Common::CompositeFormat::TryFormat(text, {argument}, out, error)) return out;
  engine::Log::ErrorFormat("Boost {0}: the text \"{1}\" does not take its argument: {2}", name(), text,
                           error);
  return text;
}

}  // namespace Data::Boosts
