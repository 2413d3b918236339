// The reward flight every reward in the game asks for: icons of soft money, hard money or stars burst from a
// point in a spiral, fly to their place in the header and vanish there, with a rising amount label. Icons
// and labels are pooled clones of the swarm's templates, their number grows logarithmically with the amount
// and is capped. Positions are pixels from the lower-left corner of the swarm's area.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Gradient.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/Event.h"
#include "foundation/Pledge.h"
#include "foundation/Pool.h"
#include "foundation/SingletonBehaviour.h"

namespace Gameplay {

// How a swarm label writes its amount.
enum class TextStyle : int32_t { Default = 0, WithPostfixNotation = 1, Rounded = 2 };

// One flying icon and one rising label of the swarm, pooled.
struct SwarmBee : Common::Poolable<engine::RectTransform> {
  engine::Vector2 targetPosition, velocity, projectionDirection;
  float Radius() const;
};
struct SwarmLabel : Common::Poolable<engine::Text> {
  float time = 0;
  engine::Vector2 velocity;
};
// The swarm's pools as its file describes them.
struct SwarmBeesPool {
  std::string name;
  engine::Ref<engine::RectTransform> prefab;
  float randomness = 1;
  Common::Pool<SwarmBee, engine::RectTransform> pool;
  void Fields(engine::FieldVisitor& v) { v("name", name)("prefab", prefab)("randomness", randomness); }
};
struct SwarmLabelsPool {
  engine::Ref<engine::Text> prefab;
  engine::Vector2 initialVelocity{0, 200};
  int fontSize = 35;
  engine::Gradient colorEpicness;
  float duration = 1;
  Common::Pool<SwarmLabel, engine::Text> pool;
  void Fields(engine::FieldVisitor& v) {
    v("prefab", prefab)("initialVelocity", initialVelocity)("fontSize", fontSize)(
        "colorEpicness", colorEpicness)("duration", duration);
  }
};

class Swarm : public Common::SingletonBehaviour<Swarm> {
  MV_OBJECT(Swarm, engine::Behaviour, "Gameplay.Swarm")
 public:
  static constexpr float smoothSmallThreshold = 4.0f;
  static constexpr float smoothBigThreshold = 7.0f;
  static constexpr double smoothSmallRate = 54.598150033144236;  // e^4
  static constexpr double smoothSmallShift = -3 * smoothSmallRate;
  static constexpr double smoothBigRate = 0.3883259754941493;  // e / 7

  // A request for one reward animation.
  struct Description {
    static constexpr float NoTarget = -std::numeric_limits<float>::infinity();
    // The constructor's optional parameters: the start point is the normalised one when given, else the
    // screen point, else the world point as the main camera sees it, else the screen's centre.
    struct Options {
      std::optional<engine::Vector2> positionNormalized;
      std::optional<engine::Vector2> positionScreen;
      std::optional<engine::Vector3> positionWorld;
      engine::Vector2 targetPositionNormalized{NoTarget, NoTarget};
      double amount = 0;
      bool big = false;
      engine::Vector2 labelShiftNormalized{};
      int labelAddSize = 0;
      float labelEpicness = 0;
      TextStyle labelStyle = TextStyle::Default;
    };
    Description() = default;
    explicit Description(const Options& o);

    engine::Vector2 positionNormalized{0.5f, 0.5f};
    engine::Vector2 targetPositionNormalized{NoTarget, NoTarget};
    double amount = 0;
    double countAmountOverride = 0;  // when 1 or more, the icons count this instead of the amount
    bool big = false;
    engine::Vector2 labelShiftNormalized{};
    int labelAddSize = 0;
    float labelEpicness = 0;
    TextStyle labelStyle = TextStyle::Default;

    bool IsOverridingTargetPosition() const;
    // The number of icons: the amount itself up to the curves' meeting points, logarithmic beyond, capped.
    // Amounts below 1 and amounts that are not finite give none.
    int GetCount(int smallMax, int bigMax) const;
  };

  using Bee = SwarmBee;
  using Label = SwarmLabel;
  using BeesPool = SwarmBeesPool;
  using LabelsPool = SwarmLabelsPool;

  void Spawn(Common::Pledge pledge, Description desc);
  void SpawnLabel(const std::string& text, const Description& desc);

  Common::EventOf<Swarm, Common::Pledge> OnSpawnPledge;
  Common::EventOf<Swarm, Common::Pledge> OnDespawnPledge;

  // Where a pledge's icons land (the header's places): the interface sets it; none means through the centre.
  using PlaceFinder = std::function<engine::RectTransform*(Common::Pledge)>;
  static void SetPlaceFinder(PlaceFinder finder);

  bool IsRunning() const { return running_; }
  int ActiveIcons(Common::Pledge pledge) const;
  int ActiveLabels() const { return static_cast<int>(labels_.pool.Actives().size()); }
  const std::vector<Bee*>* Icons(Common::Pledge pledge) const;
  const std::vector<Label*>& Labels() const { return labels_.pool.Actives(); }
  int swarmSmallCountMax() const { return swarmSmallCountMax_; }
  int swarmBigCountMax() const { return swarmBigCountMax_; }

  // "gravity", "swarmSmallCountMax", "swarmBigCountMax", "maxVelocity", "swarms", "labels".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  engine::Vector2 AreaSize() const;
  BeesPool* PoolOf(Common::Pledge pledge);
  const BeesPool* PoolOf(Common::Pledge pledge) const;
  void StartLabel(Label& label, const std::string& text, const Description& desc, engine::Vector2 position,
                  int addSize);
  void EnsureRoutine();
  engine::Routine Fly();
  static PlaceFinder& placeFinder();

  float gravity_ = 250;
  int swarmSmallCountMax_ = 25;
  int swarmBigCountMax_ = 250;
  float maxVelocity_ = 1750;
  std::vector<BeesPool> swarms_;
  LabelsPool labels_;
  std::map<std::string, BeesPool*> namedSwarms_;
  engine::Ref<engine::RectTransform> rectTransform_;
  bool running_ = false;
};

}  // namespace Gameplay
