// The log tabs' glyph cache: each character drawn once, white on black, and kept as an 8-bit
// mask (any ink is non-zero), so that painting a row copies masks instead of rasterising text.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "iface/surface.h"
#include "platform/win32only/dib_surface.h"
#include "platform/win32only/font.h"

namespace dplogviewer {

// An alpha-only picture: no pixel plane, one byte of alpha a pixel, rows a multiple of 8 bytes
// apart starting on an 8-byte boundary. Releasing the last reference empties the planes; the
// owner deletes the object.
class CSurface : public ISurface {
 public:
  // Sizes below 1 × 1 give an empty surface.
  CSurface(int32_t width, int32_t height);
  ~CSurface() override = default;
  CSurface(const CSurface&) = delete;
  CSurface& operator=(const CSurface&) = delete;

  int AddRef() override { return ++m_refCount; }
  int Release() override;
  uint8_t* GetPixelAddress(int32_t, int32_t) override { return nullptr; }
  // No bounds check, as the interface says; null once emptied.
  uint8_t* GetAlphaAddress(int32_t x, int32_t y) override;
  int32_t GetWidth() override { return m_width; }
  int32_t GetHeight() override { return m_height; }
  int32_t GetBitsPerPixel() override { return 0; }
  int32_t GetPitch() override { return 0; }
  int32_t GetAlphaPitch() override { return m_alphaPitch; }
  bool HasPixel() override { return false; }
  bool HasAlpha() override { return true; }

 private:
  int m_refCount = 1;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_alphaPitch = 0;
  std::vector<uint8_t> m_buffer;  // height × pitch + 24 bytes; the plane starts 8-aligned
  size_t m_offset = 0;
};

class CCharSurfaceManager {
 public:
  CCharSurfaceManager();
  ~CCharSurfaceManager() { Clear(); }
  CCharSurfaceManager(const CCharSurfaceManager&) = delete;
  CCharSurfaceManager& operator=(const CCharSurfaceManager&) = delete;

  // The mask of the character (its one to four bytes) at the size, size × size pixels, made on
  // first use and kept; null when the font, the bitmap or the mask cannot be made. The font
  // takes the size of the first call and keeps it.
  CSurface* GetCharSurface(const std::string& character, int32_t size);
  // Deletes every mask, the font and the work bitmap.
  void Clear();
  size_t Count() const { return m_masks.size(); }

 private:
  // Bytes compare unsigned, a prefix first; then the size.
  struct Key {
    std::string bytes;
    int32_t size;
    bool operator<(const Key& o) const;
  };
  std::map<Key, std::unique_ptr<CSurface>> m_masks;
  win32only::CDIBSurface m_work;
  win32only::CFont m_font;
  bool m_fontMade = false;
};

}  // namespace dplogviewer
