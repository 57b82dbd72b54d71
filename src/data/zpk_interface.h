// The archive interfaces other components reach by GUID: a factory of numbered archive sets and
// one set with lookup, enumeration and search by normalised entry name.
#pragma once

#include <cstdint>

#include "iface/lookup.h"
#include "platform/interface.h"
#include "platform/memory.h"

class IZPKFile;

// The archive factory of a run; components ask the main system for it by this GUID.
inline constexpr GUID kGuidZPKFactory = MakeGUID("{C7E47939-262B-432F-8187-880656470CDC}");

// Numbered archive sets. Names are narrow texts of the system code page; null reads as "".
class IZPKFactory : public IInterface {
 public:
  // The base folder holds "<name without extension>.zpk" as a file (not a folder).
  virtual bool IsExist(const char* name) = 0;
  // Merges "<base folder>\<name without extension>.zpk" into the set, once per name as given.
  virtual bool Load(int32_t set, const char* name) = 0;
  // The set of that number, created empty when missing; no reference is added for the caller.
  virtual IZPKFile* GetFile(int32_t set) = 0;
  ~IZPKFactory() override = default;
};

// One archive set: the merged tables of every archive loaded into it, keyed by name key (no
// extension, ASCII lower case, backslashes).
class IZPKFile : public IInterface {
 public:
  // A copy of the entry's bytes in a new buffer (one reference, the caller's); null when no
  // entry has the name's key or its bytes cannot be read.
  virtual IMemory* Get(const char* name) = 0;
  virtual bool IsExist(const char* name) = 0;
  // Number of distinct keys.
  virtual int32_t GetNumof() = 0;
  // The key of the index-th entry in key order; null outside 0 .. GetNumof() - 1. Valid while
  // the set lives.
  virtual const char* GetName(int32_t index) = 0;
  // Each fills the found list with the keys matching the text and answers its length.
  virtual int32_t FindContains(const char* text) = 0;
  virtual int32_t FindPrefix(const char* text) = 0;
  virtual int32_t FindSuffix(const char* text) = 0;
  virtual int32_t GetNumofFound() = 0;
  // The index-th found key; "" outside the list. Valid until the next search.
  virtual const char* GetFoundName(int32_t index) = 0;
  ~IZPKFile() override = default;
};

// The archive factory is the ZPKFactory component's and comes without a reference.
template <>
struct LookupRow<IZPKFactory> : BorrowedRow<kGuidZPKFactory> {};
