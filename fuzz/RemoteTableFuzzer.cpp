// The game's remote table reader: any body splits into rows of cells without losing a byte but the cut
// ones, every cell's number reads as a finite value or a reason, and cell names are made for any column.
#include <cmath>
#include <cstring>
#include <string>

#include "data/RemoteTable.h"
#include "fuzz/FuzzWorld.h"

using Common::RemoteTable;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body = mvfuzz::Text(data, size);
  const RemoteTable::Rows rows = RemoteTable::Split(body);
  size_t lines = 1, cutBytes = 0;
  for (char c : body) lines += c == '\n';
  if (rows.size() != lines) mvfuzz::Fail("rows are not the body's lines");
  size_t cellBytes = 0;
  for (const RemoteTable::Row& row : rows) {
    if (row.empty()) mvfuzz::Fail("a row without cells");
    cutBytes += row.size() - 1;  // the tabs between its cells
    if (!row.back().empty() && row.back().back() == '\r') mvfuzz::Fail("a line keeps its carriage return");
    for (const std::string& cell : row) {
      if (cell.find_first_of("\t\n") != std::string::npos) mvfuzz::Fail("a cell holds a separator", cell);
      cellBytes += cell.size();
      double value = 0;
      std::string error;
      if (RemoteTable::TryParseNumber(cell, value, error)) {
        if (!std::isfinite(value)) mvfuzz::Fail("a number read as non-finite", cell);
      } else if (error.empty()) {
        mvfuzz::Fail("a refused number without a reason", cell);
      }
    }
  }
  // Only the separators and the carriage returns at line ends are gone.
  size_t returns = 0;
  for (size_t i = 0; i < body.size(); ++i)
    if (body[i] == '\r') ++returns;
  if (cellBytes + cutBytes + (lines - 1) > body.size() ||
      cellBytes + cutBytes + (lines - 1) + returns < body.size())
    mvfuzz::Fail("the cells do not add up to the body");
  if (size >= 4) {
    int column = 0;
    std::memcpy(&column, data, sizeof column);
    const std::string name = RemoteTable::ColumnName(column);
    if (name.empty()) mvfuzz::Fail("an empty column name");
  }
  return 0;
}
