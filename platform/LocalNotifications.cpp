/*
 * Keeps notification channels in memory and the schedule in a JSON file. Send checks that the
 * channel is known, then reads the whole list, appends to it and writes it back, and CancelAll
 * writes an empty list. Nothing here takes a lock, so these read-and-rewrite calls must not
 * overlap. Channels are not saved, so they have to be registered again in each run before Send
 * accepts them, while notifications from earlier runs are still in the file.
 */
#include "platform/LocalNotifications.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/io/Application.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Log.h"

namespace Platform {

namespace {
std::vector<LocalNotifications::Channel>& ChannelList() {
  static std::vector<LocalNotifications::Channel> channels;
  // The static makes the hook register once, on first use of the list. On reset the hook empties
  // only the channels and leaves the schedule file alone.
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { ChannelList().clear(); });
    return true;
  }();
  (void)registered;
  return channels;
}

void Write(const std::vector<LocalNotifications::Notification>& list) {
  engine::JsonDocument doc;
  doc.SetArray();
  auto& a = doc.GetAllocator();
  for (const auto& n : list) {
    engine::JsonValue o(rapidjson::kObjectType);
    o.AddMember("channel", engine::Json::String(n.channel, a), a);
    o.AddMember("title", engine::Json::String(n.title, a), a);
    o.AddMember("text", engine::Json::String(n.text, a), a);
    o.AddMember("fireTime", n.fireTime, a);
    o.AddMember("repeatInterval", n.repeatInterval, a);
    // PushBack moves the object out of o and leaves it null, so each turn builds a new one.
    doc.PushBack(o, a);
  }
  const std::string path = LocalNotifications::FilePath();
  // The text goes to a temporary file first, and the real file is replaced only when that write
  // succeeded. A failed write therefore leaves the previous schedule in place.
  const std::string temporary = path + ".tmp";
  if (!engine::Files::WriteAllText(temporary, engine::Json::Write(doc, true)).Ok() ||
      !engine::Files::Replace(temporary, path, "").Ok())
    engine::Log::Error("LocalNotifications: cannot write " + path);
}
}  // namespace

std::string LocalNotifications::FilePath() {
  return engine::Application::persistentDataPath() + "/notifications.json";
}

void LocalNotifications::RegisterChannel(const Channel& channel) {
  auto& list = ChannelList();
  auto it = std::find_if(list.begin(), list.end(), [&](const Channel& c) { return c.id == channel.id; });
  // A known id is overwritten where it stands, so ids stay unique and the order of first
  // registration is kept.
  if (it != list.end())
    *it = channel;
  else
    list.push_back(channel);
}

std::vector<LocalNotifications::Channel> LocalNotifications::Channels() { return ChannelList(); }

bool LocalNotifications::Send(const Notification& notification) {
  const auto& channels = ChannelList();
  if (std::none_of(channels.begin(), channels.end(),
                   [&](const Channel& c) { return c.id == notification.channel; })) {
    engine::Log::Error("LocalNotifications: no channel \"" + notification.channel + "\"; not sent");
    return false;
  }
  std::vector<Notification> list = Scheduled();
  list.push_back(notification);
  Write(list);
  return true;
}

void LocalNotifications::CancelAll() {
  // Without a file nothing is scheduled, so none is created just to hold an empty list.
  if (engine::Files::Exists(FilePath())) Write({});
}

std::vector<LocalNotifications::Notification> LocalNotifications::Scheduled() {
  std::vector<Notification> list;
  auto text = engine::Files::ReadAllText(FilePath());
  if (!text) return list;
  engine::JsonDocument doc;
  if (!engine::Json::Parse(*text, doc) || !doc.IsArray()) {
    engine::Log::Warning("LocalNotifications: " + FilePath() + " is damaged; read as empty");
    return list;
  }
  for (const auto& o : doc.GetArray()) {
    // An entry that is not an object is skipped, and a missing field falls back to "" or 0. An
    // entry without a repeat interval therefore reads as one that fires once.
    if (!o.IsObject()) continue;
    Notification n;
    n.channel = engine::Json::GetString(o, "channel").value_or("");
    n.title = engine::Json::GetString(o, "title").value_or("");
    n.text = engine::Json::GetString(o, "text").value_or("");
    n.fireTime = engine::Json::GetNumber(o, "fireTime").value_or(0);
    n.repeatInterval = engine::Json::GetNumber(o, "repeatInterval").value_or(0);
    list.push_back(std::move(n));
  }
  return list;
}

}  // namespace Platform
