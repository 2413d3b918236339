// Typed events: order, owners that die, removal, the listener helper with initial values.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "foundation/Event.h"
#include "tests/support/World.h"

using namespace engine;
using Common::EventConcrete;

namespace {
class EventTest : public mvtest::WorldTest {};
}  // namespace

TEST_F(EventTest, DestroyedOwnersAreSkippedAndTheOthersKeepTheirOrder) {
  EventConcrete<int, std::string> e;
  std::vector<std::string> got;
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  e.AddListener(a, [&](int v, std::string s) { got.push_back("a" + std::to_string(v) + s); });
  e.AddListener(b, [&](int v, std::string) { got.push_back("b" + std::to_string(v)); });
  e.AddListener([&](int v, std::string) { got.push_back("free" + std::to_string(v)); });
  e.Invoke(1, "x");
  Destroy(a);
  Step();
  e.Invoke(2, "y");
  EXPECT_EQ(got, (std::vector<std::string>{"a1x", "b1", "free1", "b2", "free2"}));
  EXPECT_EQ(e.ListenerCount(), 2u);
}

TEST_F(EventTest, ListenersAddedOrRemovedDuringAnInvoke) {
  Common::Event e;
  std::vector<int> got;
  Common::ListenerId second = 0;
  e.AddListener([&] {
    got.push_back(1);
    e.RemoveListener(second);                  // not reached any more in this invoke
    e.AddListener([&] { got.push_back(3); });  // first runs on the next invoke
  });
  second = e.AddListener([&] { got.push_back(2); });
  e.Invoke();
  EXPECT_EQ(got, (std::vector<int>{1}));
  e.Invoke();
  EXPECT_EQ(got, (std::vector<int>{1, 1, 3}));
  e.RemoveAllListeners();
  e.Invoke();
  EXPECT_EQ(got.size(), 3u);
}

TEST_F(EventTest, AddListenerCallsAtOnceWithTheInitialValueEvenWithoutAnEvent) {
  Common::EventFloat e;
  std::vector<float> got;
  Common::ExtensionsEvent::AddListener(
      e, nullptr, [&](float v) { got.push_back(v); }, 0.5f);
  e.Invoke(2.f);
  Common::ExtensionsEvent::AddListener(
      static_cast<EventConcrete<float>*>(nullptr), nullptr, [&](float v) { got.push_back(v); }, 9.f);
  EXPECT_EQ(got, (std::vector<float>{0.5f, 2.f, 9.f}));
  EventConcrete<int, int> two;
  int sum = 0;
  Common::ExtensionsEvent::AddListener(
      two, nullptr, [&](int x, int y) { sum += x * y; }, 3, 4);
  two.Invoke(1, 1);
  EXPECT_EQ(sum, 13);
}
