/*
 * Turns a reward into moving icons and a label. Spawn settles the target, the icon count and the
 * text, then sets up the pooled objects it retains, and the coroutine Fly moves them each frame
 * until it releases them. Spawn and SpawnLabel both end in EnsureRoutine, and running_ keeps it to
 * one Fly for all the pools together. Awake must run first, since it builds the pools and the name
 * map through which a pledge finds its icons.
 */
#include "gameplay/Swarm.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "data/Balance.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Screen.h"
#include "engine/util/Random.h"
#include "foundation/Extensions.h"
#include "foundation/NumberFormat.h"
#include "gameplay/GameplayController.h"

namespace Gameplay {
namespace {

// Both sides are at least 1, so positions can be divided by the result even while the screen
// reports no size.
engine::Vector2 ScreenSize() {
  return {static_cast<float>(std::max(1, engine::Screen::width())),
          static_cast<float>(std::max(1, engine::Screen::height()))};
}
float Length(engine::Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
engine::Vector2 Unit(engine::Vector2 v) {
  float l = Length(v);
  return l > 0 && std::isfinite(l) ? engine::Vector2{v.x / l, v.y / l} : engine::Vector2{0, 0};
}
engine::Vector2 Mul(engine::Vector2 a, engine::Vector2 b) { return {a.x * b.x, a.y * b.y}; }
float Dot(engine::Vector2 a, engine::Vector2 b) { return a.x * b.x + a.y * b.y; }
bool Finite(engine::Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// Icons pulled toward a point of an area without size never arrive.
bool HasArea(engine::Vector2 area) { return Finite(area) && area.x > 0 && area.y > 0; }

// A point inside the unit circle.
engine::Vector2 InsideUnitCircle() {
  const float angle = engine::Random::Range(0.f, 2 * std::numbers::pi_v<float>);
  // The square root spreads the points evenly over the disc: a random value of 0.25 gives radius
  // 0.5, so a quarter of the points fall in the inner half radius, which is a quarter of the area.
  const float r = std::sqrt(engine::Random::Value());
  return {std::cos(angle) * r, std::sin(angle) * r};
}

std::string ToLower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

Swarm::Description::Description(const Options& o)
    : targetPositionNormalized(o.targetPositionNormalized),
      amount(o.amount),
      big(o.big),
      labelShiftNormalized(o.labelShiftNormalized),
      labelAddSize(o.labelAddSize),
      labelEpicness(o.labelEpicness),
      labelStyle(o.labelStyle) {
  const engine::Vector2 screen = ScreenSize();
  if (o.positionNormalized) {
    positionNormalized = *o.positionNormalized;
  } else if (o.positionScreen) {
    positionNormalized = {o.positionScreen->x / screen.x, o.positionScreen->y / screen.y};
  } else if (o.positionWorld) {
    if (engine::Camera* camera = engine::Camera::main()) {
      engine::Vector3 p = camera->WorldToScreenPoint(*o.positionWorld);
      positionNormalized = {p.x / screen.x, p.y / screen.y};
    }
  }
  if (!Finite(positionNormalized)) positionNormalized = {0.5f, 0.5f};
}

// The default of minus infinity fails these comparisons, and so does NaN, so either counts as no
// target; both coordinates must be in range.
bool Swarm::Description::IsOverridingTargetPosition() const {
  auto inside = [](float v) { return v > -1000 && v < 1000; };
  return inside(targetPositionNormalized.x) && inside(targetPositionNormalized.y);
}

// Both curves meet their straight part without a jump. Small swarms at 4 give log(4e^4 - 3e^4) =
// 4, and a request of 10 gives log(7e^4) = 5.9, so 5 icons. Big swarms at 7 give log(e) * 7 = 7,
// and a request of 70 gives log(10e) * 7 = 23.1, so 23 icons.
int Swarm::Description::GetCount(int smallMax, int bigMax) const {
  const double requested = countAmountOverride >= 1 ? countAmountOverride : amount;
  if (!(requested >= 1) || !std::isfinite(requested)) return 0;
  double count;
  if (big)
    count = requested < smoothBigThreshold
                ? std::floor(requested)
                : std::min(std::floor(std::log(smoothBigRate * requested) * smoothBigThreshold),
                           static_cast<double>(bigMax));
  else
    count = requested < smoothSmallThreshold
                ? std::floor(requested)
                : std::min(std::floor(std::log(smoothSmallRate * requested + smoothSmallShift)),
                           static_cast<double>(smallMax));
  return count > 0 ? static_cast<int>(count) : 0;
}

// The mean of width and height, so an icon of 40 by 60 gives 50. Spawn uses it as the spacing of
// its spiral.
float SwarmBee::Radius() const {
  engine::RectTransform* rt = Item.get();
  return rt ? (rt->rect().width + rt->rect().height) / 2 : 0;
}

Swarm::PlaceFinder& Swarm::placeFinder() {
  static PlaceFinder finder;
  return finder;
}
void Swarm::SetPlaceFinder(PlaceFinder finder) { placeFinder() = std::move(finder); }

// The templates are switched off and only serve to be cloned. namedSwarms_ holds pointers into
// swarms_, so that vector must not be resized or replaced afterwards. If two pools share a name,
// the later one is found.
void Swarm::Awake() {
  SingletonBehaviour::Awake();
  rectTransform_ = dynamic_cast<engine::RectTransform*>(transform());
  engine::Ref<engine::Transform> parent(transform());
  for (BeesPool& p : swarms_) {
    if (p.prefab) p.prefab->gameObject()->SetActive(false);
    p.pool = Common::Pool<Bee, engine::RectTransform>(p.name, p.prefab, parent);
    namedSwarms_[p.name] = &p;
  }
  if (labels_.prefab) labels_.prefab->gameObject()->SetActive(false);
  labels_.pool = Common::Pool<Label, engine::Text>("Labels", labels_.prefab, parent);
}

engine::Vector2 Swarm::AreaSize() const {
  if (engine::RectTransform* rt = rectTransform_.get()) return {rt->rect().width, rt->rect().height};
  return ScreenSize();
}

Swarm::BeesPool* Swarm::PoolOf(Common::Pledge pledge) {
  auto it = namedSwarms_.find(Common::Pledges::Name(pledge));
  return it == namedSwarms_.end() ? nullptr : it->second;
}
const Swarm::BeesPool* Swarm::PoolOf(Common::Pledge pledge) const {
  auto it = namedSwarms_.find(Common::Pledges::Name(pledge));
  return it == namedSwarms_.end() ? nullptr : it->second;
}

int Swarm::ActiveIcons(Common::Pledge pledge) const {
  const BeesPool* p = PoolOf(pledge);
  return p ? static_cast<int>(p->pool.Actives().size()) : 0;
}
const std::vector<Swarm::Bee*>* Swarm::Icons(Common::Pledge pledge) const {
  const BeesPool* p = PoolOf(pledge);
  return p ? &p->pool.Actives() : nullptr;
}

// For hard and soft money the pledge overrides the caller's label style. Nothing is shown and no
// event is sent when the amount is below 1 or NaN, the pledge has no pool or the area has no size.
void Swarm::Spawn(Common::Pledge pledge, Description desc) {
  const engine::Vector2 screen = ScreenSize();
  if (!desc.IsOverridingTargetPosition() && placeFinder())
    if (engine::RectTransform* place = placeFinder()(pledge)) {
      engine::Vector3 p = place->position();
      desc.targetPositionNormalized = {p.x / screen.x, p.y / screen.y};
    }
  if (pledge == Common::Pledge::Hard) {
    desc.labelStyle = TextStyle::Rounded;
  } else if (pledge == Common::Pledge::Soft) {
    std::string building;
    if (GameplayController::IsInstanced())
      if (GameplayController* gameplay = GameplayController::Instance())
        building = gameplay->CurrentBuildingName();
    double tap = 0;
    // Soft money is counted in taps of the current building: 500 with a tap worth 50 requests 10,
    // which GetCount turns into 5 icons for a small swarm. The label still uses the full amount.
    if (Data::Balance* balance = Data::Balance::Instance())
      tap = (*balance)[building].MoneySoftIncrement().GetValueFirst();
    // A tap worth nothing (or a broken table) cannot measure the reward: one icon's worth then.
    desc.countAmountOverride = tap > 0 && std::isfinite(tap) ? std::max(1.0, desc.amount / tap) : 1.0;
    desc.labelStyle = TextStyle::WithPostfixNotation;
  }
  BeesPool* pool = PoolOf(pledge);
  if (!(desc.amount >= 1) || !pool) return;
  const engine::Vector2 area = AreaSize();
  if (!HasArea(area)) return;
  const int count = desc.GetCount(swarmSmallCountMax_, swarmBigCountMax_);
  const engine::Vector2 p = Mul(desc.positionNormalized, area);
  engine::Vector2 target;
  if (desc.IsOverridingTargetPosition()) {
    target = Mul(desc.targetPositionNormalized, area);
  } else {
    engine::Vector2 centre{0.5f, 0.5f};
    // Without a place, the target lies one area size from the centre, on the side opposite the
    // start: from (0.5, 0.2) the unit vector is (0, 1) and the target is (0.5, 1.5), half a height
    // above the area.
    engine::Vector2 away = Unit({centre.x - desc.positionNormalized.x, centre.y - desc.positionNormalized.y});
    target = Mul({centre.x + away.x, centre.y + away.y}, area);
  }
  engine::Vector2 direction = Unit({target.x - p.x, target.y - p.y});
  // Starting on the target itself: fly upwards and out rather than circle it for ever.
  if (direction.x == 0 && direction.y == 0) {
    direction = {0, 1};
    target = {p.x, p.y + 1};
  }
  const float randomness = pool->randomness;
  const float gravity = gravity_;
  pool->pool.Retain(count, [&](Bee& bee, int i) {
    // All icons start at the same point; the spiral is laid out in velocities, so it opens as they
    // move. The angle grows with the root of the index, which keeps turns and neighbours about one
    // Radius() apart after a second, pull and scatter aside: index 0 gets 0.4 and index 10 gets
    // 1.8 times Radius() per second.
    const double theta = std::sqrt(4 * std::numbers::pi * (i + 0.5));
    const double r = theta * bee.Radius() / (2 * std::numbers::pi);
    const engine::Vector2 o{static_cast<float>(std::sin(theta) * r), static_cast<float>(std::cos(theta) * r)};
    if (engine::RectTransform* rt = bee.Item.get()) rt->SetAnchoredPosition(p);
    bee.targetPosition = target;
    bee.projectionDirection = direction;
    const engine::Vector2 u = InsideUnitCircle();
    const float spread = Length(o) * randomness;
    // The kick away from the target, about 155 pixels a second at gravity 250, makes the icons
    // draw back before the pull takes over. The random part grows with the spiral speed, so inner
    // icons scatter less.
    bee.velocity = {o.x - 0.618034f * gravity * direction.x + u.x * spread,
                    o.y - 0.618034f * gravity * direction.y + u.y * spread};
  });
  const engine::Vector2 labelAt{p.x + desc.labelShiftNormalized.x * area.x,
                                p.y + desc.labelShiftNormalized.y * area.y};
  std::string text;
  switch (desc.labelStyle) {
    case TextStyle::Default:
      text = "+" + Common::NumberFormat::Current().General(desc.amount, 15);
      break;
    case TextStyle::WithPostfixNotation:
      text = "+" + Common::Extensions::ToPostfixNotation(desc.amount);
      break;
    case TextStyle::Rounded:
      text = "+" + Common::NumberFormat::Current().General(Common::Extensions::Rounded(desc.amount, 0), 15);
      break;
  }
  labels_.pool.Retain(
      1, [&](Label& label, int) { StartLabel(label, text, desc, labelAt, count + desc.labelAddSize); });
  EnsureRoutine();
  OnSpawnPledge.Invoke(pledge);
}

void Swarm::SpawnLabel(const std::string& text, const Description& desc) {
  if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); })) return;
  const engine::Vector2 area = AreaSize();
  if (!HasArea(area)) return;
  const engine::Vector2 at = Mul({desc.positionNormalized.x + desc.labelShiftNormalized.x,
                                  desc.positionNormalized.y + desc.labelShiftNormalized.y},
                                 area);
  const int addSize = desc.GetCount(swarmSmallCountMax_, swarmBigCountMax_) + desc.labelAddSize;
  labels_.pool.Retain(1, [&](Label& label, int) { StartLabel(label, text, desc, at, addSize); });
  EnsureRoutine();
}

