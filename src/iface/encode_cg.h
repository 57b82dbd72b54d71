// IEncodeCG: writes a surface as a QNT file (version 2) into a new memory block.
#pragma once

#include "iface/surface.h"
#include "platform/memory.h"

inline constexpr GUID kGuidEncodeCG = MakeGUID("{0BB1D361-659C-4025-A696-8E9AEBEADE3A}");

class IEncodeCG : public IInterface {
 public:
  // The whole file in a new block (one reference, owned by the caller); null when the surface is
  // not 32 bits a pixel, is smaller than 1 × 1, or compression or memory fails. The surface is
  // only read, and must not be written meanwhile.
  virtual IMemory* Encode(ISurface* surface) = 0;
};
