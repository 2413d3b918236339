// What the four analytics client stand-ins share: the record of what each was sent, and the uplink that
// sends those records as JSON batches to a collector when the setting "AnalyticsCollectorUrl" is set:
// every few seconds of play, when the application pauses and when it quits. A batch the collector did not
// take goes back to the front of the queue for the next send (the oldest give way past a bound). Keys,
// receipts and signatures are sent but never logged.
#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Behaviour.h"

namespace Platform {

using ClientValue = std::variant<bool, int64_t, double, std::string>;
using ClientProperties = std::vector<std::pair<std::string, ClientValue>>;

// One thing a client was sent: its kind ("event", "user_property", "revenue", ...), its name, the
// caller's properties and the call's own fields (a revenue's price, a purchase's currency...).
struct ClientRecord {
  std::string kind;
  std::string name;
  ClientProperties properties;
  ClientProperties details;
  bool operator==(const ClientRecord&) const = default;
};

// Thrown by a client used before it was started, as the real clients do.
class ClientNotStarted : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class AnalyticsClient {
 public:
  static constexpr const char* settingCollectorUrl = "AnalyticsCollectorUrl";
  static constexpr double uploadPeriodSeconds = 5;
  static constexpr size_t maxBatchRecords = 200;
  // While the collector is away the queue keeps the newest records up to this many.
  static constexpr size_t maxPendingRecords = 5000;

  explicit AnalyticsClient(std::string service) : service_(std::move(service)) {}
  virtual ~AnalyticsClient() = default;

  const std::string& Service() const { return service_; }
  bool IsStarted() const { return started_; }
  const std::vector<ClientRecord>& Records() const { return records_; }
  // The id the collector files this client's records under.
  virtual std::string DeviceId() const;

  // ---- Uplink
  size_t PendingUploads() const { return pending_.size(); }
  bool Uploading() const { return uploading_; }
  void Flush();  // one batch now, when a collector is set and no batch is on its way
  static void FlushAll();
  // The body of one batch: {"device_id": ID, "records": [{"kind", "name", "properties", "details"}]}.
  static std::string BatchJson(const std::string& deviceId, const std::vector<ClientRecord>& records);

 protected:
  void Record(ClientRecord record);
  void RequireStarted(const char* call) const;
  void MarkStarted(std::string uploadKey);
  // Forgets everything of the run (world reset); a batch still on its way is ignored when it lands.
  void ResetClient();

 private:
  std::string service_;
  std::string uploadKey_;
  bool started_ = false;
  std::vector<ClientRecord> records_;
  std::vector<ClientRecord> pending_;
  bool uploading_ = false;
  bool flushAgain_ = false;  // a send was asked for (a pause, a quit) while a batch was on its way
  bool warnedFull_ = false;
  unsigned generation_ = 0;
};

// The clients' object in the scene kept across loads: it drives the uplinks and the clients' delayed
// answers on the game's frames.
class AnalyticsClientsHost : public engine::Behaviour {
  MV_OBJECT(AnalyticsClientsHost, engine::Behaviour, "Platform.AnalyticsClientsHost")
 public:
  static AnalyticsClientsHost& Get();  // made on first use
  // Runs `action` after `seconds` of game time on the main thread.
  void After(double seconds, std::function<void()> action);

 protected:
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  engine::Routine Delayed(double seconds, std::function<void()> action);
  double sinceUpload_ = 0;
};

}  // namespace Platform
