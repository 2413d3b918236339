/*
 * Checks a drawn picture pixel by pixel against a stored PNG and keeps the evidence on disk.
 * MatchesGolden settles the tolerance first, then either stores the picture as the new golden or
 * reads the old one and compares. The comparison goes from cheap to detailed: MaxChannelDifference
 * gives one number, and the diff image is built only when that number exceeds the tolerance. Paths
 * for reading and writing pictures both come from TestOutputPath, so ReadTestOutput finds what a
 * test left under the same name.
 */
#include "tests/support/GoldenImage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Resources.h"
#include "engine/draw/PngFile.h"

namespace mvtest {

namespace {
// The golden folder is a sibling of the asset source root: the root's last path part is dropped
// before "tests/golden" is added.
std::string GoldenPath(const std::string& name) {
  return (std::filesystem::path(engine::Assets::SourceRoot()).parent_path() / "tests" / "golden" /
          (name + ".png"))
      .string();
}
}  // namespace

std::string TestOutputPath(const std::string& name) {
#ifdef MV_BINARY_DIR
  std::filesystem::path dir = std::filesystem::path(MV_BINARY_DIR) / "test-output";
#else
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "mirthvale-test-output";
#endif
  // With an error code, a folder that cannot be made does not throw here; the later read or write
  // of the file fails instead.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return (dir / name).string();
}

engine::RgbaImage ReadTestOutput(const std::string& name) {
  const std::string path = TestOutputPath(name);
  std::string error;
  engine::RgbaImage image = engine::PngFile::Read(path, &error);
  EXPECT_TRUE(error.empty()) << path << ": " << error;
  return image;
}

// Alpha counts like the colour channels. For example, (10, 20, 30, 255) against (12, 20, 25, 255)
// gives 5, the largest single difference, not the sum of 7.
int MaxChannelDifference(const engine::RgbaImage& a, const engine::RgbaImage& b) {
  if (a.width() != b.width() || a.height() != b.height()) return -1;
  int worst = 0;
  for (size_t i = 0; i < a.pixels().size(); ++i) {
    const auto &p = a.pixels()[i], &q = b.pixels()[i];
    worst =
        std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
  }
  return worst;
}

::testing::AssertionResult MatchesGolden(const engine::RgbaImage& image, const std::string& name,
                                         int tolerance) {
  const std::string golden = GoldenPath(name);
  // CI asks other compilers and builds for the very same pixels with MV_GOLDEN_TOLERANCE=0.
  if (const char* t = std::getenv("MV_GOLDEN_TOLERANCE"); t && *t) tolerance = std::atoi(t);
  if (const char* update = std::getenv("MV_UPDATE_GOLDEN"); update && *update == '1') {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    std::string error;
    if (!engine::PngFile::Write(golden, image, &error))
      return ::testing::AssertionFailure() << "cannot write " << golden << ": " << error;
    return ::testing::AssertionSuccess() << "golden " << name << " rewritten";
  }
  std::string error;
  engine::RgbaImage expected = engine::PngFile::Read(golden, &error);
  // The picture is written before any verdict, so it is there for a missing golden and a size
  // mismatch too, and a passing run also replaces the one from before.
  const std::string actualPath = TestOutputPath(name + ".actual.png");
  engine::PngFile::Write(actualPath, image);
  if (expected.empty())
    return ::testing::AssertionFailure() << "no golden " << golden << " (" << error << "); the picture is at "
                                         << actualPath << " (MV_UPDATE_GOLDEN=1 makes it the golden)";
  int worst = MaxChannelDifference(image, expected);
  if (worst < 0)
    return ::testing::AssertionFailure()
           << name << ": size " << image.width() << "x" << image.height() << " but the golden is "
           << expected.width() << "x" << expected.height();
  if (worst <= tolerance) return ::testing::AssertionSuccess();
  engine::RgbaImage diff(image.width(), image.height(), {0, 0, 0, 255});
  int bad = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      auto p = image.At(x, y), q = expected.At(x, y);
      int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
      if (d > tolerance) {
        ++bad;
        diff.At(x, y) = {255, 0, 0, 255};
      } else {
        // Matching pixels are kept at a third of their brightness, 240 becoming 80, so that the
        // red ones stand out against a recognisable picture.
        diff.At(x, y) = {static_cast<uint8_t>(p.r / 3), static_cast<uint8_t>(p.g / 3),
                         static_cast<uint8_t>(p.b / 3), 255};
      }
    }
  const std::string diffPath = TestOutputPath(name + ".diff.png");
  engine::PngFile::Write(diffPath, diff);
  return ::testing::AssertionFailure()
         << name << ": " << bad << " pixels differ by more than " << tolerance << " (worst " << worst
         << "); see " << actualPath << " and " << diffPath;
}

}  // namespace mvtest
