/*
 * Schedules and cancels the local notification about the full offline bank. Focus, pause and quit
 * events all lead to OnApplicationFocus, which either cancels everything or works out the income
 * and delay and passes them to Schedule. The bankScheduled_ flag keeps several leave events in a
 * row from scheduling the same notification again.
 */
#include "services/NotificationsController.h"

#include <algorithm>

#include "data/Balance.h"
#include "engine/io/Application.h"
#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/time/Clock.h"
#include "foundation/CompositeFormat.h"
#include "foundation/Extensions.h"
#include "foundation/InitFramework.h"
#include "foundation/Localizator.h"
#include "foundation/LocalizeText.h"
#include "gameplay/IncomeController.h"

namespace Services {

bool NotificationsController::IsEnabled() { return engine::PlayerPrefs::GetInt(keyEnabled, 1) > 0; }
void NotificationsController::SetIsEnabled(bool on) { engine::PlayerPrefs::SetInt(keyEnabled, on ? 1 : 0); }

void NotificationsController::Init() {
  const std::string& product = engine::Application::info().productName;
  Platform::LocalNotifications::RegisterChannel(
      {channelId, product, product, Platform::LocalNotifications::Importance::Default});
}

std::string NotificationsController::Text(const std::string& key,
                                          const std::vector<std::string>& formatArgs) {
  const std::string pattern = Common::Localizator::s(key);
  std::string out, error;
  // A translation whose placeholders do not fit the arguments is logged and shown as it stands, so
  // the notification still goes out.
  if (!Common::CompositeFormat::TryFormat(pattern, formatArgs, out, error)) {
    engine::Log::Warning("NotificationsController: " + error + " in \"" + key + "\"; shown unformatted");
    out = pattern;
  }
  return Common::LocalizeText::FirstLetterToUpper(out);
}

void NotificationsController::Schedule(float delay, const std::string& messageId,
                                       const std::vector<std::string>& formatArgs) {
  // Written as a negated comparison so that a NaN delay is refused too.
  if (!(delay >= 1) || !IsEnabled()) return;
  Platform::LocalNotifications::Notification n;
  n.channel = channelId;
  n.title = Text(messageId + "_Title", formatArgs);
  n.text = Text(messageId + "_Body", formatArgs);
  // The delay is in seconds from now; after the first showing the notification repeats every 24 *
  // 3600 = 86400 seconds until cancelled.
  n.fireTime = engine::Clock::UtcNow() + delay;
  n.repeatInterval = 24 * 3600;
  Platform::LocalNotifications::Send(n);
}

void NotificationsController::UnscheduleAll() {
  Platform::LocalNotifications::CancelAll();
  // Cleared together with the cancelled notifications, or the next leave would take the bank
  // notification as still pending and schedule none.
  bankScheduled_ = false;
}

void NotificationsController::OnApplicationFocus(bool focused) {
  if (focused || !IsEnabled()) {
    UnscheduleAll();
    return;
  }
  if (bankScheduled_) return;
  Gameplay::IncomeController* income = Gameplay::IncomeController::Instance();
  // The income is asked for only once its controller has finished initializing; until then leaving
  // schedules nothing.
  if (!income || !Common::InitFramework::IsInitialized(income)) return;
  const double duration = income->FullOfflineTime();
  const double money = income->GetIncomeForDuration(duration, Gameplay::Rate::Offline);
  if (!(money >= 1)) return;
  double delay = duration;
  if (const Data::Balance* balance = Data::Balance::Instance())
    delay = std::max(delay, balance->BankTime().GetValueLast());
  Schedule(static_cast<float>(delay), messageBank, {Common::Extensions::ToPostfixNotation(money, false)});
  bankScheduled_ = true;
}

void NotificationsController::OnApplicationQuit() {
  SingletonBehaviour::OnApplicationQuit();
  // Quitting counts as losing focus; if an earlier focus or pause event already scheduled the
  // notification, this call adds nothing.
  OnApplicationFocus(false);
}

}  // namespace Services
