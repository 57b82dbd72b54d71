// The FLAT functions of the PartsEngine library: thin calls into the FLAT sprite of a part state.
#include "parts/library/flat_functions.h"

#include <string>
#include <vector>

#include "iface/library_slots.h"
#include "parts/core/gui_engine.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/parts_view.h"
#include "parts/library/parts_engine_library.h"
#include "parts/sprites/flat/flat_data.h"
#include "parts/sprites/flat/flat_engine.h"
#include "parts/sprites/flat/flat_sprite.h"
#include "parts/sprites/flat/flat_view.h"
#include "platform/string_wrapper.h"

namespace partsengine::partslib::flat {

namespace {

// The four valid states are 0, 1, 2 and 3. The check comes before the lookups below, so a state of
// -1 or 4 does not reach the view or its sprites.
bool IsState(int32_t state) { return state >= 0 && state <= 3; }

// The plain view of the part, when the number and the state can name a FLAT look.
CGUIPartsView* View(int32_t number, int32_t state) {
  // Both tests come before GetPlainView, so a bad state leaves the part untouched even when its
  // number is valid.
  return number > 0 && IsState(state) ? GetPlainView(number) : nullptr;
}

// Queries use this path as well as setters, so they too go through GetSpriteAs, which makes the
// state's slot a FLAT sprite. Callers must handle nullptr.
CFlatSprite* Sprite(int32_t number, int32_t state) {
  CGUIPartsView* view = View(number, state);
  return view ? view->GetLLParts().GetSpriteAs<CFlatSprite>(state) : nullptr;
}

// Slots (number, ..., state) with the state at `stateSlot`.
CFlatSprite* SpriteAt(const intptr_t* a, int stateSlot) {
  return Sprite(hll::Int(a, 0), hll::Int(a, stateSlot));
}

// A null string reference is skipped. The text passes as a C string, so it ends at the first zero
// character.
void SetText(const intptr_t* a, int slot, const std::string& text) {
  if (IString* out = hll::String(a, slot)) out->Set(text.c_str());
}

// The shared form of the int getters. The 0 for a missing sprite looks the same as a real 0, such
// as the first frame or "not paused".
template <class Get>
bool AnswerInt(intptr_t* a, intptr_t* r, int stateSlot, Get get) {
  CFlatSprite* sprite = SpriteAt(a, stateSlot);
  hll::SetInt(r, sprite ? get(*sprite) : 0);
  return true;
}

// 503 and 509: the name at the index of the FLAT's list; out first, number second.
bool WriteListName(intptr_t* a, bool sounds) {
  // The output string takes slot 0 here, which moves the number to slot 1, the index to 2 and the
  // state to 3.
  CFlatSprite* sprite = Sprite(hll::Int(a, 1), hll::Int(a, 3));
  const int32_t index = hll::Int(a, 2);
  CFlatData* data = sprite ? sprite->GetPlayer().GetData() : nullptr;
  // A sprite without FLAT data has no lists, so the caller's string stays as it was, as it does
  // for a negative index.
  if (!data || index < 0) return true;
  std::vector<std::string> names;
  if (sounds)
    data->GetSoundNames(names);
  else
    data->GetCGNames(names);
  // With three names, indices 0 to 2 write one and 3 leaves the string alone.
  if (size_t(index) < names.size()) SetText(a, 0, names[size_t(index)]);
  return true;
}

// The pause flag is set after the name has loaded, and only on success, so a failed load does not
// pause what the sprite holds. With `paused` false the flag is not touched here.
bool Load(intptr_t* a, intptr_t* r, bool paused) {
  CFlatSprite* sprite = SpriteAt(a, 2);
  const bool loaded = sprite && sprite->SetFlatName(hll::Text(a, 1));
  if (loaded && paused) sprite->GetPlayer().m_paused = true;
  hll::SetBool(r, loaded);
  return true;
}

// The result tells whether there was a sprite, not whether the flag changed: pausing a paused FLAT
// still answers true.
bool SetPaused(intptr_t* a, intptr_t* r, bool paused) {
  CFlatSprite* sprite = SpriteAt(a, 1);
  if (sprite) sprite->GetPlayer().m_paused = paused;
  hll::SetBool(r, sprite != nullptr);
  return true;
}

}  // namespace

bool SetFlat(intptr_t* a, intptr_t* r) { return Load(a, r, false); }
bool SetFlatPaused(intptr_t* a, intptr_t* r) { return Load(a, r, true); }

// The name comes from the view and goes to the string in slot 1, which puts the state in slot 2.
bool GetFlatName(intptr_t* a, intptr_t*) {
  if (CGUIPartsView* view = View(hll::Int(a, 0), hll::Int(a, 2)))
    SetText(a, 1, view->GetFlatName(hll::Int(a, 2)));
  return true;
}

bool PauseFlat(intptr_t* a, intptr_t* r) { return SetPaused(a, r, true); }
bool ResumeFlat(intptr_t* a, intptr_t* r) { return SetPaused(a, r, false); }

bool IsFlatAtEnd(intptr_t* a, intptr_t* r) {
  return AnswerInt(a, r, 1, [](CFlatSprite& s) { return s.GetPlayer().IsAtEnd() ? 1 : 0; });
}

bool IsFlatPaused(intptr_t* a, intptr_t* r) {
  return AnswerInt(a, r, 1, [](CFlatSprite& s) { return s.GetPlayer().m_paused ? 1 : 0; });
}

bool GetFlatCurrentFrame(intptr_t* a, intptr_t* r) {
  return AnswerInt(a, r, 1, [](CFlatSprite& s) { return s.GetPlayer().GetFrame(); });
}

// Restarting and jumping to the end go through the view, not straight to the sprite's player, and
// the view's own answer becomes the result.
bool RestartFlat(intptr_t* a, intptr_t* r) {
  CGUIPartsView* view = View(hll::Int(a, 0), hll::Int(a, 1));
  hll::SetBool(r, view && view->RestartFlat(hll::Int(a, 1)));
  return true;
}

bool SetFlatToEndFrame(intptr_t* a, intptr_t* r) {
  CGUIPartsView* view = View(hll::Int(a, 0), hll::Int(a, 1));
  hll::SetBool(r, view && view->SetFlatToEndFrame(hll::Int(a, 1)));
  return true;
}

// The frame is in slot 1 and the state in slot 2. SetCurrentFrame decides whether the frame is
// accepted, and its answer is passed on.
bool SetFlatFrame(intptr_t* a, intptr_t* r) {
  CFlatSprite* sprite = SpriteAt(a, 2);
  hll::SetBool(r, sprite && sprite->SetCurrentFrame(hll::Int(a, 1)));
  return true;
}

bool GetFlatEndFrame(intptr_t* a, intptr_t* r) {
  return AnswerInt(a, r, 1, [](CFlatSprite& s) { return s.GetPlayer().GetEndFrame(); });
}

bool JumpToFlatLabel(intptr_t* a, intptr_t*) {
  if (CFlatSprite* sprite = SpriteAt(a, 2)) sprite->GetPlayer().JumpToLabel(hll::Text(a, 1));
  return true;
}

// Four area values sit between number and state, so the state is in slot 5. True means that the
// sprite was there.
bool SetFlatSurfaceArea(intptr_t* a, intptr_t* r) {
  CFlatSprite* sprite = SpriteAt(a, 5);
  if (sprite)
    sprite->SetSurfaceArea(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3), hll::Int(a, 4));
  hll::SetBool(r, sprite != nullptr);
  return true;
}

