// CConstructionSprite: the adders, the build, placing and hit-testing the built picture, and its
// record, dump and EX keys.
#include "parts/sprites/construction_sprite.h"

#include <algorithm>

#include "data/ex_reader_holder.h"
#include "iface/surface.h"
#include "parts/core/projection.h"
#include "parts/sprites/construction_surface_maker.h"
#include "parts/sprites/sprite_dump.h"
#include "parts/sprites/sprite_engine_port.h"
#include "platform/codepage.h"
#include "platform/format_string.h"

namespace partsengine {

using platform::Sys;
using Step = CConstructionProcess;

/* ===== adders ===== */

bool CConstructionSprite::AddCreateSurface(int32_t width, int32_t height) {
  // The reset comes before the append, so the create step sits at index 0 and later adders draw on
  // top of it in call order.
  m_steps.Clear();
  Step step;
  step.m_command = Step::kCreateSurface;
  step.m_destWidth = width, step.m_destHeight = height;
  m_steps.Add(step);
  return true;
}

bool CConstructionSprite::AddCreatePixelSurface(int32_t width, int32_t height) {
  m_steps.Clear();
  Step step;
  step.m_command = Step::kCreatePixelSurface;
  // The size goes into the destination width and height; position, colours and the rest keep the
  // defaults of a fresh step.
  step.m_destWidth = width, step.m_destHeight = height;
  m_steps.Add(step);
  return true;
}

bool CConstructionSprite::AddCreateCGSurface(const std::string& cgName) {
  // Cleared before the name is checked: after a refusal Build finds an empty list, answers true
  // and leaves the last picture on screen.
  m_steps.Clear();
  if (!m_engine || !m_engine->ExistsCG(cgName)) return false;
  Step step;
  step.SetCreateCGSurface(cgName);
  m_steps.Add(step);
  return true;
}

// Neither the values nor the presence of an earlier create step is checked here; the step is
// appended as given.
bool CConstructionSprite::AddFill(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g,
                                  int32_t b) {
  Step step;
  step.SetFill(x, y, w, h, r, g, b);
  m_steps.Add(step);
  return true;
}

// Takes the same arguments as AddFillWithAlpha, but here a is the rate of the blend.
bool CConstructionSprite::AddBlendFill(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r,
                                       int32_t g, int32_t b, int32_t a) {
  Step step;
  step.SetBlendFill(x, y, w, h, r, g, b, a);
  m_steps.Add(step);
  return true;
}

bool CConstructionSprite::AddAlphaFill(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a) {
  Step step;
  step.m_command = Step::kAlphaFill;
  step.m_destX = x, step.m_destY = y, step.m_destWidth = w, step.m_destHeight = h;
  // Index 3 is the alpha entry of r, g, b, a, so an alpha of 128 leaves {0, 0, 0, 128}; this
  // command uses no other colour entry.
  step.m_color1[3] = a;
  m_steps.Add(step);
  return true;
}

bool CConstructionSprite::AddFillWithAlpha(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r,
                                           int32_t g, int32_t b, int32_t a) {
  Step step;
  step.SetFillWithAlpha(x, y, w, h, r, g, b, a);
  m_steps.Add(step);
  return true;
}

bool CConstructionSprite::AddText(int32_t x, int32_t y, const std::string& text,
                                  const CCharSpriteProperty& font, int32_t charSpacing,
                                  int32_t lineSpacing) {
  Step step;
  step.SetTextBlend(x, y, text, font, charSpacing, lineSpacing);
  m_steps.Add(step);
  return true;
}

bool CConstructionSprite::AddTextCopy(int32_t x, int32_t y, const std::string& text,
                                      const CCharSpriteProperty& font, int32_t charSpacing,
                                      int32_t lineSpacing) {
  Step step;
  step.SetTextCopy(x, y, text, font, charSpacing, lineSpacing);
  m_steps.Add(step);
  return true;
}

// The first colour belongs to the top edge, the second to the bottom; neither has an alpha.
bool CConstructionSprite::AddGradient(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r1,
                                      int32_t g1, int32_t b1, int32_t r2, int32_t g2, int32_t b2) {
  Step step;
  step.SetGradient(x, y, w, h, r1, g1, b1, r2, g2, b2);
  m_steps.Add(step);
  return true;
}

bool CConstructionSprite::AddDrawRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r,
                                      int32_t g, int32_t b) {
  Step step;
  step.SetDrawRect(x, y, w, h, r, g, b);
  m_steps.Add(step);
  return true;
}

