// Textures from surfaces, their mipmap levels and the engine's level surfaces.
#include "graphics/graph_engine/graph_engine_texture.h"

#include "graphics/graph_engine/graph_engine.h"
#include "graphics/graphics_components.h"

namespace graphengined3d11 {

// Builds GPU textures from 32-bit surfaces, with mipmap levels made on the CPU, and supplies the
// surfaces that hold those levels. CTexture::Create checks the source, fills one surface per level
// by averaging or with a marker colour, and uploads them together. The texture keeps a reference
// to its source, which lets Restore rebuild the device object after ReleaseDeviceObject. Levels
// are halved only while both sides are even and above 1: 256 × 64 gives 7 levels ending at 4 × 1,
// and 100 × 50 gives 2.
int32_t ComputeMipLevelCount(int32_t width, int32_t height) {
  int32_t levels = 1;
  while (width > 1 && height > 1 && width % 2 == 0 && height % 2 == 0) {
    width /= 2;
    height /= 2;
    ++levels;
  }
  return levels;
}

bool DownsampleBox(ISurface* target, ISurface* source) {
  if (!target || !source) return false;
  int32_t w = target->GetWidth(), h = target->GetHeight();
  // The source must be exactly twice the target each way, which keeps the 2 × 2 reads below inside
  // it.
  if (source->GetWidth() != w * 2 || source->GetHeight() != h * 2) return false;
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* out = target->GetPixelAddress(0, y);
    const uint8_t* top = source->GetPixelAddress(0, y * 2);
    const uint8_t* bottom = source->GetPixelAddress(0, y * 2 + 1);
    for (int32_t x = 0; x < w; ++x) {
      for (int b = 0; b < 4; ++b) {
        // Averages each of the four bytes, alpha included, over 2 × 2 pixels, rounding down: 10,
        // 11, 11, 11 sum to 43 and give 10.
        int sum = top[x * 8 + b] + top[x * 8 + 4 + b] + bottom[x * 8 + b] + bottom[x * 8 + 4 + b];
        out[x * 4 + b] = uint8_t(sum >> 2);
      }
    }
  }
  return true;
}

MipColor MipLevelColor(int32_t level) {
  switch (level) {
    case 0:
      return {0, 0, 255};
    case 1:
      return {0, 255, 0};
    case 2:
      return {255, 0, 0};
    default:
      return {0, 255, 255};
  }
}

/* ===== level surfaces ===== */

CSurface* CSurface::Create(int32_t width, int32_t height, Kind kind) {
  if (width < 1 || height < 1) return nullptr;
  // Rows are rounded up to 16 bytes: width 5 needs 20 and gets 32. The 64-bit sum keeps the limit
  // check below from overflowing.
  int64_t pitch = (int64_t(width) * 4 + 15) / 16 * 16;
  if (pitch * height + 40 > INT32_MAX) return nullptr;
  auto* surface = new CSurface;
  surface->m_width = width;
  surface->m_height = height;
  surface->m_pitch = int32_t(pitch);
  surface->m_hasPixel = kind != Kind::kAlphaOnly;
  surface->m_hasAlpha = kind != Kind::kPixelOnly;
  surface->m_buffer.assign(size_t(pitch * height + 40), 0);
  auto address = reinterpret_cast<uintptr_t>(surface->m_buffer.data());
  // Moves the first pixel up to an 8-byte boundary, at most 7 bytes on, which the 40 spare bytes
  // cover. An address ending in 3 modulo 8 moves by 5.
  surface->m_data = surface->m_buffer.data() + ((8 - address % 8) % 8);
  return surface;
}

// Copies size and channel kind only; the new surface's pixels are zero.
CSurface* CSurface::CreateLike(ISurface* other) {
  if (!other) return nullptr;
  bool pixel = other->HasPixel(), alpha = other->HasAlpha();
  if (!pixel && !alpha) return nullptr;
  return Create(other->GetWidth(), other->GetHeight(),
                pixel && alpha ? Kind::kPixelAndAlpha
                : pixel        ? Kind::kPixelOnly
                               : Kind::kAlphaOnly);
}

// The count is read before the delete, so the return value never touches the freed object.
int CSurface::Release() {
  int count = --m_refCount;
  if (count == 0) delete this;
  return count;
}

/* ===== textures ===== */

