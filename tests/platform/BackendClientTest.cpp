#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/io/Http.h"
#include "engine/util/Base64.h"
#include "platform/BackendClient.h"
#include "tests/support/TestBackend.h"
#include "tests/support/World.h"

namespace {

using mvtest::TestBackend;
using Platform::BackendClient;
using Platform::BackendErrorKind;
using Platform::BackendException;
using Platform::BackendSession;
using Platform::StorageObject;
using Platform::StorageObjectId;
using Platform::WriteStorageObject;

constexpr const char* kSaves = "saves";

class BackendClientTest : public mvtest::WorldTest {
 protected:
  // The CA file is set on Http as a whole, not on a client, so the path set by the TLS test would
  // still hold in the next test if it were not emptied here. The test's local backend and client
  // are already destroyed when this runs.
  void TearDown() override {
    engine::Http::Shutdown();
    engine::Http::SetCaFile("");
    WorldTest::TearDown();
  }

  // The scheme follows from the backend: one with a CA file is spoken to over https, one without
  // over plain http. The key can be replaced to test refusals, and the timeout to provoke one.
  BackendClient ClientOf(TestBackend& backend, double timeout = 3,
                         std::string key = TestBackend::kServerKey) {
    return BackendClient(backend.CaFile().empty() ? "http" : "https", "127.0.0.1", backend.Port(), key,
                         timeout);
  }

  // Runs frames until the task ends; its result, or the BackendException it failed with.
  template <class T> T Await(const engine::Task<T>& task) {
    // This is an EXPECT because the fatal ASSERT macros do not compile in a function that returns
    // a value. A task that does not end is therefore reported, and Result is still called on it.
    EXPECT_TRUE(PumpUntil([&] { return task.IsDone(); }, 10)) << "the call did not end";
    if constexpr (std::is_void_v<T>)
      task.Result();
    else
      return task.Result();
  }
  // Gives the exception of a failed call, or nullopt when the call succeeded, so a test can assert
  // that there was a failure before it looks at kind and status. Only BackendException is caught;
  // another exception type leaves the test body and GoogleTest reports it.
  template <class T> std::optional<BackendException> Failure(const engine::Task<T>& task) {
    try {
      Await(task);
    } catch (const BackendException& e) {
      return e;
    }
    return std::nullopt;
  }

  // Leaves the create flag at its default, which makes an account for a device not seen before. A
  // refused sign-in throws out of Await and ends the test, so callers need not check the session.
  BackendSession SignIn(BackendClient& client, const std::string& device) {
    return Await(client.AuthenticateDeviceAsync(device));
  }

  // Follows the cursor from page to page: an empty one asks for the first page, and an empty one
  // in the answer ends the loop. With 237 objects and a limit of 100 the pages hold 100, 100 and
  // 37.
  std::vector<StorageObject> ListAll(BackendClient& client, const BackendSession& s, const std::string& user,
                                     int limit = 100, int* pages = nullptr) {
    std::vector<StorageObject> all;
    std::string cursor;
    int count = 0;
    do {
      auto page = Await(client.ListStorageObjectsAsync(s, kSaves, user, limit, cursor));
      all.insert(all.end(), page.objects.begin(), page.objects.end());
      cursor = page.cursor;
      // The cap of 100 pages keeps a cursor that never becomes empty from looping forever; the
      // page count or object count a test expects then shows the error.
      ++count;
    } while (!cursor.empty() && count < 100);
    if (pages) *pages = count;
    return all;
  }

