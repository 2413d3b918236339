/*
 * Keeps a play position in clip frames and moves it by pitch and time. MixInto reads ahead from
 * that position without changing it, and Advance then moves it over the same stretch, so the two
 * must use the same speed and the same wrapping. playing_ and paused_ are never both set.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace detail {
std::vector<AudioSource*>& LiveSources() {
  static std::vector<AudioSource*> live;
  return live;
}
}  // namespace detail

AudioSource::AudioSource() { detail::LiveSources().push_back(this); }
AudioSource::~AudioSource() { std::erase(detail::LiveSources(), this); }

void AudioSource::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v("clip", clip_)("loop", loop_)("playOnAwake", playOnAwake_)("mute", mute_)("volume", volume_)("pitch",
                                                                                                 pitch_);
  // Reading writes straight into the fields, so the values go through the setters to be brought
  // into range.
  if (v.IsReading()) {
    SetVolume(volume_);
    SetPitch(pitch_);
  }
}

void AudioSource::SetClip(AudioClip* clip) {
  // Setting the same clip again does not interrupt it.
  if (clip == clip_.get()) return;
  clip_ = clip;
  playing_ = paused_ = false;
  position_ = 0;
}

void AudioSource::SetVolume(float v) { volume_ = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }
void AudioSource::SetPitch(float p) { pitch_ = std::isfinite(p) ? std::clamp(p, -3.f, 3.f) : 1.f; }

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Play() {
  if (!clip_ || !isActiveAndEnabled()) return;
  playing_ = true;
  paused_ = false;
  // A negative pitch plays backwards, so it starts on the last frame; from 0 the first step would
  // leave the clip.
  position_ = pitch_ < 0 ? std::max(0, clip_->samples() - 1) : 0;
  plays_++;
}

void AudioSource::Stop() {
  playing_ = paused_ = false;
  position_ = 0;
}

void AudioSource::Pause() {
  // The position is kept, and paused_ lets UnPause tell a paused source from a stopped one.
  if (playing_) {
    playing_ = false;
    paused_ = true;
  }
}

void AudioSource::UnPause() {
  if (paused_ && clip_) {
    paused_ = false;
    playing_ = true;
  }
}

float AudioSource::time() const {
  return clip_ && clip_->frequency() > 0 ? static_cast<float>(position_ / clip_->frequency()) : 0.f;
}

void AudioSource::SetTime(float seconds) {
  if (!clip_ || !std::isfinite(seconds)) return;
  // Ten seconds into a three-second clip lands on its last frame.
  position_ = std::clamp(static_cast<double>(seconds) * clip_->frequency(), 0.0,
                         static_cast<double>(std::max(0, clip_->samples() - 1)));
}

float AudioSource::EffectiveGain() const {
  return mute_ ? 0.f : volume_ * (group_ ? group_->EffectiveGain() : 1.f);
}

float AudioSource::EffectivePitch() const { return pitch_ * (group_ ? group_->EffectivePitch() : 1.f); }

void AudioSource::MixInto(float* out, int frames, int rate) const {
  const AudioClip* c = clip_.get();
  if (!playing_ || !c || c->samples() == 0 || rate <= 0) return;
  const float gain = EffectiveGain();
  if (gain <= 0) return;
  // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz device moves 0.5 each
  // time.
  const double step = static_cast<double>(EffectivePitch()) * c->frequency() / rate;
  const double n = c->samples();
  double p = position_;
  for (int i = 0; i < frames; ++i) {
    if (p >= n || p < 0) {
      if (!loop_) break;
      // fmod keeps the sign: in a clip of 100 frames, 250 wraps to 50, while -30 stays -30 and
      // needs 100 added to reach 70.
      p = std::fmod(p, n);
      if (p < 0) p += n;
    }
    const float left = c->SampleAt(p, 0);
    // A mono clip sounds the same on both sides; channels after the second are not heard.
    const float right = c->channels() > 1 ? c->SampleAt(p, 1) : left;
    out[2 * i] += left * gain;
    out[2 * i + 1] += right * gain;
    p += step;
  }
}

void AudioSource::Advance(float dt) {
  const AudioClip* c = clip_.get();
  if (!playing_) return;
  // Also keeps a length of 0 away from the fmod below.
  if (!c || c->samples() == 0) {
    playing_ = false;
    return;
  }
  const double n = c->samples();
  position_ += static_cast<double>(dt) * EffectivePitch() * c->frequency();
  if (position_ < n && position_ >= 0) return;
  if (loop_) {
    position_ = std::fmod(position_, n);
    if (position_ < 0) position_ += n;
  } else {
    Stop();
  }
}

}  // namespace engine
