/*
 * Picks and plays tracks on one lazily made source and eases the mixer's pitch toward the product
 * of the active boosts' speeds. Track changes run through `SetActiveTrack` to `Play`, which
 * creates and routes the source on first use. Boost changes run through `OnTemporalsChanged` to
 * `SetMusicSpeed`, which replaces the running ease with a new one. The boosts are read on
 * subscription, on each change and again on enabling, because disabling drops the ease.
 */
#include "gameplay/MusicController.h"

#include <cmath>

#include "data/Boosts/IncomeRate.h"
#include "engine/io/Log.h"
#include "engine/time/Time.h"
#include "engine/util/Format.h"
#include "engine/util/Random.h"
#include "gameplay/BoostsController.h"

namespace Gameplay {

void MusicController::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("playList", playList)("sourceTemplate", sourceTemplate)("mixer", mixer)("musicGroup", musicGroup);
}

void MusicController::Awake() {
  SingletonBehaviour::Awake();
  // A duplicate that is not the current instance must not subscribe, or two controllers would
  // drive the same pitch.
  if (Instance() != this) return;
  Common::InitFramework::AfterInit<BoostsController>(
      this,
      [this] {
        Data::Progress* progress = Data::Progress::Instance();
        if (subscribed_ || !progress) return;
        subscribed_ = true;
        progress->OnTemporalBoostsChanged.AddListener(
            this, [this](const std::vector<Data::Progress::TemporalBoostInfo>& boosts) {
              OnTemporalsChanged(boosts);
            });
        // The event reports only later changes, so boosts already running are applied here.
        OnTemporalsChanged(progress->TemporalBoosts());
      },
      true);
}

void MusicController::OnEnable() {
  std::vector<engine::AudioClip*> tracks;
  for (auto& t : playList)
    if (t) tracks.push_back(t.get());
  SetActiveTrack(
      tracks.empty()
          ? nullptr
          : tracks[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(tracks.size())))]);
  Data::Progress* progress = Data::Progress::IsInstanced() ? Data::Progress::Instance() : nullptr;
  BoostsController* boosts = BoostsController::IsInstanced() ? BoostsController::Instance() : nullptr;
  // On the first enable these may not be ready yet; the callback from Awake then applies the
  // boosts instead.
  if (progress && boosts && Common::InitFramework::IsInitialized(progress) &&
      Common::InitFramework::IsInitialized(boosts))
    OnTemporalsChanged(progress->TemporalBoosts());
}

void MusicController::OnDisable() {
  // Its routine stops with it; the pitch stays where the change left it until the next one.
  smoothMusicSpeedRoutine = {};
}

void MusicController::SetActiveTrack(engine::AudioClip* track) {
  // Passing none while a track is set still goes on to `Play`, which stops the source.
  if (!track && !activeTrack) return;
  activeTrack = track;
  Play(track);
}

void MusicController::Play(engine::AudioClip* clip) {
  if (!musicSource) {
    engine::GameObject* go =
        sourceTemplate ? engine::Instantiate(sourceTemplate.get(), transform()) : nullptr;
    // A template without an audio source is of no use: its copy is destroyed and a plain object
    // takes its place.
    if (!go || !go->GetComponent<engine::AudioSource>()) {
      if (go) engine::Destroy(go);
      go = engine::GameObject::Create("MusicSource");
      go->transform()->SetParent(transform());
      go->AddComponent<engine::AudioSource>();
    }
    musicSource = go->GetComponent<engine::AudioSource>();
    auto groups = mixer ? mixer->FindMatchingGroups(musicGroup) : std::vector<engine::AudioMixerGroup*>{};
    // A missing mixer ends up here as well, since it yields an empty list.
    if (groups.empty())
      engine::Log::Warning(
          engine::Format("MusicController: the mixer has no group '{0}'; music plays unrouted", musicGroup));
    else
      musicSource->SetOutputAudioMixerGroup(groups.front());
    musicSource->SetLoop(true);
  }
  musicSource->SetClip(clip);
  if (clip)
    musicSource->Play();
  else
    musicSource->Stop();
}

