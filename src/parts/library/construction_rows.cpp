// PartsEngine rows of construction sprites and their processes.
#include <string>

#include "iface/vm_access.h"
#include "parts/gui/parts_view.h"
#include "parts/library/parts_engine_library.h"
#include "parts/sprites/construction_sprite.h"
#include "platform/string_wrapper.h"

namespace partsengine::partslib {

namespace {

using Step = CConstructionProcess;

/* ===== the frame: number first, state last ===== */

// The plain view of a positive number (made when missing) with a state of 0..3; else null.
CGUIPartsView* ViewOf(intptr_t* a, int stateArg) {
  // The state is checked before the view is fetched, because fetching makes a missing part: a call
  // with state 4 or number 0 must not leave a new part behind. The state is the last argument, so
  // its slot moves with the length of the argument list and each handler passes it in.
  const int32_t state = hll::Int(a, stateArg);
  if (hll::Int(a, 0) <= 0 || state < 0 || state > 3) return nullptr;
  return GetPlainView(hll::Int(a, 0));
}

// The state's slot as a construction sprite; null as ViewOf.
CConstructionSprite* SpriteOf(intptr_t* a, int stateArg) {
  // A view that came back proves the state is within 0 to 3, so it can be read again and used as
  // the slot. The sprite may still be null, and callers test for that.
  CGUIPartsView* view = ViewOf(a, stateArg);
  return view ? view->GetLLParts().GetSpriteAs<CConstructionSprite>(hll::Int(a, stateArg))
              : nullptr;
}

// Arguments 1 .. n as ints.
template <int kCount>
struct Ints {
  // Slot 0 holds the parts number, hence the shift by one: v[0] is argument 1 and v[kCount - 1] is
  // argument kCount. In a handler with only ints between number and state, the state therefore
  // sits at slot kCount + 1.
  explicit Ints(intptr_t* a) {
    for (int i = 0; i < kCount; ++i) v[i] = hll::Int(a, i + 1);
  }
  int32_t v[kCount];
};

/* ===== 519-535: the adders and the build ===== */

bool Clear(intptr_t* a, intptr_t* r) {
  // Clearing is a method of the view that takes the state itself, so this handler stops at ViewOf
  // and does not ask for the sprite.
  CGUIPartsView* view = ViewOf(a, 1);
  hll::SetBool(r, view && view->ClearConstructionProcesses(hll::Int(a, 1)));
  return true;
}

// The method is a template argument, so each instance is an ordinary function with the signature a
// row needs, and two rows can share one body. The two ints are slots 1 and 2, the state slot 3.
template <bool (CConstructionSprite::*Add)(int32_t, int32_t)>
bool CreateCanvas(intptr_t* a, intptr_t* r) {
  CConstructionSprite* sprite = SpriteOf(a, 3);
  hll::SetBool(r, sprite && (sprite->*Add)(hll::Int(a, 1), hll::Int(a, 2)));
  return true;
}

bool CreateCGCanvas(intptr_t* a, intptr_t* r) {
  CConstructionSprite* sprite = SpriteOf(a, 2);
  // The name is read only when there is a sprite, since && stops at the null.
  hll::SetBool(r, sprite && sprite->AddCreateCGSurface(hll::Text(a, 1)));
  return true;
}

bool Fill(intptr_t* a, intptr_t* r) {
  // Nine arguments: the number, seven ints in slots 1 to 7 and the state in slot 8. The size given
  // to Ints and the state's slot must change together with the row's type list.
  CConstructionSprite* sprite = SpriteOf(a, 8);
  const Ints<7> i(a);
  hll::SetBool(r,
               sprite && sprite->AddFill(i.v[0], i.v[1], i.v[2], i.v[3], i.v[4], i.v[5], i.v[6]));
  return true;
}

bool BlendFill(intptr_t* a, intptr_t* r) {
  CConstructionSprite* sprite = SpriteOf(a, 9);
  // One int more than Fill, which moves the state to slot 9.
  const Ints<8> i(a);
  hll::SetBool(r, sprite && sprite->AddBlendFill(i.v[0], i.v[1], i.v[2], i.v[3], i.v[4], i.v[5],
                                                 i.v[6], i.v[7]));
  return true;
}

bool AlphaFill(intptr_t* a, intptr_t* r) {
  CConstructionSprite* sprite = SpriteOf(a, 6);
  // Five ints in slots 1 to 5, with the state in slot 6.
  const Ints<5> i(a);
  hll::SetBool(r, sprite && sprite->AddAlphaFill(i.v[0], i.v[1], i.v[2], i.v[3], i.v[4]));
  return true;
}

bool FillWithAlpha(intptr_t* a, intptr_t* r) {
  CConstructionSprite* sprite = SpriteOf(a, 9);
  const Ints<8> i(a);
  hll::SetBool(r, sprite && sprite->AddFillWithAlpha(i.v[0], i.v[1], i.v[2], i.v[3], i.v[4], i.v[5],
                                                     i.v[6], i.v[7]));
  return true;
}

bool Gradient(intptr_t* a, intptr_t* r) {
  CConstructionSprite* sprite = SpriteOf(a, 11);
  // The longest of the int-only adders: ten values in slots 1 to 10 and the state in slot 11,
  // twelve arguments in the row.
  const Ints<10> i(a);
  hll::SetBool(r, sprite && sprite->AddGradient(i.v[0], i.v[1], i.v[2], i.v[3], i.v[4], i.v[5],
                                                i.v[6], i.v[7], i.v[8], i.v[9]));
  return true;
}

bool Frame(intptr_t* a, intptr_t* r) {
  CConstructionSprite* sprite = SpriteOf(a, 8);
  const Ints<7> i(a);
  hll::SetBool(
      r, sprite && sprite->AddDrawRect(i.v[0], i.v[1], i.v[2], i.v[3], i.v[4], i.v[5], i.v[6]));
  return true;
}

// The string in slot 1 breaks the run of ints, so Ints does not fit here and the nine ints are
// read by hand.
template <bool (CConstructionSprite::*Add)(const std::string&, int32_t, int32_t, int32_t, int32_t,
                                           int32_t, int32_t, int32_t, int32_t, int32_t)>
bool CGPart(intptr_t* a, intptr_t* r) {
  CConstructionSprite* sprite = SpriteOf(a, 11);
  int32_t v[9];
  // v[0] comes from slot 2 and v[8] from slot 10, just before the state in slot 11.
  for (int k = 0; k < 9; ++k) v[k] = hll::Int(a, k + 2);
  hll::SetBool(r, sprite && (sprite->*Add)(hll::Text(a, 1), v[0], v[1], v[2], v[3], v[4], v[5],
                                           v[6], v[7], v[8]));
  return true;
}

bool Grayscale(intptr_t* a, intptr_t* r) {
  CConstructionSprite* sprite = SpriteOf(a, 6);
  // The flag in slot 5 stands between the ints and the state, so only four ints are read here and
  // the state is at slot 6.
  const Ints<4> i(a);
  hll::SetBool(
      r, sprite && sprite->AddGrayscaleFilter(i.v[0], i.v[1], i.v[2], i.v[3], hll::Bool(a, 5)));
  return true;
}

// The add and multiply filters share this body. Seven ints fill slots 1 to 7, the flag is slot 8
// and the state slot 9.
template <bool (CConstructionSprite::*Add)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                           int32_t, bool)>
bool ColourFilter(intptr_t* a, intptr_t* r) {
  CConstructionSprite* sprite = SpriteOf(a, 9);
  const Ints<7> i(a);
  hll::SetBool(r, sprite && (sprite->*Add)(i.v[0], i.v[1], i.v[2], i.v[3], i.v[4], i.v[5], i.v[6],
                                           hll::Bool(a, 8)));
  return true;
}

bool Line(intptr_t* a, intptr_t* r) {
  CConstructionSprite* sprite = SpriteOf(a, 9);
  const Ints<8> i(a);
  hll::SetBool(r, sprite && sprite->AddDrawLine(i.v[0], i.v[1], i.v[2], i.v[3], i.v[4], i.v[5],
                                                i.v[6], i.v[7]));
  return true;
}

bool Build(intptr_t* a, intptr_t* r) {
  CConstructionSprite* sprite = SpriteOf(a, 1);
  // No other handler here calls Build, so a script has to ask for it with a call of its own after
  // adding its steps.
  hll::SetBool(r, sprite && sprite->Build());
  return true;
}

/* ===== 536-540: text, the surface area, the count ===== */

// x, y, text, the ten values of a character style, character and line spacing, state.
template <bool (CGUIPartsView::*Add)(int32_t, int32_t, const std::string&,
                                     const CCharSpriteProperty&, int32_t, int32_t, int32_t)>
bool Text(intptr_t* a, intptr_t* r) {
  // The text adders belong to the view and take the state as their last argument, so the sprite is
  // not fetched here.
  CGUIPartsView* view = ViewOf(a, 16);
  // The constructor wants its two floats side by side, but the script passes them apart, in slots
  // 9 and 13. That is why slot 13 comes before slots 10 to 12; reading the slots in plain order
  // would put a float where an int belongs.
  const CCharSpriteProperty style(hll::Int(a, 4), hll::Int(a, 5), hll::Int(a, 6), hll::Int(a, 7),
                                  hll::Int(a, 8), hll::Float(a, 9), hll::Float(a, 13),
                                  hll::Int(a, 10), hll::Int(a, 11), hll::Int(a, 12));
  hll::SetBool(r, view && (view->*Add)(hll::Int(a, 1), hll::Int(a, 2), hll::Text(a, 3), style,
                                       hll::Int(a, 14), hll::Int(a, 15), hll::Int(a, 16)));
  return true;
}

bool SetArea(intptr_t* a, intptr_t* r) {
  CConstructionSprite* sprite = SpriteOf(a, 5);
  if (sprite)
    sprite->SetSurfaceArea(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3), hll::Int(a, 4));
  // The answer says only that there was a sprite to set the area on.
  hll::SetBool(r, sprite != nullptr);
  return true;
}

