/*
 * Plays sounds and keeps the mixer in line with two stored switches. A list call checks the sound
 * switch, picks a random clip and hands it either to the rotating pool or to a source kept for
 * that clip alone. Both paths create sources through NewSource and route them through
 * GetOutputGroup. Changing a switch stores it first, then UpdateMixer reads both back to choose
 * the snapshot.
 */
#include "gameplay/AudioController.h"

#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/util/Format.h"
#include "engine/util/Random.h"

namespace Gameplay {

bool AudioController::ReadSwitch(const char* key) {
  if (!engine::PlayerPrefs::HasKey(key)) engine::PlayerPrefs::SetInt(key, defaultAudioEnabledValue);
  return engine::PlayerPrefs::GetInt(key, defaultAudioEnabledValue) > 0;
}

bool AudioController::SoundEnabled() { return ReadSwitch(KeySound); }
bool AudioController::MusicEnabled() { return ReadSwitch(KeyMusic); }

void AudioController::SetSoundEnabled(bool enabled) {
  engine::PlayerPrefs::SetInt(KeySound, enabled ? 1 : 0);
  if (IsInstanced()) Instance()->UpdateMixer();
}

void AudioController::SetMusicEnabled(bool enabled) {
  engine::PlayerPrefs::SetInt(KeyMusic, enabled ? 1 : 0);
  if (IsInstanced()) Instance()->UpdateMixer();
}

void AudioController::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("poolSize", poolSize)("sourceTemplate", sourceTemplate)("mixer", mixer);
  v("masterSoundGroup", masterSoundGroup)("gameplaySoundGroup", gameplaySoundGroup);
  v("currencySoundGroup", currencySoundGroup)("uiSoundGroup", uiSoundGroup)("snapshots", snapshots);
}

void AudioController::Init() { UpdateMixer(); }

void AudioController::UpdateMixer() {
  if (!mixer) {
    engine::Log::Warning("AudioController: no mixer; the switches are stored but nothing is blended");
    return;
  }
  // The sum is an index into snapshots: neither gives 0, sound alone 1, music alone 2, both 3. The
  // order of the names in the content must therefore match.
  const int at = (SoundEnabled() ? 1 : 0) + (MusicEnabled() ? 2 : 0);
  std::vector<engine::AudioMixerSnapshot*> found;
  std::vector<float> weights;
  for (size_t i = 0; i < snapshots.size(); ++i) {
    engine::AudioMixerSnapshot* s = mixer->FindSnapshot(snapshots[i]);
    if (!s) {
      engine::Log::Warning(engine::Format("AudioController: the mixer has no snapshot '{0}'", snapshots[i]));
      // Skipping the name in both lists keeps found and weights parallel.
      continue;
    }
    found.push_back(s);
    // The weight compares the content index i, not the position in found, so a skipped name does
    // not shift the choice. With both switches on, four snapshots get 0, 0, 0, 1.
    weights.push_back(static_cast<int>(i) == at ? 1.f : 0.f);
  }
  mixer->TransitionToSnapshots(found, weights, kMixerBlendTime);
}

// Returns the first mixer group matching the path, or null when there is no mixer or no match; the
// source then plays without a group.
engine::AudioMixerGroup* AudioController::GetOutputGroup(SoundGroup group) {
  const std::string* path = &masterSoundGroup;
  int index = 0;
  switch (group) {
    case SoundGroup::Gameplay:
      path = &gameplaySoundGroup, index = 1;
      break;
    case SoundGroup::Currency:
      path = &currencySoundGroup, index = 2;
      break;
    case SoundGroup::UserInterface:
      path = &uiSoundGroup, index = 3;
      break;
    default:
      break;
  }
  if (mixer)
    if (auto groups = mixer->FindMatchingGroups(*path); !groups.empty()) return groups.front();
  // One flag per group limits the warning to the first failure, since this runs for every sound
  // played.
  if (!warnedGroup_[index]) {
    warnedGroup_[index] = true;
    engine::Log::Warning(
        engine::Format("AudioController: the mixer has no group '{0}'; its sounds play unrouted", *path));
  }
  return nullptr;
}

// Serves lists of raw pointers and of Refs alike. The upper bound passed to Range must be
// exclusive, as the result is used directly as an index. The picked entry may be null, so callers
// test it.
template <class List> engine::NamedAsset* AudioController::Pick(const List& clips) {
  if (clips.empty()) return nullptr;
  const auto& picked = clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
  if constexpr (std::is_pointer_v<std::decay_t<decltype(picked)>>)
    return picked;
  else
    return picked.get();
}

