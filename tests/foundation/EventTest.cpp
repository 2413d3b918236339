// Typed events: order, owners that die, removal, throwing listeners, the raising side kept by its owner,
// the listener helper with initial values.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Behaviour.h"
#include "foundation/Event.h"
#include "tests/support/World.h"

using namespace engine;
using Common::EventConcrete;
using Common::EventOf;

namespace {
class EventTest : public mvtest::WorldTest {};

// The class that raises the events under test.
template <class... A> struct Owner {
  EventOf<Owner, A...> e;
  void Raise(A... args) { e.Invoke(args...); }
};

// Outside its owner an event can only be subscribed to.
template <class E> constexpr bool Raisable = requires(E& e) { e.Invoke(); };
static_assert(!Raisable<EventOf<Owner<>>>);
static_assert(!Raisable<Common::Event>);
static_assert(requires(Owner<> & o) { o.Raise(); });
}  // namespace

TEST_F(EventTest, DestroyedOwnersAreSkippedAndTheOthersKeepTheirOrder) {
  Owner<int, std::string> o;
  std::vector<std::string> got;
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  o.e.AddListener(a, [&](int v, std::string s) { got.push_back("a" + std::to_string(v) + s); });
  o.e.AddListener(b, [&](int v, std::string) { got.push_back("b" + std::to_string(v)); });
  o.e.AddListener([&](int v, std::string) { got.push_back("free" + std::to_string(v)); });
  o.Raise(1, "x");
  Destroy(a);
  Step();
  o.Raise(2, "y");
  EXPECT_EQ(got, (std::vector<std::string>{"a1x", "b1", "free1", "b2", "free2"}));
  EXPECT_EQ(o.e.ListenerCount(), 2u);
}

TEST_F(EventTest, ListenersAddedOrRemovedDuringAnInvoke) {
  Owner<> o;
  Common::Event& e = o.e;
  std::vector<int> got;
  Common::ListenerId second = 0;
  e.AddListener([&] {
    got.push_back(1);
    e.RemoveListener(second);                  // not reached any more in this invoke
    e.AddListener([&] { got.push_back(3); });  // first runs on the next invoke
  });
  second = e.AddListener([&] { got.push_back(2); });
  o.Raise();
  EXPECT_EQ(got, (std::vector<int>{1}));
  o.Raise();
  EXPECT_EQ(got, (std::vector<int>{1, 1, 3}));
  e.RemoveAllListeners();
  o.Raise();
  EXPECT_EQ(got.size(), 3u);
}

TEST_F(EventTest, RemovingEveryListenerOfOneOwnerKeepsTheOthers) {
  Owner<int> o;
  auto* screen = GameObject::Create("screen");
  auto* other = GameObject::Create("other");
  std::vector<std::string> got;
  o.e.AddListener(screen, [&](int) { got.push_back("screen1"); });
  o.e.AddListener(other, [&](int) { got.push_back("other"); });
  o.e.AddListener(screen, [&](int) { got.push_back("screen2"); });
  o.e.AddListener([&](int) { got.push_back("free"); });
  // During an invoke as well: the listeners not yet reached are skipped.
  o.e.AddListener(other, [&](int v) {
    if (v == 1) {
      EXPECT_EQ(o.e.RemoveListeners(other), 3u);  // itself included
    }
  });
  o.e.AddListener(other, [&](int) { got.push_back("other late"); });
  o.Raise(1);
  EXPECT_EQ(got, (std::vector<std::string>{"screen1", "other", "screen2", "free"}));
  got.clear();
  EXPECT_EQ(o.e.RemoveListeners(screen), 2u);
  EXPECT_EQ(o.e.RemoveListeners(nullptr), 0u);  // free listeners belong to nobody
  o.Raise(2);
  EXPECT_EQ(got, (std::vector<std::string>{"free"}));
  EXPECT_EQ(o.e.ListenerCount(), 1u);
}

TEST_F(EventTest, AListenerThatThrowsLeavesTheEventUsable) {
  Owner<int> o;
  std::vector<int> got;
  bool fail = true;
  Common::ListenerId first = o.e.AddListener([&](int v) {
    got.push_back(v);
    if (fail) throw std::runtime_error("listener failed");
  });
  o.e.AddListener([&](int v) { got.push_back(10 * v); });
  EXPECT_THROW(o.Raise(1), std::runtime_error);
  // Back at depth 0: a removal compacts at once and later raises reach everyone left.
  fail = false;
  EXPECT_TRUE(o.e.RemoveListener(first));
  EXPECT_FALSE(o.e.RemoveListener(first));
  o.e.AddListener([&](int v) { got.push_back(100 * v); });
  o.Raise(2);
  EXPECT_EQ(got, (std::vector<int>{1, 20, 200}));
  EXPECT_EQ(o.e.ListenerCount(), 2u);
}

TEST_F(EventTest, AddListenerCallsAtOnceWithTheInitialValueEvenWithoutAnEvent) {
  Owner<float> o;
  std::vector<float> got;
  Common::ExtensionsEvent::AddListener(
      o.e, nullptr, [&](float v) { got.push_back(v); }, 0.5f);
  o.Raise(2.f);
  Common::ExtensionsEvent::AddListener(
      static_cast<EventConcrete<float>*>(nullptr), nullptr, [&](float v) { got.push_back(v); }, 9.f);
  EXPECT_EQ(got, (std::vector<float>{0.5f, 2.f, 9.f}));
  Owner<int, int> two;
  int sum = 0;
  Common::ExtensionsEvent::AddListener(
      two.e, nullptr, [&](int x, int y) { sum += x * y; }, 3, 4);
  two.Raise(1, 1);
  EXPECT_EQ(sum, 13);
}
