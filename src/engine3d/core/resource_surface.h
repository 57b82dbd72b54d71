// The bytes of one read resource, the cached picture the game textures take from the resource
// manager, and the pixel steps that compose pictures with the alpha of a second one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/core/resource_cache_manager.h"
#include "iface/surface.h"
#include "platform/memory.h"

namespace murlengine {

// The bytes of one read: an archive entry's buffer (one reference held) or a loose file's bytes;
// at most one of the two holds bytes. Lives on the stack of one read.
class CResourceData {
 public:
  CResourceData() = default;
  virtual ~CResourceData();
  CResourceData(const CResourceData&) = delete;
  CResourceData& operator=(const CResourceData&) = delete;

  // The buffer's bytes when there is a buffer, else the vector's; null when there are none.
  const uint8_t* GetData();
  size_t GetSize();
  // Takes over the caller's reference (null drops the held buffer).
  void SetMemory(IMemory* memory);
  std::vector<uint8_t>& Bytes() { return m_bytes; }

 private:
  IMemory* m_memory = nullptr;
  std::vector<uint8_t> m_bytes;
};

// A decoded or composed picture in the picture cache, keyed by the names it was made from. Every
// read forwards to the wrapped picture, which it holds with one reference.
class CResourceSurface : public ISurface, public CCachedResource {
 public:
  // Takes a reference of the picture; count 1 for the maker.
  CResourceSurface(ISurface* picture, std::string key, CResourceCacheBase* owner);

  int AddRef() override { return CCachedResource::AddRef(); }
  int Release() override { return CCachedResource::Release(); }
  uint8_t* GetPixelAddress(int32_t x, int32_t y) override {
    return m_picture->GetPixelAddress(x, y);
  }
  uint8_t* GetAlphaAddress(int32_t x, int32_t y) override {
    return m_picture->GetAlphaAddress(x, y);
  }
  int32_t GetWidth() override { return m_picture->GetWidth(); }
  int32_t GetHeight() override { return m_picture->GetHeight(); }
  int32_t GetBitsPerPixel() override { return m_picture->GetBitsPerPixel(); }
  int32_t GetPitch() override { return m_picture->GetPitch(); }
  int32_t GetAlphaPitch() override { return m_picture->GetAlphaPitch(); }
  bool HasPixel() override { return m_picture->HasPixel(); }
  bool HasAlpha() override { return m_picture->HasAlpha(); }

  ISurface* GetPicture() const { return m_picture; }

 protected:
  ~CResourceSurface() override;

 private:
  ISurface* m_picture;
};

/* Picture steps. Targets are 32-bit surfaces with a pixel plane (byte 3 of each pixel is the
   alpha); sources may have 8, 24 or 32 bits a pixel, each row GetPitch bytes apart. Every step
   answers false, changing nothing, when the target is of another kind or size. */

// Target byte 3 := the alpha picture's byte 3 when it has an alpha plane (32 bits), else its
// first colour byte, else 255.
bool CopyAlphaFrom(ISurface* target, ISurface* alpha);
// Target byte 3 := 255 minus the picture's byte 0 (32-bit pixels), else minus its byte 3 (an
// alpha plane), else minus its first byte (8 or 24 bits); 0 when it has neither plane.
bool CopyInvertedAlphaFrom(ISurface* target, ISurface* picture);
// Byte 3 of every pixel := value; false unless the surface has 32 bits a pixel.
bool FillAlphaByte(ISurface* surface, uint8_t value);

}  // namespace murlengine
