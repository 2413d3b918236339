/*
 * Runs the tutorial's scenarios from one checker coroutine. Init collects them, arranges for quest
 * starts and completions to be booked, and starts the checker, whose passes call each scenario's
 * Check; that finalizes the scenario, starts its script or leaves it waiting. A script that ends
 * stores its result, may switch the calendar events back on and restarts the checker, which
 * destroys the tutorial's object once all scenarios are finalized. A shared generation counter
 * lets only the newest checker go on.
 */
#include "quests/Tutorial.h"

#include <algorithm>

#include "data/Progress.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/render/Animation.h"
#include "engine/render/Animator.h"
#include "foundation/AnalyticsNetwork.h"
#include "foundation/AnalyticsValue.h"
#include "foundation/IKelvorin.h"
#include "foundation/KelvorinLocator.h"
#include "foundation/Modal.h"
#include "gameplay/GameplayController.h"
#include "quests/PredefinedQuests.h"
#include "quests/QuestsController.h"
#include "quests/RealEventsController.h"
#include "quests/TutorialScenarios.h"
#include "ui/Menu/Menu.h"
#include "ui/UIController.h"

namespace Quests {

namespace {
// A running animation could write the scale again and undo a hide, so both kinds of animation
// component are switched together with it. Either may be absent.
void SetAnimated(engine::GameObject* go, bool on) {
  if (auto* a = go->GetComponent<engine::Animation>()) a->SetEnabled(on);
  if (auto* a = go->GetComponent<engine::Animator>()) a->SetEnabled(on);
}
}  // namespace

// ---------------------------------------------------------------- Tutorial

Tutorial::Tutorial()
    : howToBuild_(std::make_unique<HowToBuild>()),
      howToEarn_(std::make_unique<HowToEarn>()),
      howToUpgrade_(std::make_unique<HowToUpgrade>()),
      howToDecorate_(std::make_unique<HowToDecorate>()),
      howToUseIncomeRate_(std::make_unique<HowToUseIncomeRate>()),
      howToUseMoneySoft_(std::make_unique<HowToUseMoneySoft>()),
      howToUseRoulette_(std::make_unique<HowToUseRoulette>()),
      makingOffers_(std::make_unique<MakingOffers>()) {}

// Defined here because the unique_ptr members need the complete scenario types, which the header
// only declares.
Tutorial::~Tutorial() = default;

// The scenarios are passed by reference, so all eight must exist before this runs; the constructor
// creates them.
void Tutorial::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("optOut", optOut_)("pointerTemplate", pointerTemplate_)("progressBubble", progressBubble_);
  v("obscureTogglePath", obscureTogglePath_);
  v("howToBuild", *howToBuild_)("howToEarn", *howToEarn_)("howToUpgrade", *howToUpgrade_);
  v("howToDecorate", *howToDecorate_)("howToUseIncomeRate", *howToUseIncomeRate_);
  v("howToUseMoneySoft", *howToUseMoneySoft_)("howToUseRoulette", *howToUseRoulette_);
  v("makingOffers", *makingOffers_);
}

void Tutorial::CollectScenarios() {
  // The collector only borrows the pointers, and the unique_ptr members stay the owners. The order
  // collected is the order of checking, and LastScenario returns the final entry.
  struct Collection : Common::INestedTypeInstancesCollection<Scenario> {
    std::vector<Scenario*>* out;
    void AddNestedTypeInstance(Scenario* s) override {
      if (s) out->push_back(s);
    }
  } collection;
  scenarios_.clear();
  collection.out = &scenarios_;
  Common::CollectNestedTypes<Scenario>(collection, howToBuild_, howToEarn_, howToUpgrade_, howToDecorate_,
                                       howToUseIncomeRate_, howToUseMoneySoft_, howToUseRoulette_,
                                       makingOffers_);
  // Has to be set before the first Check, which starts no script for a scenario without an owner.
  for (Scenario* s : scenarios_) s->owner_ = this;
}

void Tutorial::Init() {
  if (optOut_) {
    // Off for this game: nothing of the tutorial may stay hidden, also from an earlier run.
    for (Data::BoostType type : {Data::BoostType::IncomeRate, Data::BoostType::MoneySoft,
                                 Data::BoostType::Roulette, Data::BoostType::Upgrade})
      HowToUseBooster::ShowBoost(type);
    engine::Destroy(gameObject());
    return;
  }
  CollectScenarios();
  // Walks scenarios_, so it has to follow the collection.
  ShowBoostsOfFinishedScenarios();
  Common::InitFramework::AfterInit<QuestsController>(
      this, std::function<void(QuestsController*)>([this](QuestsController* q) { OnQuestsController(q); }),
      true);
  CheckScenarios();
}