bool GetArea(intptr_t* a, intptr_t*) {
  CConstructionSprite* sprite = SpriteOf(a, 5);
  // Without a sprite the four out-arguments keep their values, and as the row is void the script
  // gets no other sign of it.
  if (!sprite) return true;
  const CRect& area = sprite->GetSurfaceArea();
  const int32_t values[4] = {area.m_x, area.m_y, area.m_width, area.m_height};
  // Each out-argument is tested by itself, so a missing one does not keep the others from being
  // written. values[0] goes to slot 1 and values[3] to slot 4.
  for (int k = 0; k < 4; ++k)
    if (int32_t* out = hll::IntRef(a, k + 1)) *out = values[k];
  return true;
}

bool Count(intptr_t* a, intptr_t* r) {
  CConstructionSprite* sprite = SpriteOf(a, 1);
  // 0 means no steps, or no sprite at all.
  hll::SetInt(r, sprite ? int32_t(sprite->m_steps.GetCount()) : 0);
  return true;
}

/* ===== 541-542: a whole step through three arrays =====
 * ints: parts number, [542: step index,] state, command, interpolation, source x, y, w, h,
 * destination x, y, end x, end y, w, h, colour 1 r, g, b, a, colour 2 r, g, b, character and
 * line spacing, font type, size, colour r, g, b, edge colour r, g, b, whole; floats: weight,
 * edge width; strings: text, CG name. Each element goes through the array interface, which
 * reports an element out of range; the call stops there. */

