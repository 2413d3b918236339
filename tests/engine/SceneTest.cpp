// Scenes and templates from JSON files, clones with their internal references, async loading.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/time/Time.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

// Holds one field for each kind of reference the scene and template tests need: an object, another
// component, a transform and a template. The raw counts and links are public so that a test can
// compare them directly.
class Linker : public Behaviour {
  MV_OBJECT(Linker, Behaviour, "Tests.Linker")
 public:
  int power = 1;
  std::vector<std::string> labels;
  Ref<GameObject> target;
  Ref<Linker> peer;
  Ref<Transform> anchor;
  Ref<GameObject> prefab;  // a template by resource path
  // The strings given to the visitor are the keys used in the JSON below, so renaming one here
  // means changing the test files' text too. The base class goes first so that its own fields are
  // visited as well.
  void Fields(FieldVisitor& v) override {
    Behaviour::Fields(v);
    v("power", power)("labels", labels)("target", target)("peer", peer)("anchor", anchor)("prefab", prefab);
  }
  // Shared by all instances, because the tests ask how many components woke in total, including
  // ones they hold no pointer to.
  static int awakes;

 protected:
  void Awake() override { awakes++; }
};
int Linker::awakes = 0;

// An asset with a counter in its enable hook, which lets a test tell a cached load from a second
// one. The counter is left out of Fields, so a file cannot set it.
class Settings : public DataAsset {
  MV_OBJECT(Settings, DataAsset, "Tests.Settings")
 public:
  double rate = 0;
  int enables = 0;
  Ref<Settings> fallback;
  void Fields(FieldVisitor& v) override { v("rate", rate)("fallback", fallback); }
  void OnEnable() override { enables++; }
};

// Ids are local to the file. The two Linkers, 2 and 5, name each other, and 2 refers forward to
// objects that come later in the text, so links can be settled only once the whole tree exists. Id
// 3 is used for both "target" and "anchor": the field's type decides whether it yields the object
// or its transform.
const char* kTree = R"({
  "name": "Root", "id": 1, "position": [1, 2, 3],
  "components": [{"type": "Tests.Linker", "id": 2, "power": 7, "labels": ["a", "b"],
                  "target": 3, "peer": 5, "anchor": 3}],
  "children": [
    {"name": "Child", "id": 3, "active": false, "components": [],
     "children": [{"name": "Leaf", "id": 4,
                   "components": [{"type": "Tests.Linker", "id": 5, "power": 9, "peer": 2}]}]}
  ]})";

class SceneTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RegisterType<Linker>();
    RegisterType<Settings>();
    // The count is static and would otherwise carry over from one test to the next in the same
    // process.
    Linker::awakes = 0;
  }
  // The second argument is the inside of a JSON array: zero or more objects separated by commas,
  // without the brackets.
  void WriteScene(const std::string& name, const std::string& objects) {
    WriteAsset("Scenes/" + name + ".json", "{\"objects\": [" + objects + "]}");
  }
};

}  // namespace

TEST_F(SceneTest, TemplateLoadsWithoutWakingAndItsCloneRemapsInternalReferences) {
  WriteAsset("Resources/UI/Panel.json", std::string("{\"gameObject\": ") + kTree + "}");
  auto* tpl = Resources::Load<GameObject>("UI/Panel");
  ASSERT_NE(tpl, nullptr);
  EXPECT_EQ(Linker::awakes, 0);                             // a template is content, not a live object
  EXPECT_EQ(Resources::Load<GameObject>("UI/Panel"), tpl);  // loaded once

  auto* outside = GameObject::Create("Outside");
  tpl->GetComponent<Linker>()->prefab = outside;  // a reference out of the tree stays as it is

  GameObject* clone = Instantiate(tpl);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->name(), "Root(Clone)");
  auto* root = clone->GetComponent<Linker>();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->power, 7);
  EXPECT_EQ(root->labels, (std::vector<std::string>{"a", "b"}));
  Transform* child = clone->transform()->Find("Child");
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(child->gameObject()->activeSelf());
  // Both fields held id 3 in the file, and in the clone they must reach the cloned child, once as
  // an object and once as a transform.
  EXPECT_EQ(root->target.get(), child->gameObject());
  EXPECT_EQ(root->anchor.get(), child);
  auto* leaf = child->Find("Leaf")->gameObject()->GetComponent<Linker>();
  EXPECT_EQ(root->peer.get(), leaf);
  EXPECT_EQ(leaf->peer.get(), root);
  EXPECT_EQ(root->prefab.get(), outside);
  EXPECT_EQ(clone->transform()->position(), Vector3(1, 2, 3));
  EXPECT_EQ(Linker::awakes, 1);  // the leaf sits under an inactive child

  // A clone of the clone points into the newest tree, not the one it came from.
  GameObject* second = Instantiate(clone);
  // A plain copy of the links would leave the second clone's peer pointing at the first clone's
  // leaf. The check after this one also rules out the template's leaf, by requiring the peer to
  // sit below the new root.
  EXPECT_NE(second->GetComponent<Linker>()->peer.get(), leaf);
  EXPECT_TRUE(
      second->GetComponent<Linker>()->peer->gameObject()->transform()->IsChildOf(second->transform()));
}

