/*
 * Lays out UTF-8 text, with optional style tags, into lines and builds a quad for each line that
 * has width. Parse cuts the string into styled runs, LayOut wraps them at a given font size and
 * width, and CurrentLayout picks that size and width from the settings and the rectangle. The
 * preferred sizes and the mesh each run the layout afresh; nothing is cached, so setters only have
 * to mark what is out of date.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Decodes one UTF-8 sequence at s[i], moving i past it; malformed bytes count as one character each.
char32_t NextCodePoint(const std::string& s, size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  // The lead byte gives the number of bytes that follow: 0 for ASCII, 1 to 3 for longer sequences,
  // -1 for a byte that cannot start one. The caller must keep i below s.size().
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  bool whole = extra > 0 && i + static_cast<size_t>(extra) < s.size();
  for (int k = 1; whole && k <= extra; ++k) whole = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
  // ASCII takes this path too, because extra = 0 leaves whole false, and its byte is already the
  // code point.
  if (!whole) {
    ++i;
    return b;
  }
  // The mask keeps the lead byte's payload bits, 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes. For
  // C3 A9 that is 3, then (3 << 6) | 0x29 = 233, U+00E9.
  char32_t cp = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

// The width is a plain sum of advances, with no adjustment between neighbours, so LayOut can add
// and subtract the widths of pieces.
float Measure(const IFont& font, const std::string& s, float size, bool bold) {
  float w = 0;
  for (size_t i = 0; i < s.size();) w += font.StyledAdvance(NextCodePoint(s, i), size, bold);
  return w;
}

struct Style {
  float size;
  bool bold = false, italic = false;
  Color color;
};

// Splits rich text into styled pieces; an unknown or unmatched tag stays as text.
std::vector<Text::Run> Parse(const std::string& text, bool rich, float baseSize, Color baseColor) {
  std::vector<Text::Run> out;
  // The bottom entry is the base style. It is never popped, so stack.back() is always valid.
  std::vector<Style> stack{{baseSize, false, false, baseColor}};
  std::string current;
  auto flush = [&] {
    if (current.empty()) return;
    const Style& st = stack.back();
    out.push_back({current, st.size, st.bold, st.italic, st.color, 0});
    current.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (rich && text[i] == '<') {
      size_t close = text.find('>', i);
      if (close != std::string::npos) {
        std::string tag = text.substr(i + 1, close - i - 1);
        Style next = stack.back();
        bool open = true, known = true;
        if (tag == "b")
          next.bold = true;
        else if (tag == "i")
          next.italic = true;
        else if (tag.rfind("size=", 0) == 0) {
          char* end = nullptr;
          float v = std::strtof(tag.c_str() + 5, &end);
          // The number must fill the rest of the tag and be positive and finite: "size=12px" is
          // not accepted and stays as text.
          if (end && *end == '\0' && v > 0 && std::isfinite(v))
            next.size = v;
          else
            known = false;
        } else if (tag.rfind("color=", 0) == 0) {
          Color c;
          if (Color::TryParseHtml(tag.substr(6), c))
            next.color = c;
          else
            known = false;
        } else if (tag == "/b" || tag == "/i" || tag == "/size" || tag == "/color") {
          open = false;
          // A closing tag counts only while a style is open above the base; it ends the innermost
          // one.
          known = stack.size() > 1;
        } else {
          known = false;
        }
        if (known) {
          // The text gathered so far belongs to the old style, so it is written out before the
          // stack changes.
          flush();
          if (open)
            stack.push_back(next);
          else
            stack.pop_back();
          i = close;
          continue;
        }
      }
    }
    if (text[i] == '\n') {
      flush();
      // A line break is a run of its own, which LayOut recognises by its text being exactly "\n".
      out.push_back({"\n", stack.back().size, false, false, stack.back().color, 0});
      continue;
    }
    current += text[i];
  }
  flush();
  return out;
}

}  // namespace

std::string Text::Line::Plain() const {
  std::string s;
  for (auto& r : runs) s += r.text;
  return s;
}

void Text::Changed() {
  SetVerticesDirty();
  SetLayoutDirty();
}
void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}
void Text::SetFontName(std::string name) {
  fontName_ = std::move(name);
  Changed();
}
void Text::SetFontSize(int size) {
  fontSize_ = std::max(0, size);
  Changed();
}
void Text::SetAlignment(TextAnchor a) {
  alignment_ = a;
  // Alignment moves the lines without changing their sizes, so only the mesh is marked and not the
  // layout.
  SetVerticesDirty();
}
void Text::SetLineSpacing(float s) {
  lineSpacing_ = std::isfinite(s) ? s : 1;
  Changed();
}
void Text::SetSupportRichText(bool on) {
  richText_ = on;
  Changed();
}
void Text::SetHorizontalOverflow(HorizontalWrap w) {
  horizontal_ = w;
  Changed();
}
void Text::SetVerticalOverflow(VerticalWrap w) {
  vertical_ = w;
  Changed();
}
void Text::SetResizeTextForBestFit(bool on) {
  bestFit_ = on;
  Changed();
}
void Text::SetResizeTextMinSize(int s) {
  minSize_ = std::max(0, s);
  Changed();
}
void Text::SetResizeTextMaxSize(int s) {
  maxSize_ = std::max(0, s);
  Changed();
}

// Builds lines word by word, wrapping where the next word would pass wrapWidth. An infinite width
// leaves only the text's own line breaks.
Text::Layout Text::LayOut(int size, float wrapWidth) const {
  Layout out;
  out.fontSize = size;
  auto face = font();
  const float base = static_cast<float>(size);
  std::vector<Run> pieces = Parse(text_, richText_, base, color());
  Line line;
  auto finishLine = [&] {
    // A line without runs has no metrics of its own, so it takes those of the base size and a
    // blank line keeps its height.
    if (line.runs.empty()) {
      line.ascent = face->Ascent(base);
      line.descent = face->Descent(base);
    }
    out.width = std::max(out.width, line.width);
    out.lines.push_back(std::move(line));
    line = Line{};
  };
  auto append = [&](Run r) {
    r.width = Measure(*face, r.text, r.size, r.bold);
    line.width += r.width;
    // The tallest run sets the line's ascent and the deepest its descent, so mixed sizes share one
    // baseline.
    line.ascent = std::max(line.ascent, face->Ascent(r.size));
    line.descent = std::max(line.descent, face->Descent(r.size));
    // Neighbours of equal style are joined, so the words of a plain line end up in one run.
    if (!line.runs.empty() && line.runs.back().size == r.size && line.runs.back().bold == r.bold &&
        line.runs.back().italic == r.italic && line.runs.back().color == r.color) {
      line.runs.back().text += r.text;
      line.runs.back().width += r.width;
    } else {
      line.runs.push_back(std::move(r));
    }
  };
  for (Run& piece : pieces) {
    if (piece.text == "\n") {
      finishLine();
      continue;
    }
    // Words and the spaces after them stay together; a word wider than the line breaks by characters.
    size_t i = 0;
    while (i < piece.text.size()) {
      size_t end = piece.text.find(' ', i);
      end = end == std::string::npos ? piece.text.size() : end + 1;
      Run word = piece;
      word.text = piece.text.substr(i, end - i);
      i = end;
      std::string bare = word.text;
      while (!bare.empty() && bare.back() == ' ') bare.pop_back();
      float w = Measure(*face, bare, word.size, word.bold);
      // The fit is tested without the word's trailing spaces, and 1e-3 absorbs rounding: at width
      // 100, a line of 70 still takes a word of 30 followed by a space. An empty line never wraps
      // here, which would only add a blank line.
      if (line.width > 0 && line.width + w > wrapWidth + 1e-3f) {
        // Trailing spaces do not count towards a wrapped line's width.
        if (!line.runs.empty()) {
          Run& last = line.runs.back();
          while (!last.text.empty() && last.text.back() == ' ') {
            last.text.pop_back();
            float a = face->StyledAdvance(U' ', last.size, last.bold);
            last.width -= a;
            line.width -= a;
          }
        }
        finishLine();
      }
      if (w > wrapWidth + 1e-3f && line.width == 0) {
        Run part = word;
        part.text.clear();
        for (size_t k = 0; k < word.text.size();) {
          size_t from = k;
          char32_t cp = NextCodePoint(word.text, k);
          float a = face->StyledAdvance(cp, word.size, word.bold);
          // A part must hold a character before it can be broken off, so each line gets at least
          // one and the loop moves on even at width 0.
          if (!part.text.empty() && Measure(*face, part.text, part.size, part.bold) + a > wrapWidth + 1e-3f) {
            append(part);
            part.text.clear();
            finishLine();
          }
          part.text += word.text.substr(from, k - from);
        }
        // The last part stays on the open line, and the next word may follow it there.
        if (!part.text.empty()) append(part);
        continue;
      }
      append(word);
    }
  }
  // The open line is closed even when empty, so empty text has one line and "a\n" has two.
  finishLine();
  for (size_t i = 0; i < out.lines.size(); ++i) {
    const Line& l = out.lines[i];
    float h = l.ascent + l.descent;
    // Spacing scales every line but the first: two lines of 20 at spacing 1.5 give 20 + 30 = 50.
    out.height += i == 0 ? h : h * lineSpacing_;
  }
  return out;
}

Text::Layout Text::CurrentLayout() const {
  const float inf = std::numeric_limits<float>::infinity();
  auto* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  float wrap = horizontal_ == HorizontalWrap::Wrap ? std::max(0.f, r.width) : inf;
  if (!bestFit_) return LayOut(fontSize_, wrap);
  // The largest size that fits, searched between the two limits; the smallest when none fits.
  int lo = std::min(minSize_, maxSize_), hi = std::max(minSize_, maxSize_);
  Layout best = LayOut(lo, wrap);
  while (lo < hi) {
    // Rounding up keeps mid above lo. With 10 and 11 left it tries 11; rounding down would try 10
    // again and, if that fits, never end.
    int mid = (lo + hi + 1) / 2;
    Layout l = LayOut(mid, wrap);
    if (l.width <= r.width + 1e-3f && l.height <= r.height + 1e-3f) {
      lo = mid;
      best = std::move(l);
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

// Measured unwrapped at fontSize_, even when best fit would draw another size.
float Text::preferredWidth() const { return LayOut(fontSize_, std::numeric_limits<float>::infinity()).width; }

float Text::preferredHeight() const {
  auto* rt = rectTransform();
  // The height depends on the rectangle's present width when wrapping, so the width has to be
  // settled before this is asked.
  float wrap = horizontal_ == HorizontalWrap::Wrap && rt ? std::max(0.f, rt->rect().width)
                                                         : std::numeric_limits<float>::infinity();
  return LayOut(fontSize_, wrap).height;
}

// One quad per line for now; glyphs come with the font drawing.
void Text::OnPopulateMesh(VertexHelper& vh) {
  auto* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  Layout l = CurrentLayout();
  int a = static_cast<int>(alignment_);
  // The alignment's value encodes row and column: a / 3 is top, middle or bottom and a % 3 is
  // left, centre or right, so 5 is middle right.
  float top = a / 3 == 0 ? r.yMax() : a / 3 == 1 ? r.center().y + l.height / 2 : r.yMin() + l.height;
  float y = top;
  for (size_t i = 0; i < l.lines.size(); ++i) {
    const Line& line = l.lines[i];
    float h = line.ascent + line.descent;
    // Only the extra spacing is applied here, as the line's own height comes off at the end of the
    // loop. With h = 20 and spacing 1.5, y drops 10 and then 20, matching the 30 that LayOut
    // counted.
    if (i > 0) y -= h * (lineSpacing_ - 1);
    float x = a % 3 == 0 ? r.xMin() : a % 3 == 1 ? r.center().x - line.width / 2 : r.xMax() - line.width;
    // A line without width gets no quad but still moves y down.
    if (line.width > 0) {
      UIVertex q[4] = {{{x, y - h, 0}, color(), {0, 0}},
                       {{x, y, 0}, color(), {0, 1}},
                       {{x + line.width, y, 0}, color(), {1, 1}},
                       {{x + line.width, y - h, 0}, color(), {1, 0}}};
      vh.AddQuad(q);
    }
    y -= h;
  }
}

void Text::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("text", text_)("font", fontName_)("fontSize", fontSize_)("alignment", alignment_)(
      "lineSpacing", lineSpacing_)("richText", richText_)("horizontalOverflow", horizontal_)(
      "verticalOverflow", vertical_)("resizeTextForBestFit", bestFit_)("resizeTextMinSize", minSize_)(
      "resizeTextMaxSize", maxSize_);
  // Loading writes the members directly, past the setters, so the font size's lower limit is
  // applied again and an alignment outside 0 to 8, which the row and column arithmetic cannot
  // place, becomes upper left.
  if (v.IsReading()) {
    fontSize_ = std::max(0, fontSize_);
    if (static_cast<int>(alignment_) < 0 || static_cast<int>(alignment_) > 8)
      alignment_ = TextAnchor::UpperLeft;
  }
}

}  // namespace engine
