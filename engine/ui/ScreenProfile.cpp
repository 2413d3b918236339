/*
 * Turns a screen text into a profile, scales it and makes it current. Parse reads the size first,
 * because every later rectangle is checked against it, then takes the comma-separated parts in any
 * order. It works on a local profile and hands it over at the end, so a refused text leaves the
 * caller's value untouched.
 */
#include "engine/ui/ScreenProfile.h"

#include <charconv>

#include "engine/ui/Screen.h"

namespace engine {
namespace {

bool Whole(std::string_view text, int& out) {
  // from_chars would take a minus sign, so the first character must be a digit. The end check
  // below refuses leftovers such as "12px", and a number too big for an int fails through ec.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// "X:Y:W:H" inside a screen of w × h, with some area.
std::string ReadRect(std::string_view name, std::string_view text, int w, int h, Rect& out) {
  const std::string form =
      std::string(name) + " takes X:Y:W:H in whole pixels, not \"" + std::string(text) + "\"";
  int v[4];
  for (int i = 0; i < 4; ++i) {
    const size_t colon = text.find(':');
    // The first three numbers need a colon after them and the last must have none, so both "1:2:3"
    // and "1:2:3:4:5" are refused.
    if ((i < 3) == (colon == std::string_view::npos)) return form;
    if (!Whole(text.substr(0, colon), v[i])) return form;
    if (i < 3) text = text.substr(colon + 1);
  }
  if (v[2] < 1 || v[3] < 1) return std::string(name) + " needs a width and a height of at least 1";
  // A rectangle may end exactly on the screen's edge: 0 + 1080 fits a width of 1080.
  if (static_cast<long>(v[0]) + v[2] > w || static_cast<long>(v[1]) + v[3] > h)
    return std::string(name) + " goes beyond the " + std::to_string(w) + "x" + std::to_string(h) + " screen";
  out = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
         static_cast<float>(v[3])};
  return {};
}

}  // namespace

std::string ScreenProfile::Parse(std::string_view text, ScreenProfile& out) {
  ScreenProfile p;
  const size_t comma = text.find(',');
  const std::string_view size = text.substr(0, comma);
  const size_t x = size.find('x');
  if (x == std::string_view::npos || !Whole(size.substr(0, x), p.width) ||
      !Whole(size.substr(x + 1), p.height) || p.width < 1 || p.height < 1 || p.width > kMaxSide ||
      p.height > kMaxSide)
    return "the screen takes WIDTHxHEIGHT first, each from 1 to " + std::to_string(kMaxSide) +
           " pixels, not \"" + std::string(size) + "\"";
  std::string_view rest = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
  // `comma` does not change; it only tells whether parts follow at all, and the break after the
  // last one ends the loop. A trailing comma leaves an empty part, which is refused as unknown.
  while (comma != std::string_view::npos) {
    const size_t next = rest.find(',');
    const std::string_view part = rest.substr(0, next);
    Rect r;
    if (part.starts_with("safe=")) {
      if (p.safeArea) return "the screen has one safe area";
      if (auto e = ReadRect("safe", part.substr(5), p.width, p.height, r); !e.empty()) return e;
      p.safeArea = r;
    } else if (part.starts_with("cutout=")) {
      if (p.cutouts.size() >= kMaxCutouts)
        return "the screen takes at most " + std::to_string(kMaxCutouts) + " cutouts";
      if (auto e = ReadRect("cutout", part.substr(7), p.width, p.height, r); !e.empty()) return e;
      p.cutouts.push_back(r);
    } else {
      return "unknown screen part \"" + std::string(part) + "\" (safe=X:Y:W:H or cutout=X:Y:W:H)";
    }
    if (next == std::string_view::npos) break;
    rest = rest.substr(next + 1);
  }
  out = std::move(p);
  return {};
}

ScreenProfile ScreenProfile::ScaledTo(int newWidth, int newHeight) const {
  ScreenProfile p = *this;
  // Without a positive size on both sides there is no ratio to scale by, so the copy goes back
  // unchanged.
  if (width < 1 || height < 1 || newWidth < 1 || newHeight < 1) return p;
  // Each axis has its own factor, so the shape may change. From 1080x2340 to 540x1170 both are
  // 0.5, and a cutout of 440:2250:200:90 becomes 220:1125:100:45.
  const float sx = static_cast<float>(newWidth) / width, sy = static_cast<float>(newHeight) / height;
  auto scale = [&](Rect r) { return Rect{r.x * sx, r.y * sy, r.width * sx, r.height * sy}; };
  p.width = newWidth;
  p.height = newHeight;
  if (p.safeArea) p.safeArea = scale(*p.safeArea);
  for (Rect& c : p.cutouts) c = scale(c);
  return p;
}

void ScreenProfile::Apply() const {
  // Has to come first: it clears the cutouts and resets the safe area, which is also how a profile
  // without one gets the whole screen.
  Screen::SetResolution(width, height);
  if (safeArea) Screen::SetSafeArea(*safeArea);
  Screen::SetCutouts(cutouts);
}

}  // namespace engine
