// The interfaces through which components read the start-up ini values, and their GUIDs.
#pragma once

#include <cstdint>

#include "iface/lookup.h"
#include "platform/interface.h"

inline constexpr GUID kGuidHalm0Ini = MakeGUID("{6219FD92-CC7F-44EA-85ED-C629EA0C15E8}");
inline constexpr GUID kGuidHalm0Ini2 = MakeGUID("{E9249BF2-BEB1-4881-9AF4-ACCC143780AE}");

// The start-up ini. The object is owned by the main system for the whole process: it is not
// reference counted and callers never delete it. Returned texts stay owned by the object and are
// NUL-terminated bytes of the system code page.
class IHalm0Ini {
 public:
  virtual int32_t GetIniFileVersion() = 0;
  virtual const char* GetGameName() = 0;
  virtual const char* GetRegName() = 0;
  virtual const char* GetCodeName() = 0;
  virtual const char* GetDLLFolder() = 0;
  // The LoadDLL entry; null when the index is negative or not below the list size.
  virtual const char* GetLoadDLL(int32_t index) = 0;
  virtual const char* GetSaveFolder() = 0;
  virtual ~IHalm0Ini() = default;
};

// The same object, with the volume groups that the sound engine reads.
class IHalm0Ini2 : public IHalm0Ini {
 public:
  // The length of the volume group list (the highest group number given, plus one).
  virtual int32_t GetNumofVolumeGroup() = 0;
  // The entry's name; null for an index outside the list.
  virtual const char* GetVolumeGroupName(int32_t group) = 0;
  // The entry's value in percent; -1 when the entry gives none or the index is outside the list.
  virtual int32_t GetVolumeGroupValue(int32_t group) = 0;
  virtual int32_t GetDefaultVolumeRate() = 0;
};

// The start-up ini is the main system's own.
template <>
struct LookupRow<IHalm0Ini> : KeptRow<kGuidHalm0Ini> {};
template <>
struct LookupRow<IHalm0Ini2> : KeptRow<kGuidHalm0Ini2> {};
