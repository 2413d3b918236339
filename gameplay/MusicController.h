// The game's music: one track of the playlist looping on its own source in the mixer's music group, a
// random one each time the controller is enabled, and a pitch that rises while income-rate boosts run (the
// product of their music speeds), eased over 2.5 s. Whether music is heard is the mixer's snapshot's
// business (AudioController's switch), not this controller's.
#pragma once
#include <string>
#include <vector>

#include "data/Progress.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "foundation/InitFramework.h"
#include "foundation/SingletonBehaviour.h"

namespace Gameplay {

class BoostsController;

class MusicController : public Common::SingletonBehaviour<MusicController>,
                        public Common::IDependOnInit<BoostsController> {
  MV_OBJECT(MusicController, engine::Behaviour, "Gameplay.MusicController")
 public:
  static constexpr const char* MusicGroupPitch = "MusicGroupPitch";
  static constexpr float kSpeedChangeTime = 2.5f;

  engine::AudioClip* ActiveTrack() const { return activeTrack.get(); }
  // Plays `track` (again from the top when it is the current one); none and none does nothing.
  void SetActiveTrack(engine::AudioClip* track);
  void Play(engine::AudioClip* clip);
  void PlayNext();
  void PlayPrevious();

  void OnTemporalsChanged(const std::vector<Data::Progress::TemporalBoostInfo>& boosts);
  void SetMusicSpeed(float speed);
  void ResetMusicSpeed() { SetMusicSpeed(1); }

  const std::vector<engine::Ref<engine::AudioClip>>& PlayList() const { return playList; }
  engine::AudioSource* MusicSource() const { return musicSource.get(); }
  engine::AudioMixer* Mixer() const { return mixer.get(); }

  // "playList", "sourceTemplate", "mixer", "musicGroup" (the group's path in the mixer).
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine SmoothMusicSpeed(float target);
  int IndexOf(const engine::AudioClip* clip) const;

  std::vector<engine::Ref<engine::AudioClip>> playList;
  engine::Ref<engine::GameObject> sourceTemplate;
  engine::Ref<engine::AudioMixer> mixer;
  std::string musicGroup = "Music";
  engine::Ref<engine::AudioClip> activeTrack;
  engine::Ref<engine::AudioSource> musicSource;
  engine::RoutineHandle smoothMusicSpeedRoutine{};
  bool subscribed_ = false;
};

}  // namespace Gameplay
