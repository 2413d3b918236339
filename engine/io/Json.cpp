#include "engine/io/Json.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace engine {

std::string_view Json::StripBom(std::string_view t) {
  if (t.size() >= 3 && static_cast<unsigned char>(t[0]) == 0xEF && static_cast<unsigned char>(t[1]) == 0xBB &&
      static_cast<unsigned char>(t[2]) == 0xBF)
    t.remove_prefix(3);
  return t;
}

namespace {

constexpr size_t kMaxLength = std::numeric_limits<rapidjson::SizeType>::max();

// Builds the values on a stack of our own, with the document's allocator: RapidJSON's document stack
// does arithmetic on a null pointer the first time it grows.
class Builder {
 public:
  // `expected` values are held at once at most, usually: the stack grows once or never.
  Builder(JsonAllocator& allocator, size_t expected) : a_(allocator) { values_.reserve(expected); }

  // Each value is made in its place on the stack: a short text built elsewhere and copied in whole would
  // make the copy wait for the bytes just stored.
  bool Null() { return Push(); }
  bool Bool(bool b) { return Push(b); }
  bool Int64(int64_t i) { return Push(i); }
  bool Uint64(uint64_t u) { return Push(u); }
  bool Double(double d) { return Push(d); }
  bool String(const char* s, rapidjson::SizeType length) { return Push(s, length, a_); }
  bool StartObject() { return Push(rapidjson::kObjectType); }
  bool StartArray() { return Push(rapidjson::kArrayType); }
  // The container sits below its `count` members (name and value each) or elements.
  bool EndObject(rapidjson::SizeType count) {
    const size_t first = values_.size() - 2 * static_cast<size_t>(count);
    JsonValue& object = values_[first - 1];
    for (size_t i = first; i < values_.size(); i += 2) object.AddMember(values_[i], values_[i + 1], a_);
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(first), values_.end());
    return true;
  }
  bool EndArray(rapidjson::SizeType count) {
    const size_t first = values_.size() - count;
    JsonValue& array = values_[first - 1];
    array.Reserve(count, a_);
    for (size_t i = first; i < values_.size(); ++i) array.PushBack(values_[i], a_);
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(first), values_.end());
    return true;
  }
  JsonValue& Root() { return values_.back(); }

 private:
  template <class... A> bool Push(A&&... args) {
    values_.emplace_back(std::forward<A>(args)...);
    return true;
  }

  JsonAllocator& a_;
  std::vector<JsonValue> values_;
};

// Reads one document into a builder. Every look at the text is
// bounds-checked, containers are tracked on our own stack (no recursion), and a number is converted
// from its own validated text by std::from_chars, so no input reaches a conversion that could read on.
class Reader {
 public:
  Reader(std::string_view text, bool nonFinite) : text_(text), nonFinite_(nonFinite) { open_.reserve(16); }

  bool operator()(Builder& doc) {
    SkipSpace();
    if (AtEnd()) return Fail("the document is empty");
    if (!ParseValue(doc)) return false;
    while (!open_.empty()) {
      Open& top = open_.back();
      SkipSpace();
      const char closer = top.object ? '}' : ']';
      if (top.count == 0 && Peek() == closer) {
        if (!Close(doc)) return false;
        continue;
      }
      if (top.count > 0) {
        if (Peek() == closer) {
          if (!Close(doc)) return false;
          continue;
        }
        if (Peek() != ',')
          return Fail(top.object ? "a comma or '}' must follow an object member"
                                 : "a comma or ']' must follow an array element");
        ++pos_;
        SkipSpace();
      }
      if (top.count == kMaxLength) return Fail("too many members");
      if (top.object) {
        if (Peek() != '"') return Fail("an object member must start with a quoted name");
        if (!ParseString(doc)) return false;
        SkipSpace();
        if (Peek() != ':') return Fail("a colon must follow the name of an object member");
        ++pos_;
        SkipSpace();
      }
      ++top.count;  // counted before the value: a value that opens a container pushes onto open_
      if (AtEnd()) return Fail("a value is missing");
      if (!ParseValue(doc)) return false;
    }
    SkipSpace();
    if (!AtEnd()) return Fail("the document root must not be followed by other bytes");
    return true;
  }

  const std::string& Error() const { return error_; }
  size_t Offset() const { return std::min(pos_, text_.size()); }

 private:
  struct Open {
    bool object;
    rapidjson::SizeType count;
  };

