// Channel sets and the low- and high-level channel lists.
#include "sound/channel_lists.h"

#include "sound/volume_changer.h"

namespace {

// The first number in start..end-1 without an entry; 0 when there is none.
template <class Map>
int FirstFree(const Map& map, int start, int end) {
  // The end is exclusive: with 1 and 2 taken, a search from 1 to 4 gives 3, and with 3 taken as
  // well it gives 0. A caller that starts at 0 cannot tell a free 0 from a full range.
  for (int n = start; n < end; ++n)
    if (!map.count(n)) return n;
  return 0;
}

}  // namespace

/* ===== channel sets ===== */

CMultiChannelSet::~CMultiChannelSet() { DestroyAllChannels(); }

// Picks the channel for one sound in three steps: refuse it if the same key started too recently,
// reuse its channel if the set is not multi, otherwise take a new one from the pool. Finished
// channels are swept on each of these paths, so a set does not pile them up.
template <class Map>
CSoundChannel* CMultiChannelSet::Choose(Map& map, const typename Map::key_type& key) {
  auto [first, last] = map.equal_range(key);
  if (first != last) {
    if (m_minimumInterval > 0) {
      for (auto it = first; it != last; ++it) {
        ISoundPlayer* player = it->second->Player();
        // With an interval of 100, a copy at 40 ms blocks the request and one at 150 ms does not.
        // The unsigned cast makes a negative play time huge, so it never blocks.
        if (player->IsPlaying() && unsigned(player->GetPlayTime()) < unsigned(m_minimumInterval)) {
          ReleaseFinished(nullptr);
          return nullptr;
        }
      }
    }
    if (!m_multi) {
      CSoundChannel* reuse = first->second;
      // The channel is passed as the one to keep: if it has already finished, the sweep would
      // otherwise destroy it just before it is returned.
      ReleaseFinished(reuse);
      reuse->Player()->Stop();
      return reuse;
    }
  }
  // Sweeping first hands finished channels back to the pool before a new one is asked for. The
  // sweep may erase entries of this key, so first and last must not be used after it.
  ReleaseFinished(nullptr);
  CSoundChannel* channel = m_pool ? m_pool->CreateChannel(false) : nullptr;
  if (!channel) return nullptr;
  map.emplace(key, channel);
  return channel;
}

CSoundChannel* CMultiChannelSet::ChooseByName(const std::string& name) {
  return Choose(m_byName, name);
}

CSoundChannel* CMultiChannelSet::ChooseByKey(const void* key) {
  // The address itself is the key and the data is not read: equal bytes at two addresses count as
  // two sounds.
  return Choose(m_byKey, reinterpret_cast<uintptr_t>(key));
}

void CMultiChannelSet::ReleaseFinished(CSoundChannel* keep) {
  if (!m_pool) return;
  auto sweep = [&](auto& map) {
    for (auto it = map.begin(); it != map.end();) {
      CSoundChannel* channel = it->second;
      if (channel != keep && !channel->Player()->IsPlaying()) {
        // erase returns the next entry, which keeps the loop valid. The channel pointer was copied
        // out beforehand, since the entry is gone by the time the pool destroys the channel.
        it = map.erase(it);
        m_pool->DestroyChannel(channel);
      } else {
        ++it;
      }
    }
  };
  sweep(m_byName);
  sweep(m_byKey);
}

void CMultiChannelSet::DestroyAllChannels() {
  // Channels exist only once the set has a pool.
  if (!m_pool) return;
  for (auto& [name, channel] : m_byName) m_pool->DestroyChannel(channel);
  for (auto& [key, channel] : m_byKey) m_pool->DestroyChannel(channel);
  // The pointers are dead once the pool has destroyed the channels, so both maps are emptied. The
  // options stay, and the set can be used again.
  m_byName.clear();
  m_byKey.clear();
}

bool CMultiChannelSet::AnyPlaying() {
  for (auto& [name, channel] : m_byName)
    if (channel->Player()->IsPlaying()) return true;
  for (auto& [key, channel] : m_byKey)
    if (channel->Player()->IsPlaying()) return true;
  return false;
}

