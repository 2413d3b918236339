// Decoration places in a building scene: owned places shown at once when the building loads, a place owned
// later popping in after a second with its effect and an elastic scale, the background colours' flicker,
// the projectile spawner's lines and pool, and the shipped buildings' places.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/Buildings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "gameplay/AudioController.h"
#include "gameplay/Decorations.h"
#include "gameplay/EnvironmentController.h"
#include "gameplay/ProjectileSpawner.h"
#include "tests/gameplay/ViewWorld.h"
#include "tests/support/WaveFile.h"

using engine::Vector3;
using Gameplay::Decoration;
using Gameplay::Decorations;

namespace {

// Compares each component within 1e-4, because scales and positions come out of float arithmetic
// over many frames. `what` names the object in a failure.
void ExpectVector(Vector3 got, Vector3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Three object places (Flags with children A at scale 2 and B, Tents with C at (1, 3, 1), Lamps with D) and
// the owner's background colours.
const char* kDecorations = R"({"name": "Decorations", "components": [
    {"type": "Gameplay.Decorations", "id": 600, "decorations": [601, 602, 603, 604]}], "children": [
  {"name": "Flags", "components": [{"type": "Gameplay.Basic", "id": 601, "preset": "Test/Look"}],
   "children": [{"name": "A", "scale": [2, 2, 2]}, {"name": "B"}]},
  {"name": "Tents", "components": [{"type": "Gameplay.Basic", "id": 602, "visibleFX": "Test/Puff",
                                    "focusCamera": true}],
   "children": [{"name": "C", "scale": [1, 3, 1]}]},
  {"name": "Lamps", "components": [{"type": "Gameplay.Basic", "id": 603}], "children": [{"name": "D"}]},
  {"name": "Sky", "components": [{"type": "Gameplay.BackgroundColors", "id": 604, "rarity": 2}]}]})";

// SetUp only writes the assets and scenes; the building is loaded by Load(). A test can thus own a
// place before loading, to see it shown at once, or afterwards, to see it animated.
class DecorationsTest : public mvtest::ViewWorld {
 protected:
  void SetUp() override {
    ViewWorld::SetUp();
    WriteAsset("Resources/Test/Chime.wav", mvtest::ConstantWave(0.5f, 0.25f));
    WriteAsset("Resources/Test/Look.json",
               R"({"type": "Data.Decoration", "activationClips": ["Test/Chime"]})");
    WriteAsset("Resources/Test/Puff.json", R"({"gameObject": {"name": "Puff"}})");
    WriteAsset("Resources/Gameplay/EnvironmentController.json",
               R"({"gameObject": {"name": "EnvironmentController", "components": [
          {"type": "Gameplay.EnvironmentController"}]}})");
    // Only granary gets the decoration places. The spire has none and serves as the other
    // building, whose purchases must not affect granary.
    WriteBox("granary", 4, {kDecorations});
    WriteBox("spire", 4);
    ASSERT_NE(Gameplay::EnvironmentController::Instance(), nullptr);
  }
  // Sets `decorations`, which Child() and Shown() dereference, so it has to run before either of
  // them. The check here does not stop the test; it only records the failure.
  Gameplay::Building* Load() {
    Gameplay::Building* b = LoadBuilding("granary");
    decorations = b ? b->GetComponentInChildren<Decorations>(true) : nullptr;
    EXPECT_NE(decorations, nullptr);
    return b;
  }
  // Paths start below the Decorations object, for example "Tents/C" for the child C of the second
  // place.
  engine::Transform* Child(const std::string& path) { return decorations->transform()->Find(path); }
  bool Shown(const std::string& path) { return Child(path)->gameObject()->activeSelf(); }

  Decorations* decorations = nullptr;
};

TEST_F(DecorationsTest, CountsAndLookupsByRarity) {
  Load();
  // Places are indexed by the order of the id list 601 to 604, so 0 is Flags, 1 Tents, 2 Lamps and
  // 3 Sky. The first three count as basic, and Sky with its rarity of 2 is the one specific place.
  EXPECT_EQ(decorations->Count(), 4);
  EXPECT_EQ(decorations->BasicDecorCount(), 3);
  EXPECT_EQ(decorations->SpecificDecorCount(), 1);
  EXPECT_EQ((*decorations)[3]->Type(), Decoration::Rarity::LevelOwner);
  // Flags names a preset and so has a look to return, while Tents has none and returns null.
  EXPECT_NE((*decorations)[0]->Info(), nullptr);
  EXPECT_EQ((*decorations)[1]->Info(), nullptr);
  EXPECT_TRUE((*decorations)[1]->ActivationClips().empty());  // no preset: no sounds, no crash
  // One index below the range, the first one past the end of four places, and one far beyond. Each
  // returns null and logs one error, hence the three messages counted below.
  for (int bad : {-1, 4, 40}) {
    EXPECT_EQ((*decorations)[bad], nullptr) << bad;
  }
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "Decorations: no place"), 3);
}

