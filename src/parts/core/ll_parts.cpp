// CLLParts and the parts factory.
#include "parts/core/ll_parts.h"

#include "parts/core/control_view.h"
#include "parts/core/gui_view.h"
#include "parts/gui/gui_views.h"
#include "parts/sprites/sprite.h"
#include "parts/sprites/sprite_engine_port.h"

namespace partsengine {

namespace {

constexpr int32_t kFirstSpriteType = 11;
constexpr int32_t kLastSpriteType = 22;

bool IsSpriteType(int32_t type) { return type >= kFirstSpriteType && type <= kLastSpriteType; }
bool IsState(int32_t state) { return state >= 0 && state < CLLParts::kStateCount; }

}  // namespace

/* ===== CLLPartsFactory ===== */

// A horizontal scroll bar is a scroll bar switched over right after it is made.
CGUIView* CLLPartsFactory::MakeView(int32_t type, CGUIComponentList* list,
                                    CGUIComponent* component) {
  CGUIView* view = nullptr;
  if (type >= 0 && type < 10 && m_viewMaker) {
    view = m_viewMaker(type == 3 ? 2 : type, this, list, component);
    if (view && type == 3) {
      if (auto* bar = dynamic_cast<IScrollbarControl*>(view)) bar->SetHorizontal();
    }
  }
  return view ? view : new CGUIPartsView(this, list, component);
}

CSprite* CLLPartsFactory::MakeSprite(int32_t type) {
  return m_spriteMaker ? m_spriteMaker(type, this) : nullptr;
}

// A registered query answers first (tests); otherwise the bound sprite engine asks the CG
// manager.
bool CLLPartsFactory::ExistsCG(const std::string& name) const {
  if (m_cgQuery) return m_cgQuery(name);
  IPartsSpriteEngine* engine = GetPartsSpriteEngine();
  return engine && engine->ExistsCG(name);
}

/* ===== CLLParts ===== */

CLLParts::CLLParts(CLLPartsFactory* factory) : m_factory(factory) {
  for (int32_t state = 0; state < kStateCount; ++state)
    m_sprites[size_t(state)] = m_factory ? m_factory->MakeSprite(kCGSprite) : nullptr;
}

CLLParts::~CLLParts() {
  for (CSprite*& sprite : m_sprites) {
    if (sprite) sprite->Release();
    sprite = nullptr;
  }
}

void CLLParts::SetSpriteType(int32_t type, int32_t state) {
  if (!IsState(state) || !IsSpriteType(type) || m_types[size_t(state)] == type) return;
  if (CSprite* old = m_sprites[size_t(state)]) old->Release();
  m_sprites[size_t(state)] = m_factory ? m_factory->MakeSprite(type) : nullptr;
  m_types[size_t(state)] = type;
}

int32_t CLLParts::GetSpriteType(int32_t state) const {
  return IsState(state) ? m_types[size_t(state)] : 0;
}

CSprite* CLLParts::GetSprite(int32_t state) const {
  return IsState(state) ? m_sprites[size_t(state)] : nullptr;
}

CSprite* CLLParts::GetSpriteOfType(int32_t type, int32_t state) {
  SetSpriteType(type, state);
  return GetSpriteType(state) == type ? GetSprite(state) : nullptr;
}

/* Record: the clip flag, the slot count (always 4), then each slot's sprite type followed by the
 * sprite's own record. A kind this runtime cannot make has no sprite and so no record after its
 * type, on writing and on reading alike. */
bool CLLParts::ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in) {
  bool clip = false;
  int32_t count = 0;
  if (!in.ReadBool(clip) || !in.ReadInt(count) || count > kStateCount) return false;
  m_clipAllowed = clip;
  for (int32_t state = 0; state < count; ++state) {
    int32_t type = 0;
    if (!in.ReadInt(type) || !IsSpriteType(type)) return false;
    SetSpriteType(type, state);
    CSprite* sprite = m_sprites[size_t(state)];
    if (sprite && !sprite->LoadBinary(version, in)) return false;
  }
  return true;
}

bool CLLParts::WriteBinary(fileimage::CFileImageMaker& out) const {
  out.WriteBool(m_clipAllowed);
  out.WriteInt(kStateCount);
  for (int32_t state = 0; state < kStateCount; ++state) {
    out.WriteInt(m_types[size_t(state)]);
    const CSprite* sprite = m_sprites[size_t(state)];
    if (sprite && !sprite->SaveBinary(out)) return false;
  }
  return true;
}

bool CLLParts::WriteText(const std::string& /*prefix*/, std::string& /*text*/) const {
  return true;
}

bool CLLParts::ReadEX(IEXReader* /*reader*/, const std::string& /*prefix*/) { return true; }

}  // namespace partsengine
