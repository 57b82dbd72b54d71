// CGUIPlainCG: the steps of the default control looks.
#include "parts/gui/plain_cg.h"

#include "graphics/picture_limits.h"
#include "parts/core/geometry.h"
#include "parts/core/ll_parts.h"
#include "parts/sprites/construction_sprite.h"

namespace partsengine {

namespace {

using Color = CGUIPlainCG::Color;

// Turns a base colour and a face size into construction steps. AddProcesses runs the drawing
// picked by SelectDrawing, usually one of the look methods the macros near the end define. Such a
// method fetches the state's sprite and passes it to a template that adds the frame first and the
// mark after it. Frames shade the base colour by fixed offsets, while marks scale with the face
// through a MarkBox. Between calls a look object keeps just its colour, its drawing and the
// changed flag; the steps themselves go into the sprite.
constexpr Color kBlack{0, 0, 0};
constexpr Color kGreyArrow{180, 180, 180};
constexpr Color kDisabledLight{240, 240, 240};
constexpr Color kDisabledDark{230, 230, 230};

void Line(CConstructionSprite& sprite, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Color c) {
  sprite.AddDrawLine(x1, y1, x2, y2, c.r, c.g, c.b, 255);
}

void RectFrame(CConstructionSprite& sprite, int32_t x, int32_t y, int32_t w, int32_t h, Color c) {
  sprite.AddDrawRect(x, y, w, h, c.r, c.g, c.b);
}

void Gradient(CConstructionSprite& sprite, int32_t w, int32_t h, Color top, Color bottom) {
  sprite.AddGradient(0, 0, w, h, top.r, top.g, top.b, bottom.r, bottom.g, bottom.b);
}

int32_t Trunc(float value) { return TruncateToInt(value); }

// The boxes of the marks, from the face size; pressed marks move one pixel right and down.
struct MarkBox {
  float x0, y0, w, h;
};

// Margins of 0.3 on both sides leave 0.4 of the face: 20 x 20 gives a box at (6, 6) of 8 x 8, and
// at (7, 7) when pressed. The press moves the box without resizing it.
MarkBox ArrowBox(int32_t w, int32_t h, bool pressed) {
  const float shift = pressed ? 1.0f : 0.0f;
  return {float(w) * 0.3f + shift, float(h) * 0.3f + shift, float(w) * 0.4f, float(h) * 0.4f};
}

// Margins of 0.2 leave 0.6 of the face: 20 x 20 gives a box at (4, 4) of 12 x 12.
MarkBox CheckBox(int32_t w, int32_t h, bool pressed) {
  const float shift = pressed ? 1.0f : 0.0f;
  return {float(w) * 0.2f + shift, float(h) * 0.2f + shift, float(w) * 0.6f, float(h) * 0.6f};
}

/* A mark takes one line step per pixel row or column of its box, so its cost follows the face
 * size, which comes unchecked from define data, saved states and scripts. A face wider or taller
 * than any picture cannot be built into a surface anyway: it gets its frame (a fixed number of
 * steps) and no mark. */
bool CanHoldMark(int32_t w, int32_t h) {
  return w <= decodecg::kMaxPictureSide && h <= decodecg::kMaxPictureSide;
}

// The mark templates shift their box for kPressed alone. No marked look uses kPressedLit; one that
// did would need that test widened to get the shift.
enum class Frame { kRaised, kRaisedLit, kPressed, kPressedLit, kDisabled };
enum class Arrow { kUp, kDown, kLeft, kRight };

}  // namespace

// The flag is cleared before the drawing runs, so a caller that wants to know of a new drawing
// must ask IsChanged before the faces are built, as the scroll bar's BuildButton does.
void CGUIPlainCG::AddProcesses(CLLParts& parts, int32_t width, int32_t height, int32_t state) {
  m_changed = false;
  if (m_drawing) (this->*m_drawing)(parts, width, height, state);
}

void CGUIPlainCG::SelectDrawing(Drawing drawing) {
  if (drawing == m_drawing) return;
  m_drawing = drawing;
  m_changed = true;
}

// The return type is found through the alias at the top, because the class scope is not yet open
// where it is written.
Color CGUIPlainCG::Shade(int32_t offset) const {
  return {m_base.r + offset, m_base.g + offset, m_base.b + offset};
}

/* ===== building blocks ===== */

void CGUIPlainCG::DrawBevel(CConstructionSprite& sprite, int32_t w, int32_t h, Color light,
                            Color dark) {
  // The gradient alone remains on a smaller face. Step order matters at the corners: the outer
  // right line starts at row 1, inside the light top frame, so it has to come after that frame. On
  // a 20 x 20 face the frames take rows 0-1 and 18-19, and the side lines run between them.
  if (w < 8 || h < 8) return;
  RectFrame(sprite, 0, 0, w, 2, light);
  RectFrame(sprite, 0, h - 2, w, 2, dark);
  Line(sprite, 0, 2, 0, h - 2, light);
  Line(sprite, 1, 2, 1, h - 3, light);
  Line(sprite, w - 2, 2, w - 2, h - 3, dark);
  Line(sprite, w - 1, 1, w - 1, h - 3, dark);
}

// The four numbers are offsets from the base colour. The gradient covers the whole face, so the
// bevel must follow it.
void CGUIPlainCG::DrawFrame(CConstructionSprite& sprite, int32_t w, int32_t h, int32_t top,
                            int32_t bottom, int32_t light, int32_t dark) const {
  Gradient(sprite, w, h, Shade(top), Shade(bottom));
  DrawBevel(sprite, w, h, Shade(light), Shade(dark));
}

// With base 200 the face runs from 210 to 190, with a light edge of 240 and a dark one of 110.
void CGUIPlainCG::DrawRaisedFrame(CConstructionSprite& sprite, int32_t w, int32_t h) const {
  DrawFrame(sprite, w, h, 10, -10, 40, -90);
}

void CGUIPlainCG::DrawRaisedLitFrame(CConstructionSprite& sprite, int32_t w, int32_t h) const {
  DrawFrame(sprite, w, h, 40, 20, 40, -90);
}

// The edge offsets swap sense, which makes the face look sunk: base 200 gives 150 at the top and
// left and 240 at the bottom and right.
void CGUIPlainCG::DrawPressedFrame(CConstructionSprite& sprite, int32_t w, int32_t h) const {
  DrawFrame(sprite, w, h, 0, -20, -50, 40);
}

void CGUIPlainCG::DrawPressedLitFrame(CConstructionSprite& sprite, int32_t w, int32_t h) const {
  DrawFrame(sprite, w, h, 30, 10, -50, 40);
}

// With base 200 the derived pair has the same values as the fixed one, 240 to 230 with edges 230
// and 240; other base colours tint the face.
void CGUIPlainCG::DrawDisabledFrame(CConstructionSprite& sprite, int32_t w, int32_t h) const {
  Gradient(sprite, w, h, kDisabledLight, kDisabledDark);
  DrawBevel(sprite, w, h, kDisabledDark, kDisabledLight);
  DrawFrame(sprite, w, h, 40, 30, 30, 40);
}

// Row i spans e pixels to both sides of the middle, and e grows by slope per row, rounded by the
// added 0.5. The box (6, 6, 8, 8) has half 4 and slope 0.5: row 0 is the tip at x 10, y 6, and row
// 7 runs from 14 to 6 at y 13. A height of 0 or less enters no loop, so the slope is not used
// then.
void CGUIPlainCG::DrawUpArrow(CConstructionSprite& sprite, float x0, float y0, float aw, float ah,
                              Color color) {
  const float half = aw / 2.0f, slope = half / ah;
  for (int32_t i = 0; float(i) < ah; ++i) {
    const int32_t e = Trunc(float(i) * slope + 0.5f);
    const int32_t y = Trunc(float(i) + y0);
    Line(sprite, Trunc(float(e) + half + x0), y, Trunc(half - float(e) + x0), y, color);
  }
}

// The same rows counted from the lower edge: the box (6, 6, 8, 8) puts the tip at y 14 and the
// widest row at y 7.
void CGUIPlainCG::DrawDownArrow(CConstructionSprite& sprite, float x0, float y0, float aw, float ah,
                                Color color) {
  const float half = aw / 2.0f, slope = half / ah;
  for (int32_t i = 0; float(i) < ah; ++i) {
    const int32_t e = Trunc(float(i) * slope + 0.5f);
    const int32_t y = Trunc(ah - float(i) + y0);
    Line(sprite, Trunc(float(e) + half + x0), y, Trunc(half - float(e) + x0), y, color);
  }
}

// The up arrow with its axes exchanged: half and slope come from the height, and i walks the
// columns from the tip at x0.
void CGUIPlainCG::DrawLeftArrow(CConstructionSprite& sprite, float x0, float y0, float aw, float ah,
                                Color color) {
  const float half = ah / 2.0f, slope = half / aw;
  for (int32_t i = 0; float(i) < aw; ++i) {
    const int32_t e = Trunc(float(i) * slope + 0.5f);
    const int32_t x = Trunc(float(i) + x0);
    Line(sprite, x, Trunc(float(e) + half + y0), x, Trunc(half - float(e) + y0), color);
  }
}

void CGUIPlainCG::DrawRightArrow(CConstructionSprite& sprite, float x0, float y0, float aw,
                                 float ah, Color color) {
  const float half = ah / 2.0f, slope = half / aw;
  for (int32_t i = 0; float(i) < aw; ++i) {
    const int32_t e = Trunc(float(i) * slope + 0.5f);
    const int32_t x = Trunc(aw - float(i) + x0);
    Line(sprite, x, Trunc(float(e) + half + y0), x, Trunc(half - float(e) + y0), color);
  }
}

void CGUIPlainCG::DrawCheckMark(CConstructionSprite& sprite, float x0, float y0, float cw,
                                float ch) {
  // Two runs of vertical strokes, falling and then rising. The box (4, 4, 12, 12) gives stroke 2,
  // n1 3 and n2 8: the first run covers x 4 to 6 with tops 10 to 12, the second x 7 to 14 with
  // tops 13 to 6. The divisions by n1 and n2 sit inside their loops, so a count of 0 is never
  // divided by.
  const float stroke = float(Trunc(ch * 0.2f));
  const int32_t n1 = Trunc(cw * 0.3f), n2 = Trunc(cw * 0.7f);
  for (int32_t j = 0; j < n1; ++j) {
    const float top = y0 + ch * 0.5f + ch * 0.3f * float(j) * (1.0f / float(n1));
    const int32_t x = Trunc(float(j) + x0);
    Line(sprite, x, Trunc(top), x, Trunc(top + stroke), kBlack);
  }
  // The second run starts where the first ended, or at x0 when the first is empty. The sum with i
  // is made in 64 bits and clamped, so it cannot overflow.
  const int64_t left = Trunc(float(n1 > 0 ? n1 : 0) + x0);
  for (int32_t i = 0; i < n2; ++i) {
    const float top = y0 + ch * 0.8f - ch * 0.7f * float(i) * (1.0f / float(n2));
    const int32_t x = ClampToInt(left + i);
    Line(sprite, x, Trunc(top), x, Trunc(top + stroke), kBlack);
  }
}

/* ===== the looks ===== */

namespace {

// One look: its frame over the whole face, then its mark.
template <Frame kFrame>
void DrawLook(const CGUIPlainCG& look, CConstructionSprite& sprite, int32_t w, int32_t h) {
  // kFrame is a template argument, so the case is fixed per instance. These free functions need
  // the frame methods of CGUIPlainCG to stay public.
  switch (kFrame) {
    case Frame::kRaised:
      look.DrawRaisedFrame(sprite, w, h);
      break;
    case Frame::kRaisedLit:
      look.DrawRaisedLitFrame(sprite, w, h);
      break;
    case Frame::kPressed:
      look.DrawPressedFrame(sprite, w, h);
      break;
    case Frame::kPressedLit:
      look.DrawPressedLitFrame(sprite, w, h);
      break;
    case Frame::kDisabled:
      look.DrawDisabledFrame(sprite, w, h);
      break;
  }
}

template <Frame kFrame, Arrow kArrow>
void DrawArrowLook(const CGUIPlainCG& look, CConstructionSprite& sprite, int32_t w, int32_t h) {
  DrawLook<kFrame>(look, sprite, w, h);
  if (!CanHoldMark(w, h)) return;
  const MarkBox box = ArrowBox(w, h, kFrame == Frame::kPressed);
  const Color color = kFrame == Frame::kDisabled ? kGreyArrow : kBlack;
  switch (kArrow) {
    case Arrow::kUp:
      CGUIPlainCG::DrawUpArrow(sprite, box.x0, box.y0, box.w, box.h, color);
      break;
    case Arrow::kDown:
      CGUIPlainCG::DrawDownArrow(sprite, box.x0, box.y0, box.w, box.h, color);
      break;
    case Arrow::kLeft:
      CGUIPlainCG::DrawLeftArrow(sprite, box.x0, box.y0, box.w, box.h, color);
      break;
    case Arrow::kRight:
      CGUIPlainCG::DrawRightArrow(sprite, box.x0, box.y0, box.w, box.h, color);
      break;
  }
}

template <Frame kFrame>
void DrawCheckLook(const CGUIPlainCG& look, CConstructionSprite& sprite, int32_t w, int32_t h) {
  DrawLook<kFrame>(look, sprite, w, h);
  if (!CanHoldMark(w, h)) return;
  const MarkBox box = CheckBox(w, h, kFrame == Frame::kPressed);
  CGUIPlainCG::DrawCheckMark(sprite, box.x0, box.y0, box.w, box.h);
}

}  // namespace

// Defines one look method; a state for which GetSpriteAs gives null gets no steps. A body with a
// comma between template arguments needs its own parentheses, as the arrow looks have, or the
// preprocessor would split it into two arguments.
#define OMR_PLAIN_LOOK(name, body)                                                         \
  void CGUIPlainCG::name(CLLParts& parts, int32_t w, int32_t h, int32_t state) const {     \
    if (CConstructionSprite* sprite = parts.GetSpriteAs<CConstructionSprite>(state)) body; \
  }

OMR_PLAIN_LOOK(DrawRaised, DrawLook<Frame::kRaised>(*this, *sprite, w, h))
OMR_PLAIN_LOOK(DrawRaisedLit, DrawLook<Frame::kRaisedLit>(*this, *sprite, w, h))
OMR_PLAIN_LOOK(DrawPressed, DrawLook<Frame::kPressed>(*this, *sprite, w, h))
OMR_PLAIN_LOOK(DrawPressedLit, DrawLook<Frame::kPressedLit>(*this, *sprite, w, h))
OMR_PLAIN_LOOK(DrawDisabled, DrawLook<Frame::kDisabled>(*this, *sprite, w, h))
OMR_PLAIN_LOOK(DrawCheckRaised, DrawCheckLook<Frame::kRaised>(*this, *sprite, w, h))
OMR_PLAIN_LOOK(DrawCheckRaisedLit, DrawCheckLook<Frame::kRaisedLit>(*this, *sprite, w, h))
OMR_PLAIN_LOOK(DrawCheckPressed, DrawCheckLook<Frame::kPressed>(*this, *sprite, w, h))
#define OMR_ARROW_LOOKS(frame, suffix)                                                          \
  OMR_PLAIN_LOOK(DrawUpArrow##suffix, (DrawArrowLook<frame, Arrow::kUp>(*this, *sprite, w, h))) \
  OMR_PLAIN_LOOK(DrawDownArrow##suffix,                                                         \
                 (DrawArrowLook<frame, Arrow::kDown>(*this, *sprite, w, h)))                    \
  OMR_PLAIN_LOOK(DrawLeftArrow##suffix,                                                         \
                 (DrawArrowLook<frame, Arrow::kLeft>(*this, *sprite, w, h)))                    \
  OMR_PLAIN_LOOK(DrawRightArrow##suffix,                                                        \
                 (DrawArrowLook<frame, Arrow::kRight>(*this, *sprite, w, h)))
OMR_ARROW_LOOKS(Frame::kRaised, Raised)
OMR_ARROW_LOOKS(Frame::kRaisedLit, RaisedLit)
OMR_ARROW_LOOKS(Frame::kPressed, Pressed)
OMR_ARROW_LOOKS(Frame::kDisabled, Disabled)
#undef OMR_ARROW_LOOKS
#undef OMR_PLAIN_LOOK

}  // namespace partsengine
