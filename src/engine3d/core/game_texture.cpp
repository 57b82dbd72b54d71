// Game textures: loads through the resource manager, the reduced copy, animated frame lists and
// the area-average resampling.
#include "engine3d/core/game_texture.h"

#include <algorithm>

#include "engine3d/core/crc.h"
#include "engine3d/core/error_queue.h"
#include "engine3d/core/game_texture_manager.h"
#include "engine3d/core/resource_manager.h"
#include "engine3d/core/resource_surface.h"
#include "platform/codepage.h"
#include "platform/format_string.h"
#include "platform/text_util.h"

namespace murlengine {

namespace {

// The widest shift an int32 side can take: the copy is then 1 × 1.
constexpr int64_t kMaxShift = 31;

// A power of two has one bit set, and n & (n - 1) clears the lowest set bit: 64 & 63 is 0, while
// 96 & 95 leaves 64. The test for n > 0 comes first because 0 would otherwise pass.
bool IsPowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

bool IsPowerOfTwoSurface(ISurface* surface) {
  return IsPowerOfTwo(surface->GetWidth()) && IsPowerOfTwo(surface->GetHeight());
}

}  // namespace

/* ===== texture ===== */

CGameTexture::CGameTexture(int32_t baseLevel) : m_baseLevel(baseLevel) {}

CGameTexture::~CGameTexture() { ReleaseSurfaces(); }

int CGameTexture::AddRef() { return m_counter.IncrementRef(); }

// The count is kept in a local because no member may be touched after the delete. The destructor
// is protected, so outside code ends a texture by dropping its references here.
int CGameTexture::Release() {
  const int count = m_counter.DecrementRef();
  if (count <= 0) {
    delete this;
    return 0;
  }
  return count;
}

int CGameTexture::GetRefCount() { return m_counter.RefCount(); }

// Drops the texture's reference on each surface. Both pointers are cleared under the same lock, so
// a second call, such as the destructor's after a failed load, finds nothing to release twice.
void CGameTexture::ReleaseSurfaces() {
  thread::CCriticalLock lock(m_lock);
  if (m_reduced) m_reduced->Release();
  if (m_resource) m_resource->Release();
  m_reduced = nullptr;
  m_resource = nullptr;
}

RefPtr<ISurface> CGameTexture::GetSurface() {
  thread::CCriticalLock lock(m_lock);
  // A copy that could not be made leaves the picture itself to draw, never nothing.
  if (ReductionShift() > 0 && m_reduced) return RefPtr<ISurface>::Share(m_reduced);
  return RefPtr<ISurface>::Share(m_resource);
}

// Answers the bare pointer without a reference for the caller; the next load or TakeSurface may
// release it. Code that draws uses GetSurface instead.
CResourceSurface* CGameTexture::GetResourceSurface() {
  thread::CCriticalLock lock(m_lock);
  return m_resource;
}

int32_t CGameTexture::GetManagerLevel() {
  thread::CCriticalLock lock(m_lock);
  return m_managerLevel;
}

void CGameTexture::SetManagerLevel(int32_t level) {
  thread::CCriticalLock lock(m_lock);
  m_managerLevel = level;
}

ISurface* CGameTexture::GetReducedSurface() {
  thread::CCriticalLock lock(m_lock);
  return m_reduced;
}

// Reads the manager level without locking, so callers hold m_lock, as GetSurface and CreateTexture
// do. With base level -1, manager level 1 gives 0 and no copy, and level 2 gives 1, which halves
// the sides. A sum of 40 is held at 31.
int32_t CGameTexture::ReductionShift() const {
  // Both levels are any int: summed wide, then bounded so that the shift is defined.
  const int64_t shift = int64_t(m_baseLevel) + int64_t(m_managerLevel);
  return int32_t(std::clamp<int64_t>(shift, 0, kMaxShift));
}

// SetName does not touch the checksum, so this must follow it wherever the two have to agree.
void CGameTexture::UpdateNameCRC() { m_nameCRC = m_name.empty() ? 0 : NameCRC(m_name); }

bool CGameTexture::Load(const std::string& name, SizeWarning warn) {
  if (!m_resources) return false;
  // The old surfaces go before the new picture is asked for, so a failed load does not bring them
  // back. The old name and its CRC do stay, since LoadSurface replaces them only on success.
  ReleaseSurfaces();
  return LoadSurface(m_resources->GetSurface(name), name, warn == SizeWarning::kOn, Kind::kColour);
}

bool CGameTexture::LoadWithAlpha(const std::string& name, const std::string& alpha,
                                 SizeWarning warn) {
  if (!m_resources) return false;
  ReleaseSurfaces();
  return LoadSurface(m_resources->GetSurfaceWithAlphaFile(name, alpha), name,
                     warn == SizeWarning::kOn, Kind::kColour);
}

bool CGameTexture::LoadNormal(const std::string& name) {
  if (!m_resources) return false;
  ReleaseSurfaces();
  return LoadSurface(m_resources->GetSurfaceAlphaFromColour(name), name, true, Kind::kNormal);
}

bool CGameTexture::LoadNormalWithAlpha(const std::string& name, const std::string& alpha) {
  if (!m_resources) return false;
  ReleaseSurfaces();
  return LoadSurface(m_resources->GetSurfaceWithInvertedAlphaFile(name, alpha), name, true,
                     Kind::kNormal);
}

// Number 7 asks for CG00007.png in the CG folder. It repeats the first steps of LoadSurface rather
// than calling it, which is what leaves the name, the CRC and the size check out.
bool CGameTexture::LoadCG(int32_t number) {
  if (!m_resources) return false;
  ReleaseSurfaces();
  CResourceSurface* surface = m_resources->GetSurface(FormatString("CG\\CG%05d.png", number));
  if (!surface) return false;
  {
    thread::CCriticalLock lock(m_lock);
    m_resource = surface;
  }
  return CreateTexture(surface);
}

// The shared end of the named loads. It stores the surface without an AddRef, so the reference
// that came with the manager's answer becomes the texture's own and ReleaseSurfaces gives it back.
bool CGameTexture::LoadSurface(CResourceSurface* surface, const std::string& name, bool check,
                               Kind kind) {
  if (!surface) return false;
  {
    thread::CCriticalLock lock(m_lock);
    m_resource = surface;
  }
  if (!CreateTexture(surface)) return false;
  // The size tested is that of the picture itself, not of the reduced copy. A failed test only
  // reports; the load goes on and succeeds.
  if (check && !IsPowerOfTwoSurface(surface)) {
    if (kind == Kind::kNormal)
      ReportError(platform::Sys("法線テクスチャ [%s]\nは２の累乗尺寸ではありません"), name.c_str());
    else
      ReportError(platform::Sys("テクスチャ [%s]\nは２の累乗尺寸ではありません"), name.c_str());
  }
  m_name = name;
  UpdateNameCRC();
  return true;
}

// Drops the old copy before anything else, so with a shift of 0 the texture is left without one
// and GetSurface answers the picture. The lock is held to the end, so GetSurface cannot hand out a
// copy that is still being filled.
bool CGameTexture::CreateTexture(ISurface* resource) {
  thread::CCriticalLock lock(m_lock);
  if (m_reduced) m_reduced->Release();
  m_reduced = nullptr;
  const int32_t shift = ReductionShift();
  if (shift <= 0 || !resource) return true;
  ISurfaceFactory* factory = m_resources ? m_resources->GetSurfaceFactory() : nullptr;
  if (!factory) return false;
  // At shift 2 a 256 × 64 picture gets a 64 × 16 copy. A side of 3 would shift to 0, so it is
  // raised to 1.
  const int32_t w = std::max(resource->GetWidth() >> shift, 1);
  const int32_t h = std::max(resource->GetHeight() >> shift, 1);
  m_reduced = resource->HasPixel() && resource->HasAlpha() ? factory->CreateSurface(w, h, 32)
                                                           : factory->CreatePixelSurface(w, h, 32);
  if (!m_reduced) return false;
  // A resource without pixels has nothing to average; its copy is kept as the factory made it.
  if (!resource->HasPixel()) return true;
  if (m_reduced->GetBitsPerPixel() != 32) return false;
  return ResampleBox(m_reduced, resource);
}
void CGameTexture::TakeSurface(ISurface* picture) {
  ReleaseSurfaces();
  if (!picture) return;
  // The wrapper gives the picture the CResourceSurface type that m_resource needs. A null picture
  // has already returned, leaving the texture empty.
  auto* surface = new CResourceSurface(picture, std::string(), nullptr);
  thread::CCriticalLock lock(m_lock);
  m_resource = surface;
}

/* ===== animated textures ===== */

CGameTextureList::~CGameTextureList() { Release(); }

// Gives back one reference for each element. Null elements are passed over, since Append takes any
// pointer, and the list is emptied so that the destructor does not release them again.
void CGameTextureList::Release() {
  for (CGameTexture* texture : m_textures)
    if (texture) texture->Release();
  m_textures.clear();
}

// The old contents go first, even when the new picture then fails. Only a missing first picture is
// an error; a missing frame simply ends the animation.
bool CGameTextureList::Load(const std::string& name, const std::string& alpha,
                            CGameTextureManager* manager) {
  Release();
  if (name.empty()) return true;
  CGameTexture* first = manager ? manager->GetTexture(name, alpha, SizeWarning::kOn) : nullptr;
  if (!first) {
    if (alpha.empty())
      return ReportError(platform::Sys("テクスチャ【 %s 】\nの読み込みに失敗しました"),
                         name.c_str());
    return ReportError(platform::Sys("テクスチャ【 %s 】\n【 %s 】\nの読み込みに失敗しました"),
                       name.c_str(), alpha.c_str());
  }
  m_textures.push_back(first);
  // Frames are numbered from 1 without gaps: with fire[1], fire[2] and fire[4] present, the list
  // holds the picture and two frames, and fire[4] is not reached.
  for (int n = 1;; ++n) {
    CResourceManager* resources = manager->GetResourceManager();
    if (!resources) break;
    const std::string frame = MakeFrameName(name, n);
    const std::string frameAlpha = MakeFrameName(alpha, n);
    if (!resources->Exists(frame)) break;
    // An empty alpha name gives an empty frame name, which skips this test. When there is an alpha
    // name, each frame needs its own alpha file or the list ends before it.
    if (!frameAlpha.empty() && !resources->Exists(frameAlpha)) break;
    CGameTexture* texture = manager->GetTexture(frame, frameAlpha, SizeWarning::kOn);
    if (!texture) break;
    m_textures.push_back(texture);
  }
  return true;
}

void CGameTextureList::CollectTextures(std::set<CGameTexture*>& textures) const {
  for (CGameTexture* texture : m_textures)
    if (texture) textures.insert(texture);
}

std::string MakeFrameName(const std::string& name, int n) {
  if (name.empty()) return "";
  return PathRemoveExtension(name) + FormatString("[%d]", n) + "." + PathGetExtension(name);
}

/* ===== area-average resampling ===== */

namespace {

/* One axis of the box filter. In units where a source pixel is dst long and a destination pixel
   src long, destination pixel i covers [i·src, (i+1)·src); source pixel k, [k·dst, (k+1)·dst).
   Each destination pixel lists the source pixels it overlaps with their overlap lengths, which
   add up to src. */
struct Span {
  int32_t first = 0;  // index into the weights
  int32_t count = 0;
  int32_t source = 0;  // first source pixel
};

// With src 5 and dst 2 a source pixel is 2 long and a destination pixel 5. Pixel 0 covers 0 to 5
// and gets the weights 2, 2, 1 from source pixel 0 on; pixel 1 covers 5 to 10 and gets 1, 2, 2
// from source pixel 2 on. The middle source pixel is thus shared evenly, and each set adds up to
// 5.
void BuildAxis(int32_t src, int32_t dst, std::vector<Span>& spans, std::vector<int64_t>& weights) {
  spans.resize(size_t(dst));
  weights.clear();
  for (int32_t i = 0; i < dst; ++i) {
    const int64_t begin = int64_t(i) * src, end = begin + src;
    Span& span = spans[size_t(i)];
    span.first = int32_t(weights.size());
    // Rounding down finds the source pixel that contains the start, even when the start falls
    // inside it.
    span.source = int32_t(begin / dst);
    for (int64_t k = span.source; k < src && k * dst < end; ++k) {
      const int64_t overlap = std::min(end, (k + 1) * dst) - std::max(begin, k * dst);
      weights.push_back(overlap);
    }
    span.count = int32_t(weights.size()) - span.first;
  }
}

}  // namespace

// The filter is separable: a source pixel counts with its column weight times its row weight, and
// these products add up to W × H for each destination pixel. Shrinking 2 × 2 to 1 × 1 makes every
// weight 1, so the bytes 10, 20, 30 and 41 sum to 101, and 101 / 4 is stored as 25.
bool ResampleBox(ISurface* destination, ISurface* source) {
  if (!destination || !source || destination->GetBitsPerPixel() != 32 ||
      source->GetBitsPerPixel() != 32)
    return false;
  const int32_t W = source->GetWidth(), H = source->GetHeight();
  const int32_t w = destination->GetWidth(), h = destination->GetHeight();
  if (W < 1 || H < 1 || w < 1 || h < 1) return false;
  std::vector<Span> xs, ys;
  std::vector<int64_t> xw, yw;
  BuildAxis(W, w, xs, xw);
  BuildAxis(H, h, ys, yw);
  // Sums reach 255 × W × H, well inside 64 bits for any picture the factory makes.
  const uint64_t area = uint64_t(W) * uint64_t(H);
  // Four running sums for each pixel of one destination row, cleared before the next row starts.
  std::vector<uint64_t> row(size_t(w) * 4);
  for (int32_t j = 0; j < h; ++j) {
    std::fill(row.begin(), row.end(), 0);
    const Span& sy = ys[size_t(j)];
    for (int32_t r = 0; r < sy.count; ++r) {
      const uint64_t wy = uint64_t(yw[size_t(sy.first + r)]);
      const uint8_t* s = source->GetPixelAddress(0, sy.source + r);
      for (int32_t i = 0; i < w; ++i) {
        const Span& sx = xs[size_t(i)];
        // The columns are summed first and the row weight is applied once to the result, which
        // saves a multiplication for each source pixel. The four bytes are treated alike, so their
        // order does not matter here.
        uint64_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
        const uint8_t* p = s + ptrdiff_t(sx.source) * 4;
        for (int32_t k = 0; k < sx.count; ++k, p += 4) {
          const uint64_t wx = uint64_t(xw[size_t(sx.first + k)]);
          c0 += p[0] * wx;
          c1 += p[1] * wx;
          c2 += p[2] * wx;
          c3 += p[3] * wx;
        }
        uint64_t* acc = &row[size_t(i) * 4];
        acc[0] += c0 * wy;
        acc[1] += c1 * wy;
        acc[2] += c2 * wy;
        acc[3] += c3 * wy;
      }
    }
    uint8_t* d = destination->GetPixelAddress(0, j);
    // The weights add up to the area, so the quotient is at most 255 and fits the byte.
    for (size_t c = 0; c < row.size(); ++c) d[c] = uint8_t(row[c] / area);
  }
  return true;
}

}  // namespace murlengine
