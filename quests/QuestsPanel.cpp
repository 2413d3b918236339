/*
 * Moves quest cards through a queue, one active place, a stack of complete cards and a fly-out.
 * Controller events enter through OnQuestStarted, OnQuestComplete and OnQuestFinished, which
 * ignore quests of other threads. The field activeQuest is the gate: ShowUnshowed takes the next
 * quest only while it is null, and the sequences of CompleteCard and OnQuestFinished clear it and
 * call ShowUnshowed again. The animations outlive the calls that start them, so their callbacks
 * hold guarded references and test them before use.
 */
#include "quests/QuestsPanel.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "quests/QuestRewardModal.h"

namespace Quests {

void QuestsPanel::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("openCompletedQuestsInStreak", openCompletedQuestsInStreak)("maxCompletedQuestsInStack",
                                                                maxCompletedQuestsInStack);
  v("questViewTemplate", questViewTemplate)("questViewsPlace", questViewsPlace)("questsThread", questsThread);
  v("animationDuration", animationDuration)("introAnchor", introAnchor)("inProgressAnchor", inProgressAnchor);
  v("completeAnchor", completeAnchor)("outroAnchor", outroAnchor);
}

void QuestsPanel::OnEnable() {
  // Only the first activation waits; the subscriptions stay for the panel's life.
  if (waited_) return;
  waited_ = true;
  Common::InitFramework::AfterInit<QuestsController>(
      this, [this] { SetUp(); }, true);
}

void QuestsPanel::SetUp() {
  QuestsController* controller = QuestsController::Instance();
  if (!controller) return;
  controller->OnQuestStarted.AddListener(this, [this](const QuestPtr& q) { OnQuestStarted(q); });
  controller->OnQuestComplete.AddListener(this, [this](const QuestPtr& q) { OnQuestComplete(q); });
  controller->OnQuestFinished.AddListener(this, [this](const QuestPtr& q) { OnQuestFinished(q); });
  if (openCompletedQuestsInStreak)
    controller->OnQuestFinished.AddListener(this, [this](const QuestPtr&) { OpenNextQuestRewardModal(); });
  // Quests that started before the subscription are replayed here. A complete one still waiting in
  // the queue has no card yet, so OnQuestComplete does nothing for it and ShowUnshowed completes
  // it when its turn comes.
  for (const QuestPtr& quest : controller->ActiveQuests()) {
    if (!ExistingView(quest.get())) OnQuestStarted(quest);
    if (quest->IsComplete()) OnQuestComplete(quest);
  }
}

// Built from the quest's address, so the same quest object gives the same id to the code that
// starts, looks up and kills its intro.
std::string QuestsPanel::IntroId(const Quest* quest) const {
  return "QuestsPanel.Intro." + std::to_string(reinterpret_cast<uintptr_t>(quest));
}

QuestView* QuestsPanel::ExistingView(const Quest* quest) const {
  auto it = questViews.find(quest);
  return it == questViews.end() ? nullptr : it->second.second.get();
}

std::vector<QuestView*> QuestsPanel::Views() const {
  std::vector<QuestView*> views;
  for (const auto& [quest, entry] : questViews)
    if (QuestView* view = entry.second.get()) views.push_back(view);
  return views;
}

QuestView* QuestsPanel::GetView(const QuestPtr& quest) {
  if (QuestView* view = ExistingView(quest.get())) return view;
  if (!questViewTemplate) return nullptr;
  engine::Transform* place = questViewsPlace ? questViewsPlace->transform() : transform();
  QuestView* view = engine::Instantiate(questViewTemplate.get(), place);
  if (!view) return nullptr;
  // The id names the card as text only.
  view->gameObject()->SetName(quest->Id());
  view->Init(quest);
  // The entry keeps the quest alive along with its raw key, so the address cannot pass to another
  // quest while the card is listed. It is stored before OnViewAdded, so a listener that asks for
  // this quest's view gets this card.
  questViews[quest.get()] = {quest, view};
  OnViewAdded.Invoke(view);
  return view;
}

