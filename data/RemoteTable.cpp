#include "data/RemoteTable.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "foundation/RemoteData.h"

namespace Common {
namespace {

// Whether a number the conversion could not hold is below the smallest double rather than above the largest.
bool TooSmall(const std::string& clean) {
  auto e = clean.find('e');
  double mantissa = 0;
  auto [end, ec] =
      std::from_chars(clean.data(), clean.data() + (e == std::string::npos ? clean.size() : e), mantissa);
  if (ec != std::errc()) return false;
  if (mantissa == 0) return true;
  long exponent = e == std::string::npos ? 0 : std::strtol(clean.c_str() + e + 1, nullptr, 10);
  return std::log10(std::fabs(mantissa)) + static_cast<double>(exponent) < 0;
}

}  // namespace

RemoteTable::Rows RemoteTable::Split(std::string_view body) {
  Rows rows;
  size_t start = 0;
  while (true) {
    size_t end = body.find('\n', start);
    std::string_view line =
        body.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Row row;
    size_t cellStart = 0;
    while (true) {
      size_t tab = line.find('\t', cellStart);
      row.emplace_back(
          line.substr(cellStart, tab == std::string_view::npos ? std::string_view::npos : tab - cellStart));
      if (tab == std::string_view::npos) break;
      cellStart = tab + 1;
    }
    rows.push_back(std::move(row));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return rows;
}

std::string RemoteTable::ColumnName(int column) { return Common::Remote::RemoteData::ColumnLetters(column); }

bool RemoteTable::TryParseNumber(std::string_view text, double& value, std::string& error) {
  auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
  };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string clean;
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') clean += '-';
    ++i;
  }
  bool digits = false;
  // Group separators only between digits of the integer part.
  while (i < text.size() && (digit(text[i]) || (text[i] == ',' && digits))) {
    if (text[i] != ',') {
      clean += text[i];
      digits = true;
    }
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    clean += '.';
    ++i;
    while (i < text.size() && digit(text[i])) {
      clean += text[i++];
      digits = true;
    }
  }
  if (digits && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    clean += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) clean += text[i++];
    bool exponentDigits = false;
    while (i < text.size() && digit(text[i])) {
      clean += text[i++];
      exponentDigits = true;
    }
    if (!exponentDigits) digits = false;
  }
  if (!digits || i != text.size()) {
    error = "'" + std::string(text) + "' is not a number";
    return false;
  }
  double parsed = 0;
  auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), parsed);
  if (ec == std::errc::result_out_of_range && TooSmall(clean)) {
    parsed = 0;  // too small to tell from zero
  } else if (ec != std::errc() || end != clean.data() + clean.size() || !std::isfinite(parsed)) {
    error = "'" + std::string(text) + "' is too large for a number";
    return false;
  }
  value = parsed;
  return true;
}

}  // namespace Common
