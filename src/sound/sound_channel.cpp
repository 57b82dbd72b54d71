// CSoundChannel and the channel pool.
#include "sound/sound_channel.h"

#include <algorithm>
#include <string>

#include "platform/within_memory.h"

// Each channel wraps one player, and the list makes, tracks and deletes the channels.
// CreateChannel needs a factory from SetFactory first. Both load paths go through CreateTelling
// and reset the channel only on success, so a failed load leaves the old group and name in place.
// The list's lock guards adding, removing and walking channels.
CSoundChannel::CSoundChannel(ISoundPlayer* player, bool streaming)
    : m_group(streaming ? 1 : 2), m_player(player), m_streaming(streaming) {}

CSoundChannel::~CSoundChannel() {
  if (m_player) m_player->Release();
}

void CSoundChannel::ResetAfterLoad() {
  m_group = DefaultGroup();
  // A streaming channel loops endlessly until told otherwise; a whole sound plays once.
  m_player->SetLoop(m_streaming ? 0 : 1);
}

// A creation that runs out of memory anywhere leaves the player empty and is told as one whose
// buffer said so.
bool CSoundChannel::CreateTelling(const std::string& name, const void* data, int size) {
  bool outOfMemory = false;
  if (platform::WithinMemory([&] { return m_player->Create(data, size); },
                             [&] { outOfMemory = true; }))
    return true;
  // The memory failure cut Create short, so Destroy clears what it had built and LastFault is not
  // asked.
  if (outOfMemory) m_player->Destroy();
  TellSoundFault(name, outOfMemory ? SoundFault::kOutOfMemory : m_player->LastFault());
  return false;
}

bool CSoundChannel::LoadFromMemory(const char* name, IMemory* memory) {
  if (!memory || !CreateTelling(name ? name : "", memory->GetPtr(), memory->GetSize()))
    return false;
  ResetAfterLoad();
  m_name = name ? name : "";
  return true;
}

bool CSoundChannel::OpenMemory(const void* data, int size) {
  if (!CreateTelling(platform::Sys("メモリ上のサウンド"), data, size)) return false;
  ResetAfterLoad();
  m_name.clear();
  return true;
}

CSoundChannelList::~CSoundChannelList() {
  thread::CCriticalLock lock(m_section);
  for (CSoundChannel* channel : m_channels) {
    // Deleting a channel only releases its reference to the player, so Destroy is called
    // explicitly to end the sound even if someone else still holds the player.
    channel->Player()->Destroy();
    delete channel;
  }
  m_channels.clear();
  if (m_factory) m_factory->Release();
  m_factory = nullptr;
}

bool CSoundChannelList::SetFactory(ISoundBufferFactory* factory, ITimer* clock) {
  // The factory is set once: a second call returns false and leaves the reference count alone.
  if (m_factory || !factory) return false;
  factory->AddRef();
  m_factory = factory;
  m_clock = clock;
  return true;
}

CSoundChannel* CSoundChannelList::CreateChannel(bool streaming) {
  if (!m_factory) return nullptr;
  ISoundBuffer* buffer = m_factory->CreateBuffer(streaming);
  if (!buffer) return nullptr;
  // The channel takes over the new player's first reference. The lock comes later because only the
  // list insertion needs it.
  auto* channel = new CSoundChannel(new CSoundPlayer(buffer, m_clock), streaming);
  thread::CCriticalLock lock(m_section);
  m_channels.push_back(channel);
  return channel;
}

bool CSoundChannelList::DestroyChannel(CSoundChannel* channel) {
  if (!channel) return false;
  thread::CCriticalLock lock(m_section);
  // The result is taken before the delete, which releases the player. A false result for a
  // non-null channel still means the channel is gone.
  const bool result = channel->Player()->Destroy();
  m_channels.remove(channel);
  delete channel;
  return result;
}

void CSoundChannelList::ForEach(
    const std::function<void(CVolumeChanger*, CSoundChannel*)>& callback, CVolumeChanger* changer) {
  // The callback runs under the lock and must not destroy the channel it is given: that would
  // erase the node the loop stands on.
  thread::CCriticalLock lock(m_section);
  for (CSoundChannel* channel : m_channels) callback(changer, channel);
}
