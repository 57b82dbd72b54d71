// The paths service's interface: the game folder and the save folder every component builds
// its paths from.
#pragma once

#include "iface/lookup.h"
#include "platform/interface.h"

inline constexpr GUID kGuidHalmxPath = MakeGUID("{9103988B-00F2-4F63-8431-D3916FFC5722}");

// Owned by the main system for the whole process; not reference counted. The texts are
// NUL-terminated system code page bytes owned by the object, each ending in a backslash.
class IHalmxPath {
 public:
  virtual const char* GetGameFolder() = 0;
  virtual const char* GetGameFolderCopy() = 0;
  virtual const char* GetSaveFolder() = 0;
  virtual ~IHalmxPath() = default;
};

// The paths are the main system's own.
template <>
struct LookupRow<IHalmxPath> : KeptRow<kGuidHalmxPath> {};