TEST_F(DecorationsTest, OwnedPlacesShowAtOnceWhenTheBuildingLoads) {
  Gameplay::AudioController* audio = Gameplay::AudioController::Instance();
  // The two places are owned through different routes, one through the progress and one through
  // the model, and both before the load. Either way the place must be up as soon as the building
  // is.
  ReadyProgress().OwnDecor("granary", 0);
  Model().OwnDecor("granary", 2);
  Load();
  EXPECT_TRUE(Shown("Flags/A") && Shown("Flags/B") && Shown("Lamps/D"));
  // A stands at its authored scale of 2 with no frame run in between. A pop-in would still have it
  // at or near zero here.
  ExpectVector(Child("Flags/A")->localScale(), {2, 2, 2}, "A keeps its own scale");
  ExpectVector(Child("Flags/B")->localScale(), {1, 1, 1}, "B");
  EXPECT_FALSE(Shown("Tents/C"));
  // A place that is not owned has its objects inactive and also scaled to zero, the value from
  // which a later pop-in grows.
  ExpectVector(Child("Tents/C")->localScale(), {0, 0, 0}, "hidden C");
  for (Decoration* d : decorations->All()) {
    // The cast gives null for the background colours, which are not a Basic, and the check below
    // then passes them over.
    auto* basic = dynamic_cast<Gameplay::Basic*>(d);
    EXPECT_FALSE(basic && basic->IsAnimating()) << d->gameObject()->name();
  }
  EXPECT_FALSE((*decorations)[1]->IsVisible());
  Step();
  EXPECT_TRUE(audio->PooledSources().empty()) << "shown as the building loads: not heard";
}

TEST_F(DecorationsTest, APlaceOwnedInPlayPlaysItsLooksActivationSound) {
  Gameplay::AudioController* audio = Gameplay::AudioController::Instance();
  Load();
  // Lamps has no preset and thus no activation clips, so owning it must leave the pool of sources
  // empty. That makes the single source found later attributable to Flags.
  Model().OwnDecor("granary", 2);  // no look, no sound
  Step();
  EXPECT_TRUE(audio->PooledSources().empty());
  Model().OwnDecor("granary", 0);
  Step();
  const std::vector<engine::AudioSource*> sources = audio->PooledSources();
  ASSERT_EQ(sources.size(), 1u);
  // The clip is compared by identity with the loaded resource, so it is the look's own sound that
  // plays and not just some sound.
  EXPECT_EQ(sources[0]->clip(), engine::Resources::Load<engine::NamedAsset>("Test/Chime"));
}

TEST_F(DecorationsTest, APlaceOwnedLaterPopsInAfterASecondWithItsEffectAndAnElasticScale) {
  Gameplay::Building* granary = Load();
  auto* tents = dynamic_cast<Gameplay::Basic*>((*decorations)[1]);
  ASSERT_NE(tents, nullptr);
  // The same index 1 exists in granary as Tents, so a listener that ignored the building's name
  // would show it here.
  Model().OwnDecor("spire", 1);  // another building's place changes nothing here
  EXPECT_FALSE(tents->IsVisible());

  Model().OwnDecor("granary", 1);
  // Visibility and animation are reported from the moment of purchase, while the objects
  // themselves stay inactive until the delay of one second is over.
  EXPECT_TRUE(tents->IsVisible());
  EXPECT_TRUE(tents->IsAnimating());
  EXPECT_FALSE(Shown("Flags/A"));  // other places keep their state
  // 18 frames of 0.05 s make 0.9 s, just short of the delay. The three frames after the next
  // checks bring it to 1.05 s, just past it.
  Frames(18, 0.05f);               // 0.9 s
  EXPECT_FALSE(Shown("Tents/C"));
  // C has no children of its own, so the one child found after the delay must be the effect named
  // by visibleFX.
  EXPECT_EQ(Child("Tents/C")->childCount(), 0);
  Frames(3, 0.05f);  // past 1 s
  EXPECT_TRUE(Shown("Tents/C"));
  EXPECT_EQ(Child("Tents/C")->childCount(), 1) << "the effect's clone";
  float highest = 0;
  bool between = false;
  // The scale is read before each step, so the first value after the appearance counts too. The
  // limit of 30 frames, 1.5 s, keeps an animation that does not end from hanging the test; the
  // check after the loop then fails.
  for (int i = 0; i < 30 && tents->IsAnimating(); ++i) {
    const float y = Child("Tents/C")->localScale().y;
    highest = std::max(highest, y);
    // C's own height is 3, so a value between 0.05 and 2.95 proves a state between hidden and full
    // size. Without it a jump straight to the end would go unnoticed.
    between = between || (y > 0.05f && y < 2.95f);
    Step(0.05f);
  }
  EXPECT_TRUE(between) << "the scale grows over frames";
  EXPECT_GT(highest, 3.f) << "the spring overshoots its own scale";
  EXPECT_FALSE(tents->IsAnimating());
  ExpectVector(Child("Tents/C")->localScale(), {1, 3, 1}, "settled on its own scale");
  (void)granary;
}

