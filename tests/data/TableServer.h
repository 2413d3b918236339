// A loopback server that answers one table path with a scripted status and body, or holds the answer
// back until released (to run a client into its time-out).
#pragma once
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "tests/support/LoopbackServer.h"

namespace mvtest {

class TableServer {
 public:
  TableServer() {
    server_.Get("/table.tsv", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      for (int i = 0; hold_ && i < 500; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::lock_guard lock(mutex_);
      res.status = status_;
      res.set_content(body_, "text/tab-separated-values");
    });
    server_.Start();
  }
  ~TableServer() {
    hold_ = false;
    server_.Stop();  // waits for a handler still running, which reads the members below
  }

  void Answer(std::string body, int status = 200) {
    std::lock_guard lock(mutex_);
    body_ = std::move(body);
    status_ = status;
  }
  void Hold(bool hold) { hold_ = hold; }
  std::string Url() const { return server_.Url("/table.tsv"); }
  int Requests() const { return requests_; }

 private:
  std::mutex mutex_;
  std::string body_;
  int status_ = 200;
  std::atomic<bool> hold_{false};
  std::atomic<int> requests_{0};
  LoopbackServer server_;
};

}  // namespace mvtest
