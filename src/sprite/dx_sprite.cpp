// The scene renderer's sprites: texture refresh with the size refusals, vertices, batching state
// and the shader set-up.
#include "sprite/dx_sprite.h"

#include <algorithm>
#include <cmath>

#include "platform/codepage.h"
#include "platform/message_box.h"

namespace tarvolin {

namespace {

// Below this fraction a position counts as whole pixels (the signed fraction: every negative
// position counts as whole).
constexpr float kWholePixel = 1.1920929e-7f;

void RefuseTexture(const char* reason, int32_t number) {
  InfoBox("%s", platform::Sys(reason));
  // This text is itself the format, so its translation must keep exactly one %d for the sprite
  // number.
  InfoBox(platform::Sys(
              "テクスチャを作成しません。正しいデータを使用してください。【スプライト番号：%d】"),
          number);
}

// Each part keeps only its low 8 bits, so 256 wraps to 0 instead of stopping at 255. Alpha is on
// top: 255, 255, 0, 0 gives 0xFFFF0000.
uint32_t PackColour(int32_t a, int32_t r, int32_t g, int32_t b) {
  return uint32_t(a & 0xFF) << 24 | uint32_t(r & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 |
         uint32_t(b & 0xFF);
}

}  // namespace

int CTexture::Release() {
  int count = --m_refCount;
  if (count == 0) delete this;
  return count;
}

CTexture* CTextureFactory::Create(IGraphEngine* engine, ISurface* surface, bool mipmap) {
  ITexture* texture = engine && surface ? engine->GetCachedTexture(surface, mipmap) : nullptr;
  return texture ? new CTexture(texture, mipmap) : nullptr;
}

CDXSprite::~CDXSprite() {
  if (m_texture) m_texture->Release();
  if (m_surface) m_surface->Release();
  if (m_plugin) m_plugin->Release();
  if (m_sprite) m_sprite->Release();
}

bool CDXSprite::Refresh(CSprite* sprite, IGraphEngine* engine) {
  // The new reference is taken before the old one is dropped, as both may be the same sprite and
  // its count must not touch zero in between.
  sprite->AddRef();
  if (m_sprite) m_sprite->Release();
  m_sprite = sprite;
  // On failure the geometry and the plug-in of the last good refresh stay, although the sprite and
  // surface pointers are already the new ones.
  if (!RefreshTexture(sprite, engine)) return false;
  Copy(*sprite);
  IDrawD3DPlugin* plugin = sprite->GetPlugin();
  if (plugin != m_plugin) {
    if (plugin) plugin->AddRef();
    if (m_plugin) m_plugin->Release();
    m_plugin = plugin;
  }
  return true;
}

bool CDXSprite::RefreshTexture(CSprite* sprite, IGraphEngine* engine) {
  ISurface* surface = sprite->GetSurface();
  const bool mipmap = sprite->m_mipmap != 0;
  // A surface that was refused has no texture and also returns here, so its message boxes do not
  // come back on every refresh. Comparing addresses is reliable because the held reference keeps
  // the old surface alive, so its address cannot be reused.
  if (surface == m_surface && (!m_texture || m_texture->Mipmap() == mipmap)) return true;
  if (surface) surface->AddRef();
  if (m_surface) m_surface->Release();
  m_surface = surface;
  if (m_texture) m_texture->Release();
  m_texture = nullptr;
  if (!surface) {
    RefuseTexture("テクスチャが存在しませんでした。", sprite->m_number);
    // A refusal still answers true: the sprite goes on without a texture, WriteVertices then gives
    // 0 vertices and SetState false. Only a failed creation below answers false.
    return true;
  }
  if (surface->GetWidth() > kMaxTextureSize) {
    RefuseTexture("テクスチャの幅が2048pxを超えています。", sprite->m_number);
    return true;
  }
  if (surface->GetHeight() > kMaxTextureSize) {
    RefuseTexture("テクスチャの高さが2048pxを超えています。", sprite->m_number);
    return true;
  }
  m_texture = m_factory->Create(engine, surface, mipmap);
  if (!m_texture) return ErrorBox("%s", platform::Sys("テクスチャの作成に失敗しました"));
  return true;
}

void CDXSprite::Copy(const CSprite& s) {
  m_x = s.m_x;
  m_y = s.m_y;
  m_z = s.m_z;
  m_width = s.m_width;
  m_height = s.m_height;
  m_alpha = s.m_alpha;
  m_drawFilter = s.m_drawFilter;
  m_multiply = s.m_multiplyColour;
  m_add = s.m_addColour;
  m_area = s.m_surfaceArea;
  m_show = s.m_show;
  m_variant = s.m_shaderVariant;
  m_transformMode = s.m_transformMode;
  m_textureFilter = s.m_textureFilter;
  m_clipSprite = s.m_clipSprite;
  // Corners are copied only for mode 1. In other modes the old ones stay behind, and WriteVertices
  // does not read them.
  if (m_transformMode == 1) {
    std::copy(std::begin(s.m_corners), std::end(s.m_corners), m_corners);
    std::copy(std::begin(s.m_cornerTexels), std::end(s.m_cornerTexels), m_texels);
    m_projectionWidth = s.m_projectionWidth;
    m_projectionHeight = s.m_projectionHeight;
  }
  m_wholePixel = std::fmod(m_x, 1.0f) < kWholePixel && std::fmod(m_y, 1.0f) < kWholePixel;
}

// Writes two triangles and returns 6, or returns 0 without a texture, so out needs room for six
// vertices.
int32_t CDXSprite::WriteVertices(SpriteVertex* out, const CViewPlacement& view,
                                 bool halfPixel) const {
  if (!m_texture || !m_surface) return 0;
  const float vw = float(view.viewWidth), vh = float(view.viewHeight);
  const float tw = float(m_texture->Get()->GetWidth()), th = float(m_texture->Get()->GetHeight());
  if (m_transformMode == 1) {
    // The two triangles share the edge between corners 1 and 2, the same pattern as lt, rt, lb,
    // lb, rt, rb below.
    static constexpr int kOrder[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i) {
      const CCorner& c = m_corners[kOrder[i]];
      const CTexel& t = m_texels[kOrder[i]];
      // The position stays multiplied by c.w, since the GPU divides by it later; that is why the
      // offset and the 1 are scaled too. With projection and view both 800 wide, no offset and w =
      // 1, a c.x of 0 gives -1 and 2 gives 1.
      float x =
          (0.5f * float(m_projectionWidth) * c.x + float(view.offsetX) * c.w) / (vw / 2) - c.w;
      float y =
          c.w - (float(view.offsetY) * c.w - 0.5f * float(m_projectionHeight) * c.y) / (vh / 2);
      // Clip space is 2 wide, so one pixel is 2 / vw and half a pixel 1 / vw. The shift goes left
      // and up.
      if (halfPixel) x -= c.w / vw, y += c.w / vh;
      out[i] = {x, y, c.z, t.u / tw, t.v / th, c.w, 0.0f};
    }
    return 6;
  }
  float w, h, ox, oy, ex, ey;
  if (m_area.width > 0 || m_area.height > 0) {
    // An area is drawn unscaled, cut to the smaller size: an area 100 wide on a sprite 64 wide
    // shows 64 texels on 64 pixels. Without an area, the whole surface is stretched to the
    // sprite's size.
    w = float(std::min(m_area.width, m_width));
    h = float(std::min(m_area.height, m_height));
    ox = float(m_area.x), oy = float(m_area.y), ex = w, ey = h;
  } else {
    w = float(m_width), h = float(m_height);
    ox = oy = 0;
    ex = float(m_surface->GetWidth()), ey = float(m_surface->GetHeight());
  }
  const float X = float(view.offsetX) + m_x, Y = float(view.offsetY) + m_y;
  // Pixels to clip space, with y turned over: in a view 800 wide, X = 200 and w = 400 give -0.5
  // and 0.5.
  float left = 2 * X / vw - 1, right = 2 * (X + w) / vw - 1;
  float top = 1 - 2 * Y / vh, bottom = 1 - 2 * (Y + h) / vh;
  if (halfPixel) left -= 1 / vw, right -= 1 / vw, top += 1 / vh, bottom += 1 / vh;
  // Divided by the texture's size, which may exceed the surface's: a surface 100 wide in a texture
  // 128 wide ends at u = 0.78125.
  const float u0 = ox / tw, u1 = (ox + ex) / tw, v0 = oy / th, v1 = (oy + ey) / th;
  const SpriteVertex lt{left, top, 0.5f, u0, v0, 1, 0}, rt{right, top, 0.5f, u1, v0, 1, 0};
  const SpriteVertex lb{left, bottom, 0.5f, u0, v1, 1, 0}, rb{right, bottom, 0.5f, u1, v1, 1, 0};
  out[0] = lt, out[1] = rt, out[2] = lb, out[3] = lb, out[4] = rt, out[5] = rb;
  return 6;
}

// Compares the sprite values that SetState works from, so a field newly used there belongs here
// too. Position and size are left out because the vertices carry them. A sprite without a texture
// matches nothing, not even itself.
bool CDXSprite::SameState(const CDXSprite& o) const {
  auto same = [](const CColour4& a, const CColour4& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  return m_texture && o.m_texture && m_texture->Get() == o.m_texture->Get() &&
         m_texture->Mipmap() == o.m_texture->Mipmap() && m_transformMode == o.m_transformMode &&
         m_wholePixel == o.m_wholePixel && m_textureFilter == o.m_textureFilter &&
         same(m_multiply, o.m_multiply) && same(m_add, o.m_add) && m_drawFilter == o.m_drawFilter &&
         m_surface && o.m_surface && m_surface->HasAlpha() == o.m_surface->HasAlpha() &&
         m_alpha == o.m_alpha && m_clipSprite == o.m_clipSprite && m_variant == o.m_variant;
}

bool CDXSprite::SetState(IGraphEngine* engine, const CViewPlacement& view,
                         const CDXSprite* clip) const {
  if (!m_texture || !m_surface) return false;
  const bool quad = m_transformMode == 1;
  // Filter 1 is used only when asked for and when the sprite is a quad or off the pixel grid: x =
  // 10 gives 0, x = 10.5 gives 1.
  const int32_t filter = m_textureFilter == 1 && (quad || !m_wholePixel) ? 1 : 0;
  if (!m_texture->Get()->SetToStage(0, filter, m_texture->Mipmap() ? 1 : 0, true)) return false;
  bool clipping = false;
  float left = 0, top = 0, right = 0, bottom = 0, clipWidth = 0, clipHeight = 0;
  // If the clip sprite is missing or has no texture, this sprite is drawn unclipped.
  if (m_clipSprite != -1 && clip && clip->m_texture && clip->m_surface) {
    ITexture* texture = clip->m_texture->Get();
    if (!texture->SetToStage(1, 0, clip->m_texture->Mipmap() ? 1 : 0, true)) return false;
    clipping = true;
    left = float(view.offsetX) + clip->m_x;
    top = float(view.offsetY) + clip->m_y;
    // The clip rectangle takes its size from the surface, not from the clip sprite's own width and
    // height.
    right = left + float(clip->m_surface->GetWidth());
    bottom = top + float(clip->m_surface->GetHeight());
    clipWidth = float(texture->GetWidth());
    clipHeight = float(texture->GetHeight());
  }
  // The sprite's alpha takes the alpha place of the multiply colour; m_multiply.a is not passed
  // on.
  const uint32_t multiply = PackColour(m_alpha, m_multiply.r, m_multiply.g, m_multiply.b);
  const uint32_t add = PackColour(m_add.a, m_add.r, m_add.g, m_add.b);
  if (!engine->SetSpriteShader(1, quad, m_drawFilter, m_surface->HasAlpha(), multiply, add,
                               m_variant != 0, clipping, left, top, right, bottom, clipWidth,
                               clipHeight, view.viewWidth, view.viewHeight)) {
    // Packs the settings into one number, the draw filter from bit 8 and four flags below: filter
    // 2 with quad and alpha gives 0x20C.
    const uint64_t state = uint64_t(uint32_t(m_drawFilter)) << 8 | uint64_t(quad) << 3 |
                           uint64_t(m_surface->HasAlpha()) << 2 | uint64_t(m_variant != 0) << 1 |
                           uint64_t(clipping);
    // A failure with other settings than the last one clears the failing state first, so that Fail
    // takes it as a new failure.
    if (m_shaderBox.Failing() && state != m_failedShader) m_shaderBox.Succeed();
    m_failedShader = state;
    return m_shaderBox.Fail(platform::Sys("スプライトレンダラのシェーダ設定に失敗しました"));
  }
  m_shaderBox.Succeed();
  return true;
}

void CDXSprite::ReleasePlugin(IDrawD3DPlugin* plugin) {
  // Only the plug-in held here is dropped. If the sprite still has it, the next Refresh takes it
  // up again.
  if (!m_plugin || m_plugin != plugin) return;
  m_plugin->Release();
  m_plugin = nullptr;
}

}  // namespace tarvolin