TEST_F(DecorationsTest, BackgroundColoursFlickerToTheBuildingsOwnColoursAndHideAtOnce) {
  Gameplay::Building* granary = Load();
  auto* environment = Gameplay::EnvironmentController::Instance();
  ASSERT_NE(environment, nullptr);
  // The building is loaded but its Sky place is not owned, which gives the starting point for the
  // flicker.
  EXPECT_TRUE(environment->IsDefault(granary)) << "not owned: the default colours";

  Model().OwnDecor("granary", 3);
  // Switches at 0, 0.22, 0.40, 0.62 and 0.80 s: toward, back, toward, back, toward.
  const struct {
    // Each time lies inside an interval between two switches, not on one: 0.1 falls in 0 to 0.22,
    // and 0.3 in 0.22 to 0.40. The last row, long after the switch at 0.80, shows that the
    // building's own colours stay.
    float until;
    bool isDefault;
  } timeline[] = {{0.1f, false}, {0.3f, true}, {0.5f, false}, {0.7f, true}, {0.9f, false}, {1.5f, false}};
  float t = 0;
  for (const auto& at : timeline) {
    // The sum of many 0.02 steps drifts from the exact decimal. The small margin keeps such a
    // drift from adding one more frame before the sample.
    while (t < at.until - 1e-4f) {
      Step(0.02f);
      t += 0.02f;
    }
    EXPECT_EQ(environment->IsDefault(granary), at.isDefault) << "at " << at.until << " s";
  }
  auto* sky = dynamic_cast<Gameplay::BackgroundColors*>((*decorations)[3]);
  ASSERT_NE(sky, nullptr);
  EXPECT_FALSE(sky->IsAnimating());

  // The second argument turns the animation off, so the defaults must be back without any step in
  // between.
  sky->SetVisible(false, false);
  EXPECT_TRUE(environment->IsDefault(granary)) << "hidden without animation: defaults at once";
}

TEST_F(DecorationsTest, AnOwnedBackgroundColoursPlaceUsesTheBuildingsColoursFromTheStart) {
  ReadyProgress().OwnDecor("granary", 3);
  Gameplay::Building* granary = Load();
  // No frame has run since the load, so the colours were taken over directly and not through a
  // flicker.
  EXPECT_FALSE(Gameplay::EnvironmentController::Instance()->IsDefault(granary));
}

// Three positions, two shots a line: the pool starts with two clones and grows while every clone flies.
class ProjectileSpawnerTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    WriteAsset("Resources/Test/Bolt.json", R"({"gameObject": {"name": "Bolt", "components": [
        {"type": "Gameplay.Projectile", "speedMovement": 2, "lifetime": 5, "gravityModifier": -1}]}})");
    // The positions are turned by 90 degrees around y, so their forward points along world x.
    // Their heights of 1, 2 and 3 let a test tell by y which position a clone came from.
    WriteAsset("Scenes/Shooter.json",
               R"({"objects": [{"name": "Shooter", "position": [10, 0, 0], "children": [
        {"name": "Spawner", "components": [{"type": "Gameplay.ProjectileSpawner", "id": 1, "shotsInLine": 2,
          "projectileTemplate": "Test/Bolt", "spawnPositions": [11, 12, 13]}], "children": [
          {"name": "P1", "id": 11, "position": [0, 1, 0], "rotation": [0, 90, 0]},
          {"name": "P2", "id": 12, "position": [0, 2, 0], "rotation": [0, 90, 0]},
          {"name": "P3", "id": 13, "position": [0, 3, 0], "rotation": [0, 90, 0]}]}]}]})");
  }
  // Adds up activeSelf as 0 or 1, so clones resting inactive in the pool are not counted. The
  // difference to PoolSize() is the number of idle clones.
  int Flying() {
    int n = 0;
    for (auto* p : engine::FindObjectsOfType<Gameplay::Projectile>(false)) n += p->gameObject()->activeSelf();
    return n;
  }
};

