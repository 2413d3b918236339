// Tasks started by an engine object die with it: never resumed into a destroyed object, the frame freed,
// and whoever waits on them told, not left waiting.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/time/Task.h"
#include "tests/support/World.h"

using namespace engine;

namespace {
class TaskOwnerTest : public mvtest::WorldTest {};

class Loader : public Behaviour {
  MV_OBJECT(Loader, Behaviour, "Tests.Loader")
 public:
  // Touches a member after the wait: a resume after the object's death writes into freed memory.
  Task<int> Load(Task<int> source, int* resumed) {
    int v = co_await source;
    ++loaded;
    ++*resumed;
    co_return v + loaded;
  }
  // A member task awaiting another of the same object.
  Task<int> LoadTwice(Task<int> source, int* resumed) {
    int v = co_await Load(source, resumed);
    ++*resumed;
    co_return v * 2;
  }
  int loaded = 0;
};

Task<int> Await(Task<int> inner, std::string* outcome) {
  try {
    int v = co_await inner;
    *outcome = "value " + std::to_string(v);
    co_return v;
  } catch (const TaskCanceled& e) {
    *outcome = e.what();
    co_return -1;
  }
}
}  // namespace

TEST_F(TaskOwnerTest, ATaskOutlivingItsOwnerIsDestroyedNotResumed) {
  struct Case {
    const char* name;
    bool twice;      // a member task waiting on another member task of the same object
    bool immediate;  // DestroyImmediate instead of Destroy at the end of the frame
  };
  for (const Case c :
       {Case{"deferred", false, false}, Case{"immediate", false, true}, Case{"nested", true, false}}) {
    SCOPED_TRACE(c.name);
    auto* loader = GameObject::Create("loader")->AddComponent<Loader>();
    const size_t framesBefore = Tasks::PendingFrames();
    TaskCompletionSource<int> source;
    int resumed = 0;
    std::string outcome;
    Task<int> owned =
        c.twice ? loader->LoadTwice(source.task(), &resumed) : loader->Load(source.task(), &resumed);
    Task<int> waiter = Await(owned, &outcome);
    EXPECT_GT(Tasks::PendingFrames(), framesBefore);
    if (c.immediate)
      DestroyImmediate(loader->gameObject());
    else
      Destroy(loader->gameObject());
    Step();
    source.SetResult(7);
    for (int i = 0; i < 4; ++i) Step();
    EXPECT_EQ(resumed, 0);
    ASSERT_TRUE(owned.IsDone());
    EXPECT_TRUE(owned.IsFaulted());
    ASSERT_TRUE(waiter.IsDone());
    EXPECT_EQ(waiter.Result(), -1);
    EXPECT_EQ(outcome, "the task's owner was destroyed");
    EXPECT_EQ(Tasks::PendingFrames(), framesBefore);  // every frame of the dead object is freed
  }
}

TEST_F(TaskOwnerTest, ATaskWhoseOwnerLivesResumesAsBefore) {
  auto* loader = GameObject::Create("loader")->AddComponent<Loader>();
  TaskCompletionSource<int> source;
  int resumed = 0;
  Task<int> t = loader->LoadTwice(source.task(), &resumed);
  source.SetResult(7);
  ASSERT_TRUE(StepUntil([&] { return t.IsDone(); }, 10));
  EXPECT_EQ(t.Result(), 16);
  EXPECT_EQ(resumed, 2);
  EXPECT_EQ(loader->loaded, 1);
}
