/*
 * Turns a UTF-8 label into glyphs placed on baselines. The text is decoded, its tags become a
 * style on each character, advances are measured, lines are broken, and each line is then aligned
 * in the box. Characters and advances sit in parallel vectors, and lines are index ranges into
 * both, so neither may be reordered between the steps. Best fit and the preferred sizes run this
 * same path, so measuring and drawing agree on the breaks.
 */
#include "engine/draw/TextLayout.h"

#include <charconv>
#include <cmath>

namespace engine {

std::u32string TextLayout::DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or an
    // invalid lead.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      if ((c >> 6) != 2) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // The smallest code point that needs each length. It rejects overlong forms, such as C0 80 for
    // 0; surrogates and values above U+10FFFF fail in the same test.
    static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      // Only one byte is skipped, so a valid character after the damage survives: E2 82 41 gives
      // two U+FFFD and then "A".
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

namespace {

// Expects a valid code point, which is all that DecodeUtf8 produces.
std::string Encode(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

enum class TagKind { None, Bold, Size, Color };
struct Tag {
  TagKind kind = TagKind::None;
  bool closing = false;
  float size = 0;
  Color color;
  size_t length = 0;  // code points the tag spans, brackets included
};

// The tag starting at text[i] == '<', when it is one of ours.
Tag ReadTag(const std::u32string& text, size_t i) {
  size_t end = text.find(U'>', i);
  // At most 31 characters may stand between the brackets; anything longer is ordinary text.
  if (end == std::u32string::npos || end - i > 32) return {};
  std::string body;
  for (size_t k = i + 1; k < end; ++k) {
    // Tags are plain ASCII, which also keeps the cast to char lossless.
    if (text[k] >= 0x80) return {};
    body += static_cast<char>(text[k]);
  }
  Tag t;
  t.length = end - i + 1;
  if (!body.empty() && body[0] == '/') {
    t.closing = true;
    body.erase(0, 1);
    t.kind = body == "b"       ? TagKind::Bold
             : body == "size"  ? TagKind::Size
             : body == "color" ? TagKind::Color
                               : TagKind::None;
    return t;
  }
  if (body == "b") {
    t.kind = TagKind::Bold;
  } else if (body.rfind("size=", 0) == 0) {
    float v = 0;
    auto r = std::from_chars(body.data() + 5, body.data() + body.size(), v);
    // The number must fill the rest of the tag, so "size=12px" stays text. The negated test also
    // turns away NaN.
    if (r.ec != std::errc() || r.ptr != body.data() + body.size() || !(v > 0) || v > 1000) return {};
    t.kind = TagKind::Size;
    t.size = v;
  } else if (body.rfind("color=", 0) == 0) {
    std::string value = body.substr(6);
    if (value.size() > 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    if (!Color::TryParseHtml(value, t.color)) return {};
    t.kind = TagKind::Color;
  }
  return t;
}

struct Line {
  size_t begin = 0, end = 0;  // into the styled characters; `end` excludes trailing spaces and the break
  float width = 0;
  float maxSize = 0;
};

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Greedy breaking in one pass, where x is the width of the current line so far. It returns at
// least one line, even for empty text.
std::vector<Line> BreakLines(const std::vector<StyledChar>& chars, const std::vector<float>& adv,
                             float maxWidth, bool wrap, float baseSize) {
  std::vector<Line> lines;
  Line cur;
  float x = 0;
  size_t lastSpace = std::string::npos;  // index of the first space of the last run of spaces
  auto widthOf = [&](size_t b, size_t e) {
    float w = 0;
    for (size_t k = b; k < e; ++k) w += adv[k];
    return w;
  };
  // Ends the current line at `end` and starts another at `next`; the characters between them
  // belong to neither line's glyphs.
  auto close = [&](size_t end, size_t next) {
    cur.end = end;
    while (cur.end > cur.begin && IsSpace(chars[cur.end - 1].code)) --cur.end;
    cur.width = widthOf(cur.begin, cur.end);
    cur.maxSize = 0;
    // Trimmed spaces and the line break still count towards the height, so an empty line is as
    // tall as its own break character. Only a line with no characters at all falls back to the
    // base size.
    for (size_t k = cur.begin; k < std::max(cur.end, std::min(next, chars.size())); ++k)
      cur.maxSize = std::max(cur.maxSize, chars[k].size);
    if (cur.maxSize == 0) cur.maxSize = baseSize;
    lines.push_back(cur);
    cur = Line{};
    cur.begin = next;
    x = 0;
    lastSpace = std::string::npos;
  };
  // Absorbs rounding in the summed advances, so text given exactly its measured width does not
  // wrap.
  const float slack = 1e-3f;
  for (size_t i = 0; i < chars.size(); ++i) {
    char32_t c = chars[i].code;
    if (c == U'\n') {
      close(i, i + 1);
      continue;
    }
    if (IsSpace(c)) {
      // Remembers where a run of spaces starts, so that a break there drops the whole run. Spaces
      // themselves never cause a wrap; they may hang past the edge and are trimmed.
      if (lastSpace == std::string::npos || (i > 0 && !IsSpace(chars[i - 1].code))) lastSpace = i;
      x += adv[i];
      continue;
    }
    // The last condition leaves at least one character on each wrapped line, so even a width of 0
    // makes progress.
    if (wrap && x + adv[i] > maxWidth + slack && i > cur.begin) {
      // A run of spaces at the line's very start is no use as a break, since it would leave an
      // empty line.
      if (lastSpace != std::string::npos && lastSpace > cur.begin) {
        size_t next = lastSpace;
        while (next < chars.size() && IsSpace(chars[next].code)) ++next;
        close(lastSpace, next);
        // The start of the overflowing word has moved down and must be counted again. With
        // advances of 1 and width 5, "abc defg" overflows at "e": the line closes after "abc" and
        // x restarts at 1, for the "d".
        x = widthOf(cur.begin, i);
      } else {
        close(i, i);  // a word wider than the line breaks where it overflows
      }
    }
    x += adv[i];
  }
  // Closes the last line; after a final line break this adds an empty one.
  close(chars.size(), chars.size());
  return lines;
}

// One complete layout at a fixed base size. `width` only steers the wrapping; alignment uses the
// settings' extents.
TextLayoutResult LayoutAt(std::string_view text, const TextSettings& s, const FontMetrics& font, float size,
                          float width, bool wrap) {
  TextLayoutResult out;
  out.fontSize = size;
  std::vector<StyledChar> chars = TextLayout::Parse(text, s, size);
  std::vector<float> adv(chars.size());
  for (size_t i = 0; i < chars.size(); ++i)
    adv[i] = chars[i].code == U'\n' ? 0 : font.Advance(chars[i].code, chars[i].bold) * chars[i].size;
  std::vector<Line> lines = BreakLines(chars, adv, width, wrap, size);
  float spacing = std::isfinite(s.lineSpacing) && s.lineSpacing > 0 ? s.lineSpacing : 1.f;
  float total = 0;
  for (const Line& l : lines) total += l.maxSize * font.LineHeight() * spacing;
  out.size.y = total;
  for (const Line& l : lines) out.size.x = std::max(out.size.x, l.width);
  // Column and row come from the anchor's number: 5 gives hx = 1 and vy = 0.5, the right edge at
  // middle height. Values outside the enum fall back to the upper left.
  int anchor = static_cast<int>(s.alignment);
  if (anchor < 0 || anchor > 8) anchor = 0;
  float hx = (anchor % 3) * 0.5f, vy = (anchor / 3) * 0.5f;
  float boxW = s.extents.x, boxH = s.extents.y;
  // Text taller than the box gives a negative start unless it is anchored at the top: 60 units
  // centred in 40 start at -10.
  float y = std::isfinite(boxH) ? (boxH - total) * vy : 0;
  for (const Line& l : lines) {
    float lineH = l.maxSize * font.LineHeight() * spacing;
    // The line's largest size sets one baseline for all its glyphs, and the extra line height is
    // split evenly above and below. With size 10, ascent 0.8, descent 0.2 and a line height of 12,
    // the baseline is 8 + 1 = 9 below the line's top.
    float baseline =
        y + l.maxSize * font.Ascent() + (lineH - l.maxSize * (font.Ascent() + font.Descent())) / 2;
    float x = std::isfinite(boxW) ? (boxW - l.width) * hx : 0;
    for (size_t k = l.begin; k < l.end; ++k) {
      out.glyphs.push_back({chars[k], {x, baseline}, adv[k]});
      x += adv[k];
    }
    out.lineWidths.push_back(l.width);
    y += lineH;
  }
  return out;
}

// An unusable size becomes 0, and large ones stop at 1000, the same limit as for size tags.
float SafeSize(float v) { return std::isfinite(v) && v > 0 ? std::min(v, 1000.f) : 0.f; }

}  // namespace

std::vector<StyledChar> TextLayout::Parse(std::string_view text, const TextSettings& s, float baseSize) {
  std::u32string cps = DecodeUtf8(text);
  std::vector<StyledChar> out;
  out.reserve(cps.size());
  // Each kind of tag has its own stack, so tags may overlap without nesting properly, and a
  // closing tag restores the previous value of its kind. For bold only the depth matters.
  std::vector<int> bold;
  std::vector<float> sizes;
  std::vector<Color> colors;
  for (size_t i = 0; i < cps.size(); ++i) {
    if (s.richText && cps[i] == U'<') {
      Tag t = ReadTag(cps, i);
      bool used = false;
      if (t.kind == TagKind::Bold) {
        if (!t.closing)
          bold.push_back(1), used = true;
        else if (!bold.empty())
          bold.pop_back(), used = true;
      } else if (t.kind == TagKind::Size) {
        if (!t.closing)
          sizes.push_back(t.size), used = true;
        else if (!sizes.empty())
          sizes.pop_back(), used = true;
      } else if (t.kind == TagKind::Color) {
        if (!t.closing)
          colors.push_back(t.color), used = true;
        else if (!colors.empty())
          colors.pop_back(), used = true;
      }
      if (used) {
        // Moves to the closing bracket; the loop's own increment then steps past it.
        i += t.length - 1;
        continue;
      }
    }
    StyledChar c;
    // In a CR LF pair this space ends up trailing its line, where it is trimmed.
    c.code = cps[i] == U'\r' ? U' ' : cps[i];
    c.size = sizes.empty() ? baseSize : sizes.back();
    c.bold = s.bold || !bold.empty();
    c.color = colors.empty() ? s.color : colors.back();
    // The label's alpha still applies under a color tag: 0.5 and 0.5 give 0.25, so fading a label
    // fades its coloured parts too.
    if (!colors.empty()) c.color.a *= s.color.a;
    out.push_back(c);
  }
  return out;
}

std::string TextLayout::StripTags(std::string_view text) {
  // Default settings have rich text on, which makes Parse drop the tags. Carriage returns come
  // back as spaces and broken bytes as U+FFFD.
  TextSettings s;
  std::string out;
  for (const StyledChar& c : Parse(text, s, 1)) out += Encode(c.code);
  return out;
}

TextLayoutResult TextLayout::Layout(std::string_view text, const TextSettings& s, const FontMetrics& font) {
  // Negative, NaN and infinite extents all count as 0 for wrapping and fitting.
  float width = std::isfinite(s.extents.x) ? std::max(0.f, s.extents.x) : 0.f;
  float height = std::isfinite(s.extents.y) ? std::max(0.f, s.extents.y) : 0.f;
  if (!s.bestFit) return LayoutAt(text, s, font, SafeSize(s.fontSize), width, s.wrap);
  // The largest whole size that fits; below the minimum the minimum is used anyway.
  int lo = std::max(1, std::min(s.minSize, s.maxSize)), hi = std::max(lo, std::max(s.minSize, s.maxSize));
  // The two limits may arrive in either order; after this, 1 <= lo <= hi <= 1000.
  hi = std::min(hi, 1000);
  lo = std::min(lo, hi);
  auto fits = [&](const TextLayoutResult& r) {
    // With wrapping on only the height decides, since words too wide for the line are broken.
    return r.size.y <= height + 1e-3f && (s.wrap || r.size.x <= width + 1e-3f);
  };
  TextLayoutResult best = LayoutAt(text, s, font, static_cast<float>(lo), width, s.wrap);
  if (!fits(best)) return best;
  while (lo < hi) {
    // Rounding up is what ends the search: with lo 10 and hi 11 it tries 11, whereas 10 would
    // leave lo unchanged for ever. `best` always holds the layout made at size lo.
    int mid = lo + (hi - lo + 1) / 2;
    TextLayoutResult r = LayoutAt(text, s, font, static_cast<float>(mid), width, s.wrap);
    if (fits(r)) {
      lo = mid;
      best = std::move(r);
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

float TextLayout::PreferredWidth(std::string_view text, const TextSettings& s, const FontMetrics& font) {
  TextSettings unwrapped = s;
  unwrapped.wrap = false;
  // Measured at fontSize, even for a label that is drawn with best fit.
  unwrapped.bestFit = false;
  unwrapped.alignment = TextAnchor::UpperLeft;
  return Layout(text, unwrapped, font).size.x;
}

float TextLayout::PreferredHeight(std::string_view text, const TextSettings& s, const FontMetrics& font) {
  // Wrapping and the width stay as set, because they decide the number of lines; the box height
  // does not affect the result.
  TextSettings fixed = s;
  fixed.bestFit = false;
  return Layout(text, fixed, font).size.y;
}

}  // namespace engine
