// The door through which boost data reaches the income controller of the game scene, which lives in a
// higher layer: the controller registers itself while it exists, and the soft-money boost asks it what
// a stretch of income is worth. Without one the answer is none.
#pragma once
#include "engine/core/Object.h"

namespace Data {

class IIncomeSource {
 public:
  virtual ~IIncomeSource() = default;
  // The soft income of all owned buildings over that many seconds, without any rate factor.
  virtual double GetIncomeForDuration(double seconds) = 0;

  // The registered source while its owner lives; null otherwise.
  static IIncomeSource* Current();
  // `owner` is the engine object whose life bounds the registration; a null source clears it.
  static void Register(const engine::Object* owner, IIncomeSource* source);
};

}  // namespace Data
