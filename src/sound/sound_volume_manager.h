// CSoundVolumeManager: the group volume store and its file "Volume.sav" in the save folder.
//
// Volume.sav, little-endian bytes, no tag:
//   0        1  0 (ignored when read)
//   1        1  group count n (low byte)
//   2 + 3i   1  volume of group i (0-100)
//   3 + 3i   1  mute of group i (0 or 1)
//   4 + 3i   1  0
// for i = 0 .. n - 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "iface/halm0_ini.h"
#include "iface/halmx_path.h"
#include "iface/volume_valancer.h"
#include "sound/group_tree.h"

class CSoundVolumeManager : public IVolumeValancer {
 public:
  static constexpr int kMaxGroups = 64;

  void SetNumof(int32_t count) override;
  void SetName(int32_t index, const char* name) override;
  void SetVolume(int32_t index, int32_t volume) override;
  void SetMute(int32_t index, bool mute) override;
  int32_t GetNumof() override { return m_count; }
  const char* GetName(int32_t index) override;
  int32_t GetVolume(int32_t index) override;
  int32_t GetDefaultVolume(int32_t index) override;
  bool IsMute(int32_t index) override;
  void AddListener(IChangeVolumeCallback* listener) override { m_listeners.push_back(listener); }

  // Where the file lives and where the defaults come from; none is owned.
  void SetSources(IHalmxPath* paths, IHalm0Ini2* ini, IGroupTree* tree);
  void ClearListeners() { m_listeners.clear(); }
  // Defaults and volumes from the tree's default volumes; listeners are not told.
  void ResetFromTree();
  // True when the file does not exist; a failure shows its box and answers false.
  bool Load();
  bool Save();
  // The save folder, the ini's save-folder name and "\Volume.sav"; empty without both sources.
  std::string FilePath() const;
  // The file's bytes for the current count and groups.
  std::vector<uint8_t> Image() const;

 private:
  struct Group {
    int volume = 100;
    int defaultVolume = 100;
    bool mute = false;
    std::string name;
  };
  static bool Valid(int32_t index) { return uint32_t(index) < uint32_t(kMaxGroups); }

  Group m_groups[kMaxGroups];
  int m_count = 0;
  std::vector<IChangeVolumeCallback*> m_listeners;
  IHalmxPath* m_paths = nullptr;
  IHalm0Ini2* m_ini = nullptr;
  IGroupTree* m_tree = nullptr;
};
