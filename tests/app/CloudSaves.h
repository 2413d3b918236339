// A loopback back-end holding devices' saved slots, for whole-game runs. Kept behind this small door so a
// test's translation unit needn't include the TLS library's headers, whose global `UI` type clashes with
// the interface's namespace.
#pragma once
#include <map>
#include <memory>
#include <string>

namespace mvtest {

class CloudSaves {
 public:
  CloudSaves();
  ~CloudSaves();
  int Port() const;
  // The server's key the game's back-end settings must carry.
  static const char* ServerKey();
  // Writes slot documents (by key) for the device, as an earlier install of the game would have.
  void Seed(const std::string& deviceId, const std::map<std::string, std::string>& documents);
  // The slot documents the server holds for the device, read past the game.
  std::map<std::string, std::string> Slots(const std::string& deviceId);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mvtest
