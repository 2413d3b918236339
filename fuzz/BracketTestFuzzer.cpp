// The slot store's bracket test against the JSON reader, and the reader against the writer: every
// document the reader takes passes the bracket test, a refusal leaves a null document with its reason,
// and the writer's text (compact and pretty) reads back to the same document.
#include <string>

#include "data/LocalMediator.h"
#include "engine/io/Json.h"
#include "fuzz/FuzzWorld.h"

using engine::Json;
using LocalMediator = Data::Progress::Distributor::LocalMediator;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // As the store reads a file: the mark first, then the bracket test and the reader on the same body.
  const std::string_view body = Json::StripBom(mvfuzz::Text(data, size));
  const bool alike = LocalMediator::IsJsonAlike(body);
  for (const Json::Syntax syntax : {Json::Syntax::WithNonFinite, Json::Syntax::Strict}) {
    engine::JsonDocument doc;
    std::string error;
    if (!Json::Parse(body, doc, &error, syntax)) {
      if (!doc.IsNull()) mvfuzz::Fail("a refused document is not null");
      if (error.find(" at offset ") == std::string::npos) mvfuzz::Fail("a refusal without its place", error);
      continue;
    }
    if (!alike) mvfuzz::Fail("the reader takes a document the bracket test refuses");
    const std::string compact = Json::Write(doc);
    for (const std::string& written : {compact, Json::Write(doc, true)}) {
      engine::JsonDocument back;
      if (!Json::Parse(written, back, &error, syntax)) mvfuzz::Fail("the writer's text does not read", error);
      if (Json::Write(back) != compact) mvfuzz::Fail("the writer's text reads as another document", written);
      if (!LocalMediator::IsJsonAlike(written))
        mvfuzz::Fail("the writer's text fails the bracket test", written);
    }
  }
  return 0;
}
