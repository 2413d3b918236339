// JSON documents held in RapidJSON values, read and written by our own code: the reader takes any bytes
// without crashing or reading past them (numbers converted exactly from their text, nesting bounded,
// nothing but white space after the root), and both sides know the bare Infinity, -Infinity and NaN
// tokens of the slot files. Integers and doubles are kept apart.
#pragma once
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

namespace engine {

using JsonValue = rapidjson::Value;
using JsonDocument = rapidjson::Document;
using JsonAllocator = rapidjson::Document::AllocatorType;

class Json {
 public:
  // WithNonFinite also reads the bare tokens Infinity, -Infinity and NaN (exactly those, nothing glued to
  // them) and skips a leading UTF-8 byte-order mark; Strict is plain JSON.
  enum class Syntax { WithNonFinite, Strict };
  // Arrays and objects nested deeper than this are refused as damaged, never walked.
  static constexpr int MaxDepth = 256;

  // Parses `text`; on failure `out` is null and `error` says where and why.
  static bool Parse(std::string_view text, JsonDocument& out, std::string* error = nullptr,
                    Syntax syntax = Syntax::WithNonFinite);
  // Non-finite numbers are written as the bare tokens.
  static std::string Write(const JsonValue& v, bool pretty = false);
  static std::string_view StripBom(std::string_view text);

