// The helper library's remote table reader: any comma- or tab-separated body splits into rows of cells
// both ways it is cut, every cell reads through the invariant number style (finite when it reads) and the
// integer and double helpers, and cell addresses are made for any row and column.
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/RemoteData.h"
#include "fuzz/FuzzWorld.h"

using Common::Remote::RemoteData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const char separator = data[0] & 1 ? '\t' : ',';
  const std::string_view body = mvfuzz::Text(data + 1, size - 1);
  size_t cells = 0;
  for (const RemoteData::Table& table : {RemoteData::SplitTable(body, separator),
                                         RemoteData::SplitRows(body, separator, (data[0] & 2) != 0)}) {
    for (const RemoteData::Row& row : table) {
      for (const std::string& cell : row) {
        if (cell.find(separator) != std::string::npos || cell.find('\n') != std::string::npos)
          mvfuzz::Fail("a cell holds a separator", cell);
        if (++cells > 256) continue;  // enough numbers per input; the split is what scales
        for (const bool groups : {false, true})
          for (const bool accounting : {false, true}) {
            double value = 0;
            if (RemoteData::ParseInvariant(cell, groups, accounting, value) == RemoteData::NumberParse::Ok &&
                !std::isfinite(value))
              mvfuzz::Fail("a number read as non-finite", cell);
          }
        int i = 0;
        double d = 0;
        (void)RemoteData::TryGetInt(cell, i);
        (void)RemoteData::TryGetDouble(cell, d);
      }
    }
  }
  if (size >= 9) {
    int row = 0, column = 0;
    std::memcpy(&row, data + 1, sizeof row);
    std::memcpy(&column, data + 5, sizeof column);
    if (RemoteData::GetTableAddress(row, column).empty()) mvfuzz::Fail("an empty cell address");
    if (RemoteData::ColumnLetters(column).empty()) mvfuzz::Fail("empty column letters");
  }
  return 0;
}