  // Read permission 1 keeps the object to its owner, while 2 lets other users list it too. The
  // write permission is 1 in both cases.
  static WriteStorageObject Save(const std::string& key, const std::string& value, int read = 1) {
    return WriteStorageObject{kSaves, key, value, read, 1};
  }
};

TEST_F(BackendClientTest, OneAccountPerDeviceAndSignInWithoutCreateFindsOnlyExistingOnes) {
  TestBackend backend;
  BackendClient client = ClientOf(backend);

  BackendSession first = SignIn(client, "device-aaaa-0001");
  EXPECT_TRUE(first.Created());
  EXPECT_FALSE(first.UserId().empty());
  EXPECT_FALSE(first.Username().empty());

  // The last argument forbids creating an account. A known device still signs in with it and gets
  // the same user id, while the unknown device further down gets 404.
  BackendSession again = Await(client.AuthenticateDeviceAsync("device-aaaa-0001", std::nullopt, false));
  EXPECT_FALSE(again.Created());
  EXPECT_EQ(again.UserId(), first.UserId());

  BackendSession other = SignIn(client, "device-bbbb-0002");
  EXPECT_NE(other.UserId(), first.UserId());

  auto missing = Failure(client.AuthenticateDeviceAsync("device-never-seen", std::nullopt, false));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->Kind(), BackendErrorKind::Server);
  EXPECT_EQ(missing->Status(), 404);

  BackendSession named =
      Await(client.AuthenticateDeviceAsync("device-cccc-0003", "Builder", true, {{"lang", "de"}}));
  EXPECT_EQ(named.Username(), "Builder");
  EXPECT_EQ(named.Vars().at("lang"), "de");
  // The device is new and could have an account, so the 409 comes from the user name, which the
  // device before it already holds.
  auto taken = Failure(client.AuthenticateDeviceAsync("device-dddd-0004", "Builder"));
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->Status(), 409);
}

TEST_F(BackendClientTest, ASignInWithoutTheServerKeyIsRefused) {
  TestBackend backend;
  const std::string key = TestBackend::kServerKey;
  // Besides an empty and an unrelated key, the list has near misses: the right key with one
  // character more and the right key without its first. A comparison of only the beginning or the
  // end of the key would let one of them pass.
  for (std::string wrong :
       {std::string(), std::string("wrong"), key + "x", key.substr(1), std::string("qz7trbwnlc2ahfkd")}) {
    SCOPED_TRACE(wrong);
    BackendClient client = ClientOf(backend, 3, wrong);
    auto error = Failure(client.AuthenticateDeviceAsync("device-aaaa-0001"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), BackendErrorKind::Server);
    EXPECT_EQ(error->Status(), 401);
    EXPECT_TRUE(error->IsExpected());
  }
}

TEST_F(BackendClientTest, TheSessionsExpiryIsReadOfflineFromTheToken) {
  TestBackend::Options options;
  options.sessionSeconds = 600;
  // The fraction shows that token times are whole seconds, cut and not rounded: 1798761600.75
  // gives a create time of 1798761600, and 600 seconds later the session ends at 1798762200.
  options.startEpoch = 1798761600.75;
  TestBackend backend(options);
  BackendClient client = ClientOf(backend);
  BackendSession session = SignIn(client, "device-aaaa-0001");
  EXPECT_EQ(session.CreateTime(), 1798761600);
  EXPECT_EQ(session.ExpireTime(), 1798762200);
  // With the server stopped, what Restore reports below can come only from the token text.
  backend.Server().Stop();

  // No server any more: the restored session knows its user and its end.
  std::optional<BackendSession> restored = BackendSession::Restore(session.AuthToken());
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->UserId(), session.UserId());
  EXPECT_EQ(restored->AuthToken(), session.AuthToken());
  // The end itself counts as expired: a tenth of a second before 1798762200 the session still
  // holds, at exactly 1798762200 it no longer does.
  EXPECT_FALSE(restored->HasExpired(1798762199.9));
  EXPECT_TRUE(restored->HasExpired(1798762200));

  std::string printable = session.ToString();
  EXPECT_NE(printable.find(session.UserId()), std::string::npos);
  // The expiry is printed in UTC: 1798761600 is the start of 2027, and 600 seconds more make ten
  // past midnight.
  EXPECT_NE(printable.find("2027-01-01T00:10:00Z"), std::string::npos) << printable;
  // The printed form may end up in a log, so it must contain neither the whole token nor the
  // signature alone, which is the part after the last dot.
  EXPECT_EQ(printable.find(session.AuthToken()), std::string::npos);
  EXPECT_EQ(printable.find(session.AuthToken().substr(session.AuthToken().rfind('.') + 1)),
            std::string::npos);

  // A token needs exactly three parts that can be decoded. The list has texts with one, two and
  // four parts, and one with three parts whose content is no token; the one with four starts with
  // a valid token, so the extra part alone must make it fail.
  for (std::string bad : {std::string(), std::string("not a token"), std::string("a.b.c"), std::string("a.b"),
                          session.AuthToken() + ".extra"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(BackendSession::Restore(bad));
  }
}