void AudioController::PlaySound(const std::vector<engine::Ref<engine::NamedAsset>>& clips, SoundGroup group,
                                bool forced) {
  if (clips.empty() || (!forced && !SoundEnabled())) return;
  if (engine::NamedAsset* clip = Pick(clips)) PlaySound(clip, group);
}

void AudioController::PlaySound(const std::vector<engine::NamedAsset*>& clips, SoundGroup group,
                                bool forced) {
  if (clips.empty() || (!forced && !SoundEnabled())) return;
  if (engine::NamedAsset* clip = Pick(clips)) PlaySound(clip, group);
}

engine::AudioSource* AudioController::NewSource(const std::string& name) {
  engine::GameObject* go = nullptr;
  if (sourceTemplate) go = engine::Instantiate(sourceTemplate.get(), transform());
  // A template without an audio source is of no use here, so its copy is destroyed and the bare
  // source below takes over.
  if (go && !go->GetComponent<engine::AudioSource>()) {
    engine::Destroy(go);
    go = nullptr;
  }
  if (!go) {
    // Without a usable template a bare source still plays, so a content fault costs no sound.
    go = engine::GameObject::Create(name);
    go->transform()->SetParent(transform());
    go->AddComponent<engine::AudioSource>();
  }
  go->SetName(name);
  engine::AudioSource* source = go->GetComponent<engine::AudioSource>();
  // Overrides a looping template: these sources play one-shot sounds.
  source->SetLoop(false);
  return source;
}

void AudioController::PlaySound(engine::NamedAsset* asset, SoundGroup group) {
  // An asset that is not an audio clip, or a null one, is dropped silently.
  auto* clip = dynamic_cast<engine::AudioClip*>(asset);
  if (!clip) return;
  // Sources destroyed from outside leave the queue; the pool refills.
  std::erase_if(soundSources, [](const engine::Ref<engine::AudioSource>& s) { return !s; });
  engine::AudioSource* source = nullptr;
  // The limit is at least 1, so a pool size of 0 or less still gets one source and front() below
  // never meets an empty queue. With the default 15, the sixteenth sound reuses the source of the
  // first.
  if (static_cast<int>(soundSources.size()) < std::max(1, poolSize)) {
    source = NewSource(sourceTemplate ? sourceTemplate->name() : "SoundSource");
  } else {
    source = soundSources.front().get();
    soundSources.pop_front();
    source->Stop();
  }
  // Going to the back keeps the queue ordered by last use, which is what makes front() the oldest.
  soundSources.emplace_back(source);
  source->SetClip(clip);
  source->SetOutputAudioMixerGroup(GetOutputGroup(group));
  source->Play();
}

void AudioController::PlayUniqueSound(const std::vector<engine::Ref<engine::NamedAsset>>& clips,
                                      SoundGroup group, bool allowSoundReplay) {
  if (!SoundEnabled() || clips.empty()) return;
  auto* clip = dynamic_cast<engine::AudioClip*>(Pick(clips));
  if (!clip) return;
  // Indexing adds an empty slot for a clip not met before. An empty slot, or one whose source was
  // destroyed, is filled below. These sources stay outside the pool, so pooled sounds never cut
  // them off.
  engine::Ref<engine::AudioSource>& slot = uniqueAudiosDictionary[clip->GetInstanceID()];
  if (!slot) {
    const std::string templateName = sourceTemplate ? sourceTemplate->name() : "SoundSource";
    slot = NewSource(engine::Format("[{0}] {1}", clip->name(), templateName));
    slot->SetClip(clip);
  }
  // Routed on each call, even when the clip is left playing, because the same clip may be asked
  // for with another group.
  slot->SetOutputAudioMixerGroup(GetOutputGroup(group));
  if (slot->isPlaying() && !allowSoundReplay) return;
  slot->Play();
}

std::vector<engine::AudioSource*> AudioController::PooledSources() const {
  std::vector<engine::AudioSource*> out;
  for (auto& s : soundSources)
    if (s) out.push_back(s.get());
  return out;
}

engine::AudioSource* AudioController::UniqueSource(const engine::NamedAsset* clip) const {
  if (!clip) return nullptr;
  // Uses find rather than indexing, so that asking adds no slot; a clip never played this way
  // gives null.
  auto it = uniqueAudiosDictionary.find(clip->GetInstanceID());
  return it == uniqueAudiosDictionary.end() ? nullptr : it->second.get();
}

}  // namespace Gameplay