bool ReadInt(IVMArray* array, int index, int32_t& out) {
  // A null cell means the element could not be had; out then keeps its value and the caller gives
  // up.
  const int* cell = array->GetIntPointer(index);
  if (cell) out = *cell;
  return cell != nullptr;
}

bool ReadFloat(IVMArray* array, int index, float& out) {
  const float* cell = array->GetFloatPointer(index);
  if (cell) out = *cell;
  return cell != nullptr;
}

bool ReadString(IVMArray* array, int index, std::string& out) {
  // Two nulls are told apart: a missing element fails the read, while an element without text
  // reads as an empty string.
  IString* text = array->GetString(index);
  if (!text) return false;
  out = text->Get() ? text->Get() : "";
  return true;
}

// The fields of ints 2 .. 22 in order (one more for 542).
int32_t* StepInts(Step& s, int i) {
  // This order is the layout of the int array, and both the reading and the writing handler use
  // it, so they cannot drift apart. Entry 0 is ints[2] when adding and ints[3] when getting; entry
  // 20, the line spacing, is ints[22] or ints[23]. The pointer returned leads into s and is good
  // only as long as s lives.
  int32_t* fields[] = {&s.m_command,    &s.m_interpolation, &s.m_srcX,      &s.m_srcY,
                       &s.m_srcWidth,   &s.m_srcHeight,     &s.m_destX,     &s.m_destY,
                       &s.m_destEndX,   &s.m_destEndY,      &s.m_destWidth, &s.m_destHeight,
                       &s.m_color1[0],  &s.m_color1[1],     &s.m_color1[2], &s.m_color1[3],
                       &s.m_color2[0],  &s.m_color2[1],     &s.m_color2[2], &s.m_charSpacing,
                       &s.m_lineSpacing};
  return fields[i];
}
// This must equal the number of entries in the table above: more would read past its end, fewer
// would leave fields out of the transfer.
constexpr int kStepInts = 21;

