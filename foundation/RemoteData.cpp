/*
 * Downloads a document, hands it to a deriving class as text or as a table, and announces
 * readiness to listeners. Fetches go through StartFetch, which runs Fetch on a shared host; Fetch
 * picks the OnData overload by content type and ends in MarkReady, with false after a failed
 * request. isReady_ keeps the announcement to one until OnEnable clears it. The number helpers
 * stand apart: Normalise rewrites a cell and ParseDouble converts the result.
 */
#include "foundation/RemoteData.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <utility>

#include "engine/io/Http.h"
#include "engine/util/Format.h"
#include "foundation/RoutineBehaviour.h"
#include "foundation/SmallExtensions.h"

namespace Common::Remote {
namespace {

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reduces a cell in the invariant number style to "[-]digits[.digits][e[-]digits]" for from_chars;
// false when it is not such a number. Group separators are dropped when `groups` allows them.
bool Normalise(std::string_view text, bool groups, bool accountingSigns, std::string& clean) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  bool negative = false;
  // Accounting style: "(12)" means -12. A sign inside the brackets is refused below, so "(-5)" is
  // not a number.
  if (accountingSigns && text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    negative = true;
    text = text.substr(1, text.size() - 2);
  }
  bool parenthesised = negative;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    if (parenthesised) return false;
    negative = text.front() == '-';
    text.remove_prefix(1);
  } else if (accountingSigns && !text.empty() && (text.back() == '+' || text.back() == '-')) {
    if (parenthesised) return false;
    negative = text.back() == '-';
    text.remove_suffix(1);
  }
  clean.clear();
  size_t i = 0;
  bool digits = false;
  // A comma counts as a separator only after a digit, and group sizes are not checked: "1,2,3"
  // becomes 123, while ",5" fails.
  while (i < text.size() && (IsDigit(text[i]) || (groups && digits && text[i] == ','))) {
    if (text[i] != ',') {
      clean += text[i];
      digits = true;
    }
    ++i;
  }
  // One digit on either side of the point is enough: ".5" and "5." pass, "." alone does not.
  if (i < text.size() && text[i] == '.') {
    clean += '.';
    for (++i; i < text.size() && IsDigit(text[i]); ++i) {
      clean += text[i];
      digits = true;
    }
  }
  if (digits && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    clean += 'e';
    ++i;
    // A plus may stay here because from_chars accepts it in an exponent, but not in front of the
    // number, where it was dropped above.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) clean += text[i++];
    bool exponentDigits = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      clean += text[i];
      exponentDigits = true;
    }
    // An exponent mark without digits spoils the whole cell: "5e" is refused, not read as 5.
    digits = exponentDigits;
  }
  if (!digits || i != text.size()) return false;
  if (negative) clean.insert(clean.begin(), '-');
  return true;
}

// For a number from_chars could not hold: whether it is below the smallest double rather than above the
// largest, from the position of its first significant digit.
bool Underflows(const std::string& clean) {
  size_t e = clean.find('e');
  std::string_view mantissa(clean.data(), e == std::string::npos ? clean.size() : e);
  long exponent = 0;
  if (e != std::string::npos) {
    std::string_view digits(clean.data() + e + 1, clean.size() - e - 1);
    // Unlike the floating-point exponent, an integer given to from_chars may not begin with a
    // plus.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    // The exponent does not even fit a long, so its sign alone decides.
    if (ec != std::errc()) return !digits.empty() && digits.front() == '-';
  }
  size_t point = mantissa.find('.');
  size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return true;
  // The power of ten just above the first significant digit: "123" gives 3, "0.005" gives -2. With
  // exponents added, "0.005e-400" comes to -402, too small, and "1e400" to 401, too large.
  long magnitude =
      point == std::string_view::npos || first < point
          ? static_cast<long>((point == std::string_view::npos ? mantissa.size() : point) - first)
          : -static_cast<long>(first - point - 1);
  return magnitude + exponent <= 0;
}

bool ParseDouble(const std::string& clean, double& value) {
  double parsed = 0;
  auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), parsed);
  // from_chars reports the same error for too large and too small. A number too small becomes 0,
  // one too large is refused, and `value` is written only on success.
  if (ec == std::errc::result_out_of_range && Underflows(clean))
    parsed = 0;
  else if (ec != std::errc() || end != clean.data() + clean.size() || !std::isfinite(parsed))
    return false;
  value = parsed;
  return true;
}

