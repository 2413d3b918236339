// Turns a player's support request or feedback into a mail draft the player's own mail program opens: a
// subject naming the game, platform and version, and a body with the player's text, then the caller's
// data and a description of the device as Base64 blocks. The game sends nothing itself.
//
// The whole subject and body are percent-escaped in the link, so nothing the player types ("&cc=", "#",
// "?", line breaks) can add a header or cut the body short; the data's bytes go into Base64 as they are
// (UTF-8), so no character is lost.
#pragma once
#include <string>
#include <string_view>

namespace Services {

class ReportController {
 public:
  // The setting holding the support mailbox, and its value when unset.
  static constexpr const char* settingSupportAddress = "SupportEmail";
  static constexpr const char* defaultSupportAddress = "support@mirthvale.com";
  static constexpr const char* banner =
      ">>> System information for debugging purposes, please do not delete <<<\n";

  // True when the draft was handed to the system's link opener.
  static bool ContactSupport(const std::string& message, std::string_view additionalData);
  static bool SendFeedback(const std::string& message, std::string_view additionalData);

  static std::string ShortInfo();
  static std::string CreateReportMessage(std::string_view additionalData);
  static std::string CollectDeviceInfo();
  // Every byte but letters, digits and "-_.~" as %XX (a blank as %20, a line break as %0A).
  static std::string EscapeURL(std::string_view text);
  // The "mailto:" link of a draft.
  static std::string MailLink(const std::string& subject, const std::string& body);

 private:
  static std::string Subject(const std::string& prefix);
};

}  // namespace Services
