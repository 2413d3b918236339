// Whether an object is active in the hierarchy, asked again and again while the tree changes under it:
// activation anywhere up the parents, new parents, objects made beside it, and a scene that is still
// loading or has loaded. Each answer is asked twice, so a kept answer that went stale would show.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneManager.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

class ActiveInHierarchyTest : public mvtest::WorldTest {};

TEST_F(ActiveInHierarchyTest, EveryAnswerFollowsActivationAndReparentingAtOnce) {
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid");
  GameObject* leaf = GameObject::Create("Leaf");
  GameObject* other = GameObject::Create("Other");
  mid->transform()->SetParent(root->transform());
  leaf->transform()->SetParent(mid->transform());
  other->SetActive(false);

  // A change to the tree and the four answers expected after it. The steps build on each other,
  // each starting from the tree the one before left behind, so they cannot be reordered or dropped
  // singly.
  struct Step {
    const char* what;
    std::function<void()> act;
    bool root, mid, leaf, other;
  };
  // The lambdas capture the object pointers by reference and run in the loop below, not while the
  // table is built.
  const std::vector<Step> steps = {
      {"as built", [] {}, true, true, true, false},
      {"moved under the inactive other", [&] { leaf->transform()->SetParent(other->transform()); }, true,
       true, false, false},
      {"moved back", [&] { leaf->transform()->SetParent(mid->transform()); }, true, true, true, false},
      {"the middle one off", [&] { mid->SetActive(false); }, true, false, false, false},
      {"and on again", [&] { mid->SetActive(true); }, true, true, true, false},
      {"the root off", [&] { root->SetActive(false); }, false, false, false, false},
      {"the leaf under the inactive other", [&] { leaf->transform()->SetParent(other->transform()); }, false,
       false, false, false},
      {"the root on: the leaf stays off under the other", [&] { root->SetActive(true); }, true, true, false,
       false},
      {"the other on", [&] { other->SetActive(true); }, true, true, true, true},
      {"the leaf a root of its own", [&] { leaf->transform()->SetParent(nullptr); }, true, true, true, true},
      {"the leaf itself off", [&] { leaf->SetActive(false); }, true, true, false, true},
      {"the other under the middle one, the middle off",
       [&] {
         // Other is still active itself and goes inactive only through its new parent. Leaf is a
         // root at this point and stays off by its own flag.
         other->transform()->SetParent(mid->transform());
         mid->SetActive(false);
       },
       true, false, false, false},
      {"objects made beside them change nothing",
       [&] { GameObject::Create("New")->transform()->SetParent(mid->transform()); }, true, false, false,
       false},
      {"the middle on, the leaf on under the other",
       [&] {
         // Leaf needs all three changes: its own flag on, and a parent chain of other, mid and
         // root that is active throughout.
         mid->SetActive(true);
         leaf->SetActive(true);
         leaf->transform()->SetParent(other->transform());
       },
       true, true, true, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    for (int ask = 0; ask < 2; ++ask) {
      EXPECT_EQ(root->activeInHierarchy(), s.root);
      EXPECT_EQ(mid->activeInHierarchy(), s.mid);
      EXPECT_EQ(leaf->activeInHierarchy(), s.leaf);
      EXPECT_EQ(other->activeInHierarchy(), s.other);
    }
  }
}

TEST_F(ActiveInHierarchyTest, ObjectsOfASceneStillLoadingAreInactiveUntilItHasLoaded) {
  WriteAsset("Scenes/Level.json", R"({"objects": [
      {"name": "Top", "children": [{"name": "Child", "children": [{"name": "Grandchild"}]}]},
      {"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"}]})");
  SceneManager::SetBuildList({"Scenes/Level"});
  // One object a frame spreads the load over several frames. The scene has seven objects, and A to
  // D come after the nested ones, which leaves frames where Grandchild exists and the load is
  // still running.
  SceneManager::SetObjectsPerFrame(1);
  // Additive, so that Level joins what is loaded and the active scene can serve as the other scene
  // further down.
  AsyncOperation op = SceneManager::LoadSceneAsync("Level", LoadSceneMode::Additive);
  GameObject* grandchild = nullptr;
  bool seenWhileLoading = false;
  // The limit of 30 frames makes a load that never ends fail at the assertion below instead of
  // hanging the test.
  for (int frame = 0; frame < 30 && !op.IsDone(); ++frame) {
    Step();
    for (GameObject* top : SceneManager::GetSceneByName("Level").GetRootGameObjects())
      if (Transform* t = top->transform()->Find("Child/Grandchild")) grandchild = t->gameObject();
    // IsDone is asked again because the Step above may have finished the load, and from then on
    // the object is meant to be active.
    if (grandchild && !op.IsDone()) {
      seenWhileLoading = true;
      EXPECT_FALSE(grandchild->activeInHierarchy());
      EXPECT_FALSE(grandchild->activeInHierarchy());
    }
  }
  ASSERT_TRUE(op.IsDone());
  // Without this the test could pass with the checks in the loop never reached. It also guarantees
  // that grandchild was found before it is used below.
  ASSERT_TRUE(seenWhileLoading);
  EXPECT_TRUE(grandchild->activeInHierarchy());
  EXPECT_TRUE(grandchild->transform()->parent()->gameObject()->activeInHierarchy());

  // Moved to another scene with its root, the answer is its new scene's.
  GameObject* top = grandchild->transform()->root()->gameObject();
  // The root is moved and its descendants go with it, so the check on Grandchild's scene shows
  // that the whole tree changed scene.
  SceneManager::MoveGameObjectToScene(top, SceneManager::GetActiveScene());
  EXPECT_EQ(grandchild->scene().handle(), SceneManager::GetActiveScene().handle());
  EXPECT_TRUE(grandchild->activeInHierarchy());
}

}  // namespace
