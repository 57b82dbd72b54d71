// ISoundData: a reader that delivers the PCM bytes of a sound file (WAV or Ogg Vorbis), and the
// functions that make one from a file image.
#pragma once

#include <cstdint>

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

// The creation GUID of the Ogg Vorbis decoder component.
inline constexpr GUID kGuidDecodeOgg = MakeGUID("{6BC3FF54-B427-4DFE-803F-51FE20E6EE5B}");

// An open reader (count 1) chosen by the first bytes ("Ogg": Ogg Vorbis; "RIFF"…"WAVE": WAV),
// with its format written to format; null for a null format, an unknown kind, an image of 11
// bytes or less, or an image that does not open.
ISoundData* CreateSoundDataFromMemory(const void* data, unsigned size, IWaveFormat* format);
// A closed Ogg Vorbis reader for kGuidDecodeOgg, null for any other GUID.
ISoundData* CreateOggSoundData(const GUID& guid);
