// CIvexPlayer: plays one IVEX movie. A decoder thread decodes pictures ahead into a ring of 30
// slots queued by time; the time base is the sound track on a low-level sound channel, or the
// game clock when the movie has no sound; DrawFrame copies the due picture into a surface as
// Y'CbCr samples (bytes Y, Cb, Cr, 255).
#pragma once

#include <array>
#include <atomic>
#include <map>

#include "iface/services.h"
#include "iface/surface.h"
#include "movie/decoded_picture.h"
#include "movie/ivex_decoder.h"
#include "platform/thread.h"

namespace movie {

class CIvexPlayer {
 public:
  static constexpr int kSlotCount = 30;

  CIvexPlayer();
  ~CIvexPlayer();
  CIvexPlayer(const CIvexPlayer&) = delete;
  CIvexPlayer& operator=(const CIvexPlayer&) = delete;

  // Closes, opens the movie and prepares its time base: the sound track loaded into the
  // low-level channel soundChannel with the group (negative: the channel's default) and one
  // pass, or the game clock. False on any failure.
  bool Open(const char* path, int soundChannel, int soundGroup);
  // Starts the time base and the decoder thread.
  bool Play();
  // The movie time in ms.
  int GetTime();
  bool Seek(int ms);
  // Copies the picture due now; true also when none is due yet (the surface is left as it is).
  // False for no surface or one smaller than the movie.
  bool DrawFrame(ISurface* surface);
  bool IsEnd();
  void Close();

  // The movie's size from its header (valid after Open).
  int GetWidth() const { return m_decoder.Header().m_width; }
  int GetHeight() const { return m_decoder.Header().m_height; }

  // For tests: the times of the queued pictures and the decoder thread's state.
  std::vector<int> QueuedTimes();
  bool IsDecoderRunning() const { return m_thread.IsRunning(); }

 private:
  static unsigned DecoderThread(void* self);
  unsigned DecodeAhead();
  CDecodedPicture* PrepareSlot();
  bool IsQueuedLocked(const CDecodedPicture* slot) const;
  void Update();
  void DropOldPicturesLocked(int t);
  void CopyToSurface(const CDecodedPicture& picture, ISurface* surface);
  bool HasSound() const { return m_soundChannel >= 0; }

  thread::CThread m_thread;
  thread::CEvent m_wake;
  thread::CCriticalSection m_lock;  // guards m_queue and the choice of free slots
  CIvexDecoder m_decoder;
  int m_soundChannel = -1;
  ITimer* m_clock = nullptr;
  uint32_t m_startTime = 0;
  std::array<CDecodedPicture, kSlotCount> m_slots;
  std::map<int, CDecodedPicture*> m_queue;
  // Asks the decoder thread to end at its next check; Close joins it before closing the file.
  std::atomic<bool> m_stop{false};
  // The too-small-surface box is shown once per opened movie, later frames write a debug line.
  bool m_sizeBoxShown = false;
};

}  // namespace movie
