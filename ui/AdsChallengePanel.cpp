/*
 * Measures progress as the watched-video total minus the total stored at the last claim, so no
 * separate counter has to be kept in step. UpdateUI and Claim both read it through Progress, which
 * also repairs a stored value that is too high. Start connects the claim button, the source button
 * and the video-success event, then draws once; later draws come from those events, from OnEnable
 * and from Claim.
 */
#include "ui/AdsChallengePanel.h"

#include <algorithm>

#include "data/Progress.h"
#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Screen.h"
#include "foundation/IAdsWrapper.h"
#include "foundation/IGameAnalytics.h"
#include "foundation/NumberFormat.h"
#include "gameplay/Swarm.h"

namespace UI {

namespace {
// A negative counter is treated as zero.
int Watched() { return std::max(0, Common::GameAnalyticsLocator::Get()->AdRewardedCount()); }
}  // namespace

int AdsChallengePanel::AdsClaimedCount() { return engine::PlayerPrefs::GetInt(keyAdsClaimedCount, 0); }
void AdsChallengePanel::SetAdsClaimedCount(int count) {
  engine::PlayerPrefs::SetInt(keyAdsClaimedCount, count);
}

// A claimed count above the watched one (the counter was reset, or the preference came from elsewhere)
// would keep the panel empty for ever: it is brought down to the counter.
int AdsChallengePanel::Progress() const {
  // Although const, this method may write the preference. With 7 claimed and 3 watched it stores 3
  // and the progress becomes 0, so the next video counts as 1.
  const int watched = Watched();
  if (AdsClaimedCount() > watched) {
    engine::Log::Warning(
        engine::Format("AdsChallengePanel: claimed count {0} above the {1} watched; set to {1}",
                       AdsClaimedCount(), watched));
    SetAdsClaimedCount(watched);
  }
  // A goal below 1 has to leave before the clamp, whose upper bound must not be lower than its
  // lower bound.
  if (adsForClaimCount_ < 1) return 0;
  // With 5 claimed, 12 watched and a goal of 5, the difference of 7 is cut to 5.
  return std::clamp(watched - AdsClaimedCount(), 0, adsForClaimCount_);
}

void AdsChallengePanel::Start() {
  // OnEnable draws nothing until this is set; the first draw is the one at the end of Start.
  started_ = true;
  if (claim_) claim_->onClick().AddListener([this] { Claim(); }, this);
  // Without a source button nothing here switches the panel's object on or off.
  if (AdsButton* source = adsSourceButton_.get())
    Common::ExtensionsEvent::AddListener(
        source->OnEnabled, this, [this](bool enabled) { OnSourceButtonEnabled(enabled); },
        source->IsEnabled());
  // Each watched video moves the panel on, wherever it was watched.
  Common::AdsWrapperLocator::Get()->OnRewardedVideoSuccess.AddListener(this, [this] { UpdateUI(); });
  UpdateUI();
}

void AdsChallengePanel::OnEnable() {
  if (started_) UpdateUI();
}

void AdsChallengePanel::OnSourceButtonEnabled(bool enabled) { gameObject()->SetActive(enabled); }

void AdsChallengePanel::UpdateUI() {
  const int progress = Progress();
  if (progressBar_) {
    progressBar_->SetMinValue(0);
    progressBar_->SetMaxValue(static_cast<float>(std::max(adsForClaimCount_, 0)));
    progressBar_->SetValue(static_cast<float>(progress));
  }
  // Progress is capped at the goal, so equality means the goal is reached. The first test matters
  // for a goal of 0, where 0 == 0 would otherwise enable the button.
  if (claim_) claim_->SetInteractable(adsForClaimCount_ >= 1 && progress == adsForClaimCount_);
  if (rewardLabel_) rewardLabel_->SetText(Common::NumberFormat::Current().Integer(rewardAmount_));
}

void AdsChallengePanel::Claim() {
  // The goal is tested again because Claim is public and can be called whatever state the button
  // is in.
  if (adsForClaimCount_ < 1 || Progress() < adsForClaimCount_) {
    engine::Log::Info(engine::Format("AdsChallengePanel: {0} of {1} adverts watched; nothing to claim",
                                     Progress(), adsForClaimCount_));
    UpdateUI();
    return;
  }
  // Adverts beyond the goal are not carried over.
  SetAdsClaimedCount(Watched());
  // The claim is already recorded here, so a repeated call finds no progress and pays nothing.
  // With 5 claimed, 12 watched and a goal of 5, the stored count becomes 12 and the 2 extra videos
  // are dropped. A negative reward amount pays 0.
  const int amount = std::max(0, rewardAmount_);
  if (Data::Progress* progress = Data::Progress::Instance())
    progress->AddMoney(Common::Currency::Hard, amount);
  Common::GameAnalyticsLocator::Get()->LogHardEarning(earningItem, amount);
  if (Gameplay::Swarm::IsInstanced())
    if (Gameplay::Swarm* swarm = Gameplay::Swarm::Instance()) {
      Gameplay::Swarm::Description::Options o;
      // The swarm starts at the centre of the screen unless the claim button has a RectTransform,
      // whose centre is then used.
      engine::Vector2 from{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
      if (auto* rt = claim_ ? dynamic_cast<engine::RectTransform*>(claim_->transform()) : nullptr)
        from = engine::RectTransformUtility::ScreenRect(rt, nullptr).center();
      o.positionScreen = from;
      o.amount = amount;
      o.big = true;
      swarm->Spawn(Common::Pledge::Hard, Gameplay::Swarm::Description(o));
    }
  UpdateUI();
}

void AdsChallengePanel::Fields(engine::FieldVisitor& v) {
  engine::UIBehaviour::Fields(v);
  v("adsForClaimCount", adsForClaimCount_)("rewardAmount", rewardAmount_)("claim", claim_)(
      "progressBar", progressBar_)("rewardLabel", rewardLabel_)("adsSourceButton", adsSourceButton_);
}

}  // namespace UI