void Tutorial::ShowBoostsOfFinishedScenarios() {
  for (Scenario* s : scenarios_) {
    if (!s->IsFinalized()) continue;
    if (auto* booster = dynamic_cast<HowToUseBooster*>(s)) HowToUseBooster::ShowBoost(booster->BoostType());
    // The Upgrade boost depends on MakingOffers being finalized, so it is tied to that scenario
    // here and not read from a BoostType.
    if (s == makingOffers_.get()) HowToUseBooster::ShowBoost(Data::BoostType::Upgrade);
  }
}

void Tutorial::OnQuestsController(QuestsController* quests) {
  // The flag keeps a second call from adding the listeners twice.
  if (!quests || questsBooked_) return;
  questsBooked_ = true;
  // Owned by the tutorial: a reloaded scene's quest engine is heard by its own tutorial only.
  quests->OnQuestStarted.AddListener(this, [this](const QuestsController::QuestPtr& q) {
    if (q && q->Entity()) activatedQuestsEntityIds_.Add(q->Entity()->Id(), q->Entity()->SubId());
  });
  quests->OnQuestComplete.AddListener(this, [this](const QuestsController::QuestPtr& q) {
    if (q && q->Entity()) completeQuestsEntityIds_.Add(q->Entity()->Id(), q->Entity()->SubId());
  });
  Data::Progress* progress = Data::Progress::Instance();
  PredefinedQuests* table = quests->GetPredefinedQuests();
  if (!progress || !table) return;
  // Catches up on quests that started before the listeners were added. Each saved quest with a row
  // in the predefined table counts as activated, and those with status Complete or Finished count
  // as completed too; other ids are skipped.
  for (const std::string& id : progress->GetQuests(std::nullopt, std::nullopt)) {
    QuestDescriptor row;
    if (!table->TryGet(id, row)) continue;
    activatedQuestsEntityIds_.Add(row.entity, row.subEntity);
    const Data::QuestStatus status = progress->GetQuestStatus(id);
    if (status == Data::QuestStatus::Complete || status == Data::QuestStatus::Finished)
      completeQuestsEntityIds_.Add(row.entity, row.subEntity);
  }
}

bool Tutorial::IsActivatedQuestEntityId(const std::string& entityId, const std::string& subEntityId) const {
  return subEntityId.empty() ? activatedQuestsEntityIds_.ContainsKey(entityId)
                             : activatedQuestsEntityIds_.Contains(entityId, subEntityId);
}

bool Tutorial::IsCompletedQuestEntityId(const std::string& entityId, const std::string& subEntityId) const {
  return subEntityId.empty() ? completeQuestsEntityIds_.ContainsKey(entityId)
                             : completeQuestsEntityIds_.Contains(entityId, subEntityId);
}

// Needs no tutorial instance: a temporary MakingOffers supplies the name for the preference key,
// and a missing preference reads as 0, not finished.
bool Tutorial::IsLastScenarioFinishedStored() {
  // The scenarios are collected in a fixed order, MakingOffers last.
  return engine::PlayerPrefs::GetInt(std::string(finishedPrefix) + MakingOffers().Name(), 0) != 0;
}

bool Tutorial::IsAnyStarted() const {
  return std::any_of(scenarios_.begin(), scenarios_.end(), [](Scenario* s) { return s->IsStarted(); });
}
bool Tutorial::IsAnyFinalized() const {
  return std::any_of(scenarios_.begin(), scenarios_.end(), [](Scenario* s) { return s->IsFinalized(); });
}
// Also true for an empty list, so the checker must not start before CollectScenarios has run: its
// first test would destroy the tutorial at once.
bool Tutorial::IsAllFinalized() const {
  return std::all_of(scenarios_.begin(), scenarios_.end(), [](Scenario* s) { return s->IsFinalized(); });
}

void Tutorial::CheckScenarios() {
  StopCoroutine(checkScenariosRoutine_);
  checkScenariosRoutine_ = {};
  // A checker started while this one starts (a scenario ending inside the first pass) supersedes it.
  const unsigned generation = ++checkerGeneration_;
  engine::RoutineHandle h = StartCoroutine(CheckScenariosRoutine(generation));
  // Suppose this call started generation 4 and something in its first pass called CheckScenarios
  // again: the inner call made generation 5 and stored its handle. Back here 4 differs from 5, so
  // the newer handle is not overwritten.
  if (generation == checkerGeneration_) checkScenariosRoutine_ = h;
}