// A trailing '\r' goes in both modes, so lines ending in CRLF leave none in the last cell. Tabs
// stay, because at the ends of a line they can mark empty cells.
std::string_view TrimLine(std::string_view line, bool spaces) {
  auto trimmed = [spaces](char c) { return c == '\r' || (spaces && c == ' '); };
  while (spaces && !line.empty() && trimmed(line.front())) line.remove_prefix(1);
  while (!line.empty() && trimmed(line.back())) line.remove_suffix(1);
  return line;
}

}  // namespace

void RemoteData::Init() {
  if (isReady_) return;
  if (fetchBehaviour == FetchBehaviour::OnInit) {
    Log(engine::LogLevel::Info, "Auto-fetching");
    StartFetch();
  } else {
    Log(engine::LogLevel::Info, "Initializing with no auto-fetching");
    // Readiness is announced with true although nothing was requested. A later FetchData still
    // delivers through OnData, but MarkReady then finds isReady_ set and stays silent.
    MarkReady(true);
  }
}

void RemoteData::FetchData() { StartFetch(); }

void RemoteData::OnEnable() {
  if (fetchBehaviour != FetchBehaviour::OnActivate) return;
  // Cleared so that this fetch can announce readiness again.
  isReady_ = false;
  Log(engine::LogLevel::Info, "Auto-fetching");
  StartFetch();
}

void RemoteData::Fields(engine::FieldVisitor& v) {
  v("dataUrl", dataUrl)("timeout", timeout)("fetchBehaviour", fetchBehaviour);
}

// Runs when a deriving class leaves this overload alone; Fetch still goes on to report readiness
// with true.
void RemoteData::OnData(const std::string&) {
  Log(engine::LogLevel::Error, "Override OnData to interpret received data");
}

void RemoteData::OnData(const Table&) {
  Log(engine::LogLevel::Error, "Override OnData to interpret received table");
}

void RemoteData::Log(engine::LogLevel level, const std::string& message) const {
  engine::Log::Write(level, engine::Format("{0}: {1}", name(), message));
}

void RemoteData::MarkReady(bool fetched) {
  if (isReady_) return;
  // Set before the listeners run, so one that leads back here does not cause a second
  // announcement.
  isReady_ = true;
  OnDataReady.Invoke(fetched);
}

void RemoteData::StartFetch() {
  // Without a host (the application is closing) the routine would never run and readiness never come.
  if (!RoutineBehaviour::Run(Fetch(engine::Ref<RemoteData>(this)))) {
    Log(engine::LogLevel::Warning, "Request data error: no RoutineBehaviour to run the request on");
    MarkReady(false);
  }
}

// Static, with the object held in a Ref instead of `this`, so the routine can ask after a wait
// whether the object still exists.
engine::Routine RemoteData::Fetch(engine::Ref<RemoteData> self) {
  std::string url = self->DataURL();
  // A URL of nothing but white space counts as empty. It still ends in MarkReady, so listeners are
  // not left waiting.
  if (url.find_first_not_of(" \t\r\n\v\f") == std::string::npos) {
    self->Log(engine::LogLevel::Warning, "Data URL is empty");
    self->MarkReady(false);
    co_return;
  }
  engine::HttpRequest request;
  request.method = engine::HttpMethod::Get;
  request.url = std::move(url);
  request.timeoutSeconds = self->timeout;
  self->Log(engine::LogLevel::Info, "Requesting data...");
  engine::Task<engine::HttpResponse> answer = engine::Http::SendAsync(std::move(request));
  co_await answer;
  if (!self) co_return;  // the asset went away while the request ran
  const engine::HttpResponse& response = answer.Result();
  if (!response.Ok()) {
    std::string error =
        response.networkError ? response.error : "HTTP/1.1 " + std::to_string(response.status);
    self->Log(engine::LogLevel::Warning, "Request data error: " + error);
    self->MarkReady(false);
    co_return;
  }
  self->Log(engine::LogLevel::Info, "Response is accepted");
  std::string contentType = ExtensionsWeb::GetContentType(response);
  // Only these two types are split into cells; a table sent under another type arrives as plain
  // text.
  if (contentType == "text/csv" || contentType == "text/tab-separated-values") {
    char separator = contentType.find("tab") != std::string::npos ? '\t' : ',';
    self->OnData(SplitTable(response.body, separator));
  } else {
    self->OnData(response.body);
  }
  // A deriving table may have destroyed itself while reading the data.
  if (!self) co_return;
  self->Log(engine::LogLevel::Info, "Data is ready");
  self->MarkReady(true);
}

