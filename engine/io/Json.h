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
// A member may be written as its name and value in one call (`Int64("level", 3)`), which is the same text
// as `Key` followed by the value, placed with one test for room.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out, bool pretty = false);
  void StartObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void StartArray() { Open('['); }
  void EndArray() { Close(']'); }
  void Key(std::string_view name) {
    if (depth_ == 0) return;
    at_ = MemberHead(name, 0);
    afterKey_ = true;
  }
  void String(std::string_view text) { Wrote(Quote(text, ValueRoom(QuotedRoom(text.size())))); }
  void Int64(int64_t value) {
    char* p = ValueRoom(kMaxInteger);
    Wrote(std::to_chars(p, p + kMaxInteger, value).ptr);
  }
  void Uint64(uint64_t value) {
    char* p = ValueRoom(kMaxInteger);
    Wrote(std::to_chars(p, p + kMaxInteger, value).ptr);
  }
  // Shortest digits that read back to the same value, ".0" on whole numbers; non-finite numbers as the
  // bare tokens.
  void Double(double value) { Wrote(Number(value, ValueRoom(kMaxDouble))); }
  void Bool(bool value) { Wrote(Boolean(value, ValueRoom(5))); }
  void Null() {
    char* p = ValueRoom(4);
    std::memcpy(p, "null", 4);
    Wrote(p + 4);
  }

  // Members: the name and its value together. Outside an object the name is dropped, as `Key` drops it.
  void StartObject(std::string_view name) { OpenMember(name, '{'); }
  void StartArray(std::string_view name) { OpenMember(name, '['); }
  void String(std::string_view name, std::string_view text) {
    if (depth_ == 0) return String(text);
    at_ = Quote(text, MemberHead(name, QuotedRoom(text.size())));
  }
  void Int64(std::string_view name, int64_t value) {
    if (depth_ == 0) return Int64(value);
    char* p = MemberHead(name, kMaxInteger);
    at_ = std::to_chars(p, p + kMaxInteger, value).ptr;
  }
  void Uint64(std::string_view name, uint64_t value) {
    if (depth_ == 0) return Uint64(value);
    char* p = MemberHead(name, kMaxInteger);
    at_ = std::to_chars(p, p + kMaxInteger, value).ptr;
  }
  void Double(std::string_view name, double value) {
    if (depth_ == 0) return Double(value);
    at_ = Number(value, MemberHead(name, kMaxDouble));
  }
  void Bool(std::string_view name, bool value) {
    if (depth_ == 0) return Bool(value);
    at_ = Boolean(value, MemberHead(name, 5));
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

  static char* Boolean(bool value, char* p) {
    std::memcpy(p, value ? "true" : "false", 5);  // room for five was made either way
    return p + (value ? 4 : 5);
  }

  // Room for `n` more bytes at the end of the text.
  char* Room(size_t n) { return static_cast<size_t>(end_ - at_) >= n ? at_ : Grow(n); }
  char* Grow(size_t n);
  void Wrote(char* end) {
    at_ = end;
    if (depth_ == 0) Finish();
  }
  void Finish();
  // The comma (none before the first member or element of a container), then the line and indent when
  // pretty, with room for `n` more bytes after them; returns where those go. The writer's state is read
  // into locals first: every byte stored through a char pointer could otherwise have changed it.
  [[gnu::always_inline]] char* Separated(size_t n) {
    const bool pretty = pretty_, first = first_;
    const size_t indent = pretty ? depth_ * 4 : 0;
    char* p = Room(2 + indent + n);
    first_ = false;
    // No branch on which member this is: the comma is stored either way and kept after the first.
    *p = ',';
    p += !first;
    if (pretty) {
      *p++ = '\n';
      std::memset(p, ' ', indent);
      p += indent;
    }
    return p;
  }
  // A member's separator, quoted name and colon, with room for `n` more bytes; returns where its value goes.
  [[gnu::always_inline]] char* MemberHead(std::string_view name, size_t n) {
    const bool pretty = pretty_;
    char* p = Quote(name, Separated(QuotedRoom(name.size()) + 2 + n));
    *p++ = ':';
    if (pretty) *p++ = ' ';
    return p;
  }
  // Where a value goes, with room for `n` bytes: right after its member's name, or separated from the
  // element before it.
  char* ValueRoom(size_t n) {
    if (afterKey_) {
      afterKey_ = false;
      return Room(n);
    }
    return depth_ == 0 ? Room(n) : Separated(n);
  }
  void Open(char opener) {
    char* p = ValueRoom(1);
    *p = opener;
    at_ = p + 1;
    ++depth_;
    first_ = true;
  }
  void OpenMember(std::string_view name, char opener) {
    if (depth_ == 0) return Open(opener);
    char* p = MemberHead(name, 1);
    *p = opener;
    at_ = p + 1;
    ++depth_;
    first_ = true;
  }
  void Close(char closer) {
    if (depth_ == 0) return;
    // A container with members closes on a line of its own; an empty one right after it opened.
    const bool own = pretty_ && !first_;
    const size_t indent = own ? (depth_ - 1) * 4 : 0;
    char* p = Room(2 + indent);
    if (own) {
      *p++ = '\n';
      std::memset(p, ' ', indent);
      p += indent;
    }
    *p++ = closer;
    --depth_;
    first_ = false;  // the container that held it has a member or element now
    Wrote(p);
  }

  std::string& out_;
  size_t start_;  // where this writer's text begins in `out_`
  char* at_;      // where the next byte goes
  char* end_;     // the end of the room
  // Containers open. Only the innermost one's state is kept: any container that holds another has a
  // member or element by then.
  size_t depth_ = 0;
  bool first_ = false;  // the innermost container has no member or element yet
  bool pretty_;
  bool afterKey_ = false;
};

}  // namespace engine
