// The free boost token of the day: once per local day a token of `tokenType` waits to be collected, while
// that boost type can be had for hard money (the tutorial hides a boost by pushing its hard-money time far
// ahead, which hides the token too). Due times run on the synchronised clock only: until the clock has
// synced once no token is handed out, so a device clock set forward gains nothing.
#pragma once
#include <optional>

#include "data/BoostType.h"
#include "engine/time/DateTime.h"
#include "foundation/Event.h"
#include "foundation/Pledge.h"
#include "foundation/SingletonBehaviour.h"

namespace Gameplay {

class DailyBoostToken : public Common::SingletonBehaviour<DailyBoostToken> {
  MV_OBJECT(DailyBoostToken, engine::Behaviour, "Gameplay.DailyBoostToken")
 public:
  static constexpr Common::Pledge boostActivityPledge = Common::Pledge::Hard;

  // A token of that type became collectable (true) or stopped being so (false).
  Common::EventOf<DailyBoostToken, Data::BoostType, bool> OnTokenVacant;

  Data::BoostType TokenType() const { return tokenType; }
  std::optional<Data::BoostType> VacantToken() const { return vacantToken; }
  bool IsBoostAvailable() const { return isBoostAvailable; }

  // Follows the clock's syncs and the token type's hard-money availability; once per run.
  void Init();
  void Check(engine::DateTime time);
  void CheckBoostAvailable(Common::Pledge pledge, bool activatable);
  // Adds the vacant token to the player's tokens and sets the next due time. Nothing without a vacant token,
  // or, unless forced, when its type differs.
  void ConsumeVacant(Data::BoostType type, bool force);

  // The next due time after collecting at `now` (unix seconds): the next local midnight by the calendar (a
  // day of 23 or 25 hours still ends at midnight), an hour later when midnight is less than an hour away.
  static double NextDueTime(double now);

  // "tokenType".
  void Fields(engine::FieldVisitor& v) override;

 private:
  void SetVacantToken(std::optional<Data::BoostType> value);

  Data::BoostType tokenType = Data::BoostType::IncomeRate;
  std::optional<Data::BoostType> vacantToken;
  bool isBoostAvailable = false;
  bool initialized_ = false;
};

}  // namespace Gameplay
