/*
 * Runs an HTTP or HTTPS server on a background thread and lets the test thread wait for answers to
 * its own requests. With TLS on, the constructor first makes a TestCertificate, whose PEM files
 * the SSL server loads. Handlers are then registered, Start binds the port and launches the
 * listening thread, and Stop ends and joins it. Fetch sends a request and relies on PumpMainThread
 * to run the queued callbacks that deliver the response. Handlers run on the server's threads, so
 * state they share with a test needs its own synchronisation.
 */
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/MainThread.h"

namespace mvtest {
namespace {

// These deleters let unique_ptr own the C handles, so each is released when a later Require
// throws. unique_ptr does not call them for null.
struct KeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CtxDeleter {
  void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
struct CertDeleter {
  void operator()(X509* x) const { X509_free(x); }
};
struct ExtDeleter {
  void operator()(X509_EXTENSION* e) const { X509_EXTENSION_free(e); }
};
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// Turns the C libraries' failure returns into an exception, which the TestCertificate constructor
// catches to clean up its folder.
void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

// An EC key: generated in well under a millisecond, where RSA would take a noticeable part of a test.
std::unique_ptr<EVP_PKEY, KeyDeleter> MakeKey() {
  std::unique_ptr<EVP_PKEY_CTX, CtxDeleter> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
  Require(ctx && EVP_PKEY_keygen_init(ctx.get()) > 0, "key context");
  Require(EVP_PKEY_CTX_set_group_name(ctx.get(), "P-256") > 0, "curve");
  // The generated key comes back as a raw pointer; it has no owner until the return statement
  // wraps it, so nothing that can throw belongs between a successful generation and that line.
  EVP_PKEY* key = nullptr;
  Require(EVP_PKEY_generate(ctx.get(), &key) > 0, "key generation");
  return std::unique_ptr<EVP_PKEY, KeyDeleter>(key);
}

// The certificate is passed as both issuer and subject because it signs itself. The context also
// gives the "hash" value access to the subject's public key. X509_add_ext stores a copy, so the
// local extension is still freed here; -1 appends it.
void AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  std::unique_ptr<X509_EXTENSION, ExtDeleter> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
  Require(ext && X509_add_ext(cert, ext.get(), -1) == 1, "extension");
}

// The order matters: the public key must be set before the subject key identifier is derived from
// it, and the signature comes last because it covers all the other fields.
std::unique_ptr<X509, CertDeleter> MakeCert(EVP_PKEY* key) {
  std::unique_ptr<X509, CertDeleter> cert(X509_new());
  Require(cert != nullptr, "certificate");
  X509* x = cert.get();
  // X.509 versions count from zero, so 2 means version 3, the one that allows extensions.
  Require(X509_set_version(x, 2) == 1, "version");
  unsigned char serial[8];
  Require(RAND_bytes(serial, sizeof serial) == 1, "serial");
  serial[0] &= 0x7f;  // positive
  // Packs the eight bytes with the first as the highest, so the cleared top bit keeps the value
  // below 2^63.
  std::uint64_t value = 0;
  for (unsigned char b : serial) value = (value << 8) | b;
  Require(ASN1_INTEGER_set_uint64(X509_get_serialNumber(x), value) == 1, "serial");
  // Valid from an hour ago until a day ahead, in seconds relative to now, so a small clock
  // difference does not make it "not yet valid".
  Require(X509_gmtime_adj(X509_getm_notBefore(x), -3600) && X509_gmtime_adj(X509_getm_notAfter(x), 86400),
          "validity");
  Require(X509_set_pubkey(x, key) == 1, "public key");
  X509_NAME* name = X509_get_subject_name(x);
  Require(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0) == 1,
          "subject");
  Require(X509_set_issuer_name(x, name) == 1, "issuer");
  AddExtension(x, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(x, NID_key_usage, "critical,digitalSignature,keyCertSign");
  AddExtension(x, NID_ext_key_usage, "serverAuth");
  AddExtension(x, NID_subject_key_identifier, "hash");
  // Clients match the host they connect to against this list. Url uses the numeric address, which
  // needs the IP entry; a DNS entry alone would not match it.
  AddExtension(x, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  Require(X509_sign(x, key, EVP_sha256()) > 0, "signature");
  return cert;
}

std::unique_ptr<FILE, FileCloser> OpenForWrite(const std::string& path) {
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "w"));
  Require(f != nullptr, "cannot write into the temporary folder");
  return f;
}

}  // namespace

