// CLLParts and the parts factory.
#include "parts/core/ll_parts.h"

#include <algorithm>

#include "data/ex_reader_holder.h"
#include "parts/core/control_view.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_view.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/sound_manager.h"
#include "parts/sprites/sprite.h"
#include "parts/sprites/sprite_engine_port.h"
#include "platform/codepage.h"
#include "platform/format_string.h"

namespace partsengine {

using platform::Sys;

namespace {

constexpr int32_t kFirstSpriteType = 11;
constexpr int32_t kLastSpriteType = 22;

bool IsSpriteType(int32_t type) { return type >= kFirstSpriteType && type <= kLastSpriteType; }
bool IsState(int32_t state) { return state >= 0 && state < CLLParts::kStateCount; }

// The dump and EX names of states 1..3; slot 0 has none.
constexpr const char* kStateNames[CLLParts::kStateCount] = {"", "通常状態", "オンカーソル状態",
                                                            "キーダウン状態"};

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
  ReleaseSound(2);
  ReleaseSound(3);
  for (CSprite*& sprite : m_sprites) {
    if (sprite) sprite->Release();
    sprite = nullptr;
  }
}

void CLLParts::ReplaceSprite(int32_t kind, int32_t state) {
  if (CSprite* old = m_sprites[size_t(state)]) old->Release();
  m_sprites[size_t(state)] = m_factory ? m_factory->MakeSprite(kind) : nullptr;
  m_types[size_t(state)] = kind;
  m_changed = m_zStale = true;
  NoteFrameStateWrite();
  m_alphaClipperNumber = kClipperUnknown;  // the new sprite has not heard of it yet
}

void CLLParts::SetSpriteType(int32_t type, int32_t state) {
  if (!IsState(state) || m_types[size_t(state)] == type) return;
  ReplaceSprite(IsSpriteType(type) ? type : kCGSprite, state);
}

int32_t CLLParts::GetSpriteType(int32_t state) const {
  return IsState(state) ? m_types[size_t(state)] : 0;
}

CSprite* CLLParts::GetSprite(int32_t state) const {
  return IsState(state) ? m_sprites[size_t(state)] : nullptr;
}

CSprite* CLLParts::GetSpriteOfType(int32_t type, int32_t state) {
  if (!IsSpriteType(type)) return nullptr;
  SetSpriteType(type, state);
  return GetSpriteType(state) == type ? GetSprite(state) : nullptr;
}

int32_t CLLParts::GetShownState(int32_t state) const {
  if (!m_clipAllowed) return state;
  auto shows = [this](int32_t at) {
    const CSprite* sprite = GetSprite(at);
    return sprite && sprite->HasSurface();
  };
  if (shows(state)) return state;
  return state == 3 && shows(2) ? 2 : 1;
}

/* ===== sounds ===== */

void CLLParts::ReleaseSound(int32_t state) {
  CSound*& sound = state == 2 ? m_onCursorSound : m_keyDownSound;
  if (sound) sound->Release();
  sound = nullptr;
}

void CLLParts::SetSoundName(const std::string& name, int32_t state) {
  if (!IsState(state) || m_soundNames[size_t(state)] == name) return;
  m_soundNames[size_t(state)] = name;
  m_hasSoundName = !m_soundNames[1].empty() || !m_soundNames[2].empty() || !m_soundNames[3].empty();
  if (state == 2 || state == 3) ReleaseSound(state);
  if (!name.empty()) PrepareSound(name, state);
}

// States 0 and 1 keep a name but never get a sound object.
void CLLParts::PrepareSound(const std::string& name, int32_t state) {
  if (state != 2 && state != 3) return;
  ReleaseSound(state);
  if (name.empty() || !m_factory || !m_factory->m_soundManager) return;
  (state == 2 ? m_onCursorSound : m_keyDownSound) = m_factory->m_soundManager->CreateSound(name);
}

std::string CLLParts::GetSoundName(int32_t state) const {
  return IsState(state) ? m_soundNames[size_t(state)] : std::string();
}

ISound* CLLParts::GetSound(int32_t state) const {
  return state == 2 ? m_onCursorSound : state == 3 ? m_keyDownSound : nullptr;
}

bool CLLParts::PlaySound(int32_t state) {
  ISound* sound = GetSound(state);
  return sound && !GetSoundName(state).empty() && sound->Play();
}

/* ===== per frame ===== */

void CLLParts::Update(bool messageWindowShown, bool isAlphaClipper, CGUIComponent& component) {
  const int32_t shown = GetShownState(m_state);
  const bool visible = component.IsVisible(messageWindowShown);
  for (int32_t state = 1; state < kStateCount; ++state)
    if (CSprite* sprite = m_sprites[size_t(state)]) sprite->SetShow(state == shown && visible);
  /* Each sprite's flag is cleared once, below, after any push: a FLAT sprite steps and draws its
   * animation when its flag is cleared, which must happen once a frame. A slot just pushed as
   * the clipper counts as clear for the test of the shown slot. */
  if (visible || isAlphaClipper) {
    if (isAlphaClipper) ApplyDrawState(1, component);
    const CSprite* sprite = GetSprite(shown);
    const bool spriteChanged = sprite && sprite->IsChanged() && !(isAlphaClipper && shown == 1);
    if (shown >= 1 && shown < kStateCount &&
        (m_changed || spriteChanged || component.GetModel().m_changed ||
         component.IsChangedInTree()))
      ApplyDrawState(shown, component);
  }
  for (int32_t state = 1; state < kStateCount; ++state) {
    CSprite* sprite = m_sprites[size_t(state)];
    if (!sprite) continue;
    if (sprite->IsChanged()) {
      m_zStale = true;
      NoteFrameStateWrite();
    }
    sprite->ClearChanged();
  }
}

SpriteTransform CLLParts::MakeTransform(const CSprite& sprite, CGUIComponent& component) {
  SpriteTransform t;
  t.x = component.GetAbsoluteX(), t.y = component.GetAbsoluteY();
  const CGUIModel& model = component.GetModel();
  t.originMode = model.m_originMode;
  if (sprite.CanScale()) {
    t.scaleX = std::max(component.GetTotalScaleX(), 0.0f);
    t.scaleY = std::max(component.GetTotalScaleY(), 0.0f);
  }
  if (sprite.CanRotate()) {
    t.rotationX = component.GetTotalRotationX();
    t.rotationY = component.GetTotalRotationY();
    t.rotationZ = component.GetTotalRotationZ();
  }
  t.projection = &model.m_projection;
  return t;
}

void CLLParts::ApplyDrawState(int32_t state, CGUIComponent& component) {
  CSprite* sprite = GetSprite(state);
  if (!sprite) return;
  m_zStale = true;
  NoteFrameStateWrite();
  const CGUIModel& model = component.GetModel();
  sprite->SetTransform(MakeTransform(*sprite, component));
  sprite->SetAlpha(component.GetDrawAlpha());
  sprite->SetDrawFilter(model.m_drawFilter);
  sprite->SetAddColor(std::min(component.GetDrawAddR() + model.m_addColor[0], 255),
                      std::min(component.GetDrawAddG() + model.m_addColor[1], 255),
                      std::min(component.GetDrawAddB() + model.m_addColor[2], 255));
  sprite->SetMultiplyColor(component.GetDrawMultiplyR(), component.GetDrawMultiplyG(),
                           component.GetDrawMultiplyB());
  sprite->SetTextureFilter(model.m_textureFiltering, model.m_mipmap);
}

void CLLParts::SetAlphaClipper(const CLLParts* clipper) {
  const CSprite* source = clipper ? clipper->GetSprite(1) : nullptr;
  const int32_t number = source ? source->GetSurfaceNumber() : -1;
  // The view passes the clipper every frame; the sprites hear only of a change.
  if (number == m_alphaClipperNumber) return;
  m_alphaClipperNumber = number;
  for (int32_t state = 1; state < kStateCount; ++state)
    if (CSprite* sprite = m_sprites[size_t(state)]) sprite->SetAlphaClipper(number);
}

/* ===== draw order ===== */

/* Whether the slots' sprites are of kinds that gain new handles (which need z values) only
 * through a change they report or a push of the drawing state. A FLAT sprite makes particles as
 * it plays, a loop CG or gauge may keep pictures from a failed load unreported, a text sprite
 * remakes its line and selection pictures as a text box edits it, and a movie or 3-D layer draws
 * through objects of its own: those are given their values every frame. */
bool CLLParts::KeepsZ() const {
  for (int32_t state = 1; state < kStateCount; ++state) {
    if (!m_sprites[size_t(state)]) continue;
    switch (m_types[size_t(state)]) {
      case kCGSprite:
      case kNumeralSprite:
      case kHitAreaSprite:
      case kConstructionSprite:
      case kCGHitAreaSprite:
        break;
      default:
        return false;
    }
  }
  return true;
}

void CLLParts::AssignZ(int32_t& counter) {
  if (!m_zStale && counter == m_zStart) {
    counter += m_zSpan;
    return;
  }
  NoteFrameStateWrite();
  const int32_t start = counter;
  for (int32_t state = 1; state < kStateCount; ++state) {
    CSprite* sprite = m_sprites[size_t(state)];
    if (!sprite) continue;
    sprite->SetZ(counter);
    counter += sprite->GetZCount();
  }
  m_zStart = start;
  m_zSpan = counter - start;
  m_zStale = !KeepsZ();
}

/* ===== queries ===== */

bool CLLParts::HitTest(int32_t x, int32_t y, int32_t state, CGUIComponent& component,
                       bool pixelTest) {
  CSprite* sprite = GetSprite(GetShownState(state));
  return sprite && sprite->HitTest(x, y, MakeTransform(*sprite, component), pixelTest);
}

float CLLParts::GetScreenX(int32_t state, CGUIComponent& component) const {
  if (!IsState(state)) return 0.0f;
  const CSprite* sprite = GetSprite(state);
  if (!sprite || !sprite->HasSurface()) return component.GetAbsoluteX();
  return sprite->GetOriginOffsetX(MakeTransform(*sprite, component));
}

float CLLParts::GetScreenY(int32_t state, CGUIComponent& component) const {
  if (!IsState(state)) return 0.0f;
  const CSprite* sprite = GetSprite(state);
  if (!sprite || !sprite->HasSurface()) return component.GetAbsoluteY();
  return sprite->GetOriginOffsetY(MakeTransform(*sprite, component));
}

/* ===== persistence ===== */

/* Record: the clip flag, the slot count (always 4), then each slot's sprite type followed by the
 * sprite's own record. A kind this runtime cannot make has no sprite and so no record after its
 * type, on writing and on reading alike. A count above 4 is never written and is refused; a count
 * of 0 or below reads no slot. */
bool CLLParts::ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in) {
  bool clip = false;
  int32_t count = 0;
  if (!in.ReadBool(clip) || !in.ReadInt(count) || count > kStateCount) return false;
  m_clipAllowed = clip;
  const bool changedBefore = m_changed;
  m_zStale = true;  // a record read part way may still have given a sprite new handles
  NoteFrameStateWrite();
  for (int32_t state = 0; state < count; ++state) {
    int32_t type = 0;
    bool ok = in.ReadInt(type);
    if (ok) {
      SetSpriteType(type, state);
      CSprite* sprite = m_sprites[size_t(state)];
      ok = !sprite || sprite->LoadBinary(version, in);
    }
    if (!ok) {
      m_changed = changedBefore;
      return false;
    }
  }
  m_changed = true;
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

void CLLParts::WriteTextLine(const std::string& prefix, std::string_view line, std::string& text) {
  text += prefix;
  text += line;
  text += "\r\n";
}

bool CLLParts::WriteText(const std::string& prefix, std::string& text) const {
  WriteTextLine(prefix, FormatString(Sys("クリップ許可 = %d"), m_clipAllowed ? 1 : 0), text);
  const std::string inner = prefix + "*\t";
  bool result = true;
  for (int32_t state = 1; state < kStateCount; ++state) {
    WriteTextLine(prefix, Sys(kStateNames[size_t(state)]), text);
    WriteTextLine(prefix, FormatString(Sys("*\tパーツタイプ = %d"), m_types[size_t(state)]), text);
    const CSprite* sprite = m_sprites[size_t(state)];
    result = !sprite || sprite->DumpText(inner, text);
    if (!result) return false;
  }
  return result;
}

bool CLLParts::ReadEX(IEXReader* reader, const std::string& prefix) {
  const common::CEXReader node(reader);
  const std::string base = prefix + ".";
  m_clipAllowed = node.GetInt((base + Sys("クリップ許可")).c_str()) == 1;
  for (int32_t state = 1; state < kStateCount; ++state) {
    const std::string statePrefix = base + Sys(kStateNames[size_t(state)]);
    SetSpriteType(node.GetInt((statePrefix + "." + Sys("パーツタイプ")).c_str()), state);
    CSprite* sprite = m_sprites[size_t(state)];
    m_zStale = true;
    NoteFrameStateWrite();
    if (sprite && !sprite->LoadEX(nullptr, node, statePrefix)) return false;
  }
  m_changed = true;
  return true;
}

}  // namespace partsengine
