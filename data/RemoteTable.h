// The text side of the game's remote tables: a tab-separated body split into rows of cells, the
// spreadsheet names of cells for messages, and numbers read the same way on every device.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Common {

class RemoteTable {
 public:
  using Row = std::vector<std::string>;
  using Rows = std::vector<Row>;

  // Rows at line feeds, trailing carriage returns dropped, cells at tabs; nothing else is trimmed. A body
  // ending with a line feed has a last row of one empty cell.
  static Rows Split(std::string_view body);
  // "A" for column 0, "Z" for 25, "AA" for 26; "*" for a negative column.
  static std::string ColumnName(int column);
  // A decimal number with '.' as the decimal point whatever the device's language, ',' group separators
  // and an exponent allowed, white space around it ignored. False, with the reason, for anything else
  // (names of infinities and NaN included) and for a value too large for a double.
  static bool TryParseNumber(std::string_view text, double& value, std::string& error);
};

}  // namespace Common
