/*
 * Sends HTTP requests as coroutines on one shared component. Load makes the component if there is
 * none and starts Send, which builds the request, awaits the answer and then runs the callback, on
 * success and failure alike.
 */
#include "services/WWWLoader.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/io/Http.h"

namespace Kelvorin {

namespace {
engine::Ref<WWWLoader>& TheInstance() {
  static engine::Ref<WWWLoader> loader;
  return loader;
}

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

std::string Encode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so a byte above 127 cannot give a negative index: 0xC3 splits into 12 and 3, giving
  // "%C3".
  for (unsigned char c : text) {
    if (Unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}
}  // namespace

WWWLoader* WWWLoader::instance() { return TheInstance().get(); }

void WWWLoader::OnDestroy() {
  // Another copy being destroyed must not drop the registered one.
  if (TheInstance().get() == this) TheInstance().reset();
}

double WWWLoader::TimeoutFor(float breakTime) {
  // NaN fails the comparison with 1, so it needs the finite test; 0.4 gives 1 and 7.9 gives 7.
  if (!std::isfinite(breakTime) || breakTime < 1) return 1;
  return std::floor(static_cast<double>(breakTime));
}

std::string WWWLoader::EncodeForm(const WWWForm& form) {
  std::string body;
  for (const auto& [name, value] : form) {
    // Even an empty pair writes "=", so the body is empty only before the first field.
    if (!body.empty()) body += '&';
    body += Encode(name) + "=" + Encode(value);
  }
  return body;
}

void WWWLoader::Load(const std::string& link, float breakTime, std::function<void(WWWLoaderResult)> callback,
                     std::optional<WWWForm> postData) {
  if (!TheInstance()) {
    auto* go = engine::GameObject::Create(objectName);
    engine::DontDestroyOnLoad(go);
    TheInstance() = go->AddComponent<WWWLoader>();
  }
  TheInstance()->StartCoroutine(
      TheInstance()->Send(link, breakTime, std::move(callback), std::move(postData)));
}

// Parameters are taken by value because the routine can outlive the arguments of Load.
engine::Routine WWWLoader::Send(std::string link, float breakTime,
                                std::function<void(WWWLoaderResult)> callback,
                                std::optional<WWWForm> postData) {
  engine::HttpRequest request;
  request.url = std::move(link);
  request.timeoutSeconds = TimeoutFor(breakTime);
  // An empty form still makes a POST, with an empty body.
  if (postData) {
    request.method = engine::HttpMethod::Post;
    request.body = EncodeForm(*postData);
    request.contentType = "application/x-www-form-urlencoded";
  }
  engine::HttpResponse response = co_await engine::Http::SendAsync(std::move(request));
  WWWLoaderResult result;
  // Otherwise the result keeps its defaults, Fail and an empty text, so an error answer's body is
  // not passed on.
  if (response.Ok()) {
    result.Status = WWWLoaderResultStatus::Success;
    result.Result = std::move(response.body);
  }
  if (callback) callback(std::move(result));
}

}  // namespace Kelvorin