// The step is gathered in a local object and added at the very end, so a call that stops on a
// missing element never leaves a half-filled step in the sprite.
bool AddFromArrays(intptr_t* a, intptr_t*) {
  IVMArray *ints = hll::Array(a, 0), *floats = hll::Array(a, 1), *strings = hll::Array(a, 2);
  if (!ints || !floats || !strings) return true;
  int32_t number = 0, state = 0;
  // A number of 0 or less ends the call before any view is made. The state is only read here; its
  // range counts at the end, where a bad one keeps the step from being added.
  if (!ReadInt(ints, 0, number) || !ReadInt(ints, 1, state) || number <= 0) return true;
  CGUIPartsView* view = GetPlainView(number);
  Step step;
  for (int k = 0; k < kStepInts; ++k)
    if (!ReadInt(ints, k + 2, *StepInts(step, k))) return true;
  // The eight font values come from ints[23] to ints[30], which leaves ints[31] for the flag.
  int32_t font[8], whole = 0;
  for (int k = 0; k < 8; ++k)
    if (!ReadInt(ints, k + 23, font[k])) return true;
  float weight = 0, edge = 0;
  if (!ReadFloat(floats, 0, weight) || !ReadFloat(floats, 1, edge)) return true;
  // The flag is read after the floats and strings although it lies in ints. The order of the reads
  // decides which missing element is reported first.
  if (!ReadString(strings, 0, step.m_text) || !ReadString(strings, 1, step.m_cgName) ||
      !ReadInt(ints, 31, whole))
    return true;
  step.m_font.m_type = font[0], step.m_font.m_size = font[1];
  step.m_font.m_colour.Set(font[2], font[3], font[4]);
  step.m_font.m_edgeColour.Set(font[5], font[6], font[7]);
  step.m_font.m_weight = weight, step.m_font.m_edge = edge;
  // Any value but 0 counts as true, so a 5 put in here comes back as 1 from GetToArrays.
  step.m_whole = whole != 0;
  // The conditional binds looser than &&, so the whole test of view and state chooses between the
  // sprite and null.
  if (CConstructionSprite* sprite = view && state >= 0 && state <= 3
                                        ? view->GetLLParts().GetSpriteAs<CConstructionSprite>(state)
                                        : nullptr)
    sprite->m_steps.Add(step);
  return true;
}

// The step index in ints[1] pushes the state to ints[2] and the rest one place up, so an array
// filled here does not fit AddFromArrays without moving its ints down.
bool GetToArrays(intptr_t* a, intptr_t*) {
  IVMArray *ints = hll::Array(a, 0), *floats = hll::Array(a, 1), *strings = hll::Array(a, 2);
  if (!ints || !floats || !strings) return true;
  int32_t number = 0, index = 0, state = 0;
  if (!ReadInt(ints, 0, number) || !ReadInt(ints, 1, index) || !ReadInt(ints, 2, state) ||
      number <= 0 || state < 0 || state > 3)
    return true;
  CGUIPartsView* view = GetPlainView(number);
  Step s;
  // The step index is not checked before this call; a false answer ends the handler with the
  // arrays as they were.
  if (!view || !view->GetConstructionProcess(index, s, state)) return true;
  // Writes ints[3] to ints[23]. A failed write stops the call, but the cells written before it
  // keep their new values.
  for (int k = 0; k < kStepInts; ++k)
    if (!ints->SetInt(k + 3, *StepInts(s, k))) return true;
  const CCharSpriteProperty& f = s.m_font;
  // The chain writes from left to right and stops at the first failure. A full transfer needs ints
  // up to index 32, two floats and two strings.
  const bool written =
      ints->SetInt(24, f.m_type) && ints->SetInt(25, f.m_size) &&
      ints->SetInt(26, f.m_colour.m_r) && ints->SetInt(27, f.m_colour.m_g) &&
      ints->SetInt(28, f.m_colour.m_b) && floats->SetFloat(0, f.m_weight) &&
      ints->SetInt(29, f.m_edgeColour.m_r) && ints->SetInt(30, f.m_edgeColour.m_g) &&
      ints->SetInt(31, f.m_edgeColour.m_b) && floats->SetFloat(1, f.m_edge) &&
      strings->SetString(0, s.m_text.c_str()) && strings->SetString(1, s.m_cgName.c_str());
  if (written) ints->SetInt(32, s.m_whole ? 1 : 0);
  return true;
}

