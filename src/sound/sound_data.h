// ISoundData: a reader that delivers the PCM bytes of a sound file (WAV or Ogg Vorbis), and the
// functions that make one from a file image.
#pragma once

#include <cstdint>
#include <string>

#include "platform/interface.h"
#include "sound/wave_format.h"

// Positions and sizes count PCM bytes from the start of the sound data.
class ISoundData : public IInterface {
 public:
  // size -1: to the end of the file.
  virtual bool OpenFile(const char* path, int offset, int size) = 0;
  // Copies the image; the caller's bytes need not outlive the call.
  virtual bool OpenMemory(const void* data, int size) = 0;
  virtual bool Close() = 0;
  // False with *read = 0 when nothing is left or the data cannot be read.
  virtual bool Read(void* buffer, int bytes, int* read) = 0;
  virtual bool Seek(int position) = 0;
  virtual bool IsOpen() = 0;
  virtual bool GetFormat(IWaveFormat* out) = 0;
  virtual int Tell() = 0;
  virtual int DataSize() = 0;
};

// Why a sound could not be made ready, for the line that tells the player which sound and why.
enum class SoundFault {
  kNone,              // made ready, or refused for a reason the reader has no word for
  kTooLongForWhole,   // more PCM than a whole-sound buffer may decode (kMaxWholeSoundBytes)
  kTooLongForStream,  // PCM past 2^31 bytes: its positions do not fit the readers' ints
  kOutOfMemory,       // the image, its decoding or its buffer needed more memory than is left
  kDataBeyondFile,    // a WAV header claims more PCM than the file holds
  kNegativeLength,    // an Ogg stream's last page gives a negative position
};

// What a whole-sound buffer may decode: 64 MiB, about six minutes of 44.1 kHz stereo 16-bit (five
// and a half at 48 kHz), far past any effect or voice. The decoded bytes are held twice while they
// are stored (the decode and the mixer's voice), and a second of decoding on the main thread
// makes about 50 MiB: longer sounds are for streaming channels.
inline constexpr int kMaxWholeSoundBytes = 64 << 20;

// The creation GUID of the Ogg Vorbis decoder component.
inline constexpr GUID kGuidDecodeOgg = MakeGUID("{6BC3FF54-B427-4DFE-803F-51FE20E6EE5B}");

// An open reader (count 1) chosen by the first bytes ("Ogg": Ogg Vorbis; "RIFF"…"WAVE": WAV),
// with its format written to format; null for a null format, an unknown kind, an image of 11
// bytes or less, or an image that does not open. A fault, when given, says why a known reason
// refused it (kNone otherwise).
ISoundData* CreateSoundDataFromMemory(const void* data, unsigned size, IWaveFormat* format,
                                      SoundFault* fault = nullptr);
/* Tells a sound refused for a known reason once, by name (a game that asks for it every frame
 * does not fill the log): too long for a whole-sound channel, too long for any channel, more
 * than the memory left, or a length the file itself contradicts. kNone says nothing: other
 * refusals are the callers'. */
void TellSoundFault(const std::string& name, SoundFault fault);
// Whether the reader of an image holds the PCM its header claims: false for a WAV whose data
// runs past the end of the image; true for other kinds. The reader is left at its start.
bool HoldsClaimedData(ISoundData& reader, const void* image);
// A closed Ogg Vorbis reader for kGuidDecodeOgg, null for any other GUID.
ISoundData* CreateOggSoundData(const GUID& guid);
