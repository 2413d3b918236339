/*
 * Applies a set of environment colours to a sky material and to the global fog, then reads such a
 * set from JSON. The ground colour serves twice, as the first sky colour and as the fog, so the
 * fog has no value of its own to set.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "foundation/EnvironmentInfo.h"
#include "tests/support/World.h"

namespace {

using engine::Color;

class EnvironmentInfoTest : public mvtest::WorldTest {};

TEST_F(EnvironmentInfoTest, ColoursTheSkyMaterialAndTheFogWithTheGround) {
  Common::EnvironmentInfo info{.GroundColor = Color(0.2f, 0.3f, 0.1f), .SkyColor = Color(0.4f, 0.6f, 1)};
  engine::Material* sky = engine::Material::Create(static_cast<engine::Shader*>(nullptr));
  info.Apply(sky);
  EXPECT_EQ(sky->GetColor("_Color1"), info.GroundColor);
  EXPECT_EQ(sky->GetColor("_Color2"), info.SkyColor);
  EXPECT_EQ(engine::RenderSettings::fogColor(), info.GroundColor);
  EXPECT_EQ(info.FogColor(), info.GroundColor);
}

TEST_F(EnvironmentInfoTest, WithoutASkyMaterialOnlyTheFogChanges) {
  Common::EnvironmentInfo info{.GroundColor = Color(0.9f, 0.1f, 0.1f), .SkyColor = Color(0, 0, 1)};
  // A null material is allowed: the sky step is skipped and the fog is still set.
  info.Apply(nullptr);
  EXPECT_EQ(engine::RenderSettings::fogColor(), Color(0.9f, 0.1f, 0.1f));
}

TEST_F(EnvironmentInfoTest, ReadsItsColoursFromADataFile) {
  // Fields names the JSON key for the member, and the visitor in Read mode fills that member from
  // the document.
  struct Holder {
    Common::EnvironmentInfo environment;
    void Fields(engine::FieldVisitor& v) { v("environment", environment); }
  };
  engine::JsonDocument doc;
  ASSERT_TRUE(
      engine::Json::Parse(R"({"environment": {"GroundColor": "#336633", "SkyColor": [0, 0.5, 1, 1]}})", doc));
  Holder holder;
  engine::FieldVisitor read(engine::FieldVisitor::Mode::Read, doc, doc.GetAllocator(), nullptr);
  holder.Fields(read);
  EXPECT_EQ(holder.environment.SkyColor, Color(0, 0.5f, 1, 1));
  // The hex byte 66 is 102, and 102 / 255 = 0.4. The array form above gives its components
  // directly.
  EXPECT_NEAR(holder.environment.GroundColor.g, 0.4f, 1e-6);
}

}  // namespace
