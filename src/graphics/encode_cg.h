// encodecg::CApp: the QNT encoder (version 2), the exact inverse of the QNT reader
// (graphics/decode_qnt.h describes the format). The file written:
//    0  "QNT" and a zero byte      28  bits per pixel: 24
//    4  version 2                  32  reserved: 1
//    8  header size 68             36  colour stream size (0 without colour values)
//   12  origin x, y: 0, 0          40  alpha stream size (0 without alpha values)
//   20  width, height              44  24 zero bytes
// then the colour stream and the alpha stream from offset 68.
#pragma once

#include <cstdint>
#include <vector>

#include "iface/encode_cg.h"
#include "platform/thread.h"

namespace encodecg {

// The encoder's working copy of one surface: its memory (pitch × height bytes from pixel
// (0, 0)) with bytes 0 and 2 of every 4-byte group swapped, so each pixel reads blue, green,
// red, alpha.
class CBMPInfo {
 public:
  // False when the surface is not 32 bits a pixel, its pitch cannot hold a row, or memory runs
  // out.
  bool Set(ISurface* surface);

  const uint8_t* m_pixel = nullptr;  // the copy, or null without colour values
  const uint8_t* m_alpha = nullptr;  // the copy + 3, or null without alpha values
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_bitsPerPixel = 0;
  int32_t m_bytesPerPixel = 0;
  int32_t m_pitch = 0;
  int32_t m_alphaPitch = 0;
  bool m_hasPixel = false;
  bool m_hasAlpha = false;

 private:
  std::vector<uint8_t> m_copy;
};

// One encoder may serve several threads; its count is guarded by its lock.
class CApp : public IEncodeCG {
 public:
  CApp() = default;

  int AddRef() override;
  // Deletes at 0 or below and answers 0.
  int Release() override;
  IMemory* Encode(ISurface* surface) override;

 private:
  ~CApp() override = default;

  thread::CCriticalSection m_lock;
  int m_refCount = 1;
};

}  // namespace encodecg

// A new encoder (one reference, owned by the caller) for kGuidEncodeCG, else null. Every request
// makes its own encoder.
IEncodeCG* CreateEncodeCG(const GUID& guid);