// A pooled label may come back faded and aged from an earlier flight, so its colour, time and
// velocity are all set again.
void Swarm::StartLabel(Label& label, const std::string& text, const Description& desc,
                       engine::Vector2 position, int addSize) {
  engine::Text* t = label.Item.get();
  if (!t) return;
  t->SetText(text);
  const float epicness = std::isfinite(desc.labelEpicness) ? std::clamp(desc.labelEpicness, 0.f, 1.f) : 0.f;
  t->SetColor(labels_.colorEpicness.Evaluate(epicness));
  t->SetFontSize(std::max(1, labels_.fontSize + addSize));
  if (auto* rt = dynamic_cast<engine::RectTransform*>(t->transform())) rt->SetAnchoredPosition(position);
  t->transform()->SetAsLastSibling();
  label.time = 0;
  label.velocity = labels_.initialVelocity;
}

// A running Fly picks up newly retained objects by itself, and a second one would move everything
// twice per frame. On an inactive object running_ stays false, so a later call can still start the
// flight.
void Swarm::EnsureRoutine() {
  if (running_) return;
  if (!gameObject()->activeInHierarchy()) return;
  running_ = true;
  StartCoroutine(Fly());
}

engine::Routine Swarm::Fly() {
  while (true) {
    co_await engine::NextFrame{};
    const float dt = engine::Time::deltaTime();
    const engine::Vector2 area = AreaSize();
    const float diagonal = Length(area);
    bool anyIcons = false;
    for (BeesPool& p : swarms_) {
      if (p.pool.Actives().empty()) continue;
      anyIcons = true;
      std::vector<Bee*> arrived;
      for (Bee* bee : p.pool.Actives()) {
        engine::RectTransform* rt = bee->Item.get();
        if (!rt) {
          arrived.push_back(bee);
          continue;
        }
        engine::Vector2 pos = rt->anchoredPosition();
        pos = {pos.x + bee->velocity.x * dt, pos.y + bee->velocity.y * dt};
        rt->SetAnchoredPosition(pos);
        // A negative dot product means the icon has crossed the line through the target at right
        // angles to its launch direction, so an icon that jumps over the target in one frame or
        // misses it sideways still arrives.
        const engine::Vector2 d{bee->targetPosition.x - pos.x, bee->targetPosition.y - pos.y};
        const float distance = Length(d);
        // On the target exactly counts as arrived: the pull would divide by a zero distance.
        if (Dot(d, bee->projectionDirection) < 0 || !(distance > 0) || !(diagonal > 0)) {
          arrived.push_back(bee);
          continue;
        }
        const engine::Vector2 pull = Unit(d);
        // The pull grows as the distance shrinks. With a diagonal of 2200 and gravity 250, an icon
        // 500 away gains 1100 pixels a second per second, or 22 in a frame of 0.02 s; maxVelocity_
        // then limits the speed.
        const float strength = diagonal * gravity_ / distance * dt;
        engine::Vector2 v{bee->velocity.x + pull.x * strength, bee->velocity.y + pull.y * strength};
        const float speed = Length(v);
        if (speed > maxVelocity_ && speed > 0) v = {v.x / speed * maxVelocity_, v.y / speed * maxVelocity_};
        if (!Finite(v)) v = {0, 0};
        bee->velocity = v;
      }
      if (!arrived.empty()) {
        for (const Common::Pledge pledge : Common::Pledges::All)
          if (ToLower(Common::Pledges::Name(pledge)) == ToLower(p.name)) {
            // Sent once per pool and frame however many icons arrived, and before their release,
            // so listeners still find them among the active ones.
            OnDespawnPledge.Invoke(pledge);
            break;
          }
        for (Bee* bee : arrived) p.pool.Release(*bee);
      }
    }
    std::vector<Label*> done;
    for (Label* label : labels_.pool.Actives()) {
      engine::Text* t = label->Item.get();
      const float before = label->time;
      label->time += dt;
      if (!t || !(labels_.duration > 0) || label->time > labels_.duration) {
        done.push_back(label);
        continue;
      }
      if (auto* rt = dynamic_cast<engine::RectTransform*>(t->transform())) {
        engine::Vector2 pos = rt->anchoredPosition();
        rt->SetAnchoredPosition({pos.x + label->velocity.x * dt, pos.y + label->velocity.y * dt});
      }
      label->velocity = {label->velocity.x * (1 - dt), label->velocity.y * (1 - dt)};
      engine::Color c = t->color();
      // The age before this frame is used, so the fraction never exceeds 1. The cube keeps the
      // label strong at first: half way through its life the alpha is still 0.875.
      const float f = before / labels_.duration;
      c.a = 1 - f * f * f;
      t->SetColor(c);
    }
    // Both flags tell what was active before this frame's releases, so Fly runs one more frame
    // after the last object ends. A listener that spawns from OnDespawnPledge needs this: running_
    // is still true then, so EnsureRoutine starts no new flight.
    const bool anyLabels = !labels_.pool.Actives().empty();
    for (Label* label : done) labels_.pool.Release(*label);
    if (!anyIcons && !anyLabels) break;
  }
  running_ = false;
}

// Only settings are visited. Awake builds the pools and the name map from them, so the values must
// be in place before it runs.
void Swarm::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("gravity", gravity_)("swarmSmallCountMax", swarmSmallCountMax_)("swarmBigCountMax", swarmBigCountMax_)(
      "maxVelocity", maxVelocity_)("swarms", swarms_)("labels", labels_);
}

}  // namespace Gameplay