TEST_F(BackendClientTest, TheServerRefusesExpiredAndForgedTokens) {
  TestBackend::Options options;
  options.sessionSeconds = 60;
  TestBackend backend(options);
  BackendClient client = ClientOf(backend);
  BackendSession mine = SignIn(client, "device-aaaa-0001");
  BackendSession theirs = SignIn(client, "device-bbbb-0002");
  Await(client.WriteStorageObjectsAsync(theirs, {Save("global", R"({"money":[5,5]})")}));

  // My token with their user id in the payload: the signature no longer fits.
  const std::string& token = mine.AuthToken();
  // The payload lies between the first and the last dot. In a text like hh.pppp.ss the dots are at
  // 2 and 7, so it starts at 3 and is 7 - 2 - 1 = 4 characters long.
  size_t a = token.find('.'), b = token.rfind('.');
  std::string payload = *engine::Base64::DecodeUrl(token.substr(a + 1, b - a - 1));
  payload.replace(payload.find(mine.UserId()), mine.UserId().size(), theirs.UserId());
  std::string encoded = engine::Base64::Encode(payload);
  // Encode writes the standard alphabet with padding, but token parts use the URL form. Plus and
  // slash are swapped for minus and underscore and the trailing equals signs are cut, so that the
  // token is well formed and only its signature is wrong.
  std::replace(encoded.begin(), encoded.end(), '+', '-');
  std::replace(encoded.begin(), encoded.end(), '/', '_');
  encoded.erase(encoded.find_last_not_of('=') + 1);
  // Header and signature are kept with their dots, and only the middle is exchanged. Restore
  // accepts the result and names the other user, so it is the server that has to turn the token
  // down.
  auto forged = BackendSession::Restore(token.substr(0, a + 1) + encoded + token.substr(b));
  ASSERT_TRUE(forged);
  ASSERT_EQ(forged->UserId(), theirs.UserId());
  auto refused = Failure(client.ListStorageObjectsAsync(*forged, kSaves, theirs.UserId(), 100));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->Status(), 401);

  // The unchanged token still works here, which shows that the 401 before it came from the altered
  // payload and the one after it from the clock alone.
  EXPECT_TRUE(Await(client.ListStorageObjectsAsync(mine, kSaves, "", 100)).objects.empty());
  // Moves the server's clock by exactly the session's 60 seconds, the first moment at which the
  // token no longer counts.
  backend.Advance(60);
  auto expired = Failure(client.ListStorageObjectsAsync(mine, kSaves, "", 100));
  ASSERT_TRUE(expired);
  EXPECT_EQ(expired->Kind(), BackendErrorKind::Server);
  EXPECT_EQ(expired->Status(), 401);
}