// The destination rectangle comes before the source here, while the saved record holds the source
// first; keep the two orders apart.
bool CConstructionSprite::AddCGPartBlend(const std::string& cgName, int32_t dx, int32_t dy,
                                         int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw,
                                         int32_t sh, int32_t interpolation) {
  // The name is looked up only when the step is added; steps put straight into m_steps, as LoadEX
  // does, skip this test.
  if (!m_engine || !m_engine->ExistsCG(cgName)) return false;
  Step step;
  // The interpolation type is kept with the step although only the scaled commands draw with it.
  step.SetCGPart(Step::kCGPartBlend, cgName, dx, dy, dw, dh, sx, sy, sw, sh, interpolation);
  m_steps.Add(step);
  return true;
}

bool CConstructionSprite::AddCGPartCopy(const std::string& cgName, int32_t dx, int32_t dy,
                                        int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw,
                                        int32_t sh, int32_t interpolation) {
  if (!m_engine || !m_engine->ExistsCG(cgName)) return false;
  Step step;
  step.SetCGPart(Step::kCGPartCopy, cgName, dx, dy, dw, dh, sx, sy, sw, sh, interpolation);
  m_steps.Add(step);
  return true;
}

// With whole set the filter covers the full surface, yet the rectangle is still stored, and saved,
// with the step.
bool CConstructionSprite::AddGrayscaleFilter(int32_t x, int32_t y, int32_t w, int32_t h,
                                             bool whole) {
  Step step;
  step.SetGrayscale(x, y, w, h, whole);
  m_steps.Add(step);
  return true;
}

bool CConstructionSprite::AddAddFilter(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r,
                                       int32_t g, int32_t b, bool whole) {
  Step step;
  step.SetAddFilter(x, y, w, h, r, g, b, whole);
  m_steps.Add(step);
  return true;
}

bool CConstructionSprite::AddMultiplyFilter(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r,
                                            int32_t g, int32_t b, bool whole) {
  Step step;
  step.SetMultiplyFilter(x, y, w, h, r, g, b, whole);
  m_steps.Add(step);
  return true;
}

// x2 and y2 are an end point, not a size: from (10, 10) to (50, 10) the line ends at x 50.
bool CConstructionSprite::AddDrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r,
                                      int32_t g, int32_t b, int32_t a) {
  Step step;
  step.SetLine(x1, y1, x2, y2, r, g, b, a);
  m_steps.Add(step);
  return true;
}

/* ===== building ===== */

bool CConstructionSprite::Build() {
  if (m_steps.IsEmpty()) return true;
  m_sprite.ReleaseSprite();
  // Set before the early returns, because the old picture is already gone even when nothing
  // replaces it.
  m_changed = true;
  if (!m_maker) return false;
  bool failed = false;
  // Make reports failure in two ways: a null surface, or a surface with the flag set. The second
  // kind must still be released, so the flag is tested only on the way to the sprite.
  ISurface* surface = m_maker->Make(m_steps, failed);
  if (!surface) return false;
  const bool shown = !failed && m_sprite.SetSurface(surface);
  surface->Release();  // the engine sprite and the maker's cache hold their own
  // A new engine sprite stays hidden until the owner pushes the part's drawing state.
  if (shown) m_sprite.SetShow(false);
  return shown;
}

void CConstructionSprite::SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height) {
  // One negative value drops the whole call and the old area stays. Four zeros are accepted and
  // make GetVisibleRect show the whole surface.
  if (x < 0 || y < 0 || width < 0 || height < 0) return;
  m_area = CRect(x, y, width, height);
  m_changed = true;
}

CConstructionProcess CConstructionSprite::GetProcess(int32_t index) const {
  // The list's operator[] checks no range and has no block to read when the list is empty, so the
  // index is tested here.
  if (index < 0 || size_t(index) >= m_steps.GetCount()) return Step();
  return m_steps[size_t(index)];
}

/* ===== placing ===== */

/* Unlike the CG sprite, the whole surface is shown only when both area sizes are 0 or less; an
 * area cut at the right or bottom edge keeps its place. Sums in 64 bits. */
CRect CConstructionSprite::GetVisibleRect() const {
  const int32_t w = GetWidth(), h = GetHeight();
  // With both sizes 0 the area's position is ignored too. If only one is 0, that side stays 0 and
  // the visible rectangle is empty.
  if (m_area.m_width <= 0 && m_area.m_height <= 0) return CRect(0, 0, w, h);
  const int32_t x = std::max(m_area.m_x, 0), y = std::max(m_area.m_y, 0);
  // On a surface 100 wide, an area at x 30 with width 90 would end at 120, so 70 remain. An area
  // starting past the edge, say at x 120, gives a negative width (-20), which callers must expect.
  const int32_t vw = w < int64_t(m_area.m_width) + x ? w - x : m_area.m_width;
  const int32_t vh = h < int64_t(m_area.m_height) + y ? h - y : m_area.m_height;
  return CRect(x, y, vw, vh);
}

