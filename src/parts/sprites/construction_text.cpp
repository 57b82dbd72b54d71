// The text steps of the construction executor: characters rendered one at a time in the step's
// style and pasted along a pen, runs of the horizontal bar drawn as one unbroken line.
#include <algorithm>
#include <climits>
#include <string_view>

#include "iface/surface.h"
#include "parts/sprites/construction_surface_maker.h"
#include "parts/sprites/ll_sprite.h"
#include "parts/sprites/sprite_engine_port.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/text_util.h"

namespace partsengine {

namespace {

constexpr std::string_view kBar = "\x81\x5C";

int32_t Pinned(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

class CTextPen {
 public:
  CTextPen(IPartsSpriteEngine* engine, CLLSprite& canvas, const CConstructionProcess& step)
      : m_engine(engine),
        m_canvas(canvas),
        m_step(step),
        m_glyph(engine),
        m_x(step.m_destX),
        m_y(step.m_destY),
        m_cell(step.m_font.GetCellSize()),
        m_copy(step.m_command == CConstructionProcess::kTextCopy) {}

  bool Run() {
    const std::string& text = m_step.m_text;
    for (size_t at = 0; at < text.size();) {
      const size_t length = IsLeadByte(text[at]) && at + 1 < text.size() ? 2 : 1;
      const std::string_view character(text.data() + at, length);
      at += length;
      if (character == "\n") {
        m_x = m_step.m_destX;
        m_y = Pinned(int64_t(m_y) + m_cell + m_step.m_lineSpacing);
      } else if (character == kBar) {
        int32_t run = 1;
        while (std::string_view(text).substr(at, 2) == kBar) at += 2, ++run;
        if (!Bar(run)) return false;
      } else {
        Character(std::string(character));
      }
    }
    return true;
  }

 private:
  // Blended by the piece's alpha, or copied (colour only on a canvas without alpha).
  bool Paste(ISurface* piece, int32_t width, int32_t height) {
    if (!m_copy) return m_canvas.BlendSurface(m_x, m_y, piece, width, height);
    ISurface* canvas = m_canvas.GetSurface();
    return canvas && canvas->HasAlpha() ? m_canvas.CopySurface(m_x, m_y, piece, width, height)
                                        : m_canvas.CopySurfacePixel(m_x, m_y, piece, width, height);
  }
  // The piece cut at the canvas's right and bottom edges.
  int32_t FitWidth(int32_t width) const {
    return Pinned(std::min<int64_t>(width, int64_t(m_canvas.GetWidth()) - m_x));
  }
  int32_t FitHeight(int32_t height) const {
    return Pinned(std::min<int64_t>(height, int64_t(m_canvas.GetHeight()) - m_y));
  }

  // A character that cannot be rendered takes no room; a failed paste is passed over.
  void Character(const std::string& character) {
    int32_t width = 0;
    if (m_glyph.CreateText(character)) {
      width = m_glyph.GetWidth();
      Paste(m_glyph.GetSurface(), FitWidth(width), FitHeight(m_glyph.GetHeight()));
    }
    m_x = Pinned(int64_t(m_x) + width + m_step.m_charSpacing);
  }

  // The run of n bars as one dash line on a sprite number of its own, deleted after the paste.
  bool Bar(int32_t n) {
    if (!m_engine) return false;
    const int32_t width = Pinned(int64_t(n) * m_cell + int64_t(n - 1) * m_step.m_charSpacing);
    const int32_t number = m_engine->GetFreeNumber();
    if (number < 1 || !m_engine->CreateDashTextSprite(number, width, m_cell)) return false;
    EngineSprite* bar = m_engine->AcquireSprite(number);
    if (!bar) {
      m_engine->DeleteSprite(number);
      return false;
    }
    const int32_t pasted = FitWidth(width);
    Paste(m_engine->GetSurface(bar), pasted, FitHeight(m_cell));
    m_engine->ReleaseSprite(bar);
    if (!m_engine->DeleteSprite(number)) return false;
    m_x = Pinned(int64_t(m_x) + pasted + m_step.m_charSpacing);
    return true;
  }

  IPartsSpriteEngine* m_engine;
  CLLSprite& m_canvas;
  const CConstructionProcess& m_step;
  CLLSprite m_glyph;  // one sprite number for every character
  int32_t m_x, m_y;
  int32_t m_cell;
  bool m_copy;
};

}  // namespace

bool RunConstructionText(IPartsSpriteEngine* engine, CLLSprite& canvas,
                         const CConstructionProcess& step) {
  if (!canvas.HasSprite()) return false;
  ApplyCharPropertyToSpriteEngine(engine, step.m_font);
  if (CTextPen(engine, canvas, step).Run()) return true;
  DebugPrint(
      platform::Sys("【構築手順】テキスト書き込みに失敗しました。Ｘ：%d Ｙ：%d テキスト：%s\n"),
      step.m_destX, step.m_destY, step.m_text.c_str());
  return false;
}

}  // namespace partsengine
