// The helper library's remote table asset: a data asset whose table lives at an address and is fetched
// over HTTP with a time-out. A "text/csv" or "text/tab-separated-values" answer reaches the deriving class
// as rows of cells, any other answer as plain text. Readiness is reported once per enable; a failed fetch
// is not retried and the deriving asset keeps the rows it already held. The fetch runs as a routine on
// RoutineBehaviour, because a data asset cannot host routines itself.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/io/Log.h"
#include "engine/time/Routine.h"
#include "foundation/Event.h"

namespace Common::Remote {

class RemoteData : public engine::DataAsset {
  MV_OBJECT(RemoteData, engine::DataAsset, "Common.Remote.RemoteData")
 public:
  using Row = std::vector<std::string>;
  using Table = std::vector<Row>;

  enum class FetchBehaviour : int32_t {
    Manual = 0,
    OnInitIfDevelopmentBuild = 1,  // reserved for development builds; acts as Manual
    OnInit = 2,
    OnActivateIfDevelopmentBuild = 3,  // reserved for development builds; acts as Manual
    OnActivate = 4,
  };

  // --- Readiness and fetching ---
  // Becomes ready according to the fetch behaviour; does nothing once ready.
  virtual void Init();
  // Fetches now, whatever the fetch behaviour says.
  void FetchData();
  bool IsReady() const { return isReady_; }
  // Raised once per enable: true when fetched or ready without fetching, false when the fetch failed.
  EventOf<RemoteData, bool> OnDataReady;

  // --- Settings ---
  virtual std::string DataURL() const { return dataUrl; }
  int Timeout() const { return timeout; }
  FetchBehaviour GetFetchBehaviour() const { return fetchBehaviour; }

  // --- Cell helpers for deriving tables ---
  // Spreadsheet column letters: 0 is "A", 25 "Z", 26 "AA"; a negative column is "*".
  static std::string ColumnLetters(int column);
  // "B1~(0,1)" for row 0, column 1: spreadsheet column letters (AA after Z), "*" for a negative column.
  static std::string GetTableAddress(int row, int column);
  // The invariant number style shared by every table reader: white space around, a leading sign, group
  // separators when `groups`, a decimal point, an exponent; with `accountingSigns` also a trailing sign
  // or parentheses for a negative value. Numbers too small to tell from zero read as 0.
  enum class NumberParse { Ok, NotANumber, OutOfRange };
  static NumberParse ParseInvariant(std::string_view text, bool groups, bool accountingSigns, double& value);
  // A cell in the invariant number style (white space, signs, parentheses, group separators, a decimal
  // point, an exponent); -1 when it does not parse. The two-argument forms tell a failure from a real -1.
  static int TryGetInt(std::string_view text);
  static double TryGetDouble(std::string_view text);
  static bool TryGetInt(std::string_view text, int& value);
  static bool TryGetDouble(std::string_view text, double& value);
  // Rows at line feeds, each line trimmed of spaces and carriage returns, cells at `separator`. Quotes are
  // kept as they are; an empty line is one empty cell.
  static Table SplitTable(std::string_view body, char separator);
  // The same cut with lines trimmed of trailing carriage returns only, as the game's own tables are read.
  static Table SplitRows(std::string_view body, char separator, bool trimSpaces);

  void Fields(engine::FieldVisitor& v) override;
  // The enable hook: an OnActivate asset forgets its readiness and fetches again.
  void OnEnable() override;

 protected:
  RemoteData() = default;  // abstract: only deriving tables are made

  // A body that is not a table, and a comma- or tab-separated body as rows in order.
  virtual void OnData(const std::string& text);
  virtual void OnData(const Table& table);

  // "{name}: {message}" with the asset's name.
  void Log(engine::LogLevel level, const std::string& message) const;

  std::string dataUrl;
  int timeout = 5;
  FetchBehaviour fetchBehaviour = FetchBehaviour::Manual;

 private:
  void MarkReady(bool fetched);
  void StartFetch();
  static engine::Routine Fetch(engine::Ref<RemoteData> self);

  bool isReady_ = false;
};

// The plain concrete form. `debugDataUrl` is kept for the editor; nothing reads it.
class SimpleTSVRemoteData : public RemoteData {
  MV_OBJECT(SimpleTSVRemoteData, RemoteData, "Common.Remote.SimpleTSVRemoteData")
 public:
  void Fields(engine::FieldVisitor& v) override;

 protected:
  std::string debugDataUrl;
};

}  // namespace Common::Remote