// Numbers 519-542.
constexpr hll::Function kRows[] = {
    {"ClearConstructionProcesses", T::kBool, {T::kInt, T::kInt}, Clear},
    {"AddConstructionCreateSurface",
     T::kBool,
     {T::kInt, T::kInt, T::kInt, T::kInt},
     CreateCanvas<&CConstructionSprite::AddCreateSurface>},
    {"AddConstructionCreatePixelSurface",
     T::kBool,
     {T::kInt, T::kInt, T::kInt, T::kInt},
     CreateCanvas<&CConstructionSprite::AddCreatePixelSurface>},
    {"AddConstructionCreateCGSurface", T::kBool, {T::kInt, T::kString, T::kInt}, CreateCGCanvas},
    {"AddConstructionFill",
     T::kBool,
     {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt},
     Fill},
    {"AddConstructionBlendFill",
     T::kBool,
     {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt},
     BlendFill},
    {"AddConstructionAlphaFill",
     T::kBool,
     {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt},
     AlphaFill},
    {"AddConstructionFillWithAlpha",
     T::kBool,
     {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt},
     FillWithAlpha},
    {"AddConstructionGradient",
     T::kBool,
     {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt,
      T::kInt, T::kInt},
     Gradient},
    {"AddConstructionFrame",
     T::kBool,
     {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt},
     Frame},
    {"AddConstructionCGPartBlend",
     T::kBool,
     {T::kInt, T::kString, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt,
      T::kInt, T::kInt},
     CGPart<&CConstructionSprite::AddCGPartBlend>},
    {"AddConstructionCGPartCopy",
     T::kBool,
     {T::kInt, T::kString, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt,
      T::kInt, T::kInt},
     CGPart<&CConstructionSprite::AddCGPartCopy>},
    {"AddConstructionGrayscale",
     T::kBool,
     {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kBool, T::kInt},
     Grayscale},
    {"AddConstructionAddFilter",
     T::kBool,
     {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kBool, T::kInt},
     ColourFilter<&CConstructionSprite::AddAddFilter>},
    {"AddConstructionMultiplyFilter",
     T::kBool,
     {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kBool, T::kInt},
     ColourFilter<&CConstructionSprite::AddMultiplyFilter>},
    {"AddConstructionLine",
     T::kBool,
     {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt},
     Line},
    {"BuildConstruction", T::kBool, {T::kInt, T::kInt}, Build},
    {"AddConstructionTextBlend",
     T::kBool,
     {T::kInt, T::kInt, T::kInt, T::kString, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kFloat,
      T::kInt, T::kInt, T::kInt, T::kFloat, T::kInt, T::kInt, T::kInt},
     Text<&CGUIPartsView::AddConstructionTextProcess>},
    {"AddConstructionTextCopy",
     T::kBool,
     {T::kInt, T::kInt, T::kInt, T::kString, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kFloat,
      T::kInt, T::kInt, T::kInt, T::kFloat, T::kInt, T::kInt, T::kInt},
     Text<&CGUIPartsView::AddConstructionTextProcess2>},
    {"SetConstructionSurfaceArea",
     T::kBool,
     {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt},
     SetArea},
    {"GetConstructionSurfaceArea",
     T::kVoid,
     {T::kInt, T::kRefInt, T::kRefInt, T::kRefInt, T::kRefInt, T::kInt},
     GetArea},
    {"GetConstructionProcessCount", T::kInt, {T::kInt, T::kInt}, Count},
    {"AddConstructionProcess",
     T::kVoid,
     {T::kArrayInt, T::kArrayFloat, T::kArrayString},
     AddFromArrays},
    {"GetConstructionProcess",
     T::kVoid,
     {T::kArrayInt, T::kArrayFloat, T::kArrayString},
     GetToArrays},
};

}  // namespace

// The handlers above can stay private to this file, since callers reach them only through this
// span. The array is static, so the span does not dangle.
std::span<const hll::Function> ConstructionRows() { return kRows; }

}  // namespace partsengine::partslib
