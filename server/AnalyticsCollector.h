// The analytics collector of the stand-in server: the four analytics clients send their batches here, one
// POST per service and batch, and tests and scripted runs read back what a device sent.
//
//   POST /analytics/SERVICE   X-Analytics-Key: KEY
//        {"device_id": ID, "records": [{"kind": K, "name": N, "properties": {...}, "details": {...}}]}  -> {}
//   GET  /analytics/SERVICE/records?device_id=ID   X-Analytics-Key: KEY  -> {"records": [...]} in order
//
// SERVICE is "product-analytics", "attribution", "social" or "app-analytics"; each is checked against its own
// key (a service without one takes nothing). Errors answer {"error": TEXT} with 400 (not a batch), 401 (the
// key), 404 (no such service) or 413 (over the limits); a refused batch stores nothing. Records are kept in
// SQLite with bound parameters only.
#pragma once
#include <sqlite3.h>

#include <map>
#include <mutex>
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace mirthvale::server {

class Server;

struct CollectorOptions {
  std::string dbPath = ":memory:";
  std::map<std::string, std::string> keys;  // service -> key
};

class AnalyticsCollector {
 public:
  static constexpr const char* kServices[] = {"product-analytics", "attribution", "social", "app-analytics"};
  static constexpr size_t kMaxBatchBytes = 256 * 1024;
  static constexpr size_t kMaxRecords = 1000;
  static constexpr size_t kMaxTextBytes = 1024;  // a device id, kind or name
  static constexpr size_t kMaxRecordsPerDevice = 100000;

  AnalyticsCollector(Server& server, CollectorOptions options);
  ~AnalyticsCollector();
  AnalyticsCollector(const AnalyticsCollector&) = delete;
  AnalyticsCollector& operator=(const AnalyticsCollector&) = delete;

  bool Ok() const { return db_ != nullptr; }
  // "SERVICE=KEY" of the --analytics-key flag; false when it is not that form or names no service.
  static bool ParseKeyFlag(const std::string& text, std::map<std::string, std::string>& keys);
  size_t StoredRecords();

 private:
  void Take(const std::string& service, const httplib::Request& req, httplib::Response& res);
  void List(const std::string& service, const httplib::Request& req, httplib::Response& res);
  bool KeyMatches(const std::string& service, const httplib::Request& req) const;

  Server& server_;
  CollectorOptions options_;
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace mirthvale::server
