// The game's sound: the player's two switches (sound, music), the mixer blended between four snapshots to
// follow them, and one-shot sounds on a fixed pool of sources routed to the mixer's groups. Callers play
// through the instance:
//   if (auto* audio = Gameplay::AudioController::Instance())
//     audio->PlaySound(boost->ActivationSounds(), Gameplay::AudioController::SoundGroup::UserInterface);
// The groups and snapshots are named in the content (the mixer asset, and this controller's template).
#pragma once
#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "foundation/SingletonBehaviour.h"

namespace Gameplay {

class AudioController : public Common::SingletonBehaviour<AudioController> {
  MV_OBJECT(AudioController, engine::Behaviour, "Gameplay.AudioController")
 public:
  // A sound's mixer output group; any other value plays on Master.
  enum class SoundGroup { Master = 0, Gameplay = 1, Currency = 2, UserInterface = 3 };

  static constexpr int defaultAudioEnabledValue = 1;
  static constexpr const char* KeyMusic = "AudioController_Music";
  static constexpr const char* KeySound = "AudioController_Sound";
  // How long the mixer takes to follow a switch.
  static constexpr float kMixerBlendTime = 0.0625f;

  // The switches: on when the stored value is above 0; a first read stores the default. Setting one stores
  // it and, when the controller exists, moves the mixer.
  static bool SoundEnabled();
  static void SetSoundEnabled(bool enabled);
  static bool MusicEnabled();
  static void SetMusicEnabled(bool enabled);

  // The start-up step "Initializing AudioController".
  void Init();
  // Blends to the snapshot of the switches: both off, sound only, music only, both on.
  void UpdateMixer();

  // A random clip of the list; nothing for an empty list, or while sound is off unless forced (the
  // mixer's snapshot still decides what is heard).
  void PlaySound(const std::vector<engine::Ref<engine::NamedAsset>>& clips, SoundGroup group,
                 bool forced = false);
  void PlaySound(const std::vector<engine::NamedAsset*>& clips, SoundGroup group, bool forced = false);
  // On the next pooled source: a new one while the pool is not full, else the oldest, which is cut off.
  void PlaySound(engine::NamedAsset* clip, SoundGroup group);
  // A random clip of the list on that clip's own source; a clip still playing restarts only when
  // `allowSoundReplay`. Nothing while sound is off.
  void PlayUniqueSound(const std::vector<engine::Ref<engine::NamedAsset>>& clips, SoundGroup group,
                       bool allowSoundReplay);

  engine::AudioMixerGroup* GetOutputGroup(SoundGroup group);
  engine::AudioMixer* Mixer() const { return mixer.get(); }
  // The pooled sources, oldest first.
  std::vector<engine::AudioSource*> PooledSources() const;
  engine::AudioSource* UniqueSource(const engine::NamedAsset* clip) const;

  // "poolSize", "sourceTemplate", "mixer", the four group paths in the mixer ("masterSoundGroup",
  // "gameplaySoundGroup", "currencySoundGroup", "uiSoundGroup") and "snapshots" (four names, in the order
  // both off, sound only, music only, both on).
  void Fields(engine::FieldVisitor& v) override;

 private:
  static bool ReadSwitch(const char* key);
  engine::AudioSource* NewSource(const std::string& name);
  template <class List> engine::NamedAsset* Pick(const List& clips);

  int poolSize = 15;
  engine::Ref<engine::GameObject> sourceTemplate;
  engine::Ref<engine::AudioMixer> mixer;
  std::string masterSoundGroup = "Master", gameplaySoundGroup = "Gameplay", currencySoundGroup = "Currency",
              uiSoundGroup = "UserInterface";
  std::vector<std::string> snapshots;
  std::deque<engine::Ref<engine::AudioSource>> soundSources;
  std::map<int, engine::Ref<engine::AudioSource>> uniqueAudiosDictionary;  // by the clip's instance id
  std::array<bool, 4> warnedGroup_{};
};

}  // namespace Gameplay
