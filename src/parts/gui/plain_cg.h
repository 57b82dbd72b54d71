// The default looks of GUI controls: look objects that append the construction steps of a
// bevelled face, optionally with an arrow or a check mark, to a state's construction sprite.
// Nothing is drawn here; the caller builds the sprite afterwards.
#pragma once

#include <cstdint>

namespace partsengine {

class CConstructionSprite;
class CLLParts;

// A look that adds its steps to the construction sprite of one state of a low-level parts.
class IAddConstructionPartsProcess {
 public:
  // The caller has cleared the state's steps and added its surface step of width x height.
  virtual void AddProcesses(CLLParts& parts, int32_t width, int32_t height, int32_t state) = 0;
  // Whether another drawing was selected since the last AddProcesses.
  virtual bool IsChanged() const = 0;
  virtual ~IAddConstructionPartsProcess() = default;
};

/* One base colour and one selected drawing. Every shade is the base colour plus an offset per
 * channel, passed on unclamped: how a channel outside 0..255 is drawn is the construction
 * step's business. */
class CGUIPlainCG : public IAddConstructionPartsProcess {
 public:
  using Drawing = void (CGUIPlainCG::*)(CLLParts& parts, int32_t width, int32_t height,
                                        int32_t state) const;
  struct Color {
    int32_t r = 0, g = 0, b = 0;
  };

  CGUIPlainCG() = default;
  CGUIPlainCG(int32_t r, int32_t g, int32_t b) : m_base{r, g, b} {}

  // Clears the changed flag, then runs the selected drawing (none adds nothing).
  void AddProcesses(CLLParts& parts, int32_t width, int32_t height, int32_t state) override;
  bool IsChanged() const override { return m_changed; }
  // Stores the drawing and sets the changed flag only when it differs from the selected one.
  void SelectDrawing(Drawing drawing);
  Drawing GetDrawing() const { return m_drawing; }
  void SetBaseColor(int32_t r, int32_t g, int32_t b) { m_base = {r, g, b}; }
  const Color& GetBaseColor() const { return m_base; }

  /* ===== the looks: a frame over the whole face, then the mark; a face wider or taller than
   * any picture (graphics/picture_limits.h) gets its frame only ===== */
  void DrawRaised(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawRaisedLit(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawPressed(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawPressedLit(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawDisabled(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawCheckRaised(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawCheckRaisedLit(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  // The mark sits one pixel right and down of the raised looks' one.
  void DrawCheckPressed(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawUpArrowRaised(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawDownArrowRaised(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawLeftArrowRaised(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawRightArrowRaised(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawUpArrowRaisedLit(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawDownArrowRaisedLit(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawLeftArrowRaisedLit(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawRightArrowRaisedLit(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawUpArrowPressed(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawDownArrowPressed(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawLeftArrowPressed(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawRightArrowPressed(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  // Grey arrows on the disabled frame.
  void DrawUpArrowDisabled(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawDownArrowDisabled(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawLeftArrowDisabled(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;
  void DrawRightArrowDisabled(CLLParts& parts, int32_t w, int32_t h, int32_t state) const;

  /* ===== building blocks, each appending steps to one construction sprite ===== */
  // Two 2-pixel frames (top light, bottom dark) and two lines per side; nothing below 8 x 8.
  static void DrawBevel(CConstructionSprite& sprite, int32_t w, int32_t h, Color light, Color dark);
  // A vertical gradient over the face, then the bevel.
  void DrawRaisedFrame(CConstructionSprite& sprite, int32_t w, int32_t h) const;
  void DrawRaisedLitFrame(CConstructionSprite& sprite, int32_t w, int32_t h) const;
  void DrawPressedFrame(CConstructionSprite& sprite, int32_t w, int32_t h) const;
  void DrawPressedLitFrame(CConstructionSprite& sprite, int32_t w, int32_t h) const;
  // A fixed grey gradient and bevel, then a pair derived from the base colour.
  void DrawDisabledFrame(CConstructionSprite& sprite, int32_t w, int32_t h) const;
  // Filled triangles drawn as one line per row (up, down) or column (left, right), pointing the
  // way the name says, inside the box (x0, y0, aw, ah).
  static void DrawUpArrow(CConstructionSprite& sprite, float x0, float y0, float aw, float ah,
                          Color color);
  static void DrawDownArrow(CConstructionSprite& sprite, float x0, float y0, float aw, float ah,
                            Color color);
  static void DrawLeftArrow(CConstructionSprite& sprite, float x0, float y0, float aw, float ah,
                            Color color);
  static void DrawRightArrow(CConstructionSprite& sprite, float x0, float y0, float aw, float ah,
                             Color color);
  // A black tick of vertical line strokes inside the box (x0, y0, cw, ch).
  static void DrawCheckMark(CConstructionSprite& sprite, float x0, float y0, float cw, float ch);

 private:
  Color Shade(int32_t offset) const;
  void DrawFrame(CConstructionSprite& sprite, int32_t w, int32_t h, int32_t top, int32_t bottom,
                 int32_t light, int32_t dark) const;

  bool m_changed = false;
  Drawing m_drawing = nullptr;
  Color m_base{200, 200, 200};
};

}  // namespace partsengine