namespace {

// Releases the level surfaces on every path out of Create.
struct LevelSurfaces {
  std::vector<ISurface*> surfaces;
  ~LevelSurfaces() {
    for (ISurface* surface : surfaces)
      if (surface) surface->Release();
  }
};

}  // namespace

// Any old texture goes first, so a failure leaves this one empty. The caller must hold its own
// reference to the surface, because Destroy may release the last one held here.
bool CTexture::Create(ISurface* surface, bool mipmap) {
  Destroy();
  IGraph* graph = graph::GetGraph();
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (!graph || !surface || !gpu) return false;
  int32_t w = surface->GetWidth(), h = surface->GetHeight();
  // Levels are read as 4-byte pixels from top to bottom, so other depths and a pitch shorter than
  // a row, including a negative one, are refused.
  if (w < 1 || h < 1 || surface->GetBitsPerPixel() != 32 || surface->GetPitch() < w * 4)
    return false;
  bool coloring = mipmap && m_engine->GetMipmapColoring();
  int32_t levels = mipmap ? ComputeMipLevelCount(w, h) : 1;
  LevelSurfaces owned;
  ISurface* level0 = surface;
  if (coloring) {
    // Colouring paints a copy, so the caller's surface keeps its pixels.
    CSurface* copy = CSurface::CreateLike(surface);
    if (!copy) return false;
    owned.surfaces.push_back(copy);
    MipColor color = MipLevelColor(0);
    graph->FillPixel(copy, 0, 0, w, h, color.red, color.green, color.blue);
    level0 = copy;
  }
  std::vector<platform::GpuLevel> data;
  // These entries point into the surfaces, so owned must outlive the CreateTexture call.
  data.push_back({level0->GetPixelAddress(0, 0), level0->GetPitch()});
  ISurface* previous = level0;
  for (int32_t i = 1; i < levels; ++i) {
    CSurface* level = CSurface::Create(w >> i, h >> i, CSurface::Kind::kPixelAndAlpha);
    if (!level) return false;
    owned.surfaces.push_back(level);
    if (coloring) {
      MipColor color = MipLevelColor(i);
      graph->FillPixel(level, 0, 0, w >> i, h >> i, color.red, color.green, color.blue);
    } else if (!DownsampleBox(level, previous)) {
      return false;
    }
    data.push_back({level->GetPixelAddress(0, 0), level->GetPitch()});
    // Each level is averaged from the one before it, not from the full-size source.
    previous = level;
  }
  m_texture = gpu->CreateTexture(w, h, levels, data.data());
  if (!m_texture) return false;
  // The reference is taken only once nothing can fail any more.
  surface->AddRef();
  m_source = surface;
  m_width = w;
  m_height = h;
  m_levels = levels;
  m_hasPixel = surface->HasPixel();
  m_hasAlpha = surface->HasAlpha();
  m_mipmap = mipmap;
  // Counts 4 bytes a pixel, or 6 with mipmaps, in 64 bits and capped to fit: 1024 × 1024 with
  // mipmaps gives 6291456.
  int64_t estimate = int64_t(w) * h * (mipmap ? 6 : 4);
  m_estimate = estimate > INT32_MAX ? INT32_MAX : int32_t(estimate);
  return true;
}

// Keeps source, size and flags, so Restore can rebuild from them.
void CTexture::ReleaseDeviceObject() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (m_texture && gpu) gpu->Destroy(m_texture);
  m_texture = 0;
}

void CTexture::Destroy() {
  ReleaseDeviceObject();
  if (m_source) m_source->Release();
  m_source = nullptr;
  m_width = m_height = m_levels = 0;
  m_hasPixel = m_hasAlpha = m_mipmap = false;
  m_estimate = 0;
}

bool CTexture::Restore() {
  if (!m_source) return true;
  // The surface is taken out first: Create's Destroy would release the last reference.
  ISurface* source = m_source;
  m_source = nullptr;
  bool ok = Create(source, m_mipmap);
  // Drops the reference taken over from m_source; a successful Create has added its own by now.
  source->Release();
  return ok;
}

bool CTexture::SetToStage(int32_t stage, int32_t filter, int32_t, bool clamp) {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (!m_texture || !gpu) return false;
  gpu->BindTexture(stage, m_texture);
  // The texture is bound on every call, while the sampler bind is skipped when the stage already
  // has it. The result is the sampler's alone.
  return m_engine->Samplers().BindSampler(stage, filter, clamp, *gpu);
}

}  // namespace graphengined3d11
