// The gauge sprites: the cut, plain or projected, and their record, dump and EX keys.
#include "parts/sprites/gauge_sprite.h"

#include <algorithm>

#include "data/ex_reader_holder.h"
#include "parts/core/projection.h"
#include "parts/sprites/sprite_dump.h"
#include "platform/codepage.h"

namespace partsengine {

// The name is stored only after the load succeeded, so a failed one leaves m_name and the changed
// flag alone. Asking for the current name again loads nothing.
bool CGaugeSprite::SetCGName(const std::string& name) {
  if (name == m_name) return true;
  if (!m_sprite.LoadCG(name)) return false;
  m_name = name;
  m_changed = true;
  return true;
}

// Values are compared exactly and stored as given; SetTransform does the limiting. A NaN never
// equals itself, so it marks the gauge changed on every call.
void CGaugeSprite::SetValue(float numerator, float denominator) {
  if (numerator == m_numerator && denominator == m_denominator) return;
  m_numerator = numerator, m_denominator = denominator;
  m_changed = true;
}

void CGaugeSprite::SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height) {
  const CRect area(x, y, width, height);
  if (area == m_area) return;
  m_area = area;
  m_changed = true;
}

void CGaugeSprite::GetSurfaceArea(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const {
  x = m_area.m_x, y = m_area.m_y, width = m_area.m_width, height = m_area.m_height;
}

// The area is kept as set and fitted to the picture only here, so it may be set before the CG is
// loaded, as LoadBinary and LoadEX do.
CRect CGaugeSprite::GetVisibleRect() const {
  return CRect::MakeVisible(m_sprite.GetWidth(), m_sprite.GetHeight(), m_area);
}

/* ===== the cut ===== */

/* The shown length is the visible length times min(max(numerator, 0), denominator) /
 * denominator, truncated; a NaN value gives 0. Without a denominator above 0 or a visible
 * rectangle the gauge shows nothing, and the projected corners keep the whole length. */
void CGaugeSprite::SetTransform(const SpriteTransform& t) {
  if (!m_sprite.HasSprite()) return;
  const CRect v = GetVisibleRect();
  const bool horizontal = m_direction == Direction::kHorizontal;
  const int32_t length = horizontal ? v.m_width : v.m_height;
  int32_t cut = length;
  // Starts with zero length along the gauge's direction, which is what stays when the test below
  // fails.
  CRect shown = horizontal ? CRect(v.m_x, v.m_y, 0, v.m_height) : CRect(v.m_x, v.m_y, v.m_width, 0);
  if (v.m_width > 0 && v.m_height > 0 && m_denominator > 0) {
    shown = v;
    // A full gauge skips the arithmetic, so rounding cannot cost it its last pixel.
    if (m_numerator != m_denominator) {
      const float value = std::min(std::max(m_numerator, 0.0f), m_denominator);
      // A length of 200 at 30 of 120 gives 200 x 30 / 120 = 50.
      cut = TruncateToInt(float(length) * value / m_denominator);
      // A horizontal gauge keeps its left edge and loses width. A vertical one keeps its bottom
      // edge: y 10, height 100 and cut 25 give a rectangle from y 85 with height 25. The sum is
      // done in 64 bits so that it cannot overflow on the way.
      if (horizontal)
        shown.m_width = cut;
      else
        shown = CRect(v.m_x, int32_t(int64_t(v.m_y) + v.m_height - cut), v.m_width, cut);
    }
  }
  m_sprite.SetSurfaceArea(shown);
  // The offsets come from the whole visible size, not from the cut, so the gauge does not wander
  // as its value changes.
  const COriginPosMode origin(t.originMode);
  const float ox = float(origin.GetOffsetX(v.m_width));
  const float oy = float(origin.GetOffsetY(v.m_height));
  // Rows above the cut of a vertical gauge: the bar grows up from its bottom edge.
  const float skip = horizontal ? 0.0f : float(int64_t(v.m_height) - cut);
  // Without scaling or rotation a position is enough, as the surface area set above already holds
  // the cut. For the vertical example skip is 75, which moves the shorter picture down onto the
  // bottom edge.
  if (IsPlainTransform(t.scaleX, t.scaleY, t.rotationX, t.rotationY, t.rotationZ)) {
    m_sprite.SetPosition(t.x + ox, t.y + oy + skip);
    return;
  }
  if (v.m_width < 1 || v.m_height < 1 || !t.projection) return;
  // Only one edge follows the value: the right one of a horizontal gauge, the top one of a
  // vertical gauge.
  const float w = horizontal ? float(cut) : float(v.m_width);
  const float top = oy + skip, bottom = oy + float(v.m_height);
  const float corners[8] = {ox, top, ox + w, top, ox, bottom, ox + w, bottom};
  const float vx = float(v.m_x), vy = float(v.m_y);
  // The texture points are cut by the same skip and width as the corners, so the picture is
  // shortened rather than squeezed into the smaller bar.
  const float ty = vy + skip, by = vy + float(v.m_height);
  const float texels[8] = {vx, ty, vx + w, ty, vx, by, vx + w, by};
  m_sprite.SetQuad(t.x, t.y,
                   MakeScaleRotation(t.scaleX, t.scaleY, t.rotationX, t.rotationY, t.rotationZ),
                   corners, texels, *t.projection);
}

// Applies the transform first, so that the cut and the place tested belong to the current value.
// The sprite keeps that transform afterwards.
bool CGaugeSprite::HitTest(int32_t x, int32_t y, const SpriteTransform& transform, bool pixelTest) {
  if (!m_sprite.HasSprite()) return false;
  SetTransform(transform);
  return m_sprite.HitTest(x, y, pixelTest);
}

// Uses the full visible width, so the result does not depend on the gauge's value.
float CGaugeSprite::GetOriginOffsetX(const SpriteTransform& t) const {
  return t.x + float(COriginPosMode(t.originMode).GetOffsetX(GetVisibleRect().m_width));
}

float CGaugeSprite::GetOriginOffsetY(const SpriteTransform& t) const {
  return t.y + float(COriginPosMode(t.originMode).GetOffsetY(GetVisibleRect().m_height));
}

/* ===== persistence ===== */

bool CGaugeSprite::SaveBinary(fileimage::CFileImageMaker& out) const {
  // The order is the record's format and has to match the reads in LoadBinary. The area is written
  // as it was set, not as fitted to the picture.
  out.WriteString(m_name);
  out.WriteFloat(m_numerator), out.WriteFloat(m_denominator);
  out.WriteInt(m_area.m_x), out.WriteInt(m_area.m_y);
  out.WriteInt(m_area.m_width), out.WriteInt(m_area.m_height);
  return true;
}

bool CGaugeSprite::LoadBinary(int32_t /*version*/, fileimage::CFileImageAnalyser& in) {
  std::string name;
  float numerator = 0, denominator = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
  // Everything is read into locals first, so a short record changes nothing in the gauge.
  if (!in.ReadString(name) || !in.ReadFloat(numerator) || !in.ReadFloat(denominator) ||
      !in.ReadInt(x) || !in.ReadInt(y) || !in.ReadInt(width) || !in.ReadInt(height))
    return false;
  SetSurfaceArea(x, y, width, height);
  // A CG that cannot be loaded ends the load here: the new area is already set, while the name and
  // the value keep their old contents.
  if (!SetCGName(name)) return false;
  SetValue(numerator, denominator);
  return true;
}

bool CGaugeSprite::DumpText(const std::string& prefix, std::string& out) const {
  CDumpLineWriter lines(prefix, out);
  lines.String(platform::Sys("ＣＧ名"), m_name);
  // The dump puts the denominator before the numerator, the reverse of the binary record.
  lines.Float(platform::Sys("分母"), m_denominator);
  lines.Float(platform::Sys("分子"), m_numerator);
  lines.Rect(platform::Sys("サーフェイスエリア"), m_area.m_x, m_area.m_y, m_area.m_width,
             m_area.m_height);
  return true;
}

bool CGaugeSprite::LoadEX(void* /*context*/, const common::CEXReader& node,
                          const std::string& prefix) {
  const std::string base = prefix + ".";
  const std::string area = base + platform::Sys("サーフェイスエリア");
  int32_t values[4];
  // Elements 0 to 3 are x, y, width and height.
  for (int32_t i = 3; i >= 0; --i) values[i] = node.GetArrayInt(area.c_str(), i);
  SetSurfaceArea(values[0], values[1], values[2], values[3]);
  // As in LoadBinary, the area is set before the CG and the value after it, so a failed load
  // leaves the value as it was.
  if (!SetCGName(node.GetString((base + platform::Sys("ＣＧ名")).c_str()))) return false;
  const float denominator = node.GetFloat((base + platform::Sys("分母")).c_str());
  SetValue(node.GetFloat((base + platform::Sys("分子")).c_str()), denominator);
  return true;
}

}  // namespace partsengine