engine::Routine Tutorial::CheckScenariosRoutine(unsigned generation) {
  bool firstPass = true;
  while (generation == checkerGeneration_) {
    if (IsAllFinalized()) {
      // Boosts and calendar events are settled before the object is destroyed, as no checker
      // follows to do it.
      ShowBoostsOfFinishedScenarios();
      UpdateRealEvents();
      engine::Destroy(gameObject());
      co_return;
    }
    // The first pass checks all scenarios without a wait in between, so whatever can start or be
    // finalized does so in one frame. Later passes wait a frame after each scenario, so with eight
    // of them each is looked at about every eighth frame.
    if (firstPass) {
      firstPass = false;
      for (Scenario* s : scenarios_) {
        s->Check();
        // Check may have led to a newer checker; this one then leaves without touching the
        // remaining scenarios.
        if (generation != checkerGeneration_) co_return;
      }
      co_await engine::NextFrame{};
      continue;
    }
    for (Scenario* s : scenarios_) {
      s->Check();
      if (generation != checkerGeneration_) co_return;
      co_await engine::NextFrame{};
    }
  }
}

void Tutorial::UpdateRealEvents() {
  if (!makingOffers_ || !makingOffers_->IsFinalized()) return;
  // Scenarios that do not teach may go on running without holding the calendar events back.
  for (Scenario* s : scenarios_)
    if (s->Teaches() && s->IsStarted()) return;
  if (RealEventsController* events = RealEventsController::Instance())
    if (!events->IsActive()) events->SetIsActive(true);
}

void Tutorial::BotherHide(engine::GameObject* object) {
  if (!object) return;
  object->transform()->SetLocalScale({0, 0, 0});
  SetAnimated(object, false);
  // An object hidden again is not listed twice.
  for (auto& r : botherObjects_)
    if (r.get() == object) return;
  botherObjects_.emplace_back(object);
}

engine::GameObject* Tutorial::BotherShow(const std::string& name) {
  if (name.find_first_not_of(" \t\r\n") == std::string::npos) {
    // BotherObjects returns a separate vector, so the loop over it is not disturbed when
    // BotherShow erases entries from botherObjects_.
    BotherShow(BotherObjects());
    botherObjects_.clear();
    return nullptr;
  }
  for (auto& r : botherObjects_)
    if (r && r->name() == name) {
      // The pointer is copied out first because BotherShow erases this entry, which invalidates r
      // and the loop's iterators; hence also the immediate return.
      engine::GameObject* go = r.get();
      BotherShow(go);
      return go;
    }
  return nullptr;
}

void Tutorial::BotherShow(engine::GameObject* object) {
  if (!object) return;
  // The scale becomes 1 whatever it was before, since BotherHide does not record it.
  object->transform()->SetLocalScale({1, 1, 1});
  SetAnimated(object, true);
  // Entries whose object is gone are dropped along the way.
  std::erase_if(botherObjects_,
                [object](const engine::Ref<engine::GameObject>& r) { return !r || r.get() == object; });
}

void Tutorial::BotherShow(const std::vector<engine::GameObject*>& objects) {
  for (engine::GameObject* go : objects) BotherShow(go);
}

std::vector<engine::GameObject*> Tutorial::BotherObjects() const {
  std::vector<engine::GameObject*> out;
  for (auto& r : botherObjects_)
    if (r) out.push_back(r.get());
  return out;
}

void Tutorial::OnDestroy() { SingletonBehaviour::OnDestroy(); }

// ---------------------------------------------------------------- Scenario

bool Tutorial::Scenario::IsFinalizable() { return OwnedBuildingsCount() > 1; }

bool Tutorial::Scenario::IsStarted() const { return routine_ && engine::Routines::IsRunning(routine_); }

bool Tutorial::Scenario::IsFinalized() {
  // The empty optional means "not read yet", which keeps a stored false from being read again at
  // every check.
  if (!finalized_) finalized_ = engine::PlayerPrefs::GetInt(std::string(finishedPrefix) + Name(), 0) != 0;
  return *finalized_;
}

void Tutorial::Scenario::SetIsFinalized(bool finalized) {
  finalized_ = finalized;
  engine::PlayerPrefs::SetInt(std::string(finishedPrefix) + Name(), finalized ? 1 : 0);
  // Raised after the cached value and the preference are written, so listeners already see the
  // scenario as finalized.
  if (finalized) OnFinalized.Invoke();
}

void Tutorial::Scenario::Check() {
  ++checks_;
  if (IsStarted() || IsFinalized()) return;
  // Asked before IsStartable, so a scenario no longer needed is stored as done without its script.
  // Under the default rule two owned buildings finalize it (2 > 1), while with one (1 > 1 is
  // false) IsStartable decides.
  if (IsFinalizable()) {
    // Runs although the script never started, so an override must cope with nothing having been
    // set up.
    Finally();
    SetIsFinalized(true);
    Log("Finished until start");
    if (owner_) owner_->UpdateRealEvents();
  } else if (IsStartable() && owner_) {
    routine_ = owner_->StartCoroutine(RoutineWrapper());
  }
}

