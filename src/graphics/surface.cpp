// The factory surface: allocation with its size limits, the shelf of released pixel blocks, and
// the locked reference count.
#include "graphics/surface.h"

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace surfacefactory {

namespace {

/* The released blocks, oldest first, with their bytes. Surfaces are released on worker threads
 * too (loaders, the movie player): one lock guards the shelf. Its room is reserved once, so
 * keeping and taking allocate nothing. */
class CBlockShelf {
 public:
  CBlockShelf() { m_blocks.reserve(CSurface::kShelfBlocks); }

  std::unique_ptr<uint8_t[]> Take(int64_t bytes) {
    std::lock_guard lock(m_lock);
    for (size_t i = m_blocks.size(); i-- > 0;) {
      if (m_blocks[i].bytes != bytes) continue;
      std::unique_ptr<uint8_t[]> block = std::move(m_blocks[i].data);
      m_blocks.erase(m_blocks.begin() + ptrdiff_t(i));
      m_bytes -= bytes;
      return block;
    }
    return nullptr;
  }

  void Keep(std::unique_ptr<uint8_t[]> block, int64_t bytes) {
    if (!block || bytes > CSurface::kShelfBlockBytes) return;
    std::lock_guard lock(m_lock);
    size_t drop = 0;
    while (drop < m_blocks.size() && (m_bytes + bytes > CSurface::kShelfBytes ||
                                      m_blocks.size() - drop >= CSurface::kShelfBlocks))
      m_bytes -= m_blocks[drop++].bytes;
    m_blocks.erase(m_blocks.begin(), m_blocks.begin() + ptrdiff_t(drop));
    m_blocks.push_back(Block{std::move(block), bytes});
    m_bytes += bytes;
  }

 private:
  struct Block {
    std::unique_ptr<uint8_t[]> data;
    int64_t bytes;
  };
  std::mutex m_lock;
  std::vector<Block> m_blocks;
  int64_t m_bytes = 0;
};

// Never destroyed: a surface may be released during the process's exit.
CBlockShelf& Shelf() {
  static CBlockShelf* s_shelf = new CBlockShelf;
  return *s_shelf;
}

}  // namespace

CSurface* CSurface::Create(int32_t width, int32_t height, SurfaceKind kind, SurfaceFill fill) {
  if (width < 1 || height < 1) return nullptr;
  // 64-bit arithmetic: width × 4 overflows 32 bits for large sizes, and pitch × height even 64
  // bits for the largest, so the height is checked against the room before multiplying.
  const int64_t pitch = (int64_t(width) * 4 + 15) & ~int64_t(15);
  if (int64_t(height) > (kMaxBufferBytes - kSpareBytes) / pitch) return nullptr;
  const int64_t bytes = pitch * int64_t(height) + kSpareBytes;
  auto* surface = new (std::nothrow) CSurface();
  if (!surface) return nullptr;
  surface->m_buffer = Shelf().Take(bytes);
  if (surface->m_buffer) {
    if (fill == SurfaceFill::kZero) std::memset(surface->m_buffer.get(), 0, size_t(bytes));
  } else if (fill == SurfaceFill::kZero) {
    surface->m_buffer.reset(new (std::nothrow) uint8_t[size_t(bytes)]());
  } else {
    surface->m_buffer.reset(new (std::nothrow) uint8_t[size_t(bytes)]);
  }
  if (!surface->m_buffer) {
    delete surface;
    return nullptr;
  }
  surface->m_bufferBytes = bytes;
  const uintptr_t start = reinterpret_cast<uintptr_t>(surface->m_buffer.get());
  surface->m_data = surface->m_buffer.get() + ((8 - start % 8) % 8);
  if (fill == SurfaceFill::kNone) {
    const int64_t used = int64_t(width) * 4;
    for (int64_t y = 0; y < height && used < pitch; ++y)
      std::memset(surface->m_data + y * pitch + used, 0, size_t(pitch - used));
    uint8_t* const end = surface->m_buffer.get() + bytes;
    uint8_t* const last = surface->m_data + pitch * int64_t(height);
    std::memset(surface->m_buffer.get(), 0, size_t(surface->m_data - surface->m_buffer.get()));
    std::memset(last, 0, size_t(end - last));
  }
  surface->m_width = width;
  surface->m_height = height;
  surface->m_bitsPerPixel = 32;
  surface->m_bytesPerPixel = 4;
  surface->m_pitch = int32_t(pitch);
  surface->m_hasPixel = kind != SurfaceKind::kAlphaOnly;
  surface->m_hasAlpha = kind != SurfaceKind::kPixelOnly;
  return surface;
}

CSurface::~CSurface() { Shelf().Keep(std::move(m_buffer), m_bufferBytes); }

int CSurface::AddRef() {
  thread::CCriticalLock lock(m_lock);
  return ++m_refCount;
}

int CSurface::Release() {
  thread::CCriticalLock lock(m_lock);
  if (m_refCount == 1) {
    lock.Unlock();
    delete this;
    return 0;
  }
  return --m_refCount;
}

uint8_t* CSurface::GetPixelAddress(int32_t x, int32_t y) {
  return m_data + ptrdiff_t(x) * m_bytesPerPixel + ptrdiff_t(y) * m_pitch;
}

}  // namespace surfacefactory
