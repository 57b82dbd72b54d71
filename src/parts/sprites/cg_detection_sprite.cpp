// CCGDetectionSprite: the alpha map of its CG, the plain and projected hit tests, and the
// record, dump and EX keys.
#include "parts/sprites/cg_detection_sprite.h"

#include <algorithm>

#include "data/ex_reader_holder.h"
#include "iface/surface.h"
#include "parts/core/projection.h"
#include "parts/sprites/ll_sprite.h"
#include "parts/sprites/quad_hit.h"
#include "parts/sprites/sprite_dump.h"
#include "platform/codepage.h"

namespace partsengine {

bool CCGDetectionSprite::SetCGName(const std::string& name) {
  if (name == m_name) return true;
  m_alpha.clear();
  CLLSprite picture(m_engine);  // its sprite number is given back when it goes
  if (!picture.LoadCG(name)) return false;
  m_width = picture.GetWidth(), m_height = picture.GetHeight();
  m_changed = true;
  ISurface* surface = picture.GetSurface();
  // The size comes from the sprite while the bytes come from the surface, so the surface must be
  // at least as large as the map or the loop would read past its edge. When the condition fails
  // the map stays empty although the size is already the new one, and TestEntry then answers false
  // for every index.
  if (surface && surface->HasAlpha() && m_width > 0 && m_height > 0 &&
      surface->GetWidth() >= m_width && surface->GetHeight() >= m_height) {
    m_alpha.resize(size_t(m_width) * size_t(m_height));
    for (int32_t y = 0; y < m_height; ++y)
      for (int32_t x = 0; x < m_width; ++x) {
        // A null alpha address means the alpha is taken from the fourth byte of the pixel instead.
        const uint8_t* alpha = surface->GetAlphaAddress(x, y);
        // Rows follow one another without padding: in a CG 100 wide, pixel (5, 2) is stored at 2 *
        // 100 + 5 = 205. HitTest builds its index in the same way.
        m_alpha[size_t(y) * size_t(m_width) + size_t(x)] =
            alpha ? *alpha : surface->GetPixelAddress(x, y)[3];
      }
  }
  // The name is stored last, so a name whose load failed is not taken for the current one and the
  // same call tries the load again.
  m_name = name;
  return true;
}

void CCGDetectionSprite::SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height) {
  const CRect area(x, y, width, height);
  if (area == m_area) return;
  m_area = area;
  m_changed = true;
}

void CCGDetectionSprite::GetSurfaceArea(int32_t& x, int32_t& y, int32_t& width,
                                        int32_t& height) const {
  x = m_area.m_x, y = m_area.m_y, width = m_area.m_width, height = m_area.m_height;
}

/* ===== hit test ===== */

bool CCGDetectionSprite::TestEntry(int64_t index) const {
  // The range check also covers the empty map. Any alpha above 0 counts as a hit, even 1.
  return index >= 0 && uint64_t(index) < m_alpha.size() && m_alpha[size_t(index)] != 0;
}

