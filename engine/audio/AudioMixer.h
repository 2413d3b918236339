// The audio mixer: a tree of output groups, each with a volume (decibels) and a pitch, set by snapshots
// that the mixer blends between over time, and exposed parameters that name a group's volume or pitch for
// scripts. Content declares it as an asset:
//   {"type": "Engine.AudioMixer", "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"}],
//    "snapshots": [{"name": "Quiet", "volumes": {"Music": -80}}], "exposed": [{"name": "MusicPitch",
//    "group": "Music", "property": "pitch"}]}
// A snapshot that does not name a group leaves it at 0 dB and pitch 1. The blend runs on unscaled time, so
// a paused game still hears its switches change.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resources.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup : public Object {
  MV_OBJECT(AudioMixerGroup, Object, "Engine.AudioMixerGroup")
 public:
  AudioMixer* audioMixer() const { return mixer_; }
  AudioMixerGroup* parent() const { return parent_; }
  // The blended settings of this group alone, and the gain it passes on: its own and its parents'.
  float volumeDb() const;
  float pitch() const;
  float EffectiveGain() const;
  float EffectivePitch() const;

 private:
  friend class AudioMixer;
  AudioMixer* mixer_ = nullptr;
  AudioMixerGroup* parent_ = nullptr;
  int index_ = 0;
};

class AudioMixerSnapshot : public Object {
  MV_OBJECT(AudioMixerSnapshot, Object, "Engine.AudioMixerSnapshot")
 public:
  AudioMixer* audioMixer() const { return mixer_; }

 private:
  friend class AudioMixer;
  AudioMixer* mixer_ = nullptr;
  int index_ = 0;
  std::vector<float> volumes_;  // by group index
  std::vector<float> pitches_;
};

class AudioMixer : public DataAsset {
  MV_OBJECT(AudioMixer, DataAsset, "Engine.AudioMixer")
 public:
  struct GroupDecl {
    std::string name, parent;
    void Fields(FieldVisitor& v) { v("name", name)("parent", parent); }
  };
  struct SnapshotDecl {
    std::string name;
    std::map<std::string, float> volumes, pitches;
    void Fields(FieldVisitor& v) { v("name", name)("volumes", volumes)("pitches", pitches); }
  };
  struct ExposedDecl {
    std::string name, group, property;  // property: "volume" or "pitch"
    void Fields(FieldVisitor& v) { v("name", name)("group", group)("property", property); }
  };

  AudioMixer();
  ~AudioMixer() override;

  // The groups whose path ("Master/Sound/Gameplay") ends with `subPath`, or all of them for "".
  std::vector<AudioMixerGroup*> FindMatchingGroups(const std::string& subPath) const;
  AudioMixerSnapshot* FindSnapshot(const std::string& name) const;
  const std::vector<AudioMixerGroup*>& groups() const { return groupViews_; }

  // Blends from where the mixer is now to the weighted mix of `snapshots` over `timeToReach` seconds
  // (0: at once). Weights are normalised; all zero, or snapshots of another mixer, change nothing.
  void TransitionToSnapshots(const std::vector<AudioMixerSnapshot*>& snapshots,
                             const std::vector<float>& weights, float timeToReach);
  // The weight each snapshot has in the mix now, by snapshot order in the asset.
  std::vector<float> SnapshotWeights() const { return weights_; }

  // Exposed parameters: a value set here holds over the snapshots until cleared. False for unknown names.
  bool SetFloat(const std::string& name, float value);
  bool GetFloat(const std::string& name, float& value) const;
  bool ClearFloat(const std::string& name);

  // Moves the running blend on (called once a frame by the engine's audio step).
  void Advance(float unscaledDt);

  float GroupVolumeDb(int group) const;
  float GroupPitch(int group) const;

  void Fields(FieldVisitor& v) override;
  void Awake() override;

 private:
  std::string PathOf(int group) const;

  std::vector<GroupDecl> groupDecls_;
  std::vector<SnapshotDecl> snapshotDecls_;
  std::vector<ExposedDecl> exposedDecls_;
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::vector<AudioMixerGroup*> groupViews_;
  std::vector<std::unique_ptr<AudioMixerSnapshot>> snapshots_;
  std::vector<float> weights_, fromWeights_, toWeights_;
  float blendTime_ = 0, blendElapsed_ = 0;
  std::map<std::string, float> overrides_;
};

namespace detail {
std::vector<AudioMixer*>& LiveMixers();
}

}  // namespace engine