engine::Routine Tutorial::Scenario::RoutineWrapper() {
  Log("Start");
  // The condition captures nothing, which keeps it within the size rule given at the Scenario
  // class.
  co_await engine::WaitUntil{[] {
    if (!Gameplay::GameplayController::IsInstanced()) return false;
    return Common::InitFramework::IsInitialized(Gameplay::GameplayController::Instance());
  }};
  co_await engine::NextFrame{};
  // Hidden before the script begins, so Routine can reveal them. The owner is not null here, as
  // Check starts this wrapper only when there is one.
  for (engine::GameObject* go : GetBotherObjects())
    if (go) owner_->BotherHide(go);
  co_await Routine();
  Finally();
  SetIsFinalized(true);
  // Cleared by hand because this coroutine is still running: IsStarted would otherwise stay true,
  // and UpdateRealEvents would take a teaching scenario for one still in progress and keep the
  // events off.
  routine_ = {};
  Log("Finish");
  Tutorial* owner = owner_;
  owner->UpdateRealEvents();
  // The owner and the name are held in locals because CheckScenarios can end in the tutorial's
  // destruction, and the scenarios belong to the tutorial. Past that call no member may be used.
  const std::string name = Name();
  owner->CheckScenarios();
  // Sent only for scripts that ran to their end; a scenario finalized directly by Check is not
  // reported.
  if (Kelvorin::IKelvorin* kit = Kelvorin::KelvorinLocator::getPlugin())
    kit->SendEvent("TutorFinished", Kelvorin::AnalyticsParameters{{"Scenario", name}},
                   {Kelvorin::AnalyticsNetwork::Amplitude});
}

void Tutorial::Scenario::Log(const std::string& text) const { engine::Log::Info(FullName() + ": " + text); }
void Tutorial::Scenario::Warn(const std::string& text) const {
  engine::Log::Warning(FullName() + ": " + text);
}

engine::GameObject* Tutorial::Scenario::Get(const std::string& path) {
  std::string rest = path;
  if (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  if (rest.empty()) return nullptr;
  // "/UI/GameplayView/ObscureToggle" gives the root name "UI" and the rest
  // "GameplayView/ObscureToggle"; a path with no further slash names the root object itself.
  const size_t slash = rest.find('/');
  const std::string rootName = rest.substr(0, slash);
  const std::string below = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
  for (engine::GameObject* go : engine::detail::AllSceneObjects(true)) {
    // Only parentless objects can match the root name. Several may share it, so when Find fails
    // under one the search goes on to the next.
    if (go->transform()->parent() || go->name() != rootName) continue;
    if (below.empty()) return go;
    if (engine::Transform* t = go->transform()->Find(below)) return t->gameObject();
  }
  return nullptr;
}

UI::Menu::Menu* Tutorial::Scenario::menu() {
  // Looked up again for as long as the reference is empty, so an early call does not fix a null
  // for good.
  if (!menuTaken_ || !menu_) {
    if (UI::UIController::IsInstanced())
      if (UI::UIController* ui = UI::UIController::Instance()) {
        menu_ = ui->menu();
        menuTaken_ = static_cast<bool>(menu_);
      }
  }
  return menu_.get();
}

engine::WaitWhile Tutorial::Scenario::WaitForUserInactive() {
  // Looked up once, before the wait; the condition then captures a single handle. With no menu,
  // only an open dialog keeps the script waiting.
  engine::Ref<UI::Menu::Menu> m(menu());
  return engine::WaitWhile{[m] { return (m && m->IsUIBusy()) || !Common::UI::Modal<>::Stack().empty(); }};
}

Common::UI::PointerHint* Tutorial::Scenario::MakePointer(engine::Transform* parent, const std::string& what) {
  Common::UI::PointerHint* tmpl = owner_ ? owner_->pointerTemplate() : nullptr;
  if (!tmpl) {
    Warn("no pointer template to point at " + what);
    return nullptr;
  }
  if (!parent) {
    Warn("nothing to point at: " + what + " is missing");
    return nullptr;
  }
  return engine::Instantiate(tmpl, parent);
}

void Tutorial::Scenario::Dispose(engine::Ref<Common::UI::PointerHint>& pointer) {
  if (pointer) pointer->Dispose();
  // Resets the caller's own reference, so a second Dispose does nothing.
  pointer = nullptr;
}

double Tutorial::Scenario::MoneySoft() {
  Data::Progress* p = Data::Progress::Instance();
  return p ? p->GetMoney(Common::Currency::Soft) : 0;
}

int Tutorial::Scenario::OwnedBuildingsCount() {
  Data::Progress* p = Data::Progress::Instance();
  // Without progress the count is 0, so the default IsFinalizable stays false.
  return p ? static_cast<int>(p->OwnedBuildings().size()) : 0;
}

}  // namespace Quests