  static const JsonValue* Member(const JsonValue& obj, const char* name);
  static std::optional<std::string> GetString(const JsonValue& obj, const char* name);
  static std::optional<double> GetNumber(const JsonValue& obj, const char* name);
  static std::optional<int64_t> GetInt(const JsonValue& obj, const char* name);
  static std::optional<bool> GetBool(const JsonValue& obj, const char* name);
  static JsonValue String(std::string_view s, JsonAllocator& a) {
    return JsonValue(s.data(), static_cast<rapidjson::SizeType>(s.size()), a);
  }
};

// A streaming writer of JSON text, compact or pretty (one member per line, four spaces a level), with the
// quoting, numbers and layout of Json::Write, which writes through it; commas, line breaks and indents are
// placed for the caller. The text is written into `out` (after what it held) with room to spare and cut to
// its length whenever the outermost value is complete, so `out` holds the text from then on. (RapidJSON's
// string buffer does arithmetic on a null pointer the first time it grows, so the engine writes its own.)
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out, bool pretty = false);
  void StartObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void StartArray() { Open('['); }
  void EndArray() { Close(']'); }
  void Key(std::string_view name) {
    if (open_.empty()) return;
    Separate();
    char* p = Quote(name, Room(QuotedRoom(name.size()) + 2));
    *p++ = ':';
    if (pretty_) *p++ = ' ';
    at_ = p;
    afterKey_ = true;
  }
  void String(std::string_view text) {
    BeforeValue();
    Wrote(Quote(text, Room(QuotedRoom(text.size()))));
  }
  void Int64(int64_t value) {
    BeforeValue();
    char* p = Room(kMaxInteger);
    Wrote(std::to_chars(p, p + kMaxInteger, value).ptr);
  }
  void Uint64(uint64_t value) {
    BeforeValue();
    char* p = Room(kMaxInteger);
    Wrote(std::to_chars(p, p + kMaxInteger, value).ptr);
  }
  // Shortest digits that read back to the same value, ".0" on whole numbers; non-finite numbers as the
  // bare tokens.
  void Double(double value) {
    BeforeValue();
    Wrote(Number(value, Room(kMaxDouble)));
  }
  void Bool(bool value) {
    BeforeValue();
    char* p = Room(5);
    std::memcpy(p, value ? "true" : "false", value ? 4 : 5);
    Wrote(p + (value ? 4 : 5));
  }
  void Null() {
    BeforeValue();
    char* p = Room(4);
    std::memcpy(p, "null", 4);
    Wrote(p + 4);
  }
  // A whole value of a document.
  void Value(const JsonValue& v);

  // Plain texts (no control character, quote or backslash; names and most texts) are tested and copied
  // whole words at a time.
  struct Text {
    template <class U> static U Load(const char* p) {
      U u;
      std::memcpy(&u, p, sizeof u);
      return u;
    }
    template <class U> static void Store(char* p, U u) { std::memcpy(p, &u, sizeof u); }
    // True when none of the eight bytes is below 0x20, a quote or a backslash (each test finds a byte of
    // the eight that is below 0x20, or zero after the xor, with no false answer).
    static bool Plain8(uint64_t x) { return Special8(x) == 0; }
    // The high bit of each byte that may need an escape; the lowest one set marks the first byte that does
    // (a borrow only runs on from a byte found, so the bytes above it may be marked falsely, never those
    // below).
    static uint64_t Special8(uint64_t x) {
      constexpr uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
      const uint64_t quote = x ^ (ones * '"');
      const uint64_t backslash = x ^ (ones * '\\');
      const uint64_t control = (x - ones * 0x20) & ~x;
      const uint64_t quotes = (quote - ones) & ~quote;
      const uint64_t backslashes = (backslash - ones) & ~backslash;
      return (control | quotes | backslashes) & highs;
    }
    // Copies a plain text shorter than 8 bytes; false, having copied nothing, for any other. Its bytes are
    // loaded whole from the text (overlapping where they must), never assembled in memory, so the test
    // does not wait on bytes being stored.
    static bool CopyShortPlain(const char* s, size_t n, char* p) {
      if (n >= 4) {
        const auto low = Load<uint32_t>(s), high = Load<uint32_t>(s + n - 4);
        if (!Plain8(low | static_cast<uint64_t>(high) << 32)) return false;
        Store(p, low);
        Store(p + n - 4, high);
        return true;
      }
      if (n == 0) return true;
      const uint64_t first = static_cast<unsigned char>(s[0]), middle = static_cast<unsigned char>(s[n / 2]),
                     last = static_cast<unsigned char>(s[n - 1]);
      if (!Plain8(0x4141414141000000 | first | middle << 8 | last << 16)) return false;
      p[0] = s[0];
      p[n / 2] = s[n / 2];
      p[n - 1] = s[n - 1];
      return true;
    }
    // The same for 8 to 16 bytes, as two words that may overlap.
    static bool CopyMidPlain(const char* s, size_t n, char* p) {
      const auto first = Load<uint64_t>(s), last = Load<uint64_t>(s + n - 8);
      if (!Plain8(first) || !Plain8(last)) return false;
      Store(p, first);
      Store(p + n - 8, last);
      return true;
    }
  };

 private:
  static constexpr size_t kMaxInteger = 24;
  static constexpr size_t kMaxDouble = 32;
  // Every byte escaped as \u00XX at worst, and the two quotes.
  static constexpr size_t QuotedRoom(size_t length) { return length * 6 + 2; }
  static char* Quote(std::string_view text, char* p) {
    const size_t n = text.size();
    if (n <= 16 &&
        (n < 8 ? Text::CopyShortPlain(text.data(), n, p + 1) : Text::CopyMidPlain(text.data(), n, p + 1))) {
      p[0] = '"';
      p[n + 1] = '"';
      return p + n + 2;
    }
    return QuoteAny(text, p);
  }
  static char* QuoteAny(std::string_view text, char* p);
  static char* Number(double d, char* p);

  // Room for `n` more bytes at the end of the text.
  char* Room(size_t n) { return static_cast<size_t>(end_ - at_) >= n ? at_ : Grow(n); }
  char* Grow(size_t n);
  void Wrote(char* end) {
    at_ = end;
    if (open_.empty()) Finish();
  }
  void Finish();
  // Before a member's name or an array's element: the comma, and the line and indent when pretty.
  void Separate() {
    const size_t indent = pretty_ ? open_.size() * 4 : 0;
    char* p = Room(2 + indent);
    // No branch on which member this is: the comma is stored either way and kept after the first.
    *p = ',';
    p += open_.back() == '0';
    open_.back() = '0';
    if (pretty_) {
      *p++ = '\n';
      std::memset(p, ' ', indent);
      p += indent;
    }
    at_ = p;
  }
  void BeforeValue() {
    if (afterKey_)
      afterKey_ = false;
    else if (!open_.empty())
      Separate();
  }
  void Open(char opener) {
    BeforeValue();
    *Room(1) = opener;
    ++at_;
    open_ += '1';
  }
  void Close(char closer);

  std::string& out_;
  size_t start_;      // where this writer's text begins in `out_`
  char* at_;          // where the next byte goes
  char* end_;         // the end of the room
  std::string open_;  // per open container: '1' until its first member or element
  bool pretty_;
  bool afterKey_ = false;
};

}  // namespace engine
