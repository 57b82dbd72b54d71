// CCGSprite: a part state's CG drawn as one sprite of the sprite engine, and its record.
#include "parts/sprites/cg_sprite.h"

#include <algorithm>

#include "parts/core/gui_component.h"
#include "parts/sprites/sprite_engine_port.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"

namespace partsengine {

namespace {

IPartsSpriteEngine* s_spriteEngine = nullptr;

int32_t OffsetX(int32_t mode, int32_t w) {
  return (mode == 2 || mode == 5 || mode == 8)   ? -(w / 2)
         : (mode == 3 || mode == 6 || mode == 9) ? -w
                                                 : 0;
}

int32_t OffsetY(int32_t mode, int32_t h) {
  return (mode >= 4 && mode <= 6) ? -(h / 2) : (mode >= 7 && mode <= 9) ? -h : 0;
}

}  // namespace

void GetPlacedTopLeft(CGUIComponent& component, int32_t w, int32_t h, float& x, float& y) {
  const int32_t mode = component.GetModel().m_originMode;
  x = component.GetAbsoluteX() + static_cast<float>(OffsetX(mode, w));
  y = component.GetAbsoluteY() + static_cast<float>(OffsetY(mode, h));
}

void SetPartsSpriteEngine(IPartsSpriteEngine* engine) { s_spriteEngine = engine; }

IPartsSpriteEngine* GetPartsSpriteEngine() { return s_spriteEngine; }

void CCGSprite::CollectSurfaceNumbers(std::vector<int32_t>& list) const {
  list.push_back(m_sprite.GetNumber());
}

// Only variant 0 shows the CG as it is; any other leaves the CG set and answers false without
// storing the name.
bool CCGSprite::LoadCG(const std::string& name, int32_t variant) {
  if (name == m_name && variant == m_variant) return true;
  if (!name.empty()) {
    const uint32_t before = m_sprite.GetGeneration();
    if (!m_sprite.LoadCG(name)) {
      DebugPrint(platform::Sys("ＣＧファイルが存在しませんでした。\n【%s】\n\n"), name.c_str());
      return false;
    }
    // A new engine sprite stays hidden until the part's drawing state reaches it.
    if (m_sprite.GetGeneration() != before) {
      m_sprite.SetShow(false);
      m_changed = true;
    }
    if (variant != 0) return false;
  } else {
    m_sprite.ReleaseSprite();
  }
  m_name = name, m_variant = variant;
  m_changed = true;
  return true;
}

void CCGSprite::SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (x < 0 || y < 0 || width < 0 || height < 0) return;
  m_areaX = x, m_areaY = y, m_areaWidth = width, m_areaHeight = height;
  m_changed = true;
}

void CCGSprite::GetSurfaceArea(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const {
  x = m_areaX, y = m_areaY, width = m_areaWidth, height = m_areaHeight;
}

bool CCGSprite::SaveBinary(fileimage::CFileImageMaker& out) const {
  out.WriteString(m_name);
  out.WriteInt(m_variant);
  out.WriteInt(m_areaX), out.WriteInt(m_areaY);
  out.WriteInt(m_areaWidth), out.WriteInt(m_areaHeight);
  return true;
}

bool CCGSprite::LoadBinary(int32_t /*version*/, fileimage::CFileImageAnalyser& in) {
  std::string name;
  int32_t variant = 0, x = 0, y = 0, width = 0, height = 0;
  if (!in.ReadString(name) || !in.ReadInt(variant) || !in.ReadInt(x) || !in.ReadInt(y) ||
      !in.ReadInt(width) || !in.ReadInt(height))
    return false;
  if (!LoadCG(name, variant)) return false;
  SetSurfaceArea(x, y, width, height);
  m_changed = true;
  return true;
}

/* The visible rectangle is the CG sprite's own rule: an area without a positive width and height
 * shows the whole CG; otherwise it starts on the CG and is cut at its right and bottom edges. The
 * origin offsets are taken from its size. */
void CCGSprite::ApplyDrawState(CGUIComponent& component, int32_t /*state*/, bool shown) {
  m_changed = false;
  if (!m_sprite.HasSprite()) return;
  const int32_t w = GetWidth(), h = GetHeight();
  int32_t visibleW = w, visibleH = h;
  if (m_areaWidth > 0 && m_areaHeight > 0) {
    const int32_t x = std::max(m_areaX, 0), y = std::max(m_areaY, 0);
    visibleW = w < m_areaWidth + x ? w - x : m_areaWidth;
    visibleH = h < m_areaHeight + y ? h - y : m_areaHeight;
  }
  m_sprite.SetSurfaceArea(m_areaX, m_areaY, m_areaWidth, m_areaHeight);
  float x = 0.0f, y = 0.0f;
  GetPlacedTopLeft(component, visibleW, visibleH, x, y);
  m_sprite.SetPosition(TruncateToInt(x), TruncateToInt(y));
  m_sprite.SetAlpha(component.GetDrawAlpha());
  const CGUIModel& model = component.GetModel();
  m_sprite.SetAddColor(std::min(component.GetDrawAddR() + model.m_addColor[0], 255),
                       std::min(component.GetDrawAddG() + model.m_addColor[1], 255),
                       std::min(component.GetDrawAddB() + model.m_addColor[2], 255));
  m_sprite.SetMultiplyColor(component.GetDrawMultiplyR(), component.GetDrawMultiplyG(),
                            component.GetDrawMultiplyB());
  m_sprite.SetShow(shown);
}

}  // namespace partsengine
