// The mail draft of a support request or feedback: what the link carries once decoded, that nothing the
// player types escapes the body, that the data's text survives its Base64 block whole, and that a draft
// the system could not take is reported as not handed over.
#include "services/ReportController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/io/Application.h"
#include "engine/util/Base64.h"
#include "tests/support/World.h"

namespace {

using Services::ReportController;

class ReportControllerTest : public mvtest::WorldTest {
 protected:
  void TearDown() override {
    // The environment belongs to the process, so an opener set by one test would make later drafts
    // fail too.
    unsetenv("MIRTHVALE_URL_OPENER");
    WorldTest::TearDown();
  }
  // Decodes percent escapes byte by byte, so a multi-byte UTF-8 character comes back whole. For
  // "%0A" the two digits give 10, a line break, and i skips them. A percent sign with fewer than
  // two characters after it is copied as it stands.
  static std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
      if (s[i] == '%' && i + 2 < s.size()) {
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        out += s[i];
      }
    return out;
  }
  struct Link {
    std::string address, subject, body;
    size_t parameters = 0;
  };
  // The one link handed to the system, split as a mail program reads it.
  static Link Opened() {
    EXPECT_EQ(engine::Application::openedUrls().size(), 1u);
    Link link;
    // The expectation above does not stop the function, so this return keeps back() off an empty
    // list.
    if (engine::Application::openedUrls().empty()) return link;
    const std::string url = engine::Application::openedUrls().back();
    EXPECT_EQ(url.rfind("mailto:", 0), 0u);
    EXPECT_EQ(url.find('#'), std::string::npos);
    const size_t query = url.find('?');
    // "mailto:" is 7 characters long, so the address runs from index 7 up to the question mark.
    link.address = url.substr(7, query - 7);
    std::string rest = url.substr(query + 1);
    size_t start = 0;
    // Walks the pairs between ampersands. "subject=A&body=B" is 16 long: the first pair ends at 9,
    // the second starts at 10 and ends at 16, then start is 17 and the loop stops with 2
    // parameters. An unescaped ampersand in the message would raise that count.
    while (start <= rest.size()) {
      size_t end = rest.find('&', start);
      if (end == std::string::npos) end = rest.size();
      const std::string pair = rest.substr(start, end - start);
      ++link.parameters;
      if (pair.rfind("subject=", 0) == 0) link.subject = Unescape(pair.substr(8));
      if (pair.rfind("body=", 0) == 0) link.body = Unescape(pair.substr(5));
      start = end + 1;
    }
    return link;
  }
  // The Base64 blocks between the banners: the caller's data, then the device's description.
  static std::vector<std::string> Blocks(const std::string& body) {
    const std::string banner = ReportController::banner;
    const size_t from = body.find(banner);
    const size_t to = body.rfind(banner);
    EXPECT_NE(from, to);
    // Keeps what lies between the first and the last banner, without the banners themselves.
    std::string inner = body.substr(from + banner.size(), to - from - banner.size());
    std::vector<std::string> blocks;
    size_t start = 0;
    // A blank line parts the blocks. For "AAA\n\nBBB\n" the break is at 3, so "AAA" is stored and
    // start moves to 5; the rest, less its final line break, gives "BBB".
    for (size_t at; (at = inner.find("\n\n", start)) != std::string::npos; start = at + 2)
      blocks.push_back(inner.substr(start, at - start));
    blocks.push_back(inner.substr(start, inner.size() - start - 1));  // before the last line break
    return blocks;
  }
};

TEST_F(ReportControllerTest, WhatThePlayerTypesStaysInTheBodyWithItsLineBreaksAndBlanks) {
  // The text holds the characters that would split a link: an ampersand, a hash, a question mark
  // and an equals sign, plus blanks and a line break.
  const std::string message = "Lost my tower &cc=someone@example.com&bcc=x #top ?a=b\nsecond line";
  ASSERT_TRUE(ReportController::SendFeedback(message, "userid=\n{}\n"));
  // The escapes are checked on the link as sent, because after decoding they could no longer be
  // told from raw characters.
  const std::string raw = engine::Application::openedUrls().back();
  EXPECT_NE(raw.find("%0A"), std::string::npos);
  EXPECT_NE(raw.find("%20"), std::string::npos);
  EXPECT_EQ(raw.find(' '), std::string::npos);
  Link link = Opened();
  EXPECT_EQ(link.address, ReportController::defaultSupportAddress);
  EXPECT_EQ(link.parameters, 2u);  // subject and body, nothing the player added
  EXPECT_EQ(link.subject, "What can we improve?  \u2014 com.mirthvale.game  LinuxPlayer \u2014 0.1.0");
  EXPECT_EQ(link.body.rfind(ReportController::ShortInfo() + message + " \n \n \n ", 0), 0u);
}

TEST_F(ReportControllerTest, ASupportRequestCarriesTheDataWholeAndTheDevice) {
  // Quotes, line breaks and non-ASCII letters are included so that any change to the data on its
  // way through Base64 shows.
  const std::string data = "userid=\n{\"name\":\"Башня №1\",\"ownedBuildings\":[\"towerbase\"]}\n";
  ASSERT_TRUE(ReportController::ContactSupport("", data));
  Link link = Opened();
  EXPECT_EQ(link.subject, "Support \u2014 com.mirthvale.game  LinuxPlayer \u2014 0.1.0");
  EXPECT_EQ(link.body.rfind(ReportController::ShortInfo() + "\nMessage:\n\n", 0), 0u);
  std::vector<std::string> blocks = Blocks(link.body);
  ASSERT_EQ(blocks.size(), 2u);
  // A block that fails to decode becomes a marker text, so the comparison fails with a readable
  // message.
  EXPECT_EQ(engine::Base64::Decode(blocks[0]).value_or("<not Base64>"), data);
  const std::string device = engine::Base64::Decode(blocks[1]).value_or("<not Base64>");
  // The leading line break ties each name to the start of a line, so it cannot match inside
  // another field.
  for (const char* field : {"\ngraphicsMemorySize: ", "\nprocessorFrequency: ", "\nsystemMemorySize: 4096",
                            "\noperatingSystem: Linux", "\nprocessorCount: 4", "\ndeviceModel: Linux PC",
                            "\ndeviceName: ", "\nAmplitude device id "})
    EXPECT_NE(device.find(field), std::string::npos) << field;
}

TEST_F(ReportControllerTest, ADraftTheSystemCouldNotOpenIsNotReportedAsHandedOver) {
  // An opener path that does not exist makes the handover fail, and both kinds of draft must then
  // return false.
  setenv("MIRTHVALE_URL_OPENER", "/nonexistent/mail-opener", 1);
  EXPECT_FALSE(ReportController::SendFeedback("hello", ""));
  EXPECT_FALSE(ReportController::ContactSupport("hello", ""));
}

}  // namespace
