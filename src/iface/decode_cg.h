// IDecodeCG: turns a picture held in memory into a new decoded-picture surface. One object
// answers IDecodeCG and IDecodeCG2 (their GUIDs, kGuidDecodeCG and kGuidDecodeCG2, are listed
// with the component supplier's interfaces in iface/main_system.h).
#pragma once

#include <cstdint>

#include "iface/lookup.h"
#include "iface/main_system.h"
#include "iface/surface.h"

// Picture kinds answered by IDecodeCG::GetFormat; only BMP, QNT, PNG and TGA are decoded.
inline constexpr int32_t kCGFormatUnknown = -1;
inline constexpr int32_t kCGFormatPM = 0;
inline constexpr int32_t kCGFormatBMP = 1;
inline constexpr int32_t kCGFormatQNT = 2;
inline constexpr int32_t kCGFormatJPEG = 3;  // with a JFIF APP0 segment
inline constexpr int32_t kCGFormatVKR = 4;
inline constexpr int32_t kCGFormatPNG = 5;
inline constexpr int32_t kCGFormatTGA = 6;  // with a version 2 footer

// The caller keeps the data buffer; nothing of it is retained after a call returns. Both
// operations may run on several threads at once.
class IDecodeCG : public IInterface {
 public:
  // A new picture (one reference, owned by the caller), or null for anything not decoded.
  virtual ICGSurface* Decode(const uint8_t* data, int32_t size) = 0;
  // One of the kCGFormat kinds.
  virtual int32_t GetFormat(const uint8_t* data, int32_t size) = 0;
};

class IDecodeCG2 : public IDecodeCG {};

// The image decoder comes with a reference.
template <>
struct LookupRow<IDecodeCG> : OwnedRow<kGuidDecodeCG> {};
template <>
struct LookupRow<IDecodeCG2> : OwnedRow<kGuidDecodeCG2> {};
