// The links table: named web addresses (the chat channel, the privacy policy) that the link buttons
// open. The links built into the asset are replaced entirely by a fetched table.
#pragma once
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/RemoteData.h"

namespace Common {

class UrlsDictionary : public RemoteData<UrlsDictionary> {
  MV_OBJECT(UrlsDictionary, engine::DataAsset, "Common.UrlsDictionary")
 public:
  struct NamedUrl {
    std::string Name;
    std::string URL;
    void Fields(engine::FieldVisitor& v) { v("Name", Name)("URL", URL); }
  };
  using Entry = std::pair<std::string, std::string>;  // name, address

  // --- Read-only map ---
  int Count() const { return static_cast<int>(entries_.size()); }
  // The links in the order their names first appear, each with the address of its last row.
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }
  std::vector<std::string> Keys() const;
  std::vector<std::string> Values() const;
  // The address, or empty text for an unknown name.
  std::string operator[](const std::string& name) const;
  bool TryGetValue(const std::string& name, std::string& address) const;
  bool ContainsKey(const std::string& name) const { return index_.count(name) > 0; }

  const std::vector<NamedUrl>& Urls() const { return urls; }

  void Fields(engine::FieldVisitor& v) override;
  void OnEnable() override;

 protected:
  void OnData(const RemoteTable::Rows& rows) override;

 private:
  void Rebuild();

  std::vector<NamedUrl> urls;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> index_;
};

}  // namespace Common
