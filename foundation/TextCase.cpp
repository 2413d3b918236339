/*
 * Reads UTF-8 text one code point at a time, changes case through small tables and writes the
 * result back as UTF-8. Next decodes and advances a view, Append encodes, and the functions for
 * whole texts loop over the two until the view is empty. Upper and Lower search the same tables in
 * the same order: offset blocks, single exceptions, then alternating pairs. IsLetter builds on
 * both, and title casing uses it to find words.
 */
#include "foundation/TextCase.h"

namespace Common {
namespace {

// These are all single ASCII bytes, which never occur inside a multi-byte sequence, so trimming
// byte by byte can't split a character.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Blocks where upper and lower case alternate: the upper form at an even (or odd) code point.
struct PairedBlock {
  // Both ends are inclusive. A block has to start with an upper form and end with a lower one, so
  // that a step of one stays inside the pair.
  char32_t first, last;
  bool upperEven;
};
// The gaps matter: 0x0130 and 0x0131 are not a pair of each other, 0x0138 and 0x0149 have no
// neighbour to pair with, and 0x0178 belongs to 0x00FF.
constexpr PairedBlock kPaired[] = {
    {0x0100, 0x012F, true},  {0x0132, 0x0137, true},  {0x0139, 0x0148, false}, {0x014A, 0x0177, true},
    {0x0179, 0x017E, false}, {0x01A0, 0x01A1, true},  {0x01AF, 0x01B0, false}, {0x0460, 0x0481, true},
    {0x048A, 0x04BF, true},  {0x04C1, 0x04CE, false}, {0x04D0, 0x052F, true},  {0x1E00, 0x1E95, true},
    {0x1EA0, 0x1EFF, true},
};

const PairedBlock* FindPaired(char32_t c) {
  for (const auto& b : kPaired)
    if (c >= b.first && c <= b.last) return &b;
  return nullptr;
}

// An offset block: lower = upper + delta for every upper in [first, last], minus the listed holes.
struct OffsetBlock {
  char32_t first, last;
  char32_t delta;
  // Given as the upper code point; Upper adds delta to find the lower one. The Greek hole 0x3A2
  // thus also leaves out 0x3C2, the final sigma, which Upper handles on its own.
  char32_t hole;  // 0: none
};
constexpr OffsetBlock kOffset[] = {
    {0x0041, 0x005A, 0x20, 0},                                 // Latin
    {0x00C0, 0x00DE, 0x20, 0xD7},                              // Latin-1, without the multiplication sign
    {0x0391, 0x03A9, 0x20, 0x3A2},                             // Greek
    {0x0388, 0x038A, 0x25, 0},                                 // Greek with tonos
    {0x038E, 0x038F, 0x3F, 0},     {0x0410, 0x042F, 0x20, 0},  // Cyrillic
    {0x0400, 0x040F, 0x50, 0},
};

}  // namespace

std::string_view TextCase::Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The text must not be empty, because the first byte is read unchecked. Each call consumes at
// least one byte, which is what ends the loops built on it.
char32_t TextCase::Next(std::string_view& text, bool* valid) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b0 = byte(0);
  // The lead byte's high bits give the length: 0xD0 starts a sequence of two. A continuation byte
  // in this place gives 0 and counts as invalid.
  size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  bool ok = len != 0 && len <= text.size();
  char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  // Each further byte adds six bits: 0xD0 0x96 starts as 0x10 and becomes 0x400 | 0x16 = 0x416.
  for (size_t i = 1; ok && i < len; ++i) {
    if ((byte(i) & 0xC0) != 0x80)
      ok = false;
    else
      c = (c << 6) | (byte(i) & 0x3F);
  }
  if (valid) *valid = ok;
  // Dropping only one byte lets decoding pick up again at the next valid lead byte, even inside a
  // broken sequence.
  if (!ok) {
    text.remove_prefix(1);
    return b0;
  }
  text.remove_prefix(len);
  return c;
}

// The reverse of Next: 0x416 is written as 0xC0 | 0x10 and 0x80 | 0x16, which is 0xD0 0x96.
void TextCase::Append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t TextCase::Upper(char32_t c) {
  for (const auto& b : kOffset)
    if (c >= b.first + b.delta && c <= b.last + b.delta && c != b.hole + b.delta) return c - b.delta;
  // Letters whose partner lies at a distance no block describes. Some go one way only: 0x0131
  // becomes "I", which Lower turns into "i", so Lower doesn't always undo Upper.
  switch (c) {
    case 0x00FF:
      return 0x0178;
    case 0x0131:
      return 0x0049;
    case 0x017F:
      return 0x0053;
    case 0x03C2:
      return 0x03A3;  // final sigma
    case 0x03AC:
      return 0x0386;
    case 0x03CC:
      return 0x038C;
    default:
      break;
  }
  if (const PairedBlock* b = FindPaired(c)) {
    // In a block with even upper forms 0x0101 is odd, hence lower, and gives 0x0100; in one with
    // odd upper forms 0x013A gives 0x0139.
    bool isUpper = ((c % 2) == 0) == b->upperEven;
    if (!isUpper) return c - 1;
  }
  return c;
}

