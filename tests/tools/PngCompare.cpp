// Compares two PNG files pixel by pixel: exit 0 when they have the same size and no channel differs by
// more than the tolerance (default 0), 1 otherwise with the worst difference; 2 when one cannot be read.
// With MIN_COLOURS the first picture must also hold at least that many different colours (a blank frame
// would match a blank read-back and prove nothing).
//   png_compare A.png B.png [TOLERANCE [MIN_COLOURS]]
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>

#include "engine/draw/PngFile.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: png_compare A.png B.png [TOLERANCE]\n";
    return 2;
  }
  int tolerance = argc > 3 ? std::atoi(argv[3]) : 0;
  size_t minColours = argc > 4 ? static_cast<size_t>(std::atoi(argv[4])) : 0;
  std::string error;
  engine::RgbaImage a = engine::PngFile::Read(argv[1], &error);
  if (a.empty()) return std::cerr << argv[1] << ": " << error << "\n", 2;
  engine::RgbaImage b = engine::PngFile::Read(argv[2], &error);
  if (b.empty()) return std::cerr << argv[2] << ": " << error << "\n", 2;
  if (a.width() != b.width() || a.height() != b.height()) {
    std::cerr << "sizes differ: " << a.width() << "x" << a.height() << " and " << b.width() << "x"
              << b.height() << "\n";
    return 1;
  }
  int worst = 0, count = 0;
  for (size_t i = 0; i < a.pixels().size(); ++i) {
    const auto &p = a.pixels()[i], &q = b.pixels()[i];
    int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
    worst = std::max(worst, d);
    count += d > tolerance;
  }
  std::set<uint32_t> colours;
  for (const auto& p : a.pixels())
    colours.insert(uint32_t{p.r} << 24 | uint32_t{p.g} << 16 | uint32_t{p.b} << 8 | p.a);
  if (colours.size() < minColours) {
    std::cerr << "png_compare: " << argv[1] << " holds only " << colours.size() << " colours\n";
    return 1;
  }
  std::cout << "png_compare: " << count << " pixels differ by more than " << tolerance << " (worst " << worst
            << ")\n";
  return count == 0 ? 0 : 1;
}
