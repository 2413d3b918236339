// The game's remote table base: an asset singleton whose tab-separated table can be replaced from a
// server without a new build. When the asset is enabled it fetches the table (Auto) or declares itself
// ready at once (Manual), hands the rows to the deriving class and reports readiness once per enable. A
// failed fetch is not retried: the asset keeps the rows built into it and still reports itself ready.
// The address is the setting "<Class>TableUrl" (BalanceTableUrl, UrlsDictionaryTableUrl), else the
// asset's own `dataURL`; the fetch is a routine on JustBehaviour, the request runs on the HTTP client.
#pragma once
#include <cstdint>
#include <string>

#include "data/RemoteTable.h"
#include "engine/io/Http.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "engine/time/Routine.h"
#include "foundation/Event.h"
#include "foundation/JustBehaviour.h"
#include "foundation/SingletonAsset.h"

namespace Common {

template <class T> class RemoteData : public SingletonAsset<T> {
 public:
  enum class FetchBehaviour : int32_t {
    Manual = 0,
    AutoIfDevelopmentBuild = 1,  // reserved for development builds; acts as Manual
    Auto = 2,
  };

  // Fetches now, whatever the fetch behaviour says.
  void FetchData() {
    JustBehaviour* host = JustBehaviour::Instance();
    if (!host) {
      Log(engine::LogLevel::Warning, "Request data error: no JustBehaviour to run the request on");
      MarkReady(false);
      return;
    }
    host->StartCoroutine(Fetch(engine::Ref<T>(static_cast<T*>(this))));
  }
  bool IsReady() const { return isReady_; }
  // Raised once per enable: true when fetched or when fetching is off, false when the fetch failed.
  Common::EventOf<RemoteData, bool> OnDataReady;

  std::string DataURL() const { return engine::Settings::Get(SettingKey(), dataURL); }
  static std::string SettingKey() { return T::StaticType().shortName + "TableUrl"; }
  int Timeout() const { return timeout; }
  FetchBehaviour GetFetchBehaviour() const { return fetchBehaviour; }

  void Fields(engine::FieldVisitor& v) override {
    v("dataURL", dataURL)("timeout", timeout)("fetchBehaviour", fetchBehaviour);
  }
  void OnEnable() override {
    if (fetchBehaviour == FetchBehaviour::Auto) {
      Log(engine::LogLevel::Info, "Auto-fetching");
      FetchData();
    } else {
      Log(engine::LogLevel::Info, "No auto-fetching");
      MarkReady(true);
    }
  }
  void OnDisable() override { isReady_ = false; }

 protected:
  // Every row of the table in order, headers included; cells keep their spaces.
  virtual void OnData(const RemoteTable::Rows& rows) = 0;

  // "{Class}: {message}"
  static void Log(engine::LogLevel level, const std::string& message) {
    engine::Log::Write(level, engine::Format("{0}: {1}", T::StaticType().shortName, message));
  }

  std::string dataURL;
  int timeout = 5;
  FetchBehaviour fetchBehaviour = FetchBehaviour::Manual;

 private:
  void MarkReady(bool fetched) {
    if (isReady_) return;
    isReady_ = true;
    OnDataReady.Invoke(fetched);
  }

  static engine::Routine Fetch(engine::Ref<T> self) {
    std::string url = self->DataURL();
    if (url.find_first_not_of(" \t\r\n\v\f") == std::string::npos) {
      Log(engine::LogLevel::Warning, "Data URL is empty");
      self->MarkReady(false);
      co_return;
    }
    engine::HttpRequest request;
    request.url = url;
    request.timeoutSeconds = self->timeout;
    Log(engine::LogLevel::Info, "Requesting data...");
    engine::Task<engine::HttpResponse> answer = engine::Http::SendAsync(std::move(request));
    co_await answer;
    if (!self) co_return;
    const engine::HttpResponse& response = answer.Result();
    if (!response.Ok()) {
      std::string error =
          response.networkError ? response.error : "HTTP/1.1 " + std::to_string(response.status);
      Log(engine::LogLevel::Warning, "Request data error: " + error);
      self->MarkReady(false);
      co_return;
    }
    Log(engine::LogLevel::Info, "Response accepted");
    static_cast<RemoteData*>(self.get())->OnData(RemoteTable::Split(response.body));
    Log(engine::LogLevel::Info, "Data is ready");
    self->MarkReady(true);
  }

  bool isReady_ = false;
};

}  // namespace Common
