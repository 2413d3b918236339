/*
 * Shows the reward of one completed quest and settles that quest when the dialog goes away. Show
 * takes the single slot, then Init hooks up the claim button and language changes and fills in the
 * texts. Hiding and destruction both end in Finalize, which frees the slot, hands the quest to the
 * QuestsController and, on a hide, spawns the swarm from the reward icon. A flag lets only the
 * first of the two paths settle the quest.
 */
#include "quests/QuestRewardModal.h"

#include "data/Style.h"
#include "engine/core/Engine.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Screen.h"
#include "foundation/Localizator.h"
#include "gameplay/Swarm.h"
#include "quests/QuestsController.h"

namespace UI::Modals {
namespace {
engine::Ref<QuestRewardModal>& Single() { return engine::WorldValue<engine::Ref<QuestRewardModal>>(); }
}  // namespace

QuestRewardModal* QuestRewardModal::Instance() { return Single().get(); }

QuestRewardModal* QuestRewardModal::Show(const QuestPtr& quest) {
  if (Single() || !quest) return nullptr;
  QuestRewardModal* modal = Instantiate();
  if (!modal) return nullptr;
  Single() = modal;
  modal->Init(quest);
  return modal;
}

void QuestRewardModal::Init(const QuestPtr& quest) {
  finishedQuest_ = quest;
  if (claim_) claim_->onClick().AddListener([this] { Hide(); }, this);
  languageListener_ = Common::Localizator::OnLanguageChanged().AddListener(this, [this] { UpdateView(); });
  UpdateView();
  if (auto* rt = dynamic_cast<engine::RectTransform*>(transform()))
    engine::LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void QuestRewardModal::UpdateView() {
  if (plusSymbol_) plusSymbol_->SetActive(true);
  if (rewardIcon_)
    if (Data::Style* style = Data::Style::Instance()) rewardIcon_->SetSprite(style->IconHard());
  const Quests::Quest* quest = finishedQuest_.get();
  if (!quest) return;
  if (amountReward_ && quest->Reward()) amountReward_->SetText(quest->Reward()->ToStringLocalized());
  if (Common::LocalizeText* text = questDecription_.get()) {
    // With an initial value of 2 and a target of 10 the six arguments become 2, 10, 8, 10, 8, 8.
    // The target stands in for the current value, so the quest's live value is not read here.
    const double initial = quest->InitialValue(), target = quest->TargetValue();
    const std::string left = quest->FormatValue(target - initial);
    text->SetID(quest->TranslationId());
    text->SetArguments({quest->FormatValue(initial), quest->FormatValue(target), left,
                        quest->FormatValue(target), left, left});
    text->UpdateText();
  }
}

void QuestRewardModal::OnWillHide() { Finalize(true); }

void QuestRewardModal::OnDestroy() {
  // Gone with its scene before it hid: the quest is still finalised, once.
  Finalize(false);
  if (languageListener_) Common::Localizator::OnLanguageChanged().RemoveListener(languageListener_);
  languageListener_ = 0;
  AnimatedModal::OnDestroy();
}

void QuestRewardModal::Finalize(bool withSwarm) {
  // The slot is freed before FinalizeQuest runs, because the listeners it calls may ask for the
  // next dialog at once and Show refuses while the slot is taken.
  if (Single().get() == this) Single() = nullptr;
  if (finalized_ || !finishedQuest_) return;
  // Set before the call below, so a destroy that follows a hide, or a nested call, stops at the
  // check above and cannot finalise twice.
  finalized_ = true;
  if (Quests::QuestsController::IsInstanced())
    if (Quests::QuestsController* quests = Quests::QuestsController::Instance())
      quests->FinalizeQuest(finishedQuest_);
  if (!withSwarm || !Gameplay::Swarm::IsInstanced()) return;
  Gameplay::Swarm* swarm = Gameplay::Swarm::Instance();
  const Quests::IBonus* reward = finishedQuest_->Reward();
  if (!swarm || !reward) return;
  engine::Transform* from = rewardIcon_ ? rewardIcon_->transform() : transform();
  Gameplay::Swarm::Description::Options o;
  const engine::Vector3 p = from->position();
  o.positionScreen = engine::Vector2{p.x, p.y};
  o.amount = reward->Amount();
  o.big = true;
  swarm->Spawn(Common::Pledge::Hard, Gameplay::Swarm::Description(o));
}

void QuestRewardModal::Fields(engine::FieldVisitor& v) {
  AnimatedModal::Fields(v);
  v("plusSymbol", plusSymbol_)("rewardIcon", rewardIcon_)("amountReward", amountReward_)(
      "questDecription", questDecription_)("claim", claim_);
}

}  // namespace UI::Modals