namespace {
SoundChannelInfo InfoOf(int kind, int number, CSoundChannel* channel) {
  ISoundPlayer* player = channel->Player();
  return {kind,
          number,
          channel->m_name,
          channel->m_group,
          player->IsPlaying() ? 1 : 0,
          player->GetVolume(),
          player->GetPlayTime(),
          player->GetTotalTime()};
}
}  // namespace

void CMultiChannelSet::AppendInfo(int number, std::vector<SoundChannelInfo>& rows) {
  for (auto& [name, channel] : m_byName) rows.push_back(InfoOf(0, number, channel));
  for (auto& [key, channel] : m_byKey) rows.push_back(InfoOf(0, number, channel));
}

/* ===== low-level list ===== */

CLowLevelChannelList::~CLowLevelChannelList() {
  thread::CCriticalLock lock(m_section);
  if (m_pool)
    for (auto& [number, channel] : m_channels) m_pool->DestroyChannel(channel);
  m_channels.clear();
}

int CLowLevelChannelList::GetFreeNumber(int start, int end) {
  thread::CCriticalLock lock(m_section);
  return FirstFree(m_channels, start, end);
}

CSoundChannel* CLowLevelChannelList::Find(int number) {
  thread::CCriticalLock lock(m_section);
  auto it = m_channels.find(number);
  return it == m_channels.end() ? nullptr : it->second;
}

CSoundChannel* CLowLevelChannelList::GetOrCreate(int number, bool streaming) {
  if (!m_pool) return nullptr;
  thread::CCriticalLock lock(m_section);
  auto it = m_channels.find(number);
  // An existing channel is returned as it is; the streaming argument counts only when the channel
  // is made.
  if (it != m_channels.end()) return it->second;
  CSoundChannel* channel = m_pool->CreateChannel(streaming);
  if (channel) m_channels[number] = channel;
  return channel;
}

bool CLowLevelChannelList::Release(int number) {
  thread::CCriticalLock lock(m_section);
  auto it = m_channels.find(number);
  if (it == m_channels.end() || !m_pool) return false;
  CSoundChannel* channel = it->second;
  m_channels.erase(it);
  // The entry is erased under the lock, so Find no longer returns the channel, and the pool then
  // destroys it without the list lock held.
  lock.Unlock();
  return m_pool->DestroyChannel(channel);
}

void CLowLevelChannelList::GetChannelInfo(std::vector<SoundChannelInfo>& rows) {
  thread::CCriticalLock lock(m_section);
  for (auto& [number, channel] : m_channels) rows.push_back(InfoOf(1, number, channel));
}

bool CLowLevelChannelList::Play(int number, CVolumeChanger* changer) {
  CSoundChannel* channel = Find(number);
  if (!channel) return false;
  // A running fade owns the volume; applying the computed one would end it.
  if (!channel->Player()->IsFading() && changer) changer->Apply(channel);
  return channel->Player()->Play();
}

// Generates the operations that only forward to the player. Find takes and releases the list lock
// itself, so the player call runs outside it; a number without a channel gives the Missing value.
#define OMR_PER_NUMBER(Result, Name, Call, Missing)     \
  Result CLowLevelChannelList::Name(int number) {       \
    CSoundChannel* channel = Find(number);              \
    return channel ? channel->Player()->Call : Missing; \
  }
OMR_PER_NUMBER(bool, Stop, Stop(), false)
OMR_PER_NUMBER(bool, IsPlaying, IsPlaying(), false)
OMR_PER_NUMBER(int, GetLoop, GetLoop(), 0)
OMR_PER_NUMBER(bool, Pause, Pause(), false)
OMR_PER_NUMBER(bool, Resume, Resume(), false)
OMR_PER_NUMBER(bool, IsPaused, IsPaused(), false)
OMR_PER_NUMBER(bool, IsFading, IsFading(), false)
OMR_PER_NUMBER(bool, StopFade, StopFade(), false)
OMR_PER_NUMBER(int, GetPlayTime, GetPlayTime(), 0)
OMR_PER_NUMBER(int, GetTotalTime, GetTotalTime(), 0)
#undef OMR_PER_NUMBER

