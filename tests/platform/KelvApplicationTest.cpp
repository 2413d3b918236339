/*
 * Checks what KelvApplication keeps in the data folder, namely consent answer and user id, and
 * which of its values come from settings or test switches. The engine is started again on the same
 * folder to prove that the kept values outlast a run. A last test reads the Android system level
 * through AndroidBridge.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "engine/io/Settings.h"
#include "engine/util/Uuid.h"
#include "platform/AndroidBridge.h"
#include "platform/KelvApplication.h"
#include "tests/support/World.h"

namespace {

using Platform::KelvApplication;

class KelvApplicationTest : public mvtest::WorldTest {};

TEST_F(KelvApplicationTest, KeepsItsConsentAnswerAndUserIdInTheDataFolder) {
  // 0 means no answer yet. The calls of init below store 2 for a refusal and 1 for consent, and
  // the later answer replaces the earlier.
  EXPECT_EQ(KelvApplication::isAllowedPersonalization(), 0);
  const std::string user = KelvApplication::getUser();
  EXPECT_TRUE(engine::IsUuid(user));

  EXPECT_TRUE(KelvApplication::init("", false, false, std::string("DE")));
  EXPECT_EQ(KelvApplication::isAllowedPersonalization(), 2);
  EXPECT_TRUE(KelvApplication::init("", false, true, std::nullopt));
  EXPECT_EQ(KelvApplication::isAllowedPersonalization(), 1);

  // A new run in the same data folder finds both.
  engine::Engine::Init(
      {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
  EXPECT_EQ(KelvApplication::getUser(), user);
  EXPECT_EQ(KelvApplication::isAllowedPersonalization(), 1);
  // A preset beats what is kept; a preset that is no answer is ignored.
  engine::Settings::Set("KelvorinNativeConsent", "2");
  EXPECT_EQ(KelvApplication::isAllowedPersonalization(), 2);
  engine::Settings::Set("KelvorinNativeConsent", "yes");
  EXPECT_EQ(KelvApplication::isAllowedPersonalization(), 1);
}

TEST_F(KelvApplicationTest, ADamagedStoreStartsAnew) {
  // The text lacks its closing brace, the user is no UUID and 7 is no consent answer. The
  // temporary stream closes at the end of the statement, so the file is complete before it is
  // read.
  std::ofstream(dataDir / KelvApplication::kStoreFile) << R"({"user": "<script>", "consent": 7)";
  EXPECT_EQ(KelvApplication::isAllowedPersonalization(), 0);
  EXPECT_TRUE(engine::IsUuid(KelvApplication::getUser()));
}

TEST_F(KelvApplicationTest, ScriptedFailuresAndSettings) {
  EXPECT_EQ(KelvApplication::getCountry(), "");
  EXPECT_EQ(KelvApplication::getReferrer(), "");
  engine::Settings::Set("KelvorinSimCountry", "fr");
  engine::Settings::Set("KelvorinReferrer", "utm_source=store");
  EXPECT_EQ(KelvApplication::getCountry(), "fr");
  EXPECT_EQ(KelvApplication::getReferrer(), "utm_source=store");
  KelvApplication::SetCountryThrows(true);
  EXPECT_THROW(KelvApplication::getCountry(), std::runtime_error);

  KelvApplication::SetInitFails(true);
  EXPECT_FALSE(KelvApplication::init("", false, true, std::nullopt));
  EXPECT_EQ(KelvApplication::isAllowedPersonalization(), 0);  // a failed start keeps nothing
  // The call is recorded with its arguments even though the start failed.
  ASSERT_EQ(KelvApplication::InitCalls().size(), 1u);
  EXPECT_TRUE(KelvApplication::InitCalls()[0].allowPersonalized);

  KelvApplication::logEvent("show_pers", {"Variant2", "ip"});
  EXPECT_EQ(KelvApplication::LoggedEvents(),
            (std::vector<KelvApplication::LoggedEvent>{{"show_pers", {"Variant2", "ip"}}}));
}

TEST_F(KelvApplicationTest, TheSystemLevelIsReadableOnlyFromItsSetting) {
  // Without the setting there is no value, and a text that is not a number counts as none instead
  // of becoming 0.
  EXPECT_EQ(Platform::AndroidBridge::GetStaticInt("android.os.Build$VERSION", "SDK_INT"), std::nullopt);
  engine::Settings::Set("AndroidSdkLevel", "20");
  EXPECT_EQ(Platform::AndroidBridge::GetStaticInt("android.os.Build$VERSION", "SDK_INT"), 20);
  engine::Settings::Set("AndroidSdkLevel", "twenty");
  EXPECT_EQ(Platform::AndroidBridge::GetStaticInt("android.os.Build$VERSION", "SDK_INT"), std::nullopt);
}

}  // namespace
