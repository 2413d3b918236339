// Tells the player, while the game is away, when the offline bank is full: leaving the game (focus lost,
// pause or quit) schedules one daily notification with the bank's income, coming back cancels them all.
// The player's switch is the preference "NotificationsController" (greater than 0 = on, on by default).
#pragma once
#include <string>
#include <vector>

#include "foundation/SingletonBehaviour.h"
#include "platform/LocalNotifications.h"

namespace Services {

class NotificationsController : public Common::SingletonBehaviour<NotificationsController> {
  MV_OBJECT(NotificationsController, engine::Behaviour, "Services.NotificationsController")
 public:
  static constexpr const char* keyEnabled = "NotificationsController";
  static constexpr const char* channelId = "main";
  static constexpr const char* messageBank = "Message_Bank";

  static bool IsEnabled();
  static void SetIsEnabled(bool on);

  // The start-up step "Initializing NotificationsController": registers the channel.
  void Init();
  // Shorter delays than a second, or notifications off: nothing.
  void Schedule(float delay, const std::string& messageId, const std::vector<std::string>& formatArgs);
  void UnscheduleAll();
  bool BankScheduled() const { return bankScheduled_; }

 protected:
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override { OnApplicationFocus(!paused); }
  void OnApplicationQuit() override;

 private:
  static std::string Text(const std::string& key, const std::vector<std::string>& formatArgs);
  bool bankScheduled_ = false;
};

}  // namespace Services