bool GetFlatSurfaceArea(intptr_t* a, intptr_t*) {
  CFlatSprite* sprite = SpriteAt(a, 5);
  if (!sprite) return true;
  const CRect& area = sprite->GetSurfaceArea();
  const int32_t values[4] = {area.m_x, area.m_y, area.m_width, area.m_height};
  // Each reference is tested by itself, so a caller may pass null for the values it does not need.
  // Slots 1-4 receive x, y, width and height.
  for (int i = 0; i < 4; ++i)
    if (int32_t* out = hll::IntRef(a, 1 + i)) *out = values[i];
  return true;
}

// The count is taken from the image list, while GetFlatCGName checks its index against the list
// from GetCGNames. Keep the two in agreement when changing either.
bool GetFlatCGCount(intptr_t* a, intptr_t* r) {
  return AnswerInt(a, r, 1, [](CFlatSprite& s) {
    const CFlatData* data = s.GetPlayer().GetData();
    return data ? int32_t(data->GetImages().size()) : 0;
  });
}

bool GetFlatCGName(intptr_t* a, intptr_t*) { return WriteListName(a, false); }

// Setting and removing a CG replacement go through the view, which needs the state again because
// it belongs to the whole part. Reading and clearing use the state's sprite directly.
bool SetFlatCGReplacement(intptr_t* a, intptr_t*) {
  if (CGUIPartsView* view = View(hll::Int(a, 0), hll::Int(a, 3)))
    view->SetFlatCGReplacement(hll::Text(a, 1), hll::Text(a, 2), hll::Int(a, 3));
  return true;
}

