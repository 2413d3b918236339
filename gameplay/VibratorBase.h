// A platform's vibrator as the game drives it, and the two that never vibrate: the placeholder for
// iPhones, which only says so, and the silent one of every other platform.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/io/Log.h"

namespace Gameplay {

class VibratorBase {
 public:
  virtual ~VibratorBase() = default;
  virtual bool HasVibrator() = 0;
  virtual void Execute(int64_t milliseconds, float power) = 0;
  // `repeat` is the index to loop from, -1 for once.
  virtual void Execute(const std::vector<int64_t>& millisecondsPattern, int repeat, float power) = 0;
  virtual void Stop() = 0;
};

class AppleVibrator : public VibratorBase {
 public:
  AppleVibrator() { engine::Log::Warning("[AppleVibrator] Method AppleVibrator was not implemented"); }
  bool HasVibrator() override {
    engine::Log::Warning("[AppleVibrator] Property 'HasVibrator' was not implemented");
    return false;
  }
  void Execute(int64_t, float) override { NotImplemented(); }
  void Execute(const std::vector<int64_t>&, int, float) override { NotImplemented(); }
  void Stop() override { engine::Log::Warning("[AppleVibrator] Method Stop was not implemented"); }

 private:
  static void NotImplemented() { engine::Log::Warning("[AppleVibrator] Method Execute was not implemented"); }
};

class PseudoVibrator : public VibratorBase {
 public:
  bool HasVibrator() override { return true; }
  void Execute(int64_t, float) override {}
  void Execute(const std::vector<int64_t>&, int, float) override {}
  void Stop() override {}
};

}  // namespace Gameplay
