// The sound engine's numbered channel sets as other engines use them: the parts engine sets the
// repeat interval and the multi flag of the sets it plays on, plays its sounds there by name or
// from memory and releases their channels at its end. The sound engine owns the object; it is not
// reference counted.
#pragma once

#include <cstdint>

#include "iface/lookup.h"
#include "platform/interface.h"

inline constexpr GUID kGuidSoundChannelSets = MakeGUID("{F97375A9-639D-45C2-B9EE-110CAE6AABF2}");

class ISoundChannelSets {
 public:
  // Makes the set when missing. minimumInterval: ms before the same sound may start again in the
  // set (0: no limit); multi: the same sound may play on several channels at once. False when the
  // sound engine has not started.
  virtual bool SetOptions(int32_t set, int32_t minimumInterval, bool multi) = 0;
  // Releases every channel of the set, which keeps its options; false for a set never used.
  virtual bool ReleaseChannels(int32_t set) = 0;
  // Plays the sound of that name, found as every sound by name is, on a channel the set chooses.
  // False when the engine has not started, the set refuses a repeat so soon, or the sound cannot
  // be found or played.
  virtual bool PlayByName(int32_t set, const char* name) = 0;
  // Plays RIFF WAVE or Ogg Vorbis bytes from startMs on the set's channel for that data. The bytes
  // are copied when the channel opens them, so the caller may free them after the call. False
  // when the engine has not started or the data does not open or play.
  virtual bool PlayMemory(int32_t set, const void* data, int32_t size, int32_t startMs) = 0;
  virtual ~ISoundChannelSets() = default;
};

// The sound engine's.
template <>
struct LookupRow<ISoundChannelSets> : BorrowedRow<kGuidSoundChannelSets> {};