void QuestsPanel::OnQuestStarted(const QuestPtr& quest) {
  if (!quest || quest->Thread() != questsThread) return;
  unshowedQuests.push_back(quest);
  ShowUnshowed();
}

void QuestsPanel::ShowUnshowed() {
  if (activeQuest || unshowedQuests.empty()) return;
  QuestPtr quest = unshowedQuests.front();
  unshowedQuests.pop_front();
  // The place is taken before the card is made, so a quest started from an OnViewAdded listener
  // queues up instead of coming in at the same time.
  activeQuest = quest;
  QuestView* view = GetView(quest);
  // Without a card no sequence would ever free the place, so it is freed here and the next quest
  // is tried. Each round removes one quest from the queue, so the recursion ends when it is empty.
  if (!view) {
    activeQuest = nullptr;
    ShowUnshowed();
    return;
  }
  view->transform()->SetAsFirstSibling();
  view->SetAnchor(introAnchor);
  // Such a quest skips the intro and goes straight to its complete look.
  if (quest->IsComplete() && quest->ForceComplete()) {
    UpdateStack();
    CompleteCard(quest);
    return;
  }
  view->SetAlpha(0);
  const engine::Ref<QuestView> card(view);
  const engine::Vector2 from = introAnchor, to = inProgressAnchor;
  engine::Sequence s = engine::Tweens::Sequence();
  // With a duration of 1 the card waits 0.618 s and then slides for 1.618 s, while the fade-in
  // takes 1 s.
  s.AppendInterval(animationDuration * 0.618034f);
  s.Append(engine::Tweens::To([card, from] { return card ? card->GetAnchor() : from; },
                              [card](engine::Vector2 p) {
                                if (card) card->SetAnchor(p);
                              },
                              to, animationDuration * 1.618034f)
               .SetEase(engine::Ease::OutElastic));
  s.Join(engine::Tweens::To([card] { return card ? card->GetAlpha() : 1.f; },
                            [card](float a) {
                              if (card) card->SetAlpha(a);
                            },
                            1.f, animationDuration)
             .SetEase(engine::Ease::OutExpo));
  const engine::Ref<QuestsPanel> self(this);
  // OnQuestComplete ignores a quest whose intro is running, so a completion that arrived meanwhile
  // is picked up here.
  s.AppendCallback([self, quest] {
    if (!self) return;
    self->UpdateStack();
    if (quest->IsComplete()) self->CompleteCard(quest);
  });
  // The id lets OnQuestComplete detect this intro and OnQuestFinished kill it; the link ends it
  // when the panel or the card is gone.
  s.SetId(IntroId(quest.get())).SetLink([self, card] { return self && card; });
}

void QuestsPanel::OnQuestComplete(const QuestPtr& quest) {
  if (!quest || quest->Thread() != questsThread) return;
  // A card still coming in completes at the end of its intro.
  if (engine::Tweens::IsTweening(IntroId(quest.get()))) return;
  CompleteCard(quest);
}

void QuestsPanel::CompleteCard(const QuestPtr& quest) {
  QuestView* view = ExistingView(quest.get());
  if (!view) return;
  // Completion can be reported more than once for a quest; a second entry would count its card
  // twice in the stack.
  if (std::find(completeQuests.begin(), completeQuests.end(), quest) != completeQuests.end()) return;
  completeQuests.insert(completeQuests.begin(), quest);
  UpdateStack();
  // The value returned here delays the move to the complete anchor.
  const float wait = view->DesignComplete(true, !quest->ForceComplete());
  const engine::Ref<QuestView> card(view);
  const engine::Ref<QuestsPanel> self(this);
  const engine::Vector2 to = completeAnchor;
  engine::Sequence s = engine::Tweens::Sequence();
  s.AppendInterval(wait);
  s.Append(engine::Tweens::To([card, to] { return card ? card->GetAnchor() : to; },
                              [card](engine::Vector2 p) {
                                if (card) card->SetAnchor(p);
                              },
                              to, animationDuration)
               .SetEase(engine::Ease::OutExpo));
  s.AppendCallback([self, quest] {
    // If the quest was finished during the wait, the place may already belong to the next quest
    // and must not be freed again.
    if (!self || self->activeQuest != quest) return;
    self->activeQuest = nullptr;
    self->ShowUnshowed();
  });
  s.SetLink([self] { return static_cast<bool>(self); });
}