void CConstructionSprite::SetTransform(const SpriteTransform& t) {
  if (!m_sprite.HasSprite()) return;
  // SetSurfaceArea only stores the area; this is where it reaches the engine sprite.
  m_sprite.SetSurfaceArea(m_area);
  const CRect visible = GetVisibleRect();
  const COriginPosMode origin(t.originMode);
  // The origin is taken from the visible part, not from the full surface.
  const float ox = float(origin.GetOffsetX(visible.m_width));
  const float oy = float(origin.GetOffsetY(visible.m_height));
  if (IsPlainTransform(t.scaleX, t.scaleY, t.rotationX, t.rotationY, t.rotationZ)) {
    m_sprite.SetPosition(t.x + ox, t.y + oy);
    return;
  }
  // The quad needs at least one pixel each way and a projection; without them the sprite keeps its
  // previous placing.
  if (visible.m_width < 1 || visible.m_height < 1 || !t.projection) return;
  const float w = float(visible.m_width), h = float(visible.m_height);
  // Order: top left, top right, bottom left, bottom right, relative to the origin point so that
  // scaling and rotation act around it. For 100 x 40 with offsets -50 and -20: (-50, -20), (50,
  // -20), (-50, 20), (50, 20).
  const float corners[8] = {ox, oy, ox + w, oy, ox, oy + h, ox + w, oy + h};
  const float vx = float(visible.m_x), vy = float(visible.m_y);
  // The same corner order in surface pixels; the two arrays must stay in step or the picture is
  // twisted.
  const float texels[8] = {vx, vy, vx + w, vy, vx, vy + h, vx + w, vy + h};
  m_sprite.SetQuad(t.x, t.y,
                   MakeScaleRotation(t.scaleX, t.scaleY, t.rotationX, t.rotationY, t.rotationZ),
                   corners, texels, *t.projection);
}

bool CConstructionSprite::HitTest(int32_t x, int32_t y, const SpriteTransform& transform,
                                  bool pixelTest) {
  if (!m_sprite.HasSprite()) return false;
  // The sprite is placed first so the test uses the given transform; it stays there afterwards.
  SetTransform(transform);
  return m_sprite.HitTest(x, y, pixelTest);
}

float CConstructionSprite::GetOriginOffsetX(const SpriteTransform& t) const {
  // The same sum as the plain branch of SetTransform; scale and rotation do not enter.
  return t.x + float(COriginPosMode(t.originMode).GetOffsetX(GetVisibleRect().m_width));
}

float CConstructionSprite::GetOriginOffsetY(const SpriteTransform& t) const {
  return t.y + float(COriginPosMode(t.originMode).GetOffsetY(GetVisibleRect().m_height));
}

/* ===== dump and EX ===== */

bool CConstructionSprite::DumpText(const std::string& prefix, std::string& out) const {
  CDumpLineWriter lines(prefix, out);
  lines.Line(Sys("手順リスト"));
  for (size_t i = 0; i < m_steps.GetCount(); ++i) {
    // Numbered from 1, like the keys LoadEX reads.
    lines.Line(FormatString(Sys("*\t手順%d"), int32_t(i + 1)));
    m_steps[i].DumpText(prefix + "*\t*\t", out);
  }
  lines.Rect(Sys("サーフェイスエリア"), m_area.m_x, m_area.m_y, m_area.m_width, m_area.m_height);
  return true;
}

bool CConstructionSprite::LoadEX(void* /*context*/, const common::CEXReader& node,
                                 const std::string& prefix) {
  m_steps.Clear();
  const std::string list = prefix + "." + Sys("手順リスト");
  // Children are counted from index 0 up to the first empty name, but the steps are then read by
  // number: three children mean steps 1 to 3, whatever the children are called.
  int32_t count = 0;
  while (!node.GetTreeChildName(list.c_str(), count).empty()) ++count;
  for (int32_t i = 1; i <= count; ++i) {
    Step step;
    step.LoadEX(node, list + FormatString(Sys(".手順%d"), i));
    // Added directly, so a create step in the middle of the list does not delete the steps before
    // it.
    m_steps.Add(step);
  }
  // The result is dropped so that the area is still read after a failed build; with no steps the
  // last picture stays.
  Build();
  const std::string area = prefix + "." + Sys("サーフェイスエリア");
  int32_t values[4];
  for (int32_t i = 3; i >= 0; --i) values[i] = node.GetArrayInt(area.c_str(), i);
  SetSurfaceArea(values[0], values[1], values[2], values[3]);
  return true;
}

}  // namespace partsengine
