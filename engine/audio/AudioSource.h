// Plays one clip at a time on its object, routed to a mixer group. Its play position moves with unscaled
// frame time × its pitch × its group's pitch, whether or not a sound device is open; a clip that reaches its
// end stops unless the source loops. Disabling the source stops it; enabling it plays its clip when
// playOnAwake.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
  MV_OBJECT(AudioSource, Behaviour, "Engine.AudioSource")
 public:
  AudioSource();
  ~AudioSource() override;

  AudioClip* clip() const { return clip_.get(); }
  void SetClip(AudioClip* clip);
  AudioMixerGroup* outputAudioMixerGroup() const { return group_.get(); }
  void SetOutputAudioMixerGroup(AudioMixerGroup* group) { group_ = group; }
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool playOnAwake() const { return playOnAwake_; }
  float volume() const { return volume_; }
  void SetVolume(float v);
  float pitch() const { return pitch_; }
  void SetPitch(float p);
  bool mute() const { return mute_; }
  void SetMute(bool m) { mute_ = m; }

  // From the start of the clip; nothing without a clip or while the source is not active and enabled.
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const { return playing_; }
  // Seconds into the clip.
  float time() const;
  void SetTime(float seconds);
  // How often Play started this source (a replay of a still-playing clip counts too).
  int plays() const { return plays_; }

  // The gain and rate the source plays at now: its own times its group's.
  float EffectiveGain() const;
  float EffectivePitch() const;

  // Adds `frames` stereo frames at `rate` of this source to `out` from its position, without moving it.
  void MixInto(float* out, int frames, int rate) const;
  // Moves the position on by `dt` seconds of unscaled time.
  void Advance(float dt);

  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<AudioClip> clip_;
  Ref<AudioMixerGroup> group_;
  bool loop_ = false;
  bool playOnAwake_ = true;
  bool mute_ = false;
  float volume_ = 1;
  float pitch_ = 1;
  bool playing_ = false;
  bool paused_ = false;
  double position_ = 0;  // frames of the clip
  int plays_ = 0;
};

namespace detail {
std::vector<AudioSource*>& LiveSources();
}

}  // namespace engine