  bool AtEnd() const { return pos_ >= text_.size(); }
  // NUL past the end: the grammar never accepts it, so it ends every token cleanly.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  bool Fail(const char* why) {
    error_ = why;
    return false;
  }
  void SkipSpace() {
    while (!AtEnd()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++pos_;
    }
  }
  bool Literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  bool Close(Builder& doc) {
    const Open top = open_.back();
    open_.pop_back();
    ++pos_;
    return top.object ? doc.EndObject(top.count) : doc.EndArray(top.count);
  }

  bool ParseValue(Builder& doc) {
    const char c = Peek();
    switch (c) {
      case '{':
      case '[':
        if (open_.size() >= static_cast<size_t>(Json::MaxDepth))
          return Fail("arrays and objects are nested too deep");
        ++pos_;
        open_.push_back({c == '{', 0});
        return c == '{' ? doc.StartObject() : doc.StartArray();
      case '"':
        return ParseString(doc);
      case 't':
        if (Literal("true")) return doc.Bool(true);
        break;
      case 'f':
        if (Literal("false")) return doc.Bool(false);
        break;
      case 'n':
        if (Literal("null")) return doc.Null();
        break;
      case 'N':
        if (nonFinite_ && Literal("NaN")) return doc.Double(std::numeric_limits<double>::quiet_NaN());
        break;
      case 'I':
        if (nonFinite_ && Literal("Infinity")) return doc.Double(std::numeric_limits<double>::infinity());
        break;
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber(doc);
        break;
    }
    return Fail("invalid value");
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  bool ParseNumber(Builder& doc) {
    const size_t start = pos_;
    const bool minus = Peek() == '-';
    if (minus) {
      ++pos_;
      if (nonFinite_ && Literal("Infinity")) return doc.Double(-std::numeric_limits<double>::infinity());
    }
    // Integer part: one 0, or a digit 1-9 and more digits.
    if (Peek() == '0') {
      ++pos_;
    } else if (IsDigit(Peek())) {
      while (IsDigit(Peek())) ++pos_;
    } else {
      return Fail("invalid value");
    }
    const size_t intEnd = pos_;
    bool integral = true;
    if (Peek() == '.') {
      integral = false;
      ++pos_;
      if (!IsDigit(Peek())) return Fail("a fraction needs digits after its point");
      while (IsDigit(Peek())) ++pos_;
    }
    const size_t fracEnd = pos_;
    int64_t exponent = 0;
    if (Peek() == 'e' || Peek() == 'E') {
      integral = false;
      ++pos_;
      bool negative = false;
      if (Peek() == '+' || Peek() == '-') negative = text_[pos_++] == '-';
      if (!IsDigit(Peek())) return Fail("an exponent needs digits");
      for (; IsDigit(Peek()); ++pos_)
        if (exponent < 1'000'000'000) exponent = exponent * 10 + (text_[pos_] - '0');
      if (negative) exponent = -exponent;
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + pos_;
    // A whole number written as a double ("1700000000.0", as the writer writes them) of up to 15 digits is
    // exactly its integer part: no decimal conversion is needed.
    const size_t digitsStart = minus ? start + 1 : start;
    if (!integral && pos_ == fracEnd && intEnd - digitsStart <= 15 &&
        std::all_of(text_.data() + intEnd + 1, text_.data() + fracEnd, [](char c) { return c == '0'; })) {
      uint64_t whole = 0;
      std::from_chars(text_.data() + digitsStart, text_.data() + intEnd, whole);
      const double d = static_cast<double>(whole);
      return doc.Double(minus ? -d : d);
    }
    if (integral) {
      if (minus) {
        int64_t i = 0;
        if (auto r = std::from_chars(first, last, i); r.ec == std::errc() && r.ptr == last)
          return doc.Int64(i);
      } else {
        uint64_t u = 0;
        if (auto r = std::from_chars(first, last, u); r.ec == std::errc() && r.ptr == last)
          return doc.Uint64(u);
      }
    }
    double d = 0;
    const auto r = std::from_chars(first, last, d, std::chars_format::general);
    if (r.ec == std::errc() && r.ptr == last) return doc.Double(d);
    if (r.ec != std::errc::result_out_of_range || r.ptr != last) return Fail("invalid number");
    // Out of range either way: tell a value too large from one too small by its decimal magnitude.
    int64_t magnitude = 0;
    const size_t digits = minus ? start + 1 : start;
    if (text_[digits] != '0') {
      magnitude = static_cast<int64_t>(intEnd - digits);
    } else {
      size_t i = intEnd + 1;  // past the point; a zero integer part here always has a fraction
      while (i < fracEnd && text_[i] == '0') ++i;
      magnitude = -static_cast<int64_t>(i - intEnd - 1);
    }
    if (magnitude + exponent > 0) return Fail("the number is too big to be stored in a double");
    return doc.Double(minus ? -0.0 : 0.0);
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool ReadHex4(unsigned& out) {
    if (text_.size() - pos_ < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = HexDigit(text_[pos_ + i]);
      if (h < 0) return false;
      out = out * 16 + static_cast<unsigned>(h);
    }
    pos_ += 4;
    return true;
  }

  void AppendUtf8(unsigned cp) {
    if (cp < 0x80) {
      scratch_ += static_cast<char>(cp);
    } else if (cp < 0x800) {
      scratch_ += static_cast<char>(0xC0 | (cp >> 6));
      scratch_ += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      scratch_ += static_cast<char>(0xE0 | (cp >> 12));
      scratch_ += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      scratch_ += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      scratch_ += static_cast<char>(0xF0 | (cp >> 18));
      scratch_ += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      scratch_ += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      scratch_ += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Moves past the plain bytes of a string (no quote, backslash or control byte), eight at a time; names
  // and short texts end within their first eight.
  void SkipPlain() {
    while (text_.size() - pos_ >= 8) {
      const uint64_t special = JsonWriter::Text::Special8(JsonWriter::Text::Load<uint64_t>(&text_[pos_]));
      if (special) {
        static_assert(std::endian::native == std::endian::little, "the first byte of the text is the lowest");
        pos_ += static_cast<size_t>(std::countr_zero(special)) / 8;
        return;
      }
      pos_ += 8;
    }
    while (!AtEnd() && text_[pos_] != '"' && text_[pos_] != '\\' &&
           static_cast<unsigned char>(text_[pos_]) >= 0x20)
      ++pos_;
  }

  bool ParseString(Builder& doc) {
    ++pos_;  // the opening quote
    // Most texts and every name hold no escape: they go from the text to the value with no copy between.
    const size_t plainStart = pos_;
    SkipPlain();
    if (!AtEnd() && text_[pos_] == '"') {
      const size_t length = pos_++ - plainStart;
      if (length > kMaxLength) return Fail("a string is too long");
      return doc.String(text_.data() + plainStart, static_cast<rapidjson::SizeType>(length));
    }
    scratch_.assign(text_.substr(plainStart, pos_ - plainStart));
    for (;;) {
      if (AtEnd()) return Fail("a string is missing its closing quotation mark");
      const char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        break;
      }
      if (static_cast<unsigned char>(c) < 0x20)
        return Fail("a control character must be escaped in a string");
      if (c != '\\') {
        // Copy the run of plain bytes at once.
        const size_t runStart = pos_;
        SkipPlain();
        scratch_.append(text_.substr(runStart, pos_ - runStart));
        continue;
      }
      ++pos_;
      const char e = Peek();
      ++pos_;
      switch (e) {
        case '"':
        case '\\':
        case '/':
          scratch_ += e;
          break;
        case 'b':
          scratch_ += '\b';
          break;
        case 'f':
          scratch_ += '\f';
          break;
        case 'n':
          scratch_ += '\n';
          break;
        case 'r':
          scratch_ += '\r';
          break;
        case 't':
          scratch_ += '\t';
          break;
        case 'u': {
          unsigned cp = 0;
          if (!ReadHex4(cp)) return Fail("a \\u escape needs four hexadecimal digits");
          if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail("a low surrogate without its high one");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned low = 0;
            if (!Literal("\\u") || !ReadHex4(low) || low < 0xDC00 || low > 0xDFFF)
              return Fail("a high surrogate without its low one");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(cp);
          break;
        }
        default:
          return Fail("invalid escape in a string");
      }
    }
    if (scratch_.size() > kMaxLength) return Fail("a string is too long");
    const auto length = static_cast<rapidjson::SizeType>(scratch_.size());
    return doc.String(scratch_.data(), length);
  }

  std::string_view text_;
  bool nonFinite_;
  size_t pos_ = 0;
  std::vector<Open> open_;
  std::string scratch_;
  std::string error_;
};

}  // namespace

bool Json::Parse(std::string_view text, JsonDocument& out, std::string* error, Syntax syntax) {
  const bool nonFinite = syntax == Syntax::WithNonFinite;
  if (nonFinite) text = StripBom(text);
  Reader reader(text, nonFinite);
  // A member takes about eight bytes of text or more; the deepest stack of a document is seldom more.
  Builder builder(out.GetAllocator(), std::min<size_t>(text.size() / 8 + 8, 4096));
  if (!reader(builder)) {
    out.SetNull();
    if (error) *error = reader.Error() + " at offset " + std::to_string(reader.Offset());
    return false;
  }
  static_cast<JsonValue&>(out) = builder.Root();
  return true;
}

namespace {

char* Copy(char* p, std::string_view t) {
  std::memcpy(p, t.data(), t.size());
  return p + t.size();
}

// A double as RapidJSON writes it (shortest digits that read back to the same value; "1.0" keeps a
// double apart from an integer; fixed notation up to 21 digits, else "1.5e30"), from std::to_chars.
// At most 1 + 21 + 2 or 1 + 17 + 1 + 5 bytes (JsonWriter::kMaxDouble).
char* WriteDouble(double d, char* p) {
  if (std::isnan(d)) return Copy(p, "NaN");
  if (std::isinf(d)) return Copy(p, d < 0 ? "-Infinity" : "Infinity");
  if (std::signbit(d)) *p++ = '-';
  d = std::fabs(d);
  if (d == 0) return Copy(p, "0.0");
  // A whole number below 2^53 is its own shortest form (no shorter digits come within half a unit of it),
  // written in fixed notation with ".0": the integer's digits, without the cost of the shortest search.
  if (d < 9007199254740992.0 && d == std::trunc(d))
    return Copy(std::to_chars(p, p + 16, static_cast<int64_t>(d)).ptr, ".0");
  // "d.ddde±x": the significant digits and the exponent of the first one.
  char sci[32];
  const char* end = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific).ptr;
  const char* e = std::find(static_cast<const char*>(sci), end, 'e');
  char digits[24];
  int length = 0;
  digits[length++] = sci[0];
  for (const char* q = sci + 2; q < e; ++q) digits[length++] = *q;
  int exponent = 0;
  for (const char* q = e + 2; q < end; ++q) exponent = exponent * 10 + (*q - '0');
  if (e[1] == '-') exponent = -exponent;
  const std::string_view all(digits, static_cast<size_t>(length));
  const int k = exponent - (length - 1);  // the value is digits x 10^k
  const int kk = length + k;              // 10^(kk-1) <= value < 10^kk
  if (k >= 0 && kk <= 21) {
    p = Copy(p, all);
    std::memset(p, '0', static_cast<size_t>(k));
    return Copy(p + k, ".0");
  }
  if (kk > 0 && kk <= 21) {
    p = Copy(p, all.substr(0, static_cast<size_t>(kk)));
    *p++ = '.';
    return Copy(p, all.substr(static_cast<size_t>(kk)));
  }
  if (kk > -6 && kk <= 0) {
    p = Copy(p, "0.");
    std::memset(p, '0', static_cast<size_t>(-kk));
    return Copy(p - kk, all);
  }
  *p++ = all[0];
  if (length > 1) {
    *p++ = '.';
    p = Copy(p, all.substr(1));
  }
  *p++ = 'e';
  return std::to_chars(p, p + 8, kk - 1).ptr;
}

// For each byte, the letter of its escape after the backslash ('u' for "\u00XX"), or 0 when it is written
// as it is: only the quote, the backslash and the control characters are escaped.
constexpr std::array<char, 256> kEscapes = [] {
  std::array<char, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[static_cast<size_t>(c)] = 'u';
  t['"'] = '"';
  t['\\'] = '\\';
  t['\b'] = 'b';
  t['\f'] = 'f';
  t['\n'] = 'n';
  t['\r'] = 'r';
  t['\t'] = 't';
  return t;
}();

using Text = JsonWriter::Text;

char* WriteQuoted(std::string_view text, char* p) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  *p++ = '"';
  // Names and texts are mostly plain: tested and copied eight bytes at a time; from the first run that is
  // not, byte by byte.
  const char* s = text.data();
  const size_t n = text.size();
  size_t done = 0;
  if (n < 8) {
    if (Text::CopyShortPlain(s, n, p)) {
      p[n] = '"';
      return p + n + 1;
    }
  } else {
    while (done + 8 <= n) {
      const auto x = Text::Load<uint64_t>(s + done);
      if (!Text::Plain8(x)) break;
      Text::Store(p + done, x);
      done += 8;
    }
    if (done == n) {
      p[n] = '"';
      return p + n + 1;
    }
    if (done + 8 > n) {
      // The last few bytes, as a run that overlaps the one before it.
      const auto x = Text::Load<uint64_t>(s + n - 8);
      if (Text::Plain8(x)) {
        Text::Store(p + n - 8, x);
        p[n] = '"';
        return p + n + 1;
      }
    }
  }
  p += done;
  text.remove_prefix(done);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const char e = kEscapes[c];
    if (!e) {
      *p++ = ch;
    } else if (e == 'u') {
      p = Copy(p, "\\u00");
      *p++ = kHex[c >> 4];
      *p++ = kHex[c & 0xF];
    } else {
      *p++ = '\\';
      *p++ = e;
    }
  }
  *p++ = '"';
  return p;
}

std::string_view TextOf(const JsonValue& v) { return {v.GetString(), v.GetStringLength()}; }

// Room for a document like the last one this thread wrote, so that a save pass grows each text once.
thread_local size_t expectedLength = 256;

}  // namespace