char32_t TextCase::Lower(char32_t c) {
  for (const auto& b : kOffset)
    if (c >= b.first && c <= b.last && c != b.hole) return c + b.delta;
  switch (c) {
    case 0x0178:
      return 0x00FF;
    case 0x0130:
      return 0x0069;
    case 0x0386:
      return 0x03AC;
    case 0x038C:
      return 0x03CC;
    default:
      break;
  }
  if (const PairedBlock* b = FindPaired(c)) {
    bool isUpper = ((c % 2) == 0) == b->upperEven;
    if (isUpper && c + 1 <= b->last) return c + 1;
  }
  return c;
}

bool TextCase::IsLetter(char32_t c) {
  // Covers every letter the tables know; the tests below sort out what has no case mapping.
  if (Upper(c) != c || Lower(c) != c) return true;
  if (c < 0x80) return false;
  if (c <= 0xBF) return c == 0xAA || c == 0xB5 || c == 0xBA;
  if (c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x2000 && c <= 0x2BFF) return false;  // punctuation, symbols, arrows
  if (c >= 0x3000 && c <= 0x303F) return false;  // CJK punctuation
  if (c >= 0xFF00 && c <= 0xFF0F) return false;
  // Letter is the default, so a range of symbols not excluded above counts as letters and joins
  // words in ToTitleCase.
  return true;  // the rest of the scripts without case (CJK, Thai, Hebrew, Arabic)
}

namespace {
template <class F> std::string MapEach(std::string_view text, F&& map) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    bool valid = true;
    std::string_view before = text;
    char32_t c = TextCase::Next(text, &valid);
    // An invalid byte is copied raw; Append would encode 0xFF as two bytes and change the text.
    if (valid)
      TextCase::Append(out, map(c));
    else
      out += before.front();
  }
  return out;
}
}  // namespace

std::string TextCase::ToUpper(std::string_view text) {
  return MapEach(text, [](char32_t c) { return Upper(c); });
}
std::string TextCase::ToLower(std::string_view text) {
  return MapEach(text, [](char32_t c) { return Lower(c); });
}

std::string TextCase::FirstToUpper(std::string_view text) {
  if (text.empty()) return {};
  std::string_view rest = text;
  bool valid = true;
  char32_t c = Next(rest, &valid);
  // Appending the returned byte as a code point would alter it, so text with a broken start is
  // returned whole.
  if (!valid) return std::string(text);
  std::string out;
  Append(out, Upper(c));
  out += rest;
  return out;
}

bool TextCase::StartsWithUpper(std::string_view text) {
  if (text.empty()) return false;
  return IsUpper(Next(text));
}

// An invalid byte counts as one character.
size_t TextCase::Length(std::string_view text) {
  size_t n = 0;
  while (!text.empty()) {
    Next(text);
    ++n;
  }
  return n;
}

std::string TextCase::ToTitleCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    std::string_view probe = text;
    bool valid = true;
    char32_t c = Next(probe, &valid);
    // Separators and invalid bytes are copied through the probe's position, so they keep their
    // exact bytes.
    if (!valid || !IsLetter(c)) {
      out.append(text.data(), static_cast<size_t>(probe.data() - text.data()));
      text = probe;
      continue;
    }
    // One word: letters, and apostrophes between letters ("don't" is one word).
    bool allUpper = true, anyCased = false;
    std::string_view scan = text;
    while (!scan.empty()) {
      std::string_view at = scan;
      bool ok = true;
      char32_t w = Next(scan, &ok);
      bool apostrophe = ok && (w == U'\'' || w == 0x2019);
      if (apostrophe) {
        // Looks one code point ahead on a copy: "don't" continues as one word, while in "dogs' "
        // the word ends before the apostrophe.
        std::string_view after = scan;
        bool nextOk = true;
        if (after.empty() || !IsLetter(Next(after, &nextOk)) || !nextOk) {
          scan = at;
          break;
        }
      } else if (!ok || !IsLetter(w)) {
        scan = at;
        break;
      }
      if (!apostrophe) {
        // A script without case leaves anyCased false, so such a word isn't mistaken for one in
        // capitals.
        if (Upper(w) != w || Lower(w) != w) anyCased = true;
        if (Upper(w) != w) allUpper = false;
      }
    }
    const auto bytes = static_cast<size_t>(scan.data() - text.data());
    std::string_view word = text.substr(0, bytes);
    text.remove_prefix(bytes);
    // "USA" is kept, while "uSA" becomes "Usa". A lone capital also counts as written wholly in
    // capitals.
    if (allUpper && anyCased) {
      out += word;
      continue;
    }
    bool first = true;
    // Needs no validity check, as the scan let only valid code points into the word.
    while (!word.empty()) {
      char32_t w = Next(word);
      Append(out, first ? Upper(w) : Lower(w));
      first = false;
    }
  }
  return out;
}

}  // namespace Common