TEST_F(SceneTest, DataAssetsLoadOnceWithTheirEnableHookAndReferToEachOther) {
  WriteAsset("Resources/Data/Base.json", R"({"type": "Tests.Settings", "rate": 0.5})");
  // An asset refers to another by its resource path, without the Resources folder or the
  // extension, where objects within one tree use ids.
  WriteAsset("Resources/Data/Top.json", R"({"type": "Tests.Settings", "rate": 2, "fallback": "Data/Base"})");
  auto* top = Resources::Load<Settings>("Data/Top");
  ASSERT_NE(top, nullptr);
  EXPECT_DOUBLE_EQ(top->rate, 2);
  ASSERT_TRUE(top->fallback);
  EXPECT_DOUBLE_EQ(top->fallback->rate, 0.5);
  EXPECT_EQ(top->enables, 1);
  EXPECT_EQ(Resources::Load<Settings>("Data/Top"), top);
  // Still 1 after the second Load: the cached instance comes back without its hook running again.
  EXPECT_EQ(top->enables, 1);
  EXPECT_EQ(Resources::LoadAll<Settings>("Data").size(), 2u);
  EXPECT_EQ(Resources::Load<Settings>("Data/Missing"), nullptr);
}

TEST_F(SceneTest, BrokenResourcesAreNullWithALogLine) {
  WriteAsset("Resources/Bad.json", "{ not json");
  WriteAsset("Resources/Odd.json", R"({"type": "No.Such.Type"})");
  // An unknown type is fatal for an asset, which is nothing without it, but an object can still
  // load without one of its components. Hence an error and null for "Odd", and only a warning for
  // "Part".
  WriteAsset("Resources/Part.json", R"({"gameObject": {"name": "P", "components": [{"type": "Nope"}]}})");
  EXPECT_EQ(Resources::Load<Settings>("Bad"), nullptr);
  EXPECT_EQ(Resources::Load<Settings>("Odd"), nullptr);
  EXPECT_NE(Resources::Load<GameObject>("Part"), nullptr);  // the unknown component is skipped
  EXPECT_EQ(LogCount(LogLevel::Error, "Bad"), 1);
  EXPECT_EQ(LogCount(LogLevel::Error, "No.Such.Type"), 1);
  EXPECT_EQ(LogCount(LogLevel::Warning, "Unknown component type 'Nope'"), 1);
}

TEST_F(SceneTest, AnIdUsedTwiceInOneFileIsReportedAndReferencesReachTheLastOne) {
  WriteAsset("Resources/Twice.json", R"({"gameObject": {"name": "Root", "children": [
      {"name": "First", "id": 7},
      {"name": "Second", "id": 7},
      {"name": "User", "components": [{"type": "Tests.Linker", "target": 7}]}]}})");
  GameObject* root = Resources::Load<GameObject>("Twice");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(LogCount(LogLevel::Warning, "Scene object id 7 is used twice"), 1);
  auto* user = root->transform()->Find("User")->gameObject()->GetComponent<Linker>();
  ASSERT_NE(user, nullptr);
  ASSERT_TRUE(user->target);
  EXPECT_EQ(user->target->name(), "Second");
}

TEST_F(SceneTest, TextAssetsByNameWithoutExtension) {
  WriteAsset("Resources/translations.txt", "key\tEnglish\n");
  auto* t = Resources::Load<TextAsset>("translations");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text(), "key\tEnglish\n");
}