// Output first: string in slot 0, number in 1, CG name in 2, state in 3.
bool GetFlatCGReplacement(intptr_t* a, intptr_t*) {
  if (CFlatSprite* sprite = Sprite(hll::Int(a, 1), hll::Int(a, 3)))
    SetText(a, 0, sprite->GetCGProxyName(hll::Text(a, 2)));
  return true;
}

bool RemoveFlatCGReplacement(intptr_t* a, intptr_t*) {
  if (CGUIPartsView* view = View(hll::Int(a, 0), hll::Int(a, 2)))
    view->RemoveFlatCGReplacement(hll::Text(a, 1), hll::Int(a, 2));
  return true;
}

bool ClearFlatCGReplacements(intptr_t* a, intptr_t*) {
  if (CFlatSprite* sprite = SpriteAt(a, 1)) sprite->ClearCGReplacements();
  return true;
}

bool GetFlatSoundCount(intptr_t* a, intptr_t* r) {
  return AnswerInt(a, r, 1, [](CFlatSprite& s) {
    const CFlatData* data = s.GetPlayer().GetData();
    return data ? int32_t(data->GetSounds().size()) : 0;
  });
}

bool GetFlatSoundName(intptr_t* a, intptr_t*) { return WriteListName(a, true); }

// For sounds the split differs from the CG calls: set, remove and clear use the sprite, and only
// the getter asks the view.
bool SetFlatSoundReplacement(intptr_t* a, intptr_t*) {
  if (CFlatSprite* sprite = SpriteAt(a, 3))
    sprite->SetSoundReplacement(hll::Text(a, 1), hll::Text(a, 2));
  return true;
}

bool GetFlatSoundReplacement(intptr_t* a, intptr_t*) {
  if (CGUIPartsView* view = View(hll::Int(a, 1), hll::Int(a, 3)))
    SetText(a, 0, view->GetFlatSoundReplacement(hll::Text(a, 2), hll::Int(a, 3)));
  return true;
}

bool RemoveFlatSoundReplacement(intptr_t* a, intptr_t*) {
  if (CFlatSprite* sprite = SpriteAt(a, 2)) sprite->RemoveSoundReplacement(hll::Text(a, 1));
  return true;
}

bool ClearFlatSoundReplacements(intptr_t* a, intptr_t*) {
  if (CFlatSprite* sprite = SpriteAt(a, 1)) sprite->ClearSoundReplacements();
  return true;
}

// Stored as it comes; the player turns any value into whole milliseconds safely.
bool SetFlatSpeed(intptr_t* a, intptr_t*) {
  if (CFlatSprite* sprite = SpriteAt(a, 2)) sprite->SetSpeed(hll::Float(a, 1));
  return true;
}

bool GetFlatSpeed(intptr_t* a, intptr_t* r) {
  CFlatSprite* sprite = SpriteAt(a, 1);
  // The fallback is 1.0 and not 0, so this getter cannot use AnswerInt.
  hll::SetFloat(r, sprite ? sprite->GetSpeed() : 1.0f);
  return true;
}

bool GetFlatFPS(intptr_t* a, intptr_t* r) {
  return AnswerInt(a, r, 1, [](CFlatSprite& s) {
    const CFlatData* data = s.GetPlayer().GetData();
    return data ? data->m_framesPerSecond : 0;
  });
}

bool GetFlatInfoText(intptr_t* a, intptr_t*) {
  if (CGUIPartsView* view = View(hll::Int(a, 0), hll::Int(a, 2)))
    SetText(a, 1, view->GetFlatInfoText(hll::Int(a, 2)));
  return true;
}

// Needs no part or state: slot 0 is the FLAT name, and the engine is asked directly, so no sprite
// is made.
bool ExistsFlat(intptr_t* a, intptr_t* r) {
  hll::SetBool(r, Engine().GetFlatEngine().ExistsFlat(hll::Text(a, 0)));
  return true;
}

}  // namespace partsengine::partslib::flat
