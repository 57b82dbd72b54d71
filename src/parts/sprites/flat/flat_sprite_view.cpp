// The FLAT image view: picture lists by name pattern, picture choice by play mode, and the quad
// each drawn picture gets from the accumulated key state.
#include "parts/sprites/flat/flat_sprite_view.h"

#include <algorithm>

#include "parts/core/geometry.h"
#include "parts/sprites/flat/flat_data.h"
#include "parts/sprites/flat/flat_key_data_graphic_matrix.h"
#include "parts/sprites/flat/flat_proxy_data.h"
#include "parts/sprites/ll_sprite.h"
#include "platform/format_string.h"
#include "platform/text_util.h"

namespace partsengine {

namespace {

// The remainder in 0 .. n - 1 also for a negative cycle (a local frame before the start).
int32_t Wrap(int32_t cycle, int32_t n) {
  // C++ gives the remainder the sign of the dividend: -1 with n = 4 leaves r = -1, and adding n
  // makes it 3. n must be above 0, which holds because GetFrameIndex deals with lists of none or
  // one picture first.
  const int32_t r = cycle % n;
  return r < 0 ? r + n : r;
}

}  // namespace

CFlatSpriteView::CFlatSpriteView(IPartsSpriteEngine* engine, const CProjection* projection,
                                 const CFlatProxyData* proxy)
    : m_engine(engine), m_projection(projection), m_proxy(proxy) {}

CFlatSpriteView::~CFlatSpriteView() { Clear(); }

// Deletes the sprites before letting go of the data whose surfaces they were given. The three
// lists share one index, so they are emptied together; with m_data null, Show and ApplyCGProxy
// then return at once.
void CFlatSpriteView::Clear() {
  m_mode = kSingle;
  m_interval = 1;
  m_lastFrame = 0;
  for (CLLSprite* image : m_images) delete image;
  m_images.clear();
  m_names.clear();
  m_mipmaps.clear();
  if (m_data) m_data->Release();
  m_data = nullptr;
}

// A replacement wins over the FLAT's own image of that name; null means that neither has one.
ISurface* CFlatSpriteView::Resolve(const std::string& name) const {
  if (ISurface* replaced = m_proxy ? m_proxy->FindCGSurface(name) : nullptr) return replaced;
  return m_data ? m_data->FindImage(name) : nullptr;
}

// Needs m_data, so callers check or set it first. The sprite stays hidden until Draw shows it, and
// the flag is returned because Draw sets the texture filter again on each drawn frame.
bool CFlatSpriteView::SetSurface(CLLSprite& sprite, ISurface* surface) {
  sprite.SetSurface(surface);  // none releases the sprite
  const bool mipmap = m_data->IsMipmapped(surface);
  sprite.SetTextureFilter(1, mipmap);
  sprite.SetShow(false);
  return mipmap;
}

void CFlatSpriteView::LoadImage(const std::string& name) {
  auto* sprite = new CLLSprite(m_engine);
  m_mipmaps.push_back(SetSurface(*sprite, Resolve(name)));
  m_images.push_back(sprite);
  m_names.push_back(name);
}

void CFlatSpriteView::SetImage(CFlatData* data, const std::string& name, int32_t interval,
                               int32_t mode) {
  if (!data) return;
  Clear();
  // This reference is the one Clear drops. It is taken before any picture is loaded, since Resolve
  // and SetSurface read m_data.
  data->AddRef();
  m_data = data;
  if (mode == kSingle) {
    LoadImage(name);
    return;
  }
  // Leaves the view bound but without pictures, so GetFrameIndex gives -1. m_interval keeps the 1
  // from Clear and can never divide by zero.
  if (interval <= 0) return;
  m_mode = mode;
  m_interval = interval;
  // Unlike in single mode, the bare name is optional here: a sequence may begin at "_01".
  if (Resolve(name)) LoadImage(name);
  const std::string base = PathRemoveExtension(name);
  // The + 1 steps over the dot: "walk.png" gives "walk" and "png". The min keeps substr from
  // throwing when the base is the whole name.
  const std::string extension = name.substr(std::min(base.size() + 1, name.size()));
  // The first gap ends the list: with _01, _02 and _04 present, only two are loaded. Resolve also
  // looks at replacements, so a replaced name counts as present.
  for (int32_t c = 1;; ++c) {
    const std::string next = FormatString("%s_%02d.%s", base.c_str(), c, extension.c_str());
    if (!Resolve(next)) break;
    LoadImage(next);
  }
}

int32_t CFlatSpriteView::GetFrameIndex(int32_t frame) const {
  if (!m_data || m_images.empty()) return -1;
  if (m_mode == kSingle || m_images.size() == 1) return 0;
  // Each picture lasts m_interval frames: with 3, frames 0-2 are cycle 0 and frames 3-5 are cycle
  // 1.
  const int32_t cycle = frame / m_interval;
  const int32_t n = int32_t(m_images.size());
  int32_t index = 0;
  if (m_mode == kOnce) {
    index = std::clamp(cycle, 0, n - 1);
  } else if (m_mode == kLoop || n == 2) {
    index = Wrap(cycle, n);
  } else if (m_mode == kPingPong) {
    // The period is 2n - 2 because the two end pictures are not repeated: n = 4 gives d = 0..5 and
    // pictures 0, 1, 2, 3, 2, 1. Two pictures go back and forth just as they loop, so the branch
    // above takes them.
    const int32_t d = Wrap(cycle, 2 * n - 2);
    index = d < n ? d : 2 * n - d - 2;
  } else {  // other modes: the cycle itself, held inside the list
    index = std::clamp(cycle, 0, n - 1);
  }
  return index;
}

CLLSprite* CFlatSpriteView::GetFrameImage(int32_t frame) const {
  const int32_t index = GetFrameIndex(frame);
  return index >= 0 ? m_images[size_t(index)] : nullptr;
}

void CFlatSpriteView::HideAll() {
  for (CLLSprite* image : m_images) image->SetShow(false);
}

void CFlatSpriteView::PrefetchPictures() const {
  for (const CLLSprite* image : m_images) __builtin_prefetch(image);
}

void CFlatSpriteView::Show(int32_t frame, bool show, int32_t clipper,
                           const CFlatKeyDataGraphicMatrix& state) {
  if (!m_data || m_images.empty()) return;
  const int32_t shown = GetFrameIndex(frame);
  for (size_t i = 0; i < m_images.size(); ++i)  // the drawn one sets its own flag
    if (int32_t(i) != shown) m_images[i]->SetShow(false);
  if (shown >= 0)
    Draw(*m_images[size_t(shown)], m_mipmaps[size_t(shown)] != 0, show, clipper, state);
  // Keeps the frame, not the index; HitTest works out the picture from it again.
  m_lastFrame = frame;
}

void CFlatSpriteView::Draw(CLLSprite& sprite, bool mipmap, bool show, int32_t clipper,
                           const CFlatKeyDataGraphicMatrix& state) {
  if (!sprite.HasSprite() || !state.m_projection) return;
  int32_t w = sprite.GetWidth(), h = sprite.GetHeight();
  float sourceLeft = 0, sourceTop = 0, sourceRight = float(w), sourceBottom = float(h);
  const int32_t x = state.m_sourceX, y = state.m_sourceY;
  // A source rectangle counts only with a positive size and a start inside the picture; otherwise
  // the whole picture is used. It is then cut at the picture's edge: width 100, x 80 and source
  // width 50 give w = 20 and sourceRight = 100. The cut size is also the quad's size and the base
  // of its origin offset.
  if (state.m_sourceWidth > 0 && state.m_sourceHeight > 0 && x < w && y < h) {
    w = std::min(state.m_sourceWidth, w - x);
    h = std::min(state.m_sourceHeight, h - y);
    sourceLeft = float(x), sourceTop = float(y);
    sourceRight = float(x + w), sourceBottom = float(y + h);
  }
  sprite.SetAlpha(state.m_alpha);
  sprite.SetMultiplyColor(state.m_multiplyR, state.m_multiplyG, state.m_multiplyB);
  sprite.SetAddColor(state.m_addR, state.m_addG, state.m_addB);
  sprite.SetDrawFilter(state.m_drawFilter);
  sprite.SetShow(show);
  sprite.SetAlphaClipper(clipper);
  sprite.SetTextureFilter(state.m_textureFilter, mipmap);

  const COriginPosMode origin(state.m_originMode);
  const float left = float(origin.GetOffsetX(w)), top = float(origin.GetOffsetY(h));
  const float right = left + float(w), bottom = top + float(h);
  // Corners keep the texture point of their place; a flip mirrors the order of the places.
  const bool flipX = state.m_flipHorizontal != 0, flipY = state.m_flipVertical != 0;
  // With left 0 and right 20, a horizontal flip makes xs {20, 0}, so the source's left edge lands
  // on the right. The quad covers the same place either way.
  const float xs[2] = {flipX ? right : left, flipX ? left : right};
  const float ys[2] = {flipY ? bottom : top, flipY ? top : bottom};
  const float corners[8] = {xs[0], ys[0], xs[1], ys[0], xs[0], ys[1], xs[1], ys[1]};
  const float texels[8] = {sourceLeft, sourceTop,    sourceRight, sourceTop,
                           sourceLeft, sourceBottom, sourceRight, sourceBottom};
  sprite.SetQuad(0, 0, state.m_matrix, corners, texels, *state.m_projection);
}

void CFlatSpriteView::SetZ(int32_t z) {
  for (CLLSprite* image : m_images) image->SetZ(z);
}

bool CFlatSpriteView::HitTest(int32_t x, int32_t y, bool pixelTest) const {
  const CLLSprite* image = GetFrameImage(m_lastFrame);
  return image && image->HitTest(x, y, pixelTest);
}

void CFlatSpriteView::CollectSurfaceNumbers(std::vector<int32_t>& list) const {
  for (const CLLSprite* image : m_images) list.push_back(image->GetNumber());
}

// Only pictures already in the list are renewed; a name that newly resolves does not lengthen a
// sequence. SetSurface hides each renewed picture until the next Show.
void CFlatSpriteView::ApplyCGProxy(const std::string& name) {
  if (!m_data) return;
  for (size_t i = 0; i < m_images.size(); ++i)
    if (m_names[i] == name) m_mipmaps[i] = SetSurface(*m_images[i], Resolve(name));
}

}  // namespace partsengine
