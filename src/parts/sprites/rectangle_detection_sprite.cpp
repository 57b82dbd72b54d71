// The rectangle hit-area sprite: its size cut by the surface area, the hit tests of both modes,
// and its record, dump and EX keys.
#include "parts/sprites/rectangle_detection_sprite.h"

#include <algorithm>

#include "data/ex_reader_holder.h"
#include "parts/core/geometry.h"
#include "parts/core/projection.h"
#include "parts/sprites/sprite_dump.h"
#include "platform/codepage.h"
#include "platform/format_string.h"

namespace partsengine {

namespace {

struct Corner {
  float x = 0, y = 0, z = 0;
};

/* The point lies inside when, for each edge, it is on the same side as the centroid; a point on
 * an edge hits. A triangle whose three corners coincide hits nothing. */
bool InTriangle(const Corner& a, const Corner& b, const Corner& c, float px, float py) {
  if (a.x == b.x && a.y == b.y && a.z == b.z && a.x == c.x && a.y == c.y && a.z == c.z)
    return false;
  const float gx = (a.x + b.x + c.x) * 0.33333334f, gy = (a.y + b.y + c.y) * 0.33333334f;
  auto side = [](const Corner& u, const Corner& v, float x, float y) {
    return (y - u.y) * (u.x - v.x) + (u.x - x) * (u.y - v.y);
  };
  const Corner* edges[3][2] = {{&a, &b}, {&b, &c}, {&c, &a}};
  for (const auto& e : edges)
    if (!(side(*e[0], *e[1], px, py) * side(*e[0], *e[1], gx, gy) >= 0)) return false;
  return true;
}

// A size cut by one axis of the surface area (start, length) when the area has a size.
float Cut(float size, int32_t start, int32_t length) {
  const int32_t s0 = std::max(start, 0);
  return size < float(length) + float(s0) ? float(int64_t(TruncateToInt(size)) - s0)
                                          : float(length);
}

// Whether the surface area cuts the rectangle: a width or a height above 0.
bool HasArea(const int32_t area[4]) { return area[2] > 0 || area[3] > 0; }

}  // namespace

void CRectangleDetectionSprite::SetCorners(const float corners[8]) {
  std::copy(corners, corners + 8, m_corners);
}

void CRectangleDetectionSprite::SetSurfaceArea(int32_t x, int32_t y, int32_t width,
                                               int32_t height) {
  m_area[0] = x, m_area[1] = y, m_area[2] = width, m_area[3] = height;
}

void CRectangleDetectionSprite::GetSurfaceArea(int32_t& x, int32_t& y, int32_t& width,
                                               int32_t& height) const {
  x = m_area[0], y = m_area[1], width = m_area[2], height = m_area[3];
}

/* ===== size ===== */

int32_t CRectangleDetectionSprite::Extent(int axis) const {
  const float a = m_corners[axis], b = m_corners[2 + axis], c = m_corners[4 + axis],
              d = m_corners[6 + axis];
  return TruncateToInt(std::max({a, b, c, d}) - std::min({a, b, c, d}));
}

int32_t CRectangleDetectionSprite::GetWidth() const {
  return m_rectangleMode ? TruncateToInt(m_corners[2]) : Extent(0);
}

int32_t CRectangleDetectionSprite::GetHeight() const {
  return m_rectangleMode ? TruncateToInt(m_corners[5]) : Extent(1);
}

float CRectangleDetectionSprite::CutWidth() const {
  return HasArea(m_area) ? Cut(m_corners[2], m_area[0], m_area[2]) : m_corners[2];
}

float CRectangleDetectionSprite::CutHeight() const {
  return HasArea(m_area) ? Cut(m_corners[5], m_area[1], m_area[3]) : m_corners[5];
}

float CRectangleDetectionSprite::GetOriginOffsetX(const SpriteTransform& t) const {
  const float w = float(GetWidth());
  const int32_t cut = TruncateToInt(HasArea(m_area) ? Cut(w, m_area[0], m_area[2]) : w);
  return t.x + float(COriginPosMode(t.originMode).GetOffsetX(cut));
}

float CRectangleDetectionSprite::GetOriginOffsetY(const SpriteTransform& t) const {
  const float h = float(GetHeight());
  const int32_t cut = TruncateToInt(HasArea(m_area) ? Cut(h, m_area[1], m_area[3]) : h);
  return t.y + float(COriginPosMode(t.originMode).GetOffsetY(cut));
}

/* ===== hit tests ===== */

bool CRectangleDetectionSprite::HitTest(int32_t x, int32_t y, const SpriteTransform& t,
                                        bool /*pixelTest*/) {
  return m_rectangleMode ? HitRectangle(x, y, t) : HitQuadrilateral(x, y, t);
}

// No origin, scale, turn, projection or surface area applies to a quadrilateral.
bool CRectangleDetectionSprite::HitQuadrilateral(int32_t x, int32_t y,
                                                 const SpriteTransform& t) const {
  const float px = float(int64_t(x) - TruncateToInt(t.x));
  const float py = float(int64_t(y) - TruncateToInt(t.y));
  Corner c[4];
  for (int i = 0; i < 4; ++i) c[i] = {m_corners[2 * i], m_corners[2 * i + 1], 0};
  return InTriangle(c[0], c[1], c[2], px, py) || InTriangle(c[2], c[1], c[3], px, py);
}

bool CRectangleDetectionSprite::HitRectangle(int32_t x, int32_t y, const SpriteTransform& t) const {
  const float w = CutWidth(), h = CutHeight();
  const int32_t width = TruncateToInt(w), height = TruncateToInt(h);
  const COriginPosMode origin(t.originMode);
  const int32_t ox = origin.GetOffsetX(width), oy = origin.GetOffsetY(height);
  if (IsPlainTransform(t.scaleX, t.scaleY, t.rotationX, t.rotationY, t.rotationZ)) {
    const int64_t left = int64_t(ox) + TruncateToInt(t.x), top = int64_t(oy) + TruncateToInt(t.y);
    return left <= x && x < left + width && top <= y && y < top + height;
  }
  if (width <= 0 || height <= 0) return false;
  const math::Matrix4 matrix =
      MakeScaleRotation(t.scaleX, t.scaleY, t.rotationX, t.rotationY, t.rotationZ);
  const float fx = float(ox), fy = float(oy);
  const float local[4][2] = {{fx, fy}, {fx + w, fy}, {fx, fy + h}, {fx + w, fy + h}};
  Corner c[4];
  for (int i = 0; i < 4; ++i) {
    const ProjectedPoint p = ProjectScreenPoint(t.projection, local[i][0], local[i][1], matrix);
    c[i] = {p.x + t.x, p.y + t.y, p.depth};
  }
  return InTriangle(c[0], c[1], c[2], float(x), float(y)) ||
         InTriangle(c[2], c[1], c[3], float(x), float(y));
}

/* ===== persistence ===== */

bool CRectangleDetectionSprite::SaveBinary(fileimage::CFileImageMaker& out) const {
  out.WriteBool(m_rectangleMode);
  for (float value : m_corners) out.WriteFloat(value);
  for (int32_t value : m_area) out.WriteInt(value);
  return true;
}

// Each field is stored as soon as it is read, as the record's other readers do. Corners come
// from saved data here, so the sizes above convert them without leaving the int32 range.
bool CRectangleDetectionSprite::LoadBinary(int32_t /*version*/, fileimage::CFileImageAnalyser& in) {
  if (!in.ReadBool(m_rectangleMode)) return false;
  for (float& value : m_corners)
    if (!in.ReadFloat(value)) return false;
  for (int32_t& value : m_area)
    if (!in.ReadInt(value)) return false;
  return true;
}

bool CRectangleDetectionSprite::DumpText(const std::string& prefix, std::string& out) const {
  CDumpLineWriter lines(prefix, out);
  lines.Int(platform::Sys("矩形モード"), m_rectangleMode ? 1 : 0);
  const char* names[4] = {"左上", "右上", "左下", "右下"};
  for (int i = 0; i < 4; ++i)
    lines.Line(FormatString("%s = [%f, %f]", platform::Sys(names[i]), double(m_corners[2 * i]),
                            double(m_corners[2 * i + 1])));
  lines.Rect(platform::Sys("サーフェイスエリア"), m_area[0], m_area[1], m_area[2], m_area[3]);
  return true;
}

bool CRectangleDetectionSprite::LoadEX(void* /*context*/, const common::CEXReader& node,
                                       const std::string& prefix) {
  const std::string base = prefix + ".";
  m_rectangleMode = node.GetInt((base + platform::Sys("矩形モード")).c_str()) == 1;
  const char* names[4] = {"左上", "右上", "左下", "右下"};
  for (int i = 0; i < 4; ++i) {
    const std::string key = base + platform::Sys(names[i]);
    m_corners[2 * i] = node.GetArrayFloat(key.c_str(), 0);
    m_corners[2 * i + 1] = node.GetArrayFloat(key.c_str(), 1);
  }
  const std::string area = base + platform::Sys("サーフェイスエリア");
  for (int32_t i = 3; i >= 0; --i) m_area[i] = node.GetArrayInt(area.c_str(), i);
  return true;
}

}  // namespace partsengine