TEST_F(BackendClientTest, WriteListAndDeleteTheUsersObjects) {
  TestBackend backend;
  // A quarter of a second has an exact binary form, so the times read back below can be compared
  // with EXPECT_EQ and need no tolerance.
  backend.SetNow(1798761600.25);
  BackendClient client = ClientOf(backend);
  BackendSession s = SignIn(client, "device-aaaa-0001");

  auto acks = Await(client.WriteStorageObjectsAsync(
      s, {Save("quests", R"({"_started":[]})"), Save("global", R"({"money":[1000,10]})"),
          Save("towerbase", "{}")}));
  ASSERT_EQ(acks.size(), 3u);
  // Acknowledgements come in the order of the request, where global was second. The listing
  // further down is sorted by key instead and has it first.
  EXPECT_EQ(acks[1].key, "global");
  EXPECT_EQ(acks[1].userId, s.UserId());

  backend.Advance(30);
  auto second = Await(client.WriteStorageObjectsAsync(s, {Save("global", R"({"money":[2000,10]})")}));
  ASSERT_EQ(second.size(), 1u);
  // Each object version marks one state of the value, so overwriting a key must give a new one.
  EXPECT_NE(second[0].version, acks[1].version);

  std::vector<StorageObject> objects = ListAll(client, s, s.UserId());
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0].key, "global");  // key order
  EXPECT_EQ(objects[0].value, R"({"money":[2000,10]})");
  EXPECT_EQ(objects[0].collection, kSaves);
  EXPECT_EQ(objects[0].userId, s.UserId());
  EXPECT_EQ(objects[0].permissionRead, 1);
  EXPECT_EQ(objects[0].permissionWrite, 1);
  // Overwriting keeps the create time and moves only the update time, here by the 30 seconds the
  // clock was advanced. The object at index 1 is quests, which was not written again and keeps its
  // first time.
  EXPECT_EQ(BackendClient::ParseTime(objects[0].createTime), 1798761600.25);
  EXPECT_EQ(BackendClient::ParseTime(objects[0].updateTime), 1798761630.25);
  EXPECT_EQ(BackendClient::ParseTime(objects[1].updateTime), 1798761600.25);

  // Deleting a key that does not exist is no error: Await would throw if the call were refused,
  // and the existing key of the same call is still removed.
  Await(client.DeleteStorageObjectsAsync(
      s, {{kSaves, "global", s.UserId()}, {kSaves, "no-such-slot", s.UserId()}}));
  objects = ListAll(client, s, s.UserId());
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].key, "quests");
  EXPECT_EQ(objects[1].key, "towerbase");
}

TEST_F(BackendClientTest, MoreObjectsThanAPageAreListedOverPagesByTheCursor) {
  TestBackend backend;
  BackendClient client = ClientOf(backend);
  BackendSession s = SignIn(client, "device-aaaa-0001");
  std::set<std::string> written;
  for (int batch = 0; batch < 3; ++batch) {
    std::vector<WriteStorageObject> objects;
    // The batches hold 100, 100 and 37 objects, 237 in all with keys from building-0 to
    // building-236. One call takes 100 objects, as the refusal of 101 at the end shows.
    for (int i = 0; i < (batch < 2 ? 100 : 37); ++i) {
      std::string key = "building-" + std::to_string(batch * 100 + i);
      objects.push_back(Save(key, R"({"level":)" + std::to_string(i) + "}"));
      written.insert(key);
    }
    Await(client.WriteStorageObjectsAsync(s, objects));
  }

  int pages = 0;
  std::vector<StorageObject> all = ListAll(client, s, s.UserId(), 100, &pages);
  EXPECT_EQ(pages, 3);
  std::set<std::string> listed;
  for (const auto& o : all) listed.insert(o.key);
  // Size and set together rule out both gaps and repeats at the page borders: an object listed
  // twice would raise the size above 237, a skipped one would be missing from the set.
  EXPECT_EQ(all.size(), 237u);
  EXPECT_EQ(listed, written);
  // The order is that of text, not of numbers: building-10 comes before building-2.
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](auto& x, auto& y) { return x.key < y.key; }));

  // A page of exactly the last objects says there is no more.
  std::vector<StorageObject> bySeven = ListAll(client, s, s.UserId(), 79, &pages);
  // Three pages of 79 make exactly 237, so the third page is full and must still come with an
  // empty cursor. If it did not, a fourth, empty page would be fetched.
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(bySeven.size(), 237u);

  for (int limit : {0, 101, -1}) {
    SCOPED_TRACE(limit);
    auto error = Failure(client.ListStorageObjectsAsync(s, kSaves, "", limit));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Status(), 400);
  }
  auto tooMany = std::vector<WriteStorageObject>(101, Save("x", "{}"));
  auto refused = Failure(client.WriteStorageObjectsAsync(s, tooMany));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->Status(), 400);
}

