// CTeskSound: start and the play operations.
#include "sound/tesk_sound.h"

// The changer is not owned and can outlive this object. It must let go of the pool here, before
// the members are destroyed, or its next volume change would walk a dead pool. The changer itself
// must still exist at this point.
CTeskSound::~CTeskSound() {
  if (m_changer) m_changer->SetPool(nullptr);
}

bool CTeskSound::Start(ISoundBufferFactory* factory, ITimer* clock) {
  if (m_started || !m_files.Open() || m_pool.HasFactory()) return false;
  // The factory goes in first. The lists and the changer learn of the pool only after that has
  // worked, so a failed start leaves them unconnected.
  if (!m_pool.SetFactory(factory, clock)) return false;
  m_lowLevel.SetPool(&m_pool);
  m_highLevel.SetPool(&m_pool);
  if (m_changer) m_changer->SetPool(&m_pool);
  m_started = true;
  return true;
}

bool CTeskSound::LoadSoundIntoChannel(CSoundChannel* channel, const char* name) {
  if (!channel) return false;
  IMemory* data = m_files.FindSoundData(name);
  if (!data) return false;
  const bool loaded = channel->LoadFromMemory(name, data);
  // The reference from FindSoundData is given back whether or not the channel could load the data.
  data->Release();
  if (!loaded) return false;
  const int group = m_files.GetSoundGroup(name);
  // The group must be set before the volume is computed below, because ComputeChannelVolume reads
  // it from the channel.
  channel->m_group = group < 0 ? channel->DefaultGroup() : group;
  const int start = m_files.GetLoopStart(name);
  const int end = m_files.GetLoopEnd(name);
  // Loop points are set only when both ends are known; a negative value for either leaves the
  // player's points alone.
  if (start >= 0 && end >= 0) channel->Player()->SetLoopPoints(start, end);
  const float volume = m_changer ? m_changer->ComputeChannelVolume(channel) : 1.0f;
  channel->Player()->Fade(0, volume, false, -1);
  return true;
}

bool CTeskSound::PlayByName(int set, const char* name) {
  if (!m_highLevel.Pool()) return false;
  CSoundChannel* channel;
  {
    // The lock covers finding the set and choosing the channel. Loading and playing run after it
    // is released.
    thread::CCriticalLock lock(m_highLevel.Section());
    channel = m_highLevel.GetOrCreateSet(set)->ChooseByName(name ? name : "");
  }
  if (!LoadSoundIntoChannel(channel, name)) return false;
  return channel->Player()->Play();
}

bool CTeskSound::PlayMemoryOnSet(int set, const void* data, int size, int startMs) {
  if (!data || size <= 0) return false;
  // The address of the data serves as the key, not its contents.
  CSoundChannel* channel = m_highLevel.GetSetChannelByKey(set, data);
  if (!channel || !channel->OpenMemory(data, size)) return false;
  channel->Player()->Seek(startMs);
  // The volume is applied before Play, so the sound does not start at a level left from earlier
  // use.
  if (m_changer) m_changer->Apply(channel);
  return channel->Player()->Play();
}

bool CTeskSound::LoadMemoryIntoLowLevel(int number, const void* data, int size, int group) {
  CSoundChannel* channel = m_lowLevel.GetOrCreate(number, true);
  if (!channel || !channel->OpenMemory(data, size)) return false;
  // As in LoadSoundIntoChannel, the group comes before the volume, which depends on it.
  channel->m_group = group < 0 ? channel->DefaultGroup() : group;
  if (m_changer) m_changer->Apply(channel);
  return true;
}

bool CTeskSound::PrepareLowLevel(int number, const char* name, bool streaming) {
  // A null channel needs no test here: LoadSoundIntoChannel answers false for it.
  return LoadSoundIntoChannel(m_lowLevel.GetOrCreate(number, streaming), name);
}
