// The group volume store that the sound engine keeps and the main system hands out, and the
// listener it tells about changes.
#pragma once

#include <cstdint>

#include "iface/lookup.h"
#include "iface/main_system.h"

// A listener of the volume store.
class IChangeVolumeCallback {
 public:
  virtual void OnVolume(int32_t group, int32_t volume) = 0;
  virtual void OnMute(int32_t group, bool mute) = 0;
  virtual ~IChangeVolumeCallback() = default;
};

// Up to 64 groups (valid indices 0-63) with a volume 0-100, a default volume, a mute flag and a
// name. Owned by the sound engine; not reference counted. Texts are system code page bytes.
class IVolumeValancer {
 public:
  // Ignored above 64.
  virtual void SetNumof(int32_t count) = 0;
  virtual void SetName(int32_t index, const char* name) = 0;
  // Stores the volume clamped to 0..100 for a valid index; listeners hear every index with the
  // value as passed.
  virtual void SetVolume(int32_t index, int32_t volume) = 0;
  virtual void SetMute(int32_t index, bool mute) = 0;
  virtual int32_t GetNumof() = 0;
  // Null, 0 or false for an invalid index.
  virtual const char* GetName(int32_t index) = 0;
  virtual int32_t GetVolume(int32_t index) = 0;
  virtual int32_t GetDefaultVolume(int32_t index) = 0;
  virtual bool IsMute(int32_t index) = 0;
  // Called in the order added; no ownership is taken.
  virtual void AddListener(IChangeVolumeCallback* listener) = 0;
  virtual ~IVolumeValancer() = default;
};

// The sound engine's.
template <>
struct LookupRow<IVolumeValancer> : BorrowedRow<kGuidVolumeValancer> {};
