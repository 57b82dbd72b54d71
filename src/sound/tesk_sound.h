// CTeskSound: the sound object of the engine: the sound sources, the channel pool and the two
// channel lists, with the play operations callers use.
#pragma once

#include <string>

#include "iface/services.h"
#include "sound/channel_lists.h"
#include "sound/sound_buffer.h"
#include "sound/sound_channel.h"
#include "sound/sound_file_list.h"
#include "sound/volume_changer.h"

class CTeskSound {
 public:
  // The changer is not owned.
  explicit CTeskSound(CVolumeChanger* changer) : m_changer(changer) {}
  virtual ~CTeskSound();
  CTeskSound(const CTeskSound&) = delete;
  CTeskSound& operator=(const CTeskSound&) = delete;

  // False when started already, when the sources do not open or the pool has a factory.
  bool Start(ISoundBufferFactory* factory, ITimer* clock);

  bool PlayByName(int set, const char* name);
  bool PlayMemoryOnSet(int set, const void* data, int size, int startMs);
  bool LoadSoundIntoChannel(CSoundChannel* channel, const char* name);
  // The movie's sound track: loaded, volume applied, not played. A negative group keeps the
  // channel's default.
  bool LoadMemoryIntoLowLevel(int number, const void* data, int size, int group);
  bool PrepareLowLevel(int number, const char* name, bool streaming);

  CSoundFileList& Files() { return m_files; }
  CSoundChannelList& Pool() { return m_pool; }
  CLowLevelChannelList& LowLevel() { return m_lowLevel; }
  CHighLevelChannelList& HighLevel() { return m_highLevel; }
  CVolumeChanger* Changer() const { return m_changer; }

 private:
  // Destroyed in reverse: the high-level list first, the sources last.
  CSoundFileList m_files;
  CSoundChannelList m_pool;
  CLowLevelChannelList m_lowLevel;
  CHighLevelChannelList m_highLevel;
  CVolumeChanger* m_changer;
  bool m_started = false;
};
