// CTextSpriteManager: rendered characters by style and text, with a byte budget trimmed from
// 16 MiB down to below 8 MiB, oldest use first. An entry counts the bytes it holds.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "iface/surface.h"
#include "sprite/text_sprite_creater.h"
#include "sprite/text_sprite_property.h"

class CTextSpriteManager {
 public:
  static constexpr int64_t kUpperLimit = 16777216;
  static constexpr int64_t kLowerLimit = 8388608;
  // Counted for each entry besides its rows: the map node with its key, the surface object and
  // the allocations' own headers, so that many tiny characters cannot hold far more than counted.
  static constexpr int64_t kEntryOverhead = 256;

  CTextSpriteManager() = default;
  ~CTextSpriteManager() { Clear(); }
  CTextSpriteManager(const CTextSpriteManager&) = delete;
  CTextSpriteManager& operator=(const CTextSpriteManager&) = delete;

  // The character's surface with a reference for the caller (made on a miss), or null. The
  // surface is shared with the cache: callers that write to it take a copy first.
  ISurface* GetTextSprite(const CTextSpriteProperty& style, const std::string& text);
  // Releases every entry.
  void Clear();

  CTextSpriteCreater& Creater() { return m_creater; }
  int64_t GetBytes() const { return m_bytes; }
  size_t GetCount() const { return m_cache.size(); }

 private:
  struct CTextSpriteCache {
    ISurface* surface = nullptr;  // one reference
    int64_t stamp = 0;
  };
  void Trim();
  static int64_t BytesOf(ISurface* surface);

  std::map<CTextSpriteCacheProperty, CTextSpriteCache> m_cache;
  int64_t m_bytes = 0;
  CTextSpriteCreater m_creater;
  // 64 bits: a stamp never wraps, so the oldest entry is always the one with the least stamp.
  int64_t m_nextStamp = 0;
};
