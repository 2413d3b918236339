/*
 * Builds live groups and snapshots from the declared ones and answers which volume and pitch a
 * group has now. Awake makes the objects and gives each an index; a group asks its mixer by that
 * index, and the mixer returns an override if one is set, or else the snapshots' values summed by
 * weights_. TransitionToSnapshots sets the weights to reach and Advance moves weights_ there frame
 * by frame. Index order is shared by groups_, groupViews_ and each snapshot's arrays, so they must
 * be rebuilt together.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/io/Log.h"
#include "engine/util/Format.h"

namespace engine {

namespace detail {
// Holds plain pointers and owns nothing: the constructor adds a mixer and the destructor removes
// it. A function's static is made on first use, so it is ready for whichever mixer is built first.
std::vector<AudioMixer*>& LiveMixers() {
  static std::vector<AudioMixer*> live;
  return live;
}
}  // namespace detail

namespace {
// -20 dB gives 0.1 and 0 dB gives 1. From -80 dB down the gain is exactly 0, so such a group is
// silent, not just faint.
float DbToGain(float db) { return db <= -80.f ? 0.f : std::pow(10.f, db / 20.f); }
}  // namespace

float AudioMixerGroup::volumeDb() const { return mixer_ ? mixer_->GroupVolumeDb(index_) : 0.f; }
float AudioMixerGroup::pitch() const { return mixer_ ? mixer_->GroupPitch(index_) : 1.f; }

// Gains multiply up the tree: a group at -20 dB under a parent at -20 dB passes on 0.1 × 0.1 =
// 0.01. One silent ancestor silences the whole branch below it.
float AudioMixerGroup::EffectiveGain() const {
  float gain = 1;
  for (const AudioMixerGroup* g = this; g; g = g->parent_) gain *= DbToGain(g->volumeDb());
  return gain;
}

float AudioMixerGroup::EffectivePitch() const {
  float p = 1;
  for (const AudioMixerGroup* g = this; g; g = g->parent_) p *= g->pitch();
  return p;
}

AudioMixer::AudioMixer() { detail::LiveMixers().push_back(this); }
AudioMixer::~AudioMixer() { std::erase(detail::LiveMixers(), this); }

void AudioMixer::Fields(FieldVisitor& v) {
  DataAsset::Fields(v);
  v("groups", groupDecls_)("snapshots", snapshotDecls_)("exposed", exposedDecls_);
}

// Running it again destroys the earlier groups and snapshots, so raw pointers to them must not be
// kept across it. Overrides set by SetFloat stay.
void AudioMixer::Awake() {
  groups_.clear();
  groupViews_.clear();
  std::map<std::string, int> byName;
  for (const GroupDecl& d : groupDecls_) {
    // Parents, snapshots and exposed parameters all refer to groups by name, so a name must stand
    // for one group.
    if (d.name.empty() || byName.count(d.name)) {
      Log::Error(
          Format("AudioMixer {0}: group '{1}' is unnamed or named twice; it is left out", name(), d.name));
      continue;
    }
    auto g = std::make_unique<AudioMixerGroup>();
    g->SetName(d.name);
    g->mixer_ = this;
    g->index_ = static_cast<int>(groups_.size());
    byName[d.name] = g->index_;
    groupViews_.push_back(g.get());
    groups_.push_back(std::move(g));
  }
  // Parents are named, and must come first, so the tree has no cycles.
  for (const GroupDecl& d : groupDecls_) {
    auto self = byName.find(d.name);
    if (self == byName.end() || d.parent.empty()) continue;
    auto parent = byName.find(d.parent);
    // Indexes follow declaration order, so a group that names itself or a later one fails here. It
    // is kept, but as a root.
    if (parent == byName.end() || parent->second >= self->second)
      Log::Error(Format("AudioMixer {0}: group '{1}' names the parent '{2}' that is not declared before it",
                        name(), d.name, d.parent));
    else
      groups_[self->second]->parent_ = groups_[parent->second].get();
  }
  snapshots_.clear();
  for (const SnapshotDecl& d : snapshotDecls_) {
    auto s = std::make_unique<AudioMixerSnapshot>();
    s->SetName(d.name);
    s->mixer_ = this;
    s->index_ = static_cast<int>(snapshots_.size());
    s->volumes_.assign(groups_.size(), 0.f);
    s->pitches_.assign(groups_.size(), 1.f);
    auto apply = [&](const std::map<std::string, float>& values, std::vector<float>& into, const char* what) {
      for (auto& [group, value] : values) {
        auto it = byName.find(group);
        // A NaN let in here would spread through the weighted sums to the group's volume or pitch.
        if (it == byName.end() || !std::isfinite(value))
          Log::Warning(Format("AudioMixer {0}: snapshot '{1}' sets the {2} of '{3}' to {4}; ignored", name(),
                              d.name, what, group, value));
        else
          into[it->second] = value;
      }
    };
    apply(d.volumes, s->volumes_, "volume");
    apply(d.pitches, s->pitches_, "pitch");
    snapshots_.push_back(std::move(s));
  }
  weights_.assign(snapshots_.size(), 0.f);
  if (!weights_.empty()) weights_[0] = 1.f;  // the first snapshot is where a mixer starts
  // Equal weights mean that no blend is running, which is what Advance tests first.
  fromWeights_ = toWeights_ = weights_;
  blendTime_ = blendElapsed_ = 0;
}

std::string AudioMixer::PathOf(int group) const {
  std::string path = groups_[group]->name();
  for (const AudioMixerGroup* g = groups_[group]->parent(); g; g = g->parent()) path = g->name() + "/" + path;
  return path;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(const std::string& subPath) const {
  std::vector<AudioMixerGroup*> out;
  for (size_t i = 0; i < groups_.size(); ++i) {
    const std::string path = PathOf(static_cast<int>(i));
    // The character before the match must be a slash: "Music" finds "Master/Music" but not
    // "Master/GameMusic".
    const bool match = subPath.empty() || path == subPath ||
                       (path.size() > subPath.size() && path.ends_with(subPath) &&
                        path[path.size() - subPath.size() - 1] == '/');
    if (match) out.push_back(groups_[i].get());
  }
  return out;
}

AudioMixerSnapshot* AudioMixer::FindSnapshot(const std::string& snapshot) const {
  for (auto& s : snapshots_)
    if (s->name() == snapshot) return s.get();
  return nullptr;
}

void AudioMixer::TransitionToSnapshots(const std::vector<AudioMixerSnapshot*>& snapshots,
                                       const std::vector<float>& weights, float timeToReach) {
  std::vector<float> target(snapshots_.size(), 0.f);
  float sum = 0;
  for (size_t i = 0; i < snapshots.size() && i < weights.size(); ++i) {
    AudioMixerSnapshot* s = snapshots[i];
    if (!s || s->mixer_ != this || !std::isfinite(weights[i]) || weights[i] <= 0) continue;
    // Added, not assigned, so a snapshot listed twice counts with both weights.
    target[s->index_] += weights[i];
    sum += weights[i];
  }
  // With no usable entry the running blend goes on untouched.
  if (sum <= 0) return;
  // Weights 1 and 3 become 0.25 and 0.75.
  for (float& w : target) w /= sum;
  // Starts from the present mix, even halfway through another blend, so the sound does not jump.
  fromWeights_ = weights_;
  toWeights_ = std::move(target);
  blendElapsed_ = 0;
  blendTime_ = std::isfinite(timeToReach) ? std::max(0.f, timeToReach) : 0.f;
  if (blendTime_ == 0) weights_ = toWeights_;
}

void AudioMixer::Advance(float dt) {
  if (weights_ == toWeights_) return;
  blendElapsed_ += std::max(0.f, dt);
  // Half a second into a two-second blend t is 0.25, so a weight going from 1 to 0 stands at 0.75.
  const float t = blendTime_ > 0 ? std::min(1.f, blendElapsed_ / blendTime_) : 1.f;
  for (size_t i = 0; i < weights_.size(); ++i)
    weights_[i] = fromWeights_[i] + (toWeights_[i] - fromWeights_[i]) * t;
  // Copies the target exactly, since rounding in the sum above could leave the weights unequal and
  // the blend never finished.
  if (t >= 1) weights_ = toWeights_;
}

// An override wins over the snapshots. Otherwise decibels are blended, not gains: halfway between
// 0 and -80 dB is -40 dB, a gain of 0.01. `group` must be a valid index.
float AudioMixer::GroupVolumeDb(int group) const {
  for (const ExposedDecl& e : exposedDecls_)
    if (e.property == "volume" && e.group == groups_[group]->name())
      if (auto it = overrides_.find(e.name); it != overrides_.end()) return it->second;
  float v = 0;
  for (size_t i = 0; i < snapshots_.size(); ++i) v += weights_[i] * snapshots_[i]->volumes_[group];
  return snapshots_.empty() ? 0.f : v;
}

float AudioMixer::GroupPitch(int group) const {
  for (const ExposedDecl& e : exposedDecls_)
    if (e.property == "pitch" && e.group == groups_[group]->name())
      if (auto it = overrides_.find(e.name); it != overrides_.end()) return it->second;
  float v = 0;
  for (size_t i = 0; i < snapshots_.size(); ++i) v += weights_[i] * snapshots_[i]->pitches_[group];
  // Without snapshots the sum is 0, which as a pitch would hold sources still, so 1 is returned
  // instead.
  return snapshots_.empty() ? 1.f : v;
}

// Takes effect at the next read, with no blend. A value that is not finite is refused and the
// earlier override stays.
bool AudioMixer::SetFloat(const std::string& parameter, float value) {
  for (const ExposedDecl& e : exposedDecls_)
    if (e.name == parameter) {
      if (!std::isfinite(value)) return false;
      overrides_[parameter] = value;
      return true;
    }
  return false;
}

// Gives the value in force, override or blend, and leaves `value` alone when it returns false.
bool AudioMixer::GetFloat(const std::string& parameter, float& value) const {
  for (const ExposedDecl& e : exposedDecls_) {
    if (e.name != parameter) continue;
    for (size_t i = 0; i < groups_.size(); ++i)
      if (groups_[i]->name() == e.group) {
        value = e.property == "pitch" ? GroupPitch(static_cast<int>(i)) : GroupVolumeDb(static_cast<int>(i));
        return true;
      }
  }
  return false;
}

bool AudioMixer::ClearFloat(const std::string& parameter) { return overrides_.erase(parameter) > 0; }

}  // namespace engine
