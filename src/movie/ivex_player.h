// CIvexPlayer: plays one IVEX movie. A decoder thread decodes pictures ahead into a ring of up
// to 30 slots (fewer for large pictures) queued by time; the time base is the sound track on a
// low-level sound channel, or the game clock when the movie has no sound; DrawFrame copies the due
// picture into a surface as Y'CbCr samples (bytes Y, Cb, Cr, 255).
//
// This folder also holds the movie file with its seek map (ivex_header.h) and the picture decoder,
// whose codes are data in picture_codes.h. Scripts reach a movie through the parts engine's movie
// sprite (type 22, parts/sprites/movie_sprite.h).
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
  // The decoded pictures held at once are bounded by bytes as well: a 4096 x 4096 picture takes
  // 48 MiB, and 30 of them would take 1.4 GiB.
  static constexpr size_t kSlotBytes = size_t(256) << 20;
  // The slots a movie of this size decodes into: as many of the 30 as the bytes hold, and at
  // least two (the reference picture and the next).
  static int SlotBudget(int width, int height, size_t bytes = kSlotBytes);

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

  // For tests: a lower byte bound for the next Open (large pictures decode slowly).
  void SetSlotBytes(size_t bytes) { m_slotBytes = bytes; }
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
  size_t m_slotBytes = kSlotBytes;
  int m_slotBudget = kSlotCount;  // the first m_slotBudget slots are used (set at Open)
  std::map<int, CDecodedPicture*> m_queue;
  // Asks the decoder thread to end at its next check; Close joins it before closing the file.
  std::atomic<bool> m_stop{false};
  // The too-small-surface box is shown once per opened movie, later frames write a debug line.
  bool m_sizeBoxShown = false;
};

}  // namespace movie