TEST_F(BackendClientTest, AValueThatIsNotStrictJsonIsRefusedAndNothingOfTheCallIsWritten) {
  TestBackend backend;
  BackendClient client = ClientOf(backend);
  BackendSession s = SignIn(client, "device-aaaa-0001");
  Await(client.WriteStorageObjectsAsync(s, {Save("global", R"({"money":[1,1]})")}));

  // The array is valid JSON but not an object, and the last text has an object followed by more;
  // both are refused like the malformed ones.
  for (std::string bad :
       {std::string(R"({"expireTime":Infinity})"), std::string(R"({"v":NaN})"), std::string(R"({"a":1,})"),
        std::string("not json"), std::string(""), std::string("[1,2]"), std::string(R"({"a":1} trailing)")}) {
    SCOPED_TRACE(bad);
    auto error = Failure(
        client.WriteStorageObjectsAsync(s, {Save("global", R"({"money":[9,9]})"), Save("quests", bad)}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), BackendErrorKind::Server);
    EXPECT_EQ(error->Status(), 400);
  }
  std::vector<StorageObject> objects = ListAll(client, s, s.UserId());
  // Each refused call had a valid global object in front of the bad one. The old value and the
  // single object show that a call is written as a whole or not at all.
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].value, R"({"money":[1,1]})");

  // The quoted form of the specials is strict JSON and goes through.
  Await(client.WriteStorageObjectsAsync(s, {Save("quests", R"({"expireTime":"Infinity"})")}));
  EXPECT_EQ(ListAll(client, s, s.UserId()).size(), 2u);
}

TEST_F(BackendClientTest, AnotherUsersTokenCannotReadOrDeleteMyObjects) {
  TestBackend backend;
  BackendClient client = ClientOf(backend);
  BackendSession me = SignIn(client, "device-aaaa-0001");
  BackendSession them = SignIn(client, "device-bbbb-0002");
  Await(client.WriteStorageObjectsAsync(
      me, {Save("global", R"({"money":[1,1]})"), Save("shared", R"({"public":true})", 2)}));

  // They see only what I made readable to everyone.
  std::vector<StorageObject> seen = ListAll(client, them, me.UserId());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].key, "shared");

  // Naming another user as owner is refused with 403, unlike a missing key of one's own, which is
  // passed over without an error.
  auto refused = Failure(client.DeleteStorageObjectsAsync(them, {{kSaves, "global", me.UserId()}}));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->Status(), 403);
  // Their own ids and writes touch only their own objects, even under my keys.
  Await(client.DeleteStorageObjectsAsync(them, {{kSaves, "global", ""}, {kSaves, "shared", them.UserId()}}));
  Await(client.WriteStorageObjectsAsync(them, {Save("global", R"({"money":[7,7]})")}));

  std::vector<StorageObject> mine = ListAll(client, me, me.UserId());
  ASSERT_EQ(mine.size(), 2u);
  // Index 0 is global by key order. It keeps its value although the other user wrote the same key,
  // because objects are kept apart by owner as well as by key.
  EXPECT_EQ(mine[0].value, R"({"money":[1,1]})");
  EXPECT_EQ(ListAll(client, them, them.UserId()).size(), 1u);
}