bool CCGDetectionSprite::HitTest(int32_t px, int32_t py, const SpriteTransform& t,
                                 bool /*pixelTest*/) {
  // Both paths below place the visible rectangle by its size and the origin mode, then turn the
  // point into an index for TestEntry. The plain path only subtracts the position; the other
  // projects the rectangle's corners and finds the point inside the resulting quad.
  const CRect v = GetVisibleRect();
  const COriginPosMode origin(t.originMode);
  const float ox = float(origin.GetOffsetX(v.m_width));
  const float oy = float(origin.GetOffsetY(v.m_height));
  if (IsPlainTransform(t.scaleX, t.scaleY, t.rotationX, t.rotationY, t.rotationZ)) {
    // Distance of the point from the rectangle's top-left corner: with px 30, t.x 20 and ox -5, dx
    // is 15. The right and bottom edges are outside, so in a width of 50 a dx of 49 can hit and 50
    // cannot.
    const double dx = double(float(px) - t.x - ox), dy = double(float(py) - t.y - oy);
    if (dx < 0 || dy < 0 || dx >= v.m_width || dy >= v.m_height) return false;
    return TestEntry(int64_t(double(m_width) * dy + dx));
  }
  if (v.m_width < 1 || v.m_height < 1) return false;
  const math::Matrix4 matrix =
      MakeScaleRotation(t.scaleX, t.scaleY, t.rotationX, t.rotationY, t.rotationZ);
  const float w = float(v.m_width), h = float(v.m_height);
  // Top-left, top-right, bottom-left, bottom-right. The texels further down must keep this order,
  // since they are matched to the screen corners by index.
  const float corners[4][2] = {{ox, oy}, {ox + w, oy}, {ox, oy + h}, {ox + w, oy + h}};
  ScreenVertex screen[4];
  for (int i = 0; i < 4; ++i) {
    const ProjectedPoint p = ProjectScreenPoint(t.projection, corners[i][0], corners[i][1], matrix);
    // The corners are relative to the part's position, which is added only after projection, so
    // scaling and turning happen about that position. A w of exactly 0 is replaced by 1, so no
    // vertex carries a zero w into the quad tests.
    screen[i] = {double(p.x + t.x), double(p.y + t.y), double(p.depth), p.w == 0.0f ? 1.0 : p.w};
  }
  double weights[3];
  if (!HitScreenQuad(screen, px, py, weights)) return false;
  const float texels[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
  double u = 0, tv = 0;
  if (!QuadTexel(screen, weights, texels, u, tv)) return false;
  // The right edge of the quad maps to u = width, one past the last column: in a CG 100 wide, 100
  // becomes 99. The inner max keeps the upper bound from dropping below 0 for an empty CG, as
  // std::clamp needs ordered bounds.
  const int64_t column = std::clamp(TruncateToInt(float(u)), 0, std::max(m_width - 1, 0));
  const int64_t row = std::clamp(TruncateToInt(float(tv)), 0, std::max(m_height - 1, 0));
  // row is 64 bits wide, so the product is formed in 64 bits.
  return TestEntry(row * m_width + column);
}

float CCGDetectionSprite::GetOriginOffsetX(const SpriteTransform& t) const {
  return t.x + float(COriginPosMode(t.originMode).GetOffsetX(GetVisibleRect().m_width));
}

float CCGDetectionSprite::GetOriginOffsetY(const SpriteTransform& t) const {
  return t.y + float(COriginPosMode(t.originMode).GetOffsetY(GetVisibleRect().m_height));
}

/* ===== persistence ===== */

bool CCGDetectionSprite::SaveBinary(fileimage::CFileImageMaker& out) const {
  // The fields carry no keys, so LoadBinary must read them in exactly this order.
  out.WriteString(m_name);
  out.WriteInt(m_area.m_x), out.WriteInt(m_area.m_y);
  out.WriteInt(m_area.m_width), out.WriteInt(m_area.m_height);
  return true;
}

bool CCGDetectionSprite::LoadBinary(int32_t /*version*/, fileimage::CFileImageAnalyser& in) {
  std::string name;
  int32_t x = 0, y = 0, width = 0, height = 0;
  // Everything is read into locals first, so a short record leaves the sprite as it was.
  if (!in.ReadString(name) || !in.ReadInt(x) || !in.ReadInt(y) || !in.ReadInt(width) ||
      !in.ReadInt(height))
    return false;
  // The area is stored before the CG is tried, so it is kept even when the CG cannot be loaded.
  SetSurfaceArea(x, y, width, height);
  SetCGName(name);
  return true;
}

bool CCGDetectionSprite::DumpText(const std::string& prefix, std::string& out) const {
  CDumpLineWriter lines(prefix, out);
  lines.String(platform::Sys("ＣＧ名"), m_name);
  lines.Rect(platform::Sys("サーフェイスエリア"), m_area.m_x, m_area.m_y, m_area.m_width,
             m_area.m_height);
  return true;
}

bool CCGDetectionSprite::LoadEX(void* /*context*/, const common::CEXReader& node,
                                const std::string& prefix) {
  const std::string base = prefix + ".";
  const std::string area = base + platform::Sys("サーフェイスエリア");
  int32_t values[4];
  for (int32_t i = 3; i >= 0; --i) values[i] = node.GetArrayInt(area.c_str(), i);
  // The array order is x, y, width, height, the order in which DumpText passes them on.
  SetSurfaceArea(values[0], values[1], values[2], values[3]);
  SetCGName(node.GetString((base + platform::Sys("ＣＧ名")).c_str()));
  return true;
}

}  // namespace partsengine
