// CTextLineSprite: making a run's character, dash and ruby sprites, placing and clipping them,
// the highlight boxes, the reveal and the draw state; and the character helpers.
#include "parts/sprites/text_line_sprite.h"

#include <algorithm>

#include "parts/sprites/sprite_engine_port.h"
#include "platform/text_util.h"

namespace partsengine {

namespace {

// The joined dash: the two-byte horizontal bar 81 5C, whatever the code page.
constexpr std::string_view kDash = "\x81\x5C";

// Bytes of the character at `at`, as every text walk takes them (four-byte characters whole).
size_t CharacterBytes(std::string_view text, size_t at) { return CharLength(text, at); }

// Each character of the text (line feeds dropped) in order.
template <typename Each>
void ForEachCharacter(std::string_view text, Each each) {
  for (size_t at = 0; at < text.size();) {
    const size_t bytes = CharacterBytes(text, at);
    if (text[at] != '\n') each(text.substr(at, bytes));
    at += bytes;
  }
}

}  // namespace

std::vector<std::string> SplitTextCharacters(std::string_view text) {
  std::vector<std::string> characters;
  ForEachCharacter(text, [&](std::string_view c) { characters.emplace_back(c); });
  return characters;
}

int32_t CountTextCharacters(std::string_view text) {
  int32_t count = 0;
  ForEachCharacter(text, [&](std::string_view) { ++count; });
  return count;
}

int32_t GetRunHeight(const std::vector<CLLSprite*>& sprites, const CCharSpriteProperty& style) {
  int32_t height = style.GetCellSize();
  for (const CLLSprite* sprite : sprites) height = std::max(height, sprite->GetHeight());
  return height;
}

CTextHighlightModel::CTextHighlightModel(int32_t first, int32_t count, int32_t r, int32_t g,
                                         int32_t b)
    : m_first(first),
      m_count(count),
      m_last(ClampToInt(int64_t(first) + count - 1)),
      m_r(r),
      m_g(g),
      m_b(b) {}

/* ===== making ===== */

void CTextLineSprite::SetText(const std::string& text, const std::string& ruby, bool dashJoining,
                              int32_t timePerChar, int32_t& cursor) {
  if (text == m_text && ruby == m_ruby && dashJoining == m_dashJoining &&
      timePerChar == m_timePerChar && cursor == m_startTime)
    return;
  m_chars.Clear();
  m_rubySprites.Clear();
  m_hidden.clear();
  m_pixelsLeft = m_pixelBudget;
  if (text == "\n") {
    m_text = text;
    m_ruby.clear();
    return;
  }
  MakeCharacters(text, m_style, m_chars, dashJoining);
  MakeCharacters(ruby, m_rubyStyle, m_rubySprites, dashJoining);
  m_text = text, m_ruby = ruby;
  m_dashJoining = dashJoining;
  m_timePerChar = timePerChar;
  m_startTime = cursor;
  m_endTime = ClampToInt(int64_t(timePerChar) * CountTextCharacters(text) + cursor);
  cursor = m_endTime;
}

void CTextLineSprite::Rebuild() {
  const std::string text = m_text, ruby = m_ruby;
  m_text.clear(), m_ruby.clear();
  int32_t cursor = m_startTime;
  SetText(text, ruby, m_dashJoining, m_timePerChar, cursor);
}

/* Every handle is preceded by the style becoming the engine's text property. A stretch of two or
 * more dashes becomes start, middles and end pieces, each as wide as one dash and as high as the
 * run's text cell (also for the ruby), so together they draw one unbroken line. */
void CTextLineSprite::MakeCharacters(const std::string& text, const CCharSpriteProperty& style,
                                     CLLSpriteList& list, bool dashJoining) {
  auto next = [&]() {
    CLLSprite* sprite = new CLLSprite(m_engine);
    list.Add(sprite);
    ApplyCharPropertyToSpriteEngine(m_engine, style);
    return sprite;
  };
  // A picture is made only while the budget holds a full cell; what it took is counted after.
  const int64_t cell = style.GetCellSize();
  auto make = [&](CLLSprite* sprite, auto create) {
    if (cell * cell > m_pixelsLeft) return;
    create(sprite);
    m_pixelsLeft -= int64_t(sprite->GetWidth()) * sprite->GetHeight();
  };
  const std::string_view all = text;
  for (size_t at = 0; at < all.size();) {
    size_t bytes = CharacterBytes(all, at);
    if (all[at] == '\n') {
      at += bytes;
      continue;
    }
    const std::string_view character = all.substr(at, bytes);
    size_t dashes = 0;
    if (dashJoining && character == kDash)
      while (all.substr(at + dashes * 2, 2) == kDash) ++dashes;
    CLLSprite* sprite = next();
    if (dashes < 2) {
      make(sprite, [&](CLLSprite* s) { s->CreateText(std::string(character)); });
      at += bytes;
      continue;
    }
    const int32_t w = m_engine ? m_engine->GetTextWidth(std::string(kDash)) : 0;
    const int32_t h = m_style.GetCellSize();
    make(sprite, [&](CLLSprite* s) { s->CreateDashStart(w, h); });
    for (size_t i = 2; i < dashes; ++i)
      make(next(), [&](CLLSprite* s) { s->CreateDashMiddle(w, h); });
    make(next(), [&](CLLSprite* s) { s->CreateDashEnd(w, h); });
    at += dashes * 2;
  }
}

/* ===== placing ===== */

int64_t CTextLineSprite::GetWidth(int32_t spacing) const {
  int64_t width = -int64_t(spacing);
  for (const CLLSprite* sprite : m_chars.Get()) width += sprite->GetWidth() + int64_t(spacing);
  return width;
}

void CTextLineSprite::SetPosition(float x, float y, int32_t& width, int32_t& height) {
  const int32_t h = GetHeight();
  float pen = x;
  m_charX.clear();
  for (CLLSprite* sprite : m_chars.Get()) {
    m_charX.push_back(pen);
    sprite->SetPosition(pen, y + float(int64_t(h) - sprite->GetHeight()));
    pen += float(int64_t(sprite->GetWidth()) + m_charSpacing);
  }
  const int64_t w = GetWidth(m_charSpacing);
  int64_t rubyWidth = -int64_t(m_rubyCharSpacing);
  for (const CLLSprite* sprite : m_rubySprites.Get())
    rubyWidth += sprite->GetWidth() + int64_t(m_rubyCharSpacing);
  float rubyPen = x + float(w - rubyWidth) / 2.0f;
  for (CLLSprite* sprite : m_rubySprites.Get()) {
    sprite->SetPosition(rubyPen, y - float(sprite->GetHeight()));
    rubyPen += float(int64_t(m_rubyCharSpacing) + sprite->GetWidth());
  }
  PlaceBoxes(y, h);
  width = ClampToInt(w);
  height = h;
}

// One filled box per highlighted character, one character spacing wider than it, made only
// when the run has models and no boxes yet.
void CTextLineSprite::PlaceBoxes(float y, int32_t height) {
  if (m_highlights.empty()) {
    m_boxes.Clear();
    return;
  }
  if (!m_boxes.Get().empty()) return;
  const std::vector<CLLSprite*>& chars = m_chars.Get();
  for (const CTextHighlightModel& model : m_highlights) {
    for (size_t k = 0; k < chars.size(); ++k) {
      if (int64_t(k) < model.m_first) continue;
      if (int64_t(k) > model.m_last) break;
      CLLSprite* box = new CLLSprite(m_engine);
      m_boxes.Add(box);
      box->CreateFilled(ClampToInt(int64_t(chars[k]->GetWidth()) + m_charSpacing), height,
                        model.m_r, model.m_g, model.m_b, 255);
      box->SetPosition(m_charX[k], y);
    }
  }
}

void CTextLineSprite::ClearHighlights() {
  m_boxes.Clear();
  m_highlights.clear();
}

/* The area's part of the text is shown with the area's top-left corner at the origin: a handle
 * wholly outside is hidden (and stays hidden through SetShow until the next clipping), one that
 * crosses an edge shows only its part inside, and every shown handle moves by the area's offset
 * from the origin. All comparisons in floats; cut sizes truncated into the int32 range. */
void CTextLineSprite::ClipToArea(float bx, float by, const CRect& area) {
  if (area.m_width <= 0 || area.m_height <= 0) return;
  m_hidden.clear();
  const float rx = float(area.m_x), ry = float(area.m_y);
  const float rw = float(area.m_width), rh = float(area.m_height);
  ForEachSprite([&](CLLSprite* sprite) {
    float sx = 0, sy = 0;
    sprite->GetPosition(sx, sy);
    const float sw = float(sprite->GetWidth()), sh = float(sprite->GetHeight());
    sprite->SetSurfaceArea(CRect());
    if (!(sx < rx + rw && sy < ry + rh && rx < sx + sw && ry < sy + sh)) {
      sprite->SetShow(false);
      m_hidden.insert(sprite);
      return;
    }
    if (!(rx < sx && ry < sy && sx + sw < rx + rw && sy + sh < ry + rh)) {
      const float cw = sx < rx && sx + sw > rx + rw ? rw : std::min(rx + rw - sx, sx + sw - rx);
      const float ch = sy < ry && sy + sh > ry + rh ? rh : std::min(ry + rh - sy, sy + sh - ry);
      sprite->SetSurfaceArea(CRect(std::max(TruncateToInt(rx - sx), 0),
                                   std::max(TruncateToInt(ry - sy), 0), TruncateToInt(cw),
                                   TruncateToInt(ch)));
    }
    sprite->SetPosition(sx < rx ? bx : sx - (rx - bx), sy < ry ? by : sy - (ry - by));
  });
}

/* ===== reveal and draw state ===== */

const CLLSpriteList& CTextLineSprite::List(Items items) const {
  switch (items) {
    case Items::kRuby:
      return m_rubySprites;
    case Items::kBoxes:
      return m_boxes;
    default:
      return m_chars;
  }
}

void CTextLineSprite::SetRevealAlpha(Items items, int32_t alpha, int32_t elapsed,
                                     float timePerItem) {
  const float start = float(m_startTime);
  int32_t i = 0;
  for (CLLSprite* sprite : List(items).Get()) {
    const int32_t s = TruncateToInt(float(i) * timePerItem + start);
    const int32_t e = TruncateToInt(float(i + 1) * timePerItem + start);
    float f = 1.0f;
    if (elapsed <= s)
      f = 0.0f;
    else if (elapsed < e)
      f = float(int64_t(elapsed) - s) / timePerItem;
    sprite->SetAlpha(TruncateToInt(float(alpha) * f));
    ++i;
  }
}

template <typename Each>
void CTextLineSprite::ForEachSprite(Each each) const {
  for (const CLLSpriteList* list : {&m_chars, &m_rubySprites, &m_boxes})
    for (CLLSprite* sprite : list->Get())
      if (sprite->HasSprite()) each(sprite);
}

void CTextLineSprite::SetZ(int32_t z) {
  const int32_t above = m_boxes.Get().empty() ? z : ClampToInt(int64_t(z) + 1);
  for (CLLSprite* sprite : m_chars.Get()) sprite->SetZ(above);
  for (CLLSprite* sprite : m_rubySprites.Get()) sprite->SetZ(above);
  for (CLLSprite* sprite : m_boxes.Get()) sprite->SetZ(z);
}

void CTextLineSprite::SetShow(bool show) {
  ForEachSprite([&](CLLSprite* sprite) { sprite->SetShow(show && !IsHidden(sprite)); });
}

void CTextLineSprite::SetDrawFilter(int32_t filter) {
  ForEachSprite([&](CLLSprite* sprite) { sprite->SetDrawFilter(filter); });
}

void CTextLineSprite::SetAlphaClipper(int32_t number) {
  ForEachSprite([&](CLLSprite* sprite) { sprite->SetAlphaClipper(number); });
}

void CTextLineSprite::SetAddColor(int32_t r, int32_t g, int32_t b) {
  ForEachSprite([&](CLLSprite* sprite) { sprite->SetAddColor(r, g, b); });
}

void CTextLineSprite::SetMultiplyColor(int32_t r, int32_t g, int32_t b) {
  ForEachSprite([&](CLLSprite* sprite) { sprite->SetMultiplyColor(r, g, b); });
}

void CTextLineSprite::SetTextureFilter(int32_t filter, bool mipmap) {
  ForEachSprite([&](CLLSprite* sprite) { sprite->SetTextureFilter(filter, mipmap); });
}

void CTextLineSprite::CollectSurfaceNumbers(std::vector<int32_t>& list) const {
  for (const CLLSpriteList* sprites : {&m_chars, &m_rubySprites, &m_boxes})
    for (const CLLSprite* sprite : sprites->Get()) list.push_back(sprite->GetNumber());
}

bool CTextLineSprite::HitTest(int32_t x, int32_t y, bool pixelTest) const {
  bool hit = false;
  ForEachSprite([&](CLLSprite* sprite) { hit = hit || sprite->HitTest(x, y, pixelTest); });
  return hit;
}

}  // namespace partsengine