std::string RemoteData::ColumnLetters(int column) {
  if (column < 0) return "*";
  std::string letters;
  // Base 26 without a zero digit, hence the c - 1. Column 27 starts with c = 28: 27 % 26 = 1 gives
  // 'B', then c = 27 / 26 = 1 gives 'A', so the result is "AB".
  for (long c = static_cast<long>(column) + 1; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters;
}

std::string RemoteData::GetTableAddress(int row, int column) {
  // Row 4, column 27 gives "AB5~(4,27)": the spreadsheet address counts rows from 1, the pair in
  // brackets from 0. A negative column shows as "*".
  return ColumnLetters(column) + std::to_string(static_cast<long>(row) + 1) + "~(" + std::to_string(row) +
         "," + (column < 0 ? std::string("*") : std::to_string(column)) + ")";
}

bool RemoteData::TryGetInt(std::string_view text, int& value) {
  std::string clean;
  double parsed = 0;
  // A whole number written with a zero fraction or an exponent still counts, as in the invariant style.
  if (!Normalise(text, true, true, clean) || !ParseDouble(clean, parsed) || parsed != std::trunc(parsed) ||
      parsed < static_cast<double>(INT_MIN) || parsed > static_cast<double>(INT_MAX))
    return false;
  // The range test has to come before this cast, since converting a double outside the range of
  // int is undefined.
  value = static_cast<int>(parsed);
  return true;
}

bool RemoteData::TryGetDouble(std::string_view text, double& value) {
  // Tables typed on devices with a decimal comma: every comma is a decimal point here.
  std::string pointed(text);
  // So "1,234" is 1.234 here but 1234 in TryGetInt, and "1,234.5" fails because it ends up with
  // two points.
  for (char& c : pointed)
    if (c == ',') c = '.';
  std::string clean;
  return Normalise(pointed, false, true, clean) && ParseDouble(clean, value);
}

// A result of -1 can mean a failure or a cell that holds -1; the overload returning bool tells
// them apart.
int RemoteData::TryGetInt(std::string_view text) {
  int value = -1;
  return TryGetInt(text, value) ? value : -1;
}

double RemoteData::TryGetDouble(std::string_view text) {
  double value = -1;
  return TryGetDouble(text, value) ? value : -1;
}

RemoteData::NumberParse RemoteData::ParseInvariant(std::string_view text, bool groups, bool accountingSigns,
                                                   double& value) {
  std::string clean;
  if (!Normalise(text, groups, accountingSigns, clean)) return NumberParse::NotANumber;
  // "1e999" is OutOfRange while "abc" is NotANumber; a number too small for a double is Ok with 0.
  return ParseDouble(clean, value) ? NumberParse::Ok : NumberParse::OutOfRange;
}

RemoteData::Table RemoteData::SplitTable(std::string_view body, char separator) {
  return SplitRows(body, separator, true);
}

RemoteData::Table RemoteData::SplitRows(std::string_view body, char separator, bool trimSpaces) {
  Table rows;
  size_t start = 0;
  while (true) {
    // A body that ends in a newline yields a last row with one empty cell, and an empty body
    // yields just such a row.
    size_t end = body.find('\n', start);
    std::string_view line = TrimLine(
        body.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), trimSpaces);
    Row row;
    size_t cellStart = 0;
    // Empty cells are kept, so "a,,b" gives three and later columns hold their positions. Quotes
    // have no special meaning: a separator between them still cuts.
    while (true) {
      size_t cut = line.find(separator, cellStart);
      row.emplace_back(
          line.substr(cellStart, cut == std::string_view::npos ? std::string_view::npos : cut - cellStart));
      if (cut == std::string_view::npos) break;
      cellStart = cut + 1;
    }
    rows.push_back(std::move(row));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return rows;
}

void SimpleTSVRemoteData::Fields(engine::FieldVisitor& v) {
  // Without the base call the URL, timeout and fetch behaviour would not be visited for this type.
  RemoteData::Fields(v);
  v("debugDataUrl", debugDataUrl);
}

}  // namespace Common::Remote