TEST_F(SceneTest, AsyncAdditiveLoadCreatesObjectsAcrossFramesAndWakesThemAtTheEnd) {
  std::string objects;
  // Joins ten objects with commas, the first without one. For i = 1 the piece is ,{"name": "L1",
  // "components": [...]}.
  for (int i = 0; i < 10; ++i)
    objects += std::string(i ? "," : "") + R"({"name": "L)" + std::to_string(i) +
               R"(", "components": [{"type": "Tests.Linker"}]})";
  WriteScene("Level", objects);
  SceneManager::SetBuildList({"Scenes/Level"});
  // Ten objects at three a frame take four frames (3 + 3 + 3 + 1), which gives the lower bound on
  // the number of steps below.
  SceneManager::SetObjectsPerFrame(3);
  Ref<GameObject> existing = GameObject::Create("Existing");
  std::vector<float> progress;
  int loadedEvents = 0;
  SceneManager::sceneLoaded().Add([&](Scene s, LoadSceneMode m) {
    loadedEvents++;
    EXPECT_EQ(s.name(), "Level");
    EXPECT_EQ(m, LoadSceneMode::Additive);
    EXPECT_EQ(Linker::awakes, 10);  // woken before anyone hears of the scene
  });
  AsyncOperation op = SceneManager::LoadSceneAsync("Level", LoadSceneMode::Additive);
  // The cap of 20 steps turns a load that never finishes into a failed assertion instead of an
  // endless loop.
  while (!op.IsDone() && progress.size() < 20) {
    Step();
    progress.push_back(op.progress());
    // The step that completes the load also wakes the objects, so the count must be zero only
    // while the operation is still running.
    if (!op.IsDone()) {
      EXPECT_EQ(Linker::awakes, 0);
    }
  }
  ASSERT_TRUE(op.IsDone());
  EXPECT_GE(progress.size(), 4u);  // read, then 3 objects a frame
  // Equal neighbours count as sorted, so progress may stand still for a frame but never go back.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FLOAT_EQ(progress.back(), 1.f);
  EXPECT_EQ(loadedEvents, 1);
  EXPECT_EQ(SceneManager::GetSceneByName("Level").GetRootGameObjects().size(), 10u);
  EXPECT_EQ(SceneManager::sceneCount(), 2);  // additive: the scene already there stays
  EXPECT_TRUE(existing);
  EXPECT_NE(SceneManager::GetActiveScene().name(), "Level");
}

TEST_F(SceneTest, SingleLoadReplacesScenesButKeepsObjectsMarkedToSurvive) {
  WriteScene("A", R"({"name": "InA"})");
  WriteScene("B", R"({"name": "InB"})");
  SceneManager::SetBuildList({"Scenes/A", "Scenes/B"});
  SceneManager::LoadScene(0);
  auto* keeper = GameObject::Create("Keeper");
  DontDestroyOnLoad(keeper);
  Ref<GameObject> inA = SceneManager::GetActiveScene().GetRootGameObjects().front();
  std::vector<std::string> unloaded;
  // Added after scene A is loaded, so the list records just what the load of B unloads.
  SceneManager::sceneUnloaded().Add([&](Scene s) { unloaded.push_back(s.name()); });
  AsyncOperation op = SceneManager::LoadSceneAsync("B");
  ASSERT_TRUE(StepUntil([&] { return op.IsDone(); }, 10));
  EXPECT_FALSE(inA);
  EXPECT_TRUE(Ref<GameObject>(keeper));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(unloaded, (std::vector<std::string>{"A"}));
  EXPECT_NEAR(Time::timeSinceLevelLoad(), 0, 1e-9);
}

TEST_F(SceneTest, UnknownSceneFailsWithALogLine) {
  SceneManager::SetBuildList({});
  AsyncOperation op = SceneManager::LoadSceneAsync("Nowhere");
  // The operation is already done without a single Step, so code that waits for it does not hang
  // on a bad name.
  EXPECT_TRUE(op.IsDone());
  EXPECT_EQ(LogCount(LogLevel::Error, "Nowhere"), 1);
}

TEST_F(SceneTest, ARunTimeAssetCanBeDestroyedAndTheWorldStillResets) {
  Settings* made = DataAsset::Create<Settings>();
  Ref<Settings> handle = made;
  EXPECT_EQ(made->enables, 1);
  Destroy(made);
  // Destroy takes effect during the frame, so a Step is needed before the handle reads as empty.
  // DestroyImmediate below needs none.
  Step();
  EXPECT_FALSE(handle);
  WriteAsset("Resources/Data/Loaded.json", R"({"type": "Tests.Settings", "rate": 1})");
  Settings* loaded = Resources::Load<Settings>("Data/Loaded");
  DestroyImmediate(loaded);
  Settings* again = Resources::Load<Settings>("Data/Loaded");  // read anew, not a dangling cache entry
  ASSERT_NE(again, nullptr);
  // Checks the content and not that the pointer differs from the old one, since a new asset may be
  // given the freed address.
  EXPECT_DOUBLE_EQ(again->rate, 1);
}