bool CLowLevelChannelList::Seek(int number, int ms) {
  CSoundChannel* channel = Find(number);
  return channel && channel->Player()->Seek(ms);
}

int CLowLevelChannelList::GetGroup(int number) {
  CSoundChannel* channel = Find(number);
  return channel ? channel->m_group : 0;
}

bool CLowLevelChannelList::SetLoop(int number, int loop) {
  // Unlike its neighbours this creates a missing channel, as a streaming one, so a loop count can
  // be set before the number is otherwise used.
  CSoundChannel* channel = GetOrCreate(number, true);
  if (!channel) return false;
  channel->Player()->SetLoop(loop);
  return true;
}

bool CLowLevelChannelList::Fade(int number, int ms, float volume, bool stopAfter, int type,
                                CVolumeChanger* changer) {
  CSoundChannel* channel = Find(number);
  if (!channel) return false;
  // Stored before the changer is asked, because ComputeChannelVolume receives only the channel and
  // not the new volume. Without a changer the plain volume is the target.
  channel->m_volume = volume;
  const float target = changer ? changer->ComputeChannelVolume(channel) : volume;
  return channel->Player()->Fade(ms, target, stopAfter, type);
}

/* ===== high-level list ===== */

CHighLevelChannelList::~CHighLevelChannelList() {
  thread::CCriticalLock lock(m_section);
  // Deleting a set returns its channels to the pool, so the pool must outlive this list.
  for (auto& [number, set] : m_sets) delete set;
  m_sets.clear();
}

CMultiChannelSet* CHighLevelChannelList::GetOrCreateSet(int number) {
  auto it = m_sets.find(number);
  if (it != m_sets.end()) return it->second;
  // The set copies the pool pointer held at this moment. SetPool must therefore come before the
  // first set is made, as a later call does not reach existing sets.
  auto* set = new CMultiChannelSet(m_pool);
  m_sets[number] = set;
  return set;
}

int CHighLevelChannelList::GetFreeNumber(int start, int end) {
  thread::CCriticalLock lock(m_section);
  return FirstFree(m_sets, start, end);
}

bool CHighLevelChannelList::IsInUse(int number) {
  thread::CCriticalLock lock(m_section);
  // In use means that the set exists, even with no channels: one made by SetOptions or emptied by
  // ReleaseChannels still counts.
  return m_sets.count(number) != 0;
}

CSoundChannel* CHighLevelChannelList::GetSetChannelByKey(int number, const void* key) {
  if (!m_pool) return nullptr;
  thread::CCriticalLock lock(m_section);
  // The list lock is held throughout the choice, since the set has no lock of its own; the pool is
  // called inside it, as the lock order allows.
  return GetOrCreateSet(number)->ChooseByKey(key);
}

bool CHighLevelChannelList::SetOptions(int number, int minimumInterval, bool multi) {
  thread::CCriticalLock lock(m_section);
  CMultiChannelSet* set = GetOrCreateSet(number);
  set->m_minimumInterval = minimumInterval;
  set->m_multi = multi;
  return true;
}

bool CHighLevelChannelList::ReleaseChannels(int number) {
  thread::CCriticalLock lock(m_section);
  auto it = m_sets.find(number);
  if (it == m_sets.end()) return false;
  it->second->DestroyAllChannels();
  return true;
}

bool CHighLevelChannelList::AnyPlaying() {
  thread::CCriticalLock lock(m_section);
  for (auto& [number, set] : m_sets)
    if (set->AnyPlaying()) return true;
  return false;
}

void CHighLevelChannelList::GetChannelInfo(std::vector<SoundChannelInfo>& rows) {
  thread::CCriticalLock lock(m_section);
  for (auto& [number, set] : m_sets) set->AppendInfo(number, rows);
}
