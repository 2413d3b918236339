/*
 * Queues analytics records and posts them in JSON batches to a collector. Record appends to
 * pending_, and Flush moves a batch from there into a request; the reply either ends the upload or
 * puts the batch back. A host object kept across scene changes calls FlushAll on a timer, on pause
 * and on quit, reaching the clients that MarkStarted has listed. Each client has one upload under
 * way at a time, guarded by uploading_, and sends nothing while its upload key is empty.
 */
#include "platform/AnalyticsClient.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/io/Application.h"
#include "engine/io/Http.h"
#include "engine/io/Json.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "engine/time/Time.h"

namespace Platform {

namespace {
// Raw pointers: a client listed here must be alive whenever FlushAll runs.
std::vector<AnalyticsClient*>& Clients() {
  static std::vector<AnalyticsClient*> clients;
  return clients;
}

engine::Ref<AnalyticsClientsHost>& Host() {
  static engine::Ref<AnalyticsClientsHost> host;
  return host;
}

engine::JsonValue ToJson(const ClientProperties& properties, engine::JsonAllocator& a) {
  engine::JsonValue object(rapidjson::kObjectType);
  for (const auto& [name, value] : properties) {
    engine::JsonValue v;
    if (auto* b = std::get_if<bool>(&value))
      v.SetBool(*b);
    else if (auto* i = std::get_if<int64_t>(&value))
      v.SetInt64(*i);
    else if (auto* d = std::get_if<double>(&value))
      v = std::isfinite(*d) ? engine::JsonValue(*d) : engine::JsonValue();  // never a bare NaN on the wire
    else
      v = engine::Json::String(std::get<std::string>(value), a);
    object.AddMember(engine::Json::String(name, a), v, a);
  }
  return object;
}
}  // namespace

std::string AnalyticsClient::DeviceId() const { return engine::Application::deviceUniqueIdentifier(); }

// records_ keeps every record until a reset, pending_ only those made while a collector address is
// set. Over the limit the oldest pending one goes, with a single warning until ResetClient.
void AnalyticsClient::Record(ClientRecord record) {
  records_.push_back(record);
  if (!engine::Settings::Get(settingCollectorUrl).empty()) {
    pending_.push_back(std::move(record));
    if (pending_.size() > maxPendingRecords) {
      if (!warnedFull_)
        engine::Log::WarningFormat("{0}: the collector is not taking records; the oldest are dropped",
                                   service_);
      warnedFull_ = true;
      pending_.erase(pending_.begin());
    }
    AnalyticsClientsHost::Get();
  }
}

void AnalyticsClient::RequireStarted(const char* call) const {
  if (!started_) throw ClientNotStarted(service_ + ": " + call + " before the client was started");
}

// A client started again after a reset is still listed, so the search keeps it from being flushed
// twice per round.
void AnalyticsClient::MarkStarted(std::string uploadKey) {
  started_ = true;
  uploadKey_ = std::move(uploadKey);
  if (std::find(Clients().begin(), Clients().end(), this) == Clients().end()) Clients().push_back(this);
}

// Raising generation_ makes the reply to an upload still under way be ignored; otherwise it could
// clear uploading_ for a newer upload or put old records back.
void AnalyticsClient::ResetClient() {
  started_ = false;
  uploadKey_.clear();
  records_.clear();
  pending_.clear();
  uploading_ = false;
  flushAgain_ = false;
  warnedFull_ = false;
  ++generation_;
}

std::string AnalyticsClient::BatchJson(const std::string& deviceId,
                                       const std::vector<ClientRecord>& records) {
  engine::JsonDocument doc;
  doc.SetObject();
  auto& a = doc.GetAllocator();
  doc.AddMember("device_id", engine::Json::String(deviceId, a), a);
  engine::JsonValue list(rapidjson::kArrayType);
  for (const ClientRecord& r : records) {
    engine::JsonValue item(rapidjson::kObjectType);
    item.AddMember("kind", engine::Json::String(r.kind, a), a);
    item.AddMember("name", engine::Json::String(r.name, a), a);
    item.AddMember("properties", ToJson(r.properties, a), a);
    item.AddMember("details", ToJson(r.details, a), a);
    list.PushBack(item, a);
  }
  doc.AddMember("records", list, a);
  return engine::Json::Write(doc);
}

void AnalyticsClient::Flush() {
  std::string url = engine::Settings::Get(settingCollectorUrl);
  // A call during an upload is remembered and made once that upload succeeds.
  if (uploading_) {
    flushAgain_ = true;
    return;
  }
  if (url.empty() || pending_.empty() || uploadKey_.empty()) return;
  while (!url.empty() && url.back() == '/') url.pop_back();
  // The batch leaves pending_ before it is sent, so records that Record drops meanwhile cannot be
  // part of it. A backlog beyond one batch waits for later calls.
  const size_t count = std::min(pending_.size(), maxBatchRecords);
  std::vector<ClientRecord> batch(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
  engine::HttpRequest request;
  request.method = engine::HttpMethod::Post;
  request.url = url + "/analytics/" + service_;
  request.headers = {{"X-Analytics-Key", uploadKey_}};
  request.contentType = "application/json";
  request.body = BatchJson(DeviceId(), batch);
  uploading_ = true;
  const unsigned generation = generation_;
  engine::Http::Send(
      std::move(request), [this, generation, batch = std::move(batch)](engine::HttpResponse r) mutable {
        if (generation != generation_) return;
        uploading_ = false;
        if (r.Ok()) {
          // What was recorded while this batch travelled goes now, not at the next period.
          if (std::exchange(flushAgain_, false)) Flush();
          return;
        }
        // After a failure nothing is resent at once; the batch returns to the front of pending_,
        // so records keep their order.
        flushAgain_ = false;
        engine::Log::WarningFormat(
            "{0}: the collector did not take a batch of {1} records ({2}); kept for the next send", service_,
            batch.size(), r.networkError ? r.error : std::to_string(r.status));
        pending_.insert(pending_.begin(), std::make_move_iterator(batch.begin()),
                        std::make_move_iterator(batch.end()));
      });
}

void AnalyticsClient::FlushAll() {
  for (AnalyticsClient* client : Clients()) client->Flush();
}

AnalyticsClientsHost& AnalyticsClientsHost::Get() {
  if (!Host()) {
    auto* go = engine::GameObject::Create("AnalyticsClients");
    engine::DontDestroyOnLoad(go);
    Host() = go->AddComponent<AnalyticsClientsHost>();
  }
  return *Host();
}

void AnalyticsClientsHost::After(double seconds, std::function<void()> action) {
  StartCoroutine(Delayed(seconds, std::move(action)));
}

engine::Routine AnalyticsClientsHost::Delayed(double seconds, std::function<void()> action) {
  co_await engine::WaitForSeconds{seconds};
  action();
}

// Unscaled time keeps the uploads on schedule while the game's time is slowed or stopped. The
// counter restarts at 0, so one very long frame causes one flush, not several.
void AnalyticsClientsHost::Update() {
  sinceUpload_ += engine::Time::unscaledDeltaTime();
  if (sinceUpload_ < AnalyticsClient::uploadPeriodSeconds) return;
  sinceUpload_ = 0;
  AnalyticsClient::FlushAll();
}

void AnalyticsClientsHost::OnApplicationPause(bool paused) {
  if (paused) AnalyticsClient::FlushAll();
}

void AnalyticsClientsHost::OnApplicationQuit() { AnalyticsClient::FlushAll(); }

// Only the current host clears the reference, after which Get creates a new one; destroying
// another host leaves it intact.
void AnalyticsClientsHost::OnDestroy() {
  if (Host().get() == this) Host().reset();
}

}  // namespace Platform
