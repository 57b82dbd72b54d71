// CSoundChannel, one playing voice (a player, its group, own volume factor and sound name), and
// CSoundChannelList, the pool every channel comes from.
#pragma once

#include <functional>
#include <list>
#include <string>

#include "iface/services.h"
#include "platform/memory.h"
#include "platform/thread.h"
#include "sound/sound_buffer.h"
#include "sound/sound_player.h"

class CSoundChannel {
 public:
  // Takes over one reference of the player.
  CSoundChannel(ISoundPlayer* player, bool streaming);
  virtual ~CSoundChannel();
  CSoundChannel(const CSoundChannel&) = delete;
  CSoundChannel& operator=(const CSoundChannel&) = delete;

  // The data's bytes stay with the caller's memory; the player copies or streams them.
  bool LoadFromMemory(const char* name, IMemory* memory);
  bool OpenMemory(const void* data, int size);

  ISoundPlayer* Player() const { return m_player; }
  bool IsStreaming() const { return m_streaming; }
  int DefaultGroup() const { return m_streaming ? 1 : 2; }
  int m_group;
  float m_volume = 1.0f;
  std::string m_name;

 private:
  void ResetAfterLoad();
  // The player's Create; a refusal for a known reason is told with the name.
  bool CreateTelling(const std::string& name, const void* data, int size);

  ISoundPlayer* m_player;
  bool m_streaming;
};

class CVolumeChanger;

class CSoundChannelList {
 public:
  CSoundChannelList() = default;
  ~CSoundChannelList();
  CSoundChannelList(const CSoundChannelList&) = delete;
  CSoundChannelList& operator=(const CSoundChannelList&) = delete;

  // Adds a reference to the factory; false when one is already held.
  bool SetFactory(ISoundBufferFactory* factory, ITimer* clock);
  bool HasFactory() const { return m_factory != nullptr; }
  ITimer* Clock() const { return m_clock; }

  // Null without a factory or when it gives no buffer.
  CSoundChannel* CreateChannel(bool streaming);
  // The player's Destroy result; false for null.
  bool DestroyChannel(CSoundChannel* channel);
  void ForEach(const std::function<void(CVolumeChanger*, CSoundChannel*)>& callback,
               CVolumeChanger* changer);
  thread::CCriticalSection& Section() { return m_section; }

 private:
  ISoundBufferFactory* m_factory = nullptr;
  ITimer* m_clock = nullptr;
  std::list<CSoundChannel*> m_channels;
  thread::CCriticalSection m_section;
};
