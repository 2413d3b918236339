// A loaded scene as game code sees it: a cheap handle by number.
#pragma once
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  Scene() = default;
  explicit Scene(int handle) : handle_(handle) {}
  int handle() const { return handle_; }
  bool IsValid() const;
  bool isLoaded() const;
  const std::string& name() const;
  const std::string& path() const;
  int buildIndex() const;
  std::vector<GameObject*> GetRootGameObjects() const;
  bool operator==(const Scene&) const = default;

 private:
  int handle_ = 0;
};

}  // namespace engine
