// The back-end form of slot documents: escaping and unescaping the non-finite tokens never fails on any
// text, the escaped form of every document the reader takes is strict JSON, the way back gives the same
// document, and the writer's own text comes back byte for byte.
#include <string>

#include "data/JSONHelper.h"
#include "engine/io/Json.h"
#include "fuzz/FuzzWorld.h"

using Data::JSONHelper;
using engine::Json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = mvfuzz::Text(data, size);
  // Any bytes, both ways, whatever they are.
  (void)JSONHelper::UnescapeSpecials(JSONHelper::EscapeSpecials(text));
  (void)JSONHelper::EscapeSpecials(JSONHelper::UnescapeSpecials(text));

  // What goes up is a document the game wrote: no byte-order mark (the reader would skip a second one).
  const std::string_view body = Json::StripBom(text);
  if (Json::StripBom(body).size() != body.size()) return 0;
  engine::JsonDocument doc;
  if (!Json::Parse(body, doc)) return 0;
  std::string error;
  const std::string up = JSONHelper::EscapeSpecials(body);
  engine::JsonDocument strict;
  if (!Json::Parse(up, strict, &error, Json::Syntax::Strict))
    mvfuzz::Fail("the escaped form is not strict JSON", error + ": " + up);
  engine::JsonDocument back;
  if (!Json::Parse(JSONHelper::UnescapeSpecials(up), back, &error))
    mvfuzz::Fail("the way back does not read", error);
  const std::string written = Json::Write(doc);
  if (Json::Write(back) != written) mvfuzz::Fail("the way back is another document", up);
  if (JSONHelper::UnescapeSpecials(JSONHelper::EscapeSpecials(written)) != written)
    mvfuzz::Fail("the writer's text does not come back byte for byte", written);
  return 0;
}
