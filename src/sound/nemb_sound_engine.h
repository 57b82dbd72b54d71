// CNembSoundEngine: the sound engine component: the volume store, the group tree, the sound
// device, the volume changer and the sound object, started once after the program is loaded.
//
// This folder, bottom up: the WAV and Ogg Vorbis readers (sound_data_*.h), the software mixer
// (mixer.h) and the whole and streamed sound buffers over it, pulled by the host audio device; then
// the engine: players and fades, group volumes (group_tree.h, and "Volume.sav" in
// sound_volume_manager.h), sound sources (archives and debug folders), channels and channel sets
// (tesk_sound.h), and the NembSoundEngine library (nemb_sound_engine_library.cpp).
#pragma once

#include <memory>

#include "iface/lookup.h"
#include "iface/main_system.h"
#include "platform/host/audio_device.h"
#include "platform/interface.h"
#include "sound/group_tree.h"
#include "sound/sound_buffer.h"
#include "sound/sound_volume_manager.h"
#include "sound/tesk_sound.h"
#include "sound/volume_changer.h"

class CNembSoundEngine;

// Registered with the run's finalizers: each Release while it points at a target shuts that
// target down once. The one object lives as long as the process, so that a list that is never
// released (or released after the engine is gone) neither leaks it nor reaches a dead engine:
// the engine points it at itself when it registers and forgets it when it is destroyed.
template <class T>
class CFinalizer : public IInterface {
 public:
  int AddRef() override { return 1; }
  int Release() override {
    if (T* target = m_target) {
      m_target = nullptr;
      target->Finalize();
    }
    return 0;
  }
  void SetTarget(T* target) { m_target = target; }
  T* Target() const { return m_target; }

 private:
  T* m_target = nullptr;
};

class CNembSoundEngine {
 public:
  CNembSoundEngine();
  virtual ~CNembSoundEngine();
  CNembSoundEngine(const CNembSoundEngine&) = delete;
  CNembSoundEngine& operator=(const CNembSoundEngine&) = delete;

  bool Init();
  // Releases what the start acquired and saves the volume file; the save's result.
  bool Shutdown();
  // The finalizer's work: shut down and never start again.
  void Finalize();
  void SetPlayInBackground(bool on);
  void SetWindowActive(bool active);

  CTeskSound* Sound() const { return m_sound.get(); }
  CVolumeChanger* Changer() const { return m_changer.get(); }
  CSoundVolumeManager& Volumes() { return m_volumes; }
  // The volume groups' tree, read by the sound viewer.
  IGroupTree& Tree() { return m_tree; }
  bool IsStarted() const { return m_started; }

  // The output the next start opens; null: the SDL device. Tests hand in a recording one.
  static void SetAudioDeviceFactory(std::unique_ptr<host::AudioDevice> (*factory)());

 private:
  bool SetUpEngine(IMainSystem* system);
  bool SetUpSound(ITimer* clock);

  bool m_started = false;
  bool m_finalized = false;
  bool m_starting = false;
  bool m_playInBackground = true;
  bool m_windowActive = true;
  CSoundVolumeManager m_volumes;
  CGroupTree m_tree;
  ISoundBufferFactory* m_factory = nullptr;
  std::unique_ptr<CVolumeChanger> m_changer;
  std::unique_ptr<CTeskSound> m_sound;
};

namespace nemb {

// The one engine of a run; null between runs.
CNembSoundEngine* GetEngine();
bool CreateNembSoundEngine();
void DeleteNembSoundEngine();
bool InitNembSoundEngine();
// The main window's activation.
void SetWindowActive(bool active);
// Plays a sound by name on a channel set (the movie and parts engines call this).
bool PlaySoundByName(int set, const char* name);

}  // namespace nemb

// The engine is its component's: it may go before the asker.
template <>
struct LookupRow<CNembSoundEngine> : BorrowedGlobalRow<nemb::GetEngine> {};
