// What the catalogue reads from a building's decorations template: how many decoration places it has.
// The scene component that lists the places lives above the data layer and answers through this.
#pragma once

namespace Data {

class IDecorationSlots {
 public:
  virtual ~IDecorationSlots() = default;
  virtual int Count() const = 0;
};

}  // namespace Data
