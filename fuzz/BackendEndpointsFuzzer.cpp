// The back-end's endpoints in process, over loopback: the first byte picks a request (sign-in body or
// variables, a storage write body or one value of it, a deletion, a listing query, a forged token) and
// the rest fills it. The server answers each with one of its documented statuses, never 500; a refused
// write or deletion leaves the caller's objects as they were; and the server keeps answering.
#include <httplib.h>

#include <memory>
#include <set>
#include <string>

#include "engine/io/Json.h"
#include "fuzz/FuzzWorld.h"
#include "server/BackendEndpoints.h"
#include "server/ServerApp.h"

namespace {

using mirthvale::server::BackendEndpoints;
using mirthvale::server::BackendOptions;
using mirthvale::server::Server;

constexpr const char* kBasic = "Basic UXo3VHJiV25MYzJhSGZLZDo=";  // base64 of the default server key and ":"
// A fresh database now and then keeps a long run's memory flat.
constexpr int kInputsPerServer = 4000;

std::string Escaped(std::string_view text) {
  engine::JsonDocument d;
  return engine::Json::Write(engine::Json::String(text, d.GetAllocator()));
}

std::string PercentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

class Backend {
 public:
  Backend() { Restart(); }

  void Restart() {
    backend_.reset();
    server_.reset();
    server_ = std::make_unique<Server>();
    backend_ = std::make_unique<BackendEndpoints>(*server_, BackendOptions{});
    if (!backend_->Ok() || server_->Start() <= 0) mvfuzz::Fail("the server does not start");
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
    client_->set_read_timeout(10, 0);
    client_->set_write_timeout(10, 0);
    bearer_ = "Bearer " + Token("fuzz-device-0001");
    auto put = Send("PUT", "/storage",
                    R"({"objects":[{"collection":"saves","key":"global","value":"{\"money\":[1,2]}"}]})");
    if (!put || put->status != 200) mvfuzz::Fail("the first write fails");
    listing_ = Listing();
    inputs_ = 0;
  }

  void Run(const uint8_t* data, size_t size) {
    if (++inputs_ > kInputsPerServer) Restart();
    if (size < 1) return;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    httplib::Result r{nullptr, httplib::Error::Unknown};
    bool changes = false;
    switch (data[0] % 7) {
      case 0:
        r = Post("/account/device", rest, kBasic);
        break;
      case 1:
        r = Post("/account/device", R"({"id":"fuzz-device-0002","vars":)" + rest + "}", kBasic);
        break;
      case 2:
        r = Send("PUT", "/storage", rest);
        changes = true;
        break;
      case 3:
        r = Send("PUT", "/storage",
                 R"({"objects":[{"collection":"saves","key":"global","value":)" + Escaped(rest) + "}]}");
        changes = true;
        break;
      case 4:
        r = Post("/storage/delete", rest, bearer_);
        changes = true;
        break;
      case 5: {
        const size_t cut = rest.find('?');
        r = Get("/storage/" + PercentEncoded(rest.substr(0, cut)) +
                (cut == std::string::npos ? "" : "?" + rest.substr(cut + 1)));
        break;
      }
      case 6:
        r = Get("/storage/saves", "Bearer " + rest);
        break;
    }
    if (!r) mvfuzz::Fail("no answer", httplib::to_string(r.error()));
    static const std::set<int> kStatuses = {200, 400, 401, 403, 404, 409, 413};
    if (!kStatuses.count(r->status))
      mvfuzz::Fail("an undocumented status " + std::to_string(r->status), r->body);
    if (changes) {
      const std::string now = Listing();
      if (r->status != 200 && now != listing_) mvfuzz::Fail("a refused request changed what is stored");
      listing_ = now;
    }
  }

 private:
  httplib::Result Send(const char* method, const std::string& path, const std::string& body) {
    httplib::Headers headers = {{"Authorization", bearer_}};
    if (std::string_view(method) == "PUT")
      return client_->Put(path.c_str(), headers, body, "application/json");
    return client_->Post(path.c_str(), headers, body, "application/json");
  }
  httplib::Result Post(const std::string& path, const std::string& body, const std::string& auth) {
    return client_->Post(path.c_str(), httplib::Headers{{"Authorization", auth}}, body, "application/json");
  }
  httplib::Result Get(const std::string& pathAndQuery, const std::string& auth = {}) {
    return client_->Get(pathAndQuery.c_str(),
                        httplib::Headers{{"Authorization", auth.empty() ? bearer_ : auth}});
  }
  std::string Token(const std::string& device) {
    auto r = Post("/account/device", R"({"id":")" + device + R"("})", kBasic);
    engine::JsonDocument d;
    if (!r || r->status != 200 || !engine::Json::Parse(r->body, d)) mvfuzz::Fail("no sign-in");
    return engine::Json::GetString(d, "token").value_or("");
  }
  // Every object of the caller in "saves", in key order.
  std::string Listing() {
    auto r = Get("/storage/saves?limit=100");
    if (!r || r->status != 200) mvfuzz::Fail("the listing fails");
    return r->body;
  }

  std::unique_ptr<Server> server_;
  std::unique_ptr<BackendEndpoints> backend_;
  std::unique_ptr<httplib::Client> client_;
  std::string bearer_, listing_;
  int inputs_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static mvfuzz::FuzzWorld world;  // the engine's log and clock
  static Backend backend;
  backend.Run(data, size);
  return 0;
}