JsonWriter::JsonWriter(std::string& out, bool pretty) : out_(out), start_(out.size()), pretty_(pretty) {
  out_.resize(start_ + expectedLength);
  at_ = out_.data() + start_;
  end_ = out_.data() + out_.size();
}

char* JsonWriter::QuoteAny(std::string_view text, char* p) { return WriteQuoted(text, p); }
char* JsonWriter::Number(double d, char* p) { return WriteDouble(d, p); }

char* JsonWriter::Grow(size_t n) {
  const size_t length = static_cast<size_t>(at_ - out_.data());
  out_.resize(std::max(out_.size() * 2, length + n));
  at_ = out_.data() + length;
  end_ = out_.data() + out_.size();
  return at_;
}

void JsonWriter::Finish() {
  const size_t length = static_cast<size_t>(at_ - out_.data());
  out_.resize(length);  // never moves the text
  end_ = at_;
  const size_t written = length - start_;
  expectedLength = std::max<size_t>(256, written + written / 8);
}

void JsonWriter::Value(const JsonValue& v) {
  switch (v.GetType()) {
    case rapidjson::kNullType:
      return Null();
    case rapidjson::kFalseType:
      return Bool(false);
    case rapidjson::kTrueType:
      return Bool(true);
    case rapidjson::kStringType:
      return String(TextOf(v));
    case rapidjson::kNumberType:
      if (v.IsUint64()) return Uint64(v.GetUint64());
      if (v.IsInt64()) return Int64(v.GetInt64());
      return Double(v.GetDouble());
    case rapidjson::kObjectType:
      StartObject();
      for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
        Key(TextOf(it->name));
        Value(it->value);
      }
      return EndObject();
    case rapidjson::kArrayType:
      StartArray();
      for (const JsonValue& e : v.GetArray()) Value(e);
      return EndArray();
  }
}

