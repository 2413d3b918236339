/*
 * Turns a player's message into a mail draft and asks the system to open it. ContactSupport and
 * SendFeedback put readable application details and the message first, then a Base64 block with
 * the additional data and the device details. MailLink escapes subject and body into one mailto
 * link, and the result of opening that link is what the callers get back.
 */
#include "services/ReportController.h"

#include <unistd.h>

#include <fstream>

#include "engine/io/Application.h"
#include "engine/io/Settings.h"
#include "engine/util/Base64.h"
#include "engine/util/Format.h"
#include "services/AmplitudeAnalytics.h"

namespace Services {

namespace {
// LinuxPlayer leaves the switch for the shared return at the end, which also answers for a value
// outside the enum.
const char* PlatformName(engine::RuntimePlatform p) {
  switch (p) {
    case engine::RuntimePlatform::Android:
      return "Android";
    case engine::RuntimePlatform::IPhonePlayer:
      return "IPhonePlayer";
    case engine::RuntimePlatform::WindowsEditor:
      return "WindowsEditor";
    case engine::RuntimePlatform::LinuxPlayer:
      break;
  }
  return "LinuxPlayer";
}

// The first "cpu MHz" of the processor table, whole; 0 where the system has none.
int ProcessorFrequency() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("cpu MHz", 0) == 0)
      if (auto colon = line.find(':'); colon != std::string::npos) {
        try {
          // For a line such as "cpu MHz : 2400.123" the text after the colon is parsed, leading
          // spaces are skipped, and the cast drops the fraction, giving 2400.
          return static_cast<int>(std::stod(line.substr(colon + 1)));
        } catch (...) {
          // std::stod throws when there is no number or it is out of range; the report then
          // carries 0 instead of failing.
          return 0;
        }
      }
  return 0;
}

std::string DeviceName() {
  char name[256] = {};
  // The buffer starts zeroed and its last byte is held back from the call, so the name is
  // terminated even when it is cut short.
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}
}  // namespace

std::string ReportController::ShortInfo() {
  const auto& info = engine::Application::info();
  return engine::Format("ShortInfo: \nApp: {0} \nPlatform: {1} \nVersion: {2}\n\n", info.productName,
                        PlatformName(info.platform), info.version);
}

std::string ReportController::CollectDeviceInfo() {
  const auto& info = engine::Application::info();
  std::string text;
  text += "\ngraphicsMemorySize: 0";  // drawn in software: no graphics memory of its own
  text += "\nprocessorFrequency: " + std::to_string(ProcessorFrequency());
  text += "\nsystemMemorySize: " + std::to_string(info.systemMemorySize);
  text += "\noperatingSystem: " + info.operatingSystem;
  text += "\nprocessorCount: " + std::to_string(info.processorCount);
  text += "\ndeviceModel: " + info.deviceModel;
  text += "\ndeviceName: " + DeviceName();
  text += "\nAmplitude device id " + Kelvorin::AmplitudeAnalytics::DeviceId();
  return text;
}

// The two parts are encoded separately with a blank line between them, so each can be decoded
// alone; the banner before and after marks where the block starts and ends in the mail.
std::string ReportController::CreateReportMessage(std::string_view additionalData) {
  std::string block = std::string("\n\n") + banner;
  block += engine::Base64::Encode(additionalData);
  block += "\n\n" + engine::Base64::Encode(CollectDeviceInfo());
  block += std::string("\n") + banner;
  return block;
}

std::string ReportController::EscapeURL(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string ReportController::MailLink(const std::string& subject, const std::string& body) {
  const std::string address = engine::Settings::Get(settingSupportAddress, defaultSupportAddress);
  // Subject and body are escaped so that an "&", "?" or line break in the player's text cannot end
  // its field or start another. The address goes in as configured.
  return "mailto:" + address + "?subject=" + EscapeURL(subject) + "&body=" + EscapeURL(body);
}

std::string ReportController::Subject(const std::string& prefix) {
  const auto& info = engine::Application::info();
  return prefix + info.identifier + "  " + PlatformName(info.platform) + " \u2014 " + info.version;
}

// True means the system accepted the link, not that the player sent the mail.
bool ReportController::ContactSupport(const std::string& message, std::string_view additionalData) {
  const std::string body =
      ShortInfo() + "\nMessage:\n" + message + "\n" + CreateReportMessage(additionalData);
  return engine::Application::OpenURL(MailLink(Subject("Support \u2014 "), body));
}

bool ReportController::SendFeedback(const std::string& message, std::string_view additionalData) {
  // Unlike the support mail, the message follows the application details without a heading of its
  // own.
  const std::string body = ShortInfo() + message + " \n \n \n " + CreateReportMessage(additionalData);
  return engine::Application::OpenURL(MailLink(Subject("What can we improve?  \u2014 "), body));
}

}  // namespace Services
