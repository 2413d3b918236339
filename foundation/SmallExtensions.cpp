/*
 * Implements the helpers that rewrite an object's name suffix and read the content type of a web
 * answer.
 */
#include "foundation/SmallExtensions.h"

#include "engine/io/Log.h"

namespace Common {

// Only the last group is replaced: "A(1)(2)" with "x" gives "A(1)(x)". A name that opens with its
// only bracket, such as "(Clone)", is kept whole, so the base never becomes empty by stripping.
std::string ExtensionsObject::WithNamePostfix(const std::string& name, const std::string& postfix) {
  std::string base = name;
  if (!base.empty() && base.back() == ')') {
    auto open = base.rfind('(');
    if (open != std::string::npos && open != 0) base = base.substr(0, open);
  }
  return postfix.empty() ? base : engine::Format("{0}({1})", base, postfix);
}

void ExtensionsObject::SetNamePostfix(engine::Object* object, const std::string& postfix) {
  if (object) object->SetName(WithNamePostfix(object->name(), postfix));
}

std::string ExtensionsWeb::GetContentType(const engine::HttpResponse& response) {
  // The log tells a request that failed on the network from an answer that arrived without the
  // header.
  if (!response.hasContentType) {
    std::string what = response.networkError ? "a failed request (" + response.error + ")"
                                             : "a response with status " + std::to_string(response.status);
    engine::Log::ErrorFormat("{0} is not available in {1}", "GetContentType", what);
    return "";
  }
  return response.contentType;
}

}  // namespace Common
