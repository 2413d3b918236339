/*
 * Helpers without state of their own for the analytics wrappers: they shorten names, filter and
 * convert values, and keep small records in PlayerPrefs. What must last between runs lies under
 * keys that the caller supplies, so wrappers stay independent as long as their keys differ.
 * FirstOpenAndReturn ties the stamp helpers together and leaves the sending to a callback.
 */
#include "services/AnalyticsWrapperSupport.h"

#include <charconv>
#include <cmath>

#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/time/Clock.h"

namespace Kelvorin {

namespace {
constexpr double kStampEpoch = 1262304000;  // 2010-01-01 00:00:00 UTC
constexpr int64_t kDay = 86400;
}  // namespace

std::string AnalyticsWrapperSupport::CutToCharacters(const std::string& text, size_t maxCharacters) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A byte that continues a character (10xxxxxx) is never where a cut goes.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // The cut falls at the start of the first character too many. With a limit of 2, "añb" (4
    // bytes) is cut at index 3 and gives "añ". A text of exactly the limit never gets here and is
    // returned whole.
    if (characters == maxCharacters) return text.substr(0, i);
    ++characters;
  }
  return text;
}

bool AnalyticsWrapperSupport::DropsNonFinite(double value, const std::string& service,
                                             const std::string& name) {
  if (std::isfinite(value)) return false;
  engine::Log::WarningFormat("{0}: {1} is not a finite number; not sent", service, name);
  return true;
}

bool AnalyticsWrapperSupport::DropsNonFinite(const AnalyticsValue& value, const std::string& service,
                                             const std::string& name) {
  // Widening to double keeps infinity and NaN, so one test serves both types.
  if (auto* f = std::get_if<float>(&value)) return DropsNonFinite(static_cast<double>(*f), service, name);
  if (auto* d = std::get_if<double>(&value)) return DropsNonFinite(*d, service, name);
  return false;
}

Platform::ClientProperties AnalyticsWrapperSupport::ToClient(const AnalyticsParameters& parameters,
                                                             const std::string& service) {
  Platform::ClientProperties out;
  for (const auto& [name, value] : parameters) {
    // Skips just this entry; the rest of the map is still converted.
    if (DropsNonFinite(value, service, name)) continue;
    if (auto* b = std::get_if<bool>(&value))
      out.emplace_back(name, *b);
    else if (auto* i = std::get_if<int>(&value))
      out.emplace_back(name, static_cast<int64_t>(*i));
    else if (auto* l = std::get_if<int64_t>(&value))
      out.emplace_back(name, *l);
    else if (auto* f = std::get_if<float>(&value))
      out.emplace_back(name, static_cast<double>(*f));
    else if (auto* d = std::get_if<double>(&value))
      out.emplace_back(name, *d);
    else
      out.emplace_back(name, ToText(value));
  }
  return out;
}

int64_t AnalyticsWrapperSupport::StampNow() {
  // Floor rounds down on both sides of the epoch, where the cast alone would round towards zero:
  // -0.5 gives -1, not 0.
  return static_cast<int64_t>(std::floor(engine::Clock::UtcNow() - kStampEpoch));
}

std::optional<int64_t> AnalyticsWrapperSupport::ReadStamp(const std::string& key) {
  const std::string text = engine::PlayerPrefs::GetString(key);
  int64_t stamp = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), stamp);
  // The whole text must be the number: "123x" stops early and is refused, as is a value too large
  // for 64 bits.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || stamp <= 0)
    return std::nullopt;
  return stamp;
}

void AnalyticsWrapperSupport::FirstOpenAndReturn(const std::string& stampKey, const std::string& flagKey,
                                                 const std::string& returnEvent,
                                                 const std::function<void(const std::string&)>& send) {
  // Tests for empty text, not for a valid stamp, so an unreadable stamp is left in place and no
  // return event follows from it.
  if (engine::PlayerPrefs::GetString(stampKey).empty())
    engine::PlayerPrefs::SetString(stampKey, std::to_string(StampNow()));
  if (engine::PlayerPrefs::GetInt(flagKey) != 0) return;
  const auto stamp = ReadStamp(stampKey);
  if (!stamp) return;
  const int64_t elapsed = StampNow() - *stamp;
  // The window is 86400 to 172799 seconds. A run after 90000 seconds sends the event; one at
  // 172800 is too late, and so are later ones. A clock set back gives a negative value and also
  // returns.
  if (elapsed < kDay || elapsed > 2 * kDay - 1) return;
  // Stored before sending, so the event is tried once and not repeated if the send fails.
  engine::PlayerPrefs::SetInt(flagKey, 1);
  send(returnEvent);
}

int AnalyticsWrapperSupport::CountRewarded(const std::string& key) {
  const int count = engine::PlayerPrefs::GetInt(key) + 1;
  engine::PlayerPrefs::SetInt(key, count);
  return count;
}

}  // namespace Kelvorin
