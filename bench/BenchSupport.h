// What the benchmarks share: anchors that each measure is read against in the same run, temporary folders,
// and a fresh world on the game's real content.
#pragma once
#include <string>
#include <vector>

namespace bench {

// After the run, each instance of `subject` is divided by the instance of `anchor` with the same arguments
// (or by the anchor's only instance). `metric` is "time" (real time per iteration) or the name of a counter.
// With repetitions the medians are compared.
void CompareTo(const std::string& subject, const std::string& anchor, const std::string& metric = "time");
// Each instance of `subject` against a fixed amount (seconds for "time"), such as the frame's budget.
void CompareToBudget(const std::string& subject, double budget, const std::string& budgetName,
                     const std::string& metric = "time");

struct Comparison {
  std::string subject, anchor, metric;
  double budget = 0;  // set for a fixed anchor
};
const std::vector<Comparison>& Comparisons();

// A fresh folder under `parent` (the system's temporary folder when empty), removed with all it holds.
class TempFolder {
 public:
  explicit TempFolder(const std::string& parent = "");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A fresh world on the game's own assets with `dataDir` as the data folder, on the virtual clock, quiet.
void FreshGameWorld(const std::string& dataDir);

}  // namespace bench
