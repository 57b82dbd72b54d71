// The two ways channels are addressed: the low-level list (a number -> one channel) and the
// high-level list (a set number -> a channel set choosing channels by name or by data key).
//
// Lock order: high-level list, then pool; low-level list, then pool. Player calls of the
// low-level per-number operations run outside the list lock.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/thread.h"
#include "sound/sound_channel.h"

class CVolumeChanger;

// One row of the sound viewer.
struct SoundChannelInfo {
  int kind = 0;  // 0 a channel of a set, 1 a low-level channel
  int number = 0;
  std::string name;
  int group = 0;
  int playing = 0;
  float volume = 0.0f;
  int playTime = 0;
  int totalTime = 0;
};

class CMultiChannelSet {
 public:
  explicit CMultiChannelSet(CSoundChannelList* pool) : m_pool(pool) {}
  virtual ~CMultiChannelSet();
  CMultiChannelSet(const CMultiChannelSet&) = delete;
  CMultiChannelSet& operator=(const CMultiChannelSet&) = delete;

  // Null while the same sound played less than the minimum interval ago, or without a channel.
  CSoundChannel* ChooseByName(const std::string& name);
  CSoundChannel* ChooseByKey(const void* key);
  void ReleaseFinished(CSoundChannel* keep);
  void DestroyAllChannels();
  bool AnyPlaying();
  void AppendInfo(int number, std::vector<SoundChannelInfo>& rows);

  int m_minimumInterval = 0;
  bool m_multi = true;

 private:
  template <class Map>
  CSoundChannel* Choose(Map& map, const typename Map::key_type& key);

  CSoundChannelList* m_pool;
  std::multimap<std::string, CSoundChannel*> m_byName;
  std::multimap<uintptr_t, CSoundChannel*> m_byKey;
};

class CLowLevelChannelList {
 public:
  CLowLevelChannelList() = default;
  ~CLowLevelChannelList();
  CLowLevelChannelList(const CLowLevelChannelList&) = delete;
  CLowLevelChannelList& operator=(const CLowLevelChannelList&) = delete;

  void SetPool(CSoundChannelList* pool) { m_pool = pool; }
  // 0 when start >= end or every number in start..end-1 is taken.
  int GetFreeNumber(int start, int end);
  CSoundChannel* GetOrCreate(int number, bool streaming);
  bool Release(int number);
  void GetChannelInfo(std::vector<SoundChannelInfo>& rows);
  // The channel of the number, null for none.
  CSoundChannel* Find(int number);

  bool Exists(int number) { return Find(number) != nullptr; }
  bool Play(int number, CVolumeChanger* changer);
  bool Stop(int number);
  bool IsPlaying(int number);
  int GetLoop(int number);
  bool SetLoop(int number, int loop);
  bool Pause(int number);
  bool Resume(int number);
  bool IsPaused(int number);
  bool Fade(int number, int ms, float volume, bool stopAfter, int type, CVolumeChanger* changer);
  bool IsFading(int number);
  bool StopFade(int number);
  bool Seek(int number, int ms);
  int GetPlayTime(int number);
  int GetTotalTime(int number);
  int GetGroup(int number);

 private:
  CSoundChannelList* m_pool = nullptr;
  std::map<int, CSoundChannel*> m_channels;
  thread::CCriticalSection m_section;
};

class CHighLevelChannelList {
 public:
  CHighLevelChannelList() = default;
  ~CHighLevelChannelList();
  CHighLevelChannelList(const CHighLevelChannelList&) = delete;
  CHighLevelChannelList& operator=(const CHighLevelChannelList&) = delete;

  void SetPool(CSoundChannelList* pool) { m_pool = pool; }
  CSoundChannelList* Pool() const { return m_pool; }
  thread::CCriticalSection& Section() { return m_section; }
  // Callers hold Section(); a missing set is made with minimum interval 0 and multi on.
  CMultiChannelSet* GetOrCreateSet(int number);
  int GetFreeNumber(int start, int end);
  bool IsInUse(int number);
  CSoundChannel* GetSetChannelByKey(int number, const void* key);
  bool SetOptions(int number, int minimumInterval, bool multi);
  // False for a set never used; the set keeps its options.
  bool ReleaseChannels(int number);
  bool AnyPlaying();
  void GetChannelInfo(std::vector<SoundChannelInfo>& rows);

 private:
  CSoundChannelList* m_pool = nullptr;
  std::map<int, CMultiChannelSet*> m_sets;
  thread::CCriticalSection m_section;
};
