/*
 * Turns table rows into a map from names to addresses that keeps its order. The urls list is the
 * source, filled through the field visitor or by OnData, and Rebuild derives entries_ and index_
 * from it, so a change to urls has to be followed by Rebuild. Lookups by name go through index_ to
 * a position in entries_.
 */
#include "data/UrlsDictionary.h"

#include "foundation/TextCase.h"

namespace Common {

void UrlsDictionary::Fields(engine::FieldVisitor& v) {
  RemoteData::Fields(v);
  v("urls", urls);
}

void UrlsDictionary::OnEnable() {
  RemoteData::OnEnable();
  Rebuild();
}

void UrlsDictionary::OnData(const RemoteTable::Rows& rows) {
  urls.clear();
  // Row 0 is skipped unread, so a body of one row leaves the list empty.
  for (size_t r = 1; r < rows.size(); ++r) {
    const RemoteTable::Row& row = rows[r];
    std::string name(TextCase::Trim(row.empty() ? std::string_view() : std::string_view(row[0])));
    if (name.empty()) {
      // For r = 1 the message says A2 (1,0): the cell name counts rows from 1, the pair from 0.
      engine::Log::WarningFormat("[{0}] Empty token '{1}' at A{2} ({3},0)", "UrlsDictionary", name, r + 1, r);
      continue;
    }
    // A row without a second cell has no address either.
    std::string address(TextCase::Trim(row.size() < 2 ? std::string_view() : std::string_view(row[1])));
    if (address.empty()) {
      engine::Log::WarningFormat("[{0}] Empty value '{1}' at B{2} ({3},1)", "UrlsDictionary", address, r + 1,
                                 r);
      continue;
    }
    urls.push_back({std::move(name), std::move(address)});
  }
  Rebuild();
}

void UrlsDictionary::Rebuild() {
  entries_.clear();
  index_.clear();
  for (const NamedUrl& url : urls) {
    // A repeated name keeps its first position and takes the later address: a=1, b=2, a=3 gives
    // a=3, b=2.
    auto [at, added] = index_.emplace(url.Name, entries_.size());
    if (added)
      entries_.emplace_back(url.Name, url.URL);
    else
      entries_[at->second].second = url.URL;
  }
}

std::vector<std::string> UrlsDictionary::Keys() const {
  std::vector<std::string> keys;
  for (const Entry& e : entries_) keys.push_back(e.first);
  return keys;
}

std::vector<std::string> UrlsDictionary::Values() const {
  std::vector<std::string> values;
  for (const Entry& e : entries_) values.push_back(e.second);
  return values;
}

std::string UrlsDictionary::operator[](const std::string& name) const {
  auto found = index_.find(name);
  return found == index_.end() ? std::string() : entries_[found->second].second;
}

bool UrlsDictionary::TryGetValue(const std::string& name, std::string& address) const {
  auto found = index_.find(name);
  if (found == index_.end()) return false;
  address = entries_[found->second].second;
  return true;
}

}  // namespace Common
