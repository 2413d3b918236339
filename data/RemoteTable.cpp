#include "data/RemoteTable.h"

#include "foundation/RemoteData.h"

namespace Common {
namespace {
// The cell as the message quotes it: without the white space around it.
std::string_view Trimmed(std::string_view text) {
  auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
  };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}
}  // namespace

RemoteTable::Rows RemoteTable::Split(std::string_view body) {
  return Remote::RemoteData::SplitRows(body, '\t', false);
}

std::string RemoteTable::ColumnName(int column) { return Remote::RemoteData::ColumnLetters(column); }

bool RemoteTable::TryParseNumber(std::string_view text, double& value, std::string& error) {
  // The game's own tables take group separators but no accounting signs.
  switch (Remote::RemoteData::ParseInvariant(text, true, false, value)) {
    case Remote::RemoteData::NumberParse::Ok:
      return true;
    case Remote::RemoteData::NumberParse::NotANumber:
      error = "'" + std::string(Trimmed(text)) + "' is not a number";
      return false;
    case Remote::RemoteData::NumberParse::OutOfRange:
      error = "'" + std::string(Trimmed(text)) + "' is too large for a number";
      return false;
  }
  return false;
}

}  // namespace Common