int MusicController::IndexOf(const engine::AudioClip* clip) const {
  // A null clip matches nothing, so having no active track gives -1 and not the index of an empty
  // entry.
  for (size_t i = 0; i < playList.size(); ++i)
    if (clip && playList[i].get() == clip) return static_cast<int>(i);
  return -1;
}

void MusicController::PlayNext() {
  if (playList.empty()) return;
  const int n = static_cast<int>(playList.size());
  const int at = IndexOf(activeTrack.get());
  // Of three tracks, index 2 wraps to (2 + 1) % 3 = 0; a track outside the list leads to the
  // first.
  SetActiveTrack(playList[static_cast<size_t>(at < 0 ? 0 : (at + 1) % n)].get());
}

// Adding n before the remainder keeps it from going negative: of three tracks, index 0 gives (0 -
// 1 + 3) % 3 = 2.
void MusicController::PlayPrevious() {
  if (playList.empty()) return;
  const int n = static_cast<int>(playList.size());
  const int at = IndexOf(activeTrack.get());
  // From a track not in the list, "the one before the last".
  SetActiveTrack(playList[static_cast<size_t>(at < 0 ? (n >= 2 ? n - 2 : 0) : (at - 1 + n) % n)].get());
}

void MusicController::OnTemporalsChanged(const std::vector<Data::Progress::TemporalBoostInfo>& boosts) {
  // With no active boost this stays 1, which is how the pitch returns to normal when the last one
  // ends.
  float speed = 1;
  BoostsController* controller = BoostsController::IsInstanced() ? BoostsController::Instance() : nullptr;
  for (const auto& info : Data::Progress::TemporalBoostInfo::GetActive(Data::BoostType::IncomeRate, boosts)) {
    Data::Boosts::IncomeRate* rate = nullptr;
    if (!controller || !controller->TryGet(info.name, rate) || !rate) continue;
    const float s = rate->ActivationMusicSpeed();
    // A bad speed is skipped by itself, as multiplying it in would spoil the product of the other
    // boosts.
    if (!std::isfinite(s) || s <= 0) {
      engine::Log::Warning(
          engine::Format("MusicController: boost {0} has the music speed {1}; 1 is used", info.name, s));
      continue;
    }
    // Speeds of 1.1 and 1.2 together give 1.32.
    speed *= s;
  }
  SetMusicSpeed(speed);
}

void MusicController::SetMusicSpeed(float speed) {
  // Two eases at once would both write the same mixer parameter with different targets.
  if (smoothMusicSpeedRoutine) StopCoroutine(smoothMusicSpeedRoutine);
  smoothMusicSpeedRoutine = {};
  if (!mixer || !isActiveAndEnabled()) return;
  smoothMusicSpeedRoutine = StartCoroutine(SmoothMusicSpeed(speed));
}

engine::Routine MusicController::SmoothMusicSpeed(float target) {
  engine::Ref<engine::AudioMixer> m = mixer;
  float current = 1;
  // Starting from the mixer's present pitch lets a change that interrupts another continue without
  // a jump.
  if (!m->GetFloat(MusicGroupPitch, current)) current = 1;
  for (float t = 0; t < kSpeedChangeTime; t += engine::Time::deltaTime()) {
    // Closes a growing share of the remaining gap: from 1 to 2 in frames of 0.5 s, the values are
    // 1, 1.2, then 1.52.
    current = current + (target - current) * (t / kSpeedChangeTime);
    // The mixer is tested again on each pass because it may be gone after a wait.
    if (m) m->SetFloat(MusicGroupPitch, current);
    co_await engine::NextFrame{};
  }
  // The loop ends near the target but need not reach it, so the exact value is set last.
  if (m) m->SetFloat(MusicGroupPitch, target);
}

}  // namespace Gameplay