std::string Json::Write(const JsonValue& v, bool pretty) {
  std::string text;
  JsonWriter(text, pretty).Value(v);
  return text;
}

const JsonValue* Json::Member(const JsonValue& obj, const char* name) {
  if (!obj.IsObject()) return nullptr;
  auto it = obj.FindMember(name);
  return it == obj.MemberEnd() ? nullptr : &it->value;
}

std::optional<std::string> Json::GetString(const JsonValue& obj, const char* name) {
  auto* m = Member(obj, name);
  if (!m || !m->IsString()) return std::nullopt;
  return std::string(m->GetString(), m->GetStringLength());
}

std::optional<double> Json::GetNumber(const JsonValue& obj, const char* name) {
  auto* m = Member(obj, name);
  if (!m || !m->IsNumber()) return std::nullopt;
  return m->GetDouble();
}

std::optional<int64_t> Json::GetInt(const JsonValue& obj, const char* name) {
  auto* m = Member(obj, name);
  if (!m || !m->IsInt64()) return std::nullopt;
  return m->GetInt64();
}

std::optional<bool> Json::GetBool(const JsonValue& obj, const char* name) {
  auto* m = Member(obj, name);
  if (!m || !m->IsBool()) return std::nullopt;
  return m->GetBool();
}

}  // namespace engine
