// Compares a drawn picture with its committed golden PNG under tests/golden/, allowing a couple of levels
// per channel. On a mismatch the picture and a diff (red where channels differ beyond the tolerance) are
// written to the build folder's test-output/ for a look. MV_UPDATE_GOLDEN=1 rewrites the goldens instead;
// MV_GOLDEN_TOLERANCE overrides the tolerance.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/draw/RgbaImage.h"

namespace mvtest {

::testing::AssertionResult MatchesGolden(const engine::RgbaImage& image, const std::string& name,
                                         int tolerance = 2);
// Where a test may leave pictures for people to look at: <build>/test-output/<name>.
std::string TestOutputPath(const std::string& name);
// A picture a test (or the scripted player) left there, read back; a failure of the test when it cannot be.
engine::RgbaImage ReadTestOutput(const std::string& name);
// The largest difference of any channel of any pixel; -1 when the sizes differ.
int MaxChannelDifference(const engine::RgbaImage& a, const engine::RgbaImage& b);

}  // namespace mvtest