TEST_F(BackendClientTest, FailuresAreClassifiedByWhereTheyHappened) {
  TestBackend backend;
  // Room for a slow machine (the sanitizer passes run loaded) below the delay that must time out.
  BackendClient client = ClientOf(backend, 2);
  BackendSession s = SignIn(client, "device-aaaa-0001");
  // Each use starts a new request, so a fault has to be set on the server before the lambda is
  // called.
  auto list = [&] { return client.ListStorageObjectsAsync(s, kSaves, "", 100); };

  // Two faults for two calls also show that the client does not repeat a call by itself: a repeat
  // would use up the second 503 and the next call would succeed.
  backend.Server().FailNext(503, 2);
  for (int i = 0; i < 2; ++i) {
    auto error = Failure(list());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), BackendErrorKind::Http);
    EXPECT_EQ(error->Status(), 503);
  }
  EXPECT_FALSE(Failure(list()));

  backend.Server().DropNext(1);
  auto dropped = Failure(list());
  ASSERT_TRUE(dropped);
  EXPECT_EQ(dropped->Kind(), BackendErrorKind::Socket) << dropped->what();

  // The delay of 4 lies above the client's timeout of 2 and below the limit of 10 in Await, so the
  // call ends by its own timeout. It is set back before the next step, which needs an answer in
  // time.
  backend.Server().SetDelay(4);
  auto slow = Failure(list());
  backend.Server().SetDelay(0);
  ASSERT_TRUE(slow);
  EXPECT_EQ(slow->Kind(), BackendErrorKind::Timeout) << slow->what();

  // An answer that cannot be understood is the one failure in this test that does not count as
  // expected, unlike a server that cannot be reached.
  backend.Server().SetGarbage(true);
  auto garbage = Failure(list());
  backend.Server().SetGarbage(false);
  ASSERT_TRUE(garbage);
  EXPECT_EQ(garbage->Kind(), BackendErrorKind::Protocol) << garbage->what();
  EXPECT_FALSE(garbage->IsExpected());

  // The port is read while the server still runs. After the stop nothing listens there, and a
  // refused connection gets the same kind as a dropped one.
  int port = backend.Port();
  backend.Server().Stop();
  BackendClient nobody("http", "127.0.0.1", port, TestBackend::kServerKey, 2);
  auto refused = Failure(nobody.ListStorageObjectsAsync(s, kSaves, "", 100));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->Kind(), BackendErrorKind::Socket) << refused->what();
  EXPECT_TRUE(refused->IsExpected());

  // No error text carries the credential.
  for (const auto& line : engine::Log::Captured())
    EXPECT_EQ(line.text.find(s.AuthToken()), std::string::npos);
}

TEST_F(BackendClientTest, TlsWorksWithTheCertificateTrustedThroughTheCaFile) {
  TestBackend::Options options;
  options.tls = true;
  TestBackend backend(options);
  BackendClient client = ClientOf(backend);
  ASSERT_EQ(client.Scheme(), "https");

  // The CA file is not set yet, so the client cannot verify the certificate and the sign-in must
  // fail. After SetCaFile the same client succeeds without being built again.
  auto untrusted = Failure(client.AuthenticateDeviceAsync("device-aaaa-0001"));
  ASSERT_TRUE(untrusted);
  EXPECT_EQ(untrusted->Kind(), BackendErrorKind::Web) << untrusted->what();

  engine::Http::SetCaFile(backend.CaFile());
  BackendSession s = SignIn(client, "device-aaaa-0001");
  Await(client.WriteStorageObjectsAsync(s, {Save("global", "{}")}));
  EXPECT_EQ(ListAll(client, s, s.UserId()).size(), 1u);
}

// An offset is subtracted to reach UTC: 02:30 at +02:30 is midnight, and 23:00 at -01:00 is
// midnight of the next day. A day such as February 30 is refused and not carried over into March,
// and a text without a zone is refused as well. The 1970 row checks that a time of 0 is a value
// and not the same as no result.
TEST(BackendTimeTest, ParsesRfc3339AndRefusesAnythingElse) {
  struct Case {
    const char* text;
    std::optional<double> seconds;
  } cases[] = {
      {"2027-01-01T00:00:00Z", 1798761600},
      {"2027-01-01T00:00:00.250Z", 1798761600.25},
      {"2027-01-01t00:00:00z", 1798761600},
      {"2027-01-01T02:30:00+02:30", 1798761600},
      {"2026-12-31T23:00:00-01:00", 1798761600},
      {"1970-01-01T00:00:00Z", 0},
      {"2027-02-30T00:00:00Z", std::nullopt},
      {"2027-01-01T00:00:00", std::nullopt},
      {"2027-01-01", std::nullopt},
      {"", std::nullopt},
      {"2027-01-01T00:00:00.Z", std::nullopt},
      {"2027-13-01T00:00:00Z", std::nullopt},
      {"2027-01-01T00:00:00Zjunk", std::nullopt},
      {"yesterday", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<double> got = BackendClient::ParseTime(c.text);
    // Stops here when only one side has a value, so both can be dereferenced below.
    ASSERT_EQ(got.has_value(), c.seconds.has_value());
    if (got) {
      EXPECT_NEAR(*got, *c.seconds, 1e-6);
    }
  }
}

}  // namespace