TestCertificate::TestCertificate() {
  // mkdtemp replaces the six X characters in place with a unique suffix, so it needs the string's
  // writable buffer, and the path is read back from it.
  std::string pattern = (std::filesystem::temp_directory_path() / "mvtest-tls-XXXXXX").string();
  Require(mkdtemp(pattern.data()) != nullptr, "cannot create a temporary folder");
  dir_ = pattern;
  certFile_ = dir_ + "/cert.pem";
  keyFile_ = dir_ + "/key.pem";
  // A constructor that throws never gets its destructor run, so the folder must be removed here
  // before the exception goes on.
  try {
    auto key = MakeKey();
    auto cert = MakeCert(key.get());
    {
      auto f = OpenForWrite(keyFile_);
      Require(PEM_write_PrivateKey(f.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
              "key file");
    }
    // Each file is closed, and thus flushed, when its handle leaves scope, so both are complete on
    // disk before a server opens them.
    auto f = OpenForWrite(certFile_);
    Require(PEM_write_X509(f.get(), cert.get()) == 1, "certificate file");
  } catch (...) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    throw;
  }
}

TestCertificate::~TestCertificate() {
  // The error code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

LoopbackServer::LoopbackServer(Tls tls) {
  if (tls == Tls::On) {
    cert_ = std::make_unique<TestCertificate>();
    server_ = std::make_unique<httplib::SSLServer>(cert_->CertFile().c_str(), cert_->KeyFile().c_str());
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  if (!server_->is_valid()) throw std::runtime_error("LoopbackServer: httplib server is not valid");
  // One request per connection: httplib's wait for a kept-alive connection's next request ignores stop(),
  // so an idle client connection would hold up the destructor.
  server_->set_keep_alive_max_count(1);
}

LoopbackServer::~LoopbackServer() { Stop(); }

LoopbackServer& LoopbackServer::Get(const std::string& pattern, httplib::Server::Handler handler) {
  server_->Get(pattern, std::move(handler));
  return *this;
}
LoopbackServer& LoopbackServer::Post(const std::string& pattern, httplib::Server::Handler handler) {
  server_->Post(pattern, std::move(handler));
  return *this;
}
LoopbackServer& LoopbackServer::Put(const std::string& pattern, httplib::Server::Handler handler) {
  server_->Put(pattern, std::move(handler));
  return *this;
}
LoopbackServer& LoopbackServer::Delete(const std::string& pattern, httplib::Server::Handler handler) {
  server_->Delete(pattern, std::move(handler));
  return *this;
}

// Calling it again while the thread is running returns the same port and starts nothing. Binding
// happens on the caller's thread, so the port is known, and a bind failure is thrown, before the
// thread exists.
int LoopbackServer::Start() {
  if (thread_.joinable()) return port_;
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("LoopbackServer: cannot bind 127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // httplib's stop() does nothing until the listen loop runs; waiting here keeps Stop from missing it.
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_->is_running() && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return port_;
}

// Safe to repeat: after the join the thread is no longer joinable, so a second call, such as the
// destructor's after an explicit Stop, returns at once. The port number is kept.
void LoopbackServer::Stop() {
  if (!thread_.joinable()) return;
  server_->stop();
  thread_.join();
}

std::string LoopbackServer::Url(std::string_view path) const {
  return std::string(cert_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// The queue is drained before each check, so a callback already waiting counts even when
// maxSeconds is 0. The deadline uses real time, not the tests' virtual clock.
bool PumpMainThread(std::function<bool()> done, double maxSeconds) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  for (;;) {
    engine::MainThread::Drain();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

engine::HttpResponse Fetch(engine::HttpRequest request, double maxSeconds) {
  // Shared with the callback, which may still arrive (as "cancelled") after a test gave up waiting.
  auto slot = std::make_shared<std::optional<engine::HttpResponse>>();
  engine::Http::Send(std::move(request), [slot](engine::HttpResponse r) { *slot = std::move(r); });
  if (!PumpMainThread([&] { return slot->has_value(); }, maxSeconds)) {
    ADD_FAILURE() << "no HTTP answer within " << maxSeconds << " s";
    engine::HttpResponse none;
    none.networkError = true;
    none.error = "no answer";
    return none;
  }
  return std::move(**slot);
}

}  // namespace mvtest
