// Stand-in for the phone's local notifications service: channels, and notifications scheduled on them
// with a title, a text, a fire time and a repeat interval. The schedule is a durable list kept in the data
// folder ("notifications.json"), so it outlives the game as a phone's would and a test can read it.
#pragma once
#include <string>
#include <vector>

namespace Platform {

class LocalNotifications {
 public:
  enum class Importance { Low = 2, Default = 3, High = 4 };
  struct Channel {
    std::string id, name, description;
    Importance importance = Importance::Default;
  };
  struct Notification {
    std::string channel;
    std::string title;
    std::string text;
    double fireTime = 0;        // seconds since the epoch
    double repeatInterval = 0;  // seconds; 0 = once
  };

  static void RegisterChannel(const Channel& channel);
  static std::vector<Channel> Channels();
  // Refused (logged) on a channel that was never registered.
  static bool Send(const Notification& notification);
  static void CancelAll();
  // What is scheduled, read from the durable list.
  static std::vector<Notification> Scheduled();
  static std::string FilePath();
};

}  // namespace Platform