TEST_F(ProjectileSpawnerTest, LinesOfShotsWithShortAndLongPausesFromAPoolThatGrows) {
  engine::SceneManager::LoadScene("Scenes/Shooter");
  Step(0.01f);
  auto* spawner = engine::FindObjectsOfType<Gameplay::ProjectileSpawner>().front();
  // Two clones made at creation, a third for the first shot.
  EXPECT_EQ(spawner->PoolSize(), 3u);
  EXPECT_EQ(Flying(), 3);
  const struct {
    float at;
    int flying;
    // Shots add three clones each, shortly after 0.2, 2.9 and 3.1 s. From about 5 s the first ones
    // reach their lifetime of 5 and the count falls to 9 and then 6, but the pool stays at 12. The
    // shots by 6.1 and 6.4 s reuse the idle clones, so it does not grow again.
    size_t pool;
  } timeline[] = {{0.2f, 3, 3},  {0.3f, 6, 6},  {2.9f, 6, 6},  {3.1f, 9, 9},  {3.3f, 12, 12},
                  {5.1f, 9, 12}, {5.4f, 6, 12}, {6.1f, 9, 12}, {6.4f, 12, 12}};
  // The frame run after loading has already used 0.01 s, so the count starts there and not at 0.
  float t = 0.01f;
  for (const auto& row : timeline) {
    while (t < row.at - 1e-4f) {
      Step(0.01f);
      t += 0.01f;
    }
    EXPECT_EQ(Flying(), row.flying) << "at " << row.at << " s";
    EXPECT_EQ(spawner->PoolSize(), row.pool) << "at " << row.at << " s";
  }
}

TEST_F(ProjectileSpawnerTest, AProjectileFliesAlongItsPositionsForwardWithItsDriftOutsideTheSpawner) {
  engine::SceneManager::LoadScene("Scenes/Shooter");
  Step(0.01f);
  Gameplay::Projectile* first = nullptr;
  // Picks the clone of the lowest position, at height 1. The margin of 0.2 allows for the drift of
  // its first frame and still excludes the clone from height 2.
  for (auto* p : engine::FindObjectsOfType<Gameplay::Projectile>(false))
    if (p->gameObject()->activeSelf() && std::fabs(p->transform()->position().y - 1) < 0.2f) first = p;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->transform()->parent(), nullptr) << "detached into the scene root";
  const Vector3 start = first->transform()->position();
  const float timer = first->Timer();
  Frames(100, 0.01f);  // 1 s
  // The distance is worked out from the projectile's own timer and not from the nominal second.
  // That allows the strict comparison of positions below, while the duration itself is only
  // checked to 0.03 s.
  const float flown = first->Timer() - timer;
  EXPECT_NEAR(flown, 1.f, 0.03f);
  // Speed 2 along the position's forward gives 2 * flown in x. The modifier of -1 lowers y by 1
  // unit a second at a constant rate, not as an accelerating fall, and z stays put.
  ExpectVector(first->transform()->position(), start + Vector3(2 * flown, -flown, 0), "moved");
}

// The shipped buildings: four common places, one for each completion threshold, then the special one,
// in the catalogue's template and in the building's scene alike.
class ShippedDecorationsTest : public mvtest::GameWorld {};

TEST_F(ShippedDecorationsTest, EveryBuildingHasFourCommonPlacesAndOneSpecialInItsTemplateAndScene) {
  Step();
  const Data::Buildings* catalogue = Data::Buildings::Instance();
  ASSERT_NE(catalogue, nullptr);
  // An empty catalogue would let the loop below pass without checking anything.
  ASSERT_FALSE(catalogue->All().empty());
  for (const auto* info : catalogue->All()) {
    // Adds the building's name to each failure inside the loop, since the same checks run for all
    // of them.
    SCOPED_TRACE(info->Name());
    ASSERT_NE(info->DecorationsTemplate(), nullptr);
    auto* slots = info->DecorationsTemplate()->GetComponent<Decorations>();
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(info->DecorationsCount(), 5);
    EXPECT_EQ(slots->BasicDecorCount(), 4);
    EXPECT_EQ(slots->SpecificDecorCount(), 1);
    for (int i = 0; i < slots->Count(); ++i) {
      ASSERT_NE((*slots)[i], nullptr) << i;
      // The special place must be the last of the five, at index 4, and the four before it must
      // not be special. The counts alone would accept any order.
      EXPECT_EQ((*slots)[i]->Type() == Decoration::Rarity::LevelOwner, i == 4) << i;
    }
  }
  // The empty text matches errors of any wording, so looking up the places of all buildings must
  // not have logged a single one.
  EXPECT_EQ(LogCount(engine::LogLevel::Error, ""), 0);
}

}  // namespace
