// CVolumeChanger: listens to the volume store, keeps a factor and a mute flag per group and sets
// every channel's buffer volume from its group chain, its own factor and the internal volumes.
#pragma once

#include <map>

#include "iface/volume_valancer.h"
#include "sound/group_tree.h"

class CSoundChannel;
class CSoundChannelList;

class CVolumeChanger : public IChangeVolumeCallback {
 public:
  CVolumeChanger(bool enable1, bool enable2, IGroupTree* tree)
      : m_enable1(enable1), m_enable2(enable2), m_tree(tree) {}

  void OnVolume(int32_t group, int32_t volume) override;
  void OnMute(int32_t group, bool mute) override;

  void SetPool(CSoundChannelList* pool) { m_pool = pool; }
  void SetEnable1(bool on) { m_enable1 = on; }
  void SetEnable2(bool on) { m_enable2 = on; }
  bool Enabled() const { return m_enable1 || m_enable2; }

  // Sets the channel's volume at once (ending a running fade).
  void Apply(CSoundChannel* channel);
  void ApplyAll();
  float ComputeChannelVolume(CSoundChannel* channel);
  // The product of group 0 and the group's parent chain (each group once).
  float GetGroupVolume(int group);

 private:
  struct CGroupVolume {
    bool mute = false;
    float factor = 1.0f;
  };
  float Factor(int group) const;

  std::map<int, CGroupVolume> m_groups;
  bool m_enable1;
  bool m_enable2;
  IGroupTree* m_tree;
  CSoundChannelList* m_pool = nullptr;
};
