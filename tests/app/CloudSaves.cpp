/*
 * Runs a back-end beside the game and reaches it with a client of its own, so slots can be planted
 * and read back without the game's save code. Seed and Slots both authenticate the device first
 * and use that session for the storage call. Each call is driven to its end by Await, which steps
 * the engine, so both must run on the main thread.
 */
#include "tests/app/CloudSaves.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "data/JSONHelper.h"
#include "engine/core/Engine.h"
#include "engine/time/Clock.h"
#include "platform/BackendClient.h"
#include "tests/support/TestBackend.h"

namespace mvtest {

struct CloudSaves::Impl {
  std::unique_ptr<TestBackend> backend;
  Platform::BackendClient Client() const {
    return Platform::BackendClient("http", "127.0.0.1", backend->Port(), TestBackend::kServerKey);
  }
  // Zero-length frames until the call ends: its answer reaches the main thread through them.
  template <class T> T Await(const engine::Task<T>& task) {
    // The limit is ten seconds of real time, because zero-length frames do not move virtual time
    // forward and a limit on that clock would not run out.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!task.IsDone() && std::chrono::steady_clock::now() < end) {
      engine::Engine::Step(0);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(task.IsDone()) << "the back-end call did not end";
    return task.Result();
  }
};

CloudSaves::CloudSaves() : impl_(std::make_unique<Impl>()) {
  TestBackend::Options options;
  // The back-end's time starts from the engine's, which a test may have set far from the real
  // date.
  options.startEpoch = engine::Clock::UtcNow();
  impl_->backend = std::make_unique<TestBackend>(options);
}
CloudSaves::~CloudSaves() = default;

int CloudSaves::Port() const { return impl_->backend->Port(); }
const char* CloudSaves::ServerKey() { return TestBackend::kServerKey; }

void CloudSaves::Seed(const std::string& deviceId, const std::map<std::string, std::string>& documents) {
  Platform::BackendClient client = impl_->Client();
  Platform::BackendSession s = impl_->Await(client.AuthenticateDeviceAsync(deviceId));
  std::vector<Platform::WriteStorageObject> objects;
  for (const auto& [key, document] : documents) {
    Platform::WriteStorageObject o;
    o.collection = "saves";
    o.key = key;
    // Slots undoes this escaping, so a document comes back as it was given; change both together.
    o.value = Data::JSONHelper::EscapeSpecials(document);
    objects.push_back(o);
  }
  impl_->Await(client.WriteStorageObjectsAsync(s, objects));
}

std::map<std::string, std::string> CloudSaves::Slots(const std::string& deviceId) {
  Platform::BackendClient client = impl_->Client();
  Platform::BackendSession s = impl_->Await(client.AuthenticateDeviceAsync(deviceId));
  Platform::StorageObjectList page =
      impl_->Await(client.ListStorageObjectsAsync(s, "saves", s.UserId(), 100, ""));
  // A device without saved slots gives an empty map, and a missing slot has no entry.
  std::map<std::string, std::string> slots;
  for (const auto& o : page.objects) slots[o.key] = Data::JSONHelper::UnescapeSpecials(o.value);
  return slots;
}

}  // namespace mvtest