// Numbers the complete cards from the newest. With a limit of 3, five cards get 0, 1, 2, -3 and
// -4, the negative sign marking those beyond the limit. Quests without a card use up no number.
void QuestsPanel::UpdateStack() {
  int i = 0;
  for (const QuestPtr& quest : completeQuests)
    if (QuestView* view = ExistingView(quest.get())) {
      view->UpdateIndent(animationDuration * 1.618034f, i < maxCompletedQuestsInStack ? i : -i);
      i++;
    }
}

void QuestsPanel::OnQuestFinished(const QuestPtr& quest) {
  if (!quest || quest->Thread() != questsThread) return;
  // A stopped quest may still wait for its turn.
  unshowedQuests.erase(std::remove(unshowedQuests.begin(), unshowedQuests.end(), quest),
                       unshowedQuests.end());
  QuestView* view = ExistingView(quest.get());
  if (!view) return;
  // A running intro would keep moving the same card towards the middle while the outro pulls it
  // away.
  engine::Tweens::Kill(IntroId(quest.get()));
  const engine::Ref<QuestView> card(view);
  const engine::Ref<QuestsPanel> self(this);
  const engine::Vector2 to = outroAnchor;
  engine::Sequence s = engine::Tweens::Sequence();
  s.Append(engine::Tweens::To([card, to] { return card ? card->GetAnchor() : to; },
                              [card](engine::Vector2 p) {
                                if (card) card->SetAnchor(p);
                              },
                              to, animationDuration));
  s.Join(engine::Tweens::To([card] { return card ? card->GetAlpha() : 0.f; },
                            [card](float a) {
                              if (card) card->SetAlpha(a);
                            },
                            0.f, animationDuration * 0.618034f));
  s.AppendCallback([card] {
    if (card) engine::Destroy(card->gameObject());
  });
  // Waits about three frames, near 0.05 s at 60 frames per second, between destroying the card and
  // dropping its entry.
  s.AppendInterval(engine::Time::smoothDeltaTime() * 3.1415927f);
  s.AppendCallback([self, quest] {
    if (!self) return;
    // With the entry gone, UpdateStack skips this quest even though it is still in completeQuests,
    // so the other cards close the gap.
    self->questViews.erase(quest.get());
    self->UpdateStack();
    auto& complete = self->completeQuests;
    complete.erase(std::remove(complete.begin(), complete.end(), quest), complete.end());
    // A quest finished while it held the active place frees it here; otherwise the queue would
    // stay blocked.
    if (self->activeQuest == quest) {
      self->activeQuest = nullptr;
      self->ShowUnshowed();
    }
  });
  // Linked to the panel alone: the card is destroyed halfway through, and a link to it would cut
  // off the clean-up that follows.
  s.SetLink([self] { return static_cast<bool>(self); });
}

// Scans the complete cards from the oldest. A finished quest stays in the list until its fly-out
// ends, so the controller's status decides what can be claimed, not membership of the list.
QuestsPanel::QuestPtr QuestsPanel::OpenNextQuestRewardModal() {
  QuestsController* controller = QuestsController::IsInstanced() ? QuestsController::Instance() : nullptr;
  if (!controller) return nullptr;
  // Cards in the order they came: the map is keyed by address, the stack and the active card are not.
  std::vector<QuestPtr> order(completeQuests.rbegin(), completeQuests.rend());
  for (const QuestPtr& quest : order)
    if (ExistingView(quest.get()) && controller->IsFinalizable(*quest)) {
      if (openCompletedQuestsInStreak) UI::Modals::QuestRewardModal::Show(quest);
      return quest;
    }
  return nullptr;
}

}  // namespace Quests
