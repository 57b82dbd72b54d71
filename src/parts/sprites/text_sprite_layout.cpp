// CTextSprite: cutting the stored text into tokens and runs (the markup), measuring the block,
// and placing, aligning and clipping its rows.
#include <algorithm>
#include <string_view>

#include "parts/sprites/text_sprite.h"  // IWYU pragma: associated
#include "platform/text_util.h"

namespace partsengine {

namespace {

/* Bytes of the next token at the front of the text. Outside tags a lead byte takes the rest of
 * its character with it (a four-byte character whole), so a later byte is never a line feed or
 * "@"; inside a tag the scan goes byte by byte and a double quote shields "@" until the next
 * quote. */
size_t TokenLength(std::string_view text, bool tags) {
  const size_t n = text.size();
  for (size_t p = 0; p < n;) {
    const char c = text[p];
    if (IsLeadByte(c)) {
      p += CharLength(text, p);
    } else if (c == '\n') {
      return p == 0 ? 1 : p;
    } else if (c == '@' && tags) {
      if (p != 0) return p;
      bool quoted = false;
      for (size_t q = 1; q < n; ++q) {
        if (text[q] == '"')
          quoted = !quoted;
        else if (text[q] == '@' && !quoted)
          return q + 1;
      }
      return 1;  // never closed: a lone "@"
    } else {
      ++p;
    }
  }
  return n;
}

}  // namespace

/* ===== markup ===== */

std::string CTextSprite::NextToken(std::string& pending) const {
  const size_t length = TokenLength(pending, m_tagProcessing);
  std::string token = pending.substr(0, length);
  pending.erase(0, length);
  return token;
}

std::vector<std::string> CTextSprite::Tokenize(const std::string& text) const {
  std::vector<std::string> tokens;
  for (std::string_view rest = text; !rest.empty();) {
    const size_t length = TokenLength(rest, m_tagProcessing);
    const std::string_view token = rest.substr(0, length);
    if (m_showLineBreaks && token == "\n") tokens.emplace_back(" ");
    tokens.emplace_back(token);
    rest.remove_prefix(length);
  }
  return tokens;
}

/* One pass from the sprite's own settings: "font", "pos" and "time" push what they change and
 * their closing tags pop it (nothing when the stack is empty); stacks left open are dropped.
 * "pos" and "/pos" end the row with a line-break run in the position before them. Every run's
 * ruby starts from the sprite's ruby decoration. */
void CTextSprite::LayoutTokens(const std::vector<std::string>& tokens) {
  CTextDecoration current = m_textDecoration;
  std::vector<CTextDecoration> decorations;
  int32_t position = m_textPosition, time = m_charDisplayTime, cursor = 0;
  int64_t pixelsLeft = kTextPixelBudget;  // shared by every run of the sprite
  std::vector<int32_t> positions, times;
  auto pop = [](auto& stack, auto& value) {
    if (stack.empty()) return;
    value = stack.back();
    stack.pop_back();
  };
  for (const std::string& token : tokens) {
    CTextDecoration rubyDecoration = m_rubyDecoration;
    const std::string name = m_tagProcessing ? GetTextTagName(token) : std::string();
    std::string text = token, ruby;
    if (name == "pos" || name == "/pos") {
      text = "\n";
    } else if (name == "font") {
      decorations.push_back(current);
      ParseTextTagFont(token, current);
      continue;
    } else if (name == "/font") {
      pop(decorations, current);
      continue;
    } else if (name == "time") {
      times.push_back(time);
      time = ParseTextTagInt(token);
      continue;
    } else if (name == "/time") {
      pop(times, time);
      continue;
    } else if (name == "ruby") {
      ParseTextTagRuby(token, text, ruby, rubyDecoration);
    } else if (token == "@@") {
      text = "@";
    }
    auto run = std::make_unique<CTextLineSprite>(m_engine);
    run->m_style = current.m_style, run->m_charSpacing = current.m_charSpacing;
    run->m_rubyStyle = rubyDecoration.m_style;
    run->m_rubyCharSpacing = rubyDecoration.m_charSpacing;
    run->m_position = position;
    run->m_pixelBudget = pixelsLeft;
    run->SetText(text, ruby, m_dashJoining, time, cursor);
    pixelsLeft = run->GetPixelsLeft();
    m_runs.push_back(std::move(run));
    if (name == "pos") {
      positions.push_back(position);
      position = ParseTextTagPosition(token);
    } else if (name == "/pos") {
      pop(positions, position);
    }
  }
}

/* ===== measuring and placing ===== */

/* Rows end at line-break runs: a row adds its tallest run, and line spacing follows every line
 * break but the last run; a row holding only a line break adds only the spacing. */
void CTextSprite::MeasureText(int32_t& width, int32_t& height) const {
  const int32_t spacing = m_textDecoration.m_charSpacing;
  const int64_t lineSpacing = m_textDecoration.m_lineSpacing;
  int64_t w = 0, h = 0, x = 0, row = 0;
  for (size_t i = 0; i < m_runs.size(); ++i) {
    const CTextLineSprite& run = *m_runs[i];
    if (!run.IsLineBreak()) {
      x += run.GetWidth(spacing);
      row = std::max<int64_t>(row, run.GetHeight());
    } else {
      h += row;
      if (i + 1 < m_runs.size()) h += lineSpacing;
      x = 0, row = 0;
    }
    w = std::max(w, x);
  }
  if (row > 0) h += row;
  width = ClampToInt(w), height = ClampToInt(h);
}

void CTextSprite::DistributeHighlights() {
  int64_t c0 = 0;
  for (const auto& run : m_runs) {
    if (run->IsLineBreak()) continue;
    run->ClearHighlights();
    const int64_t c1 = c0 + CountTextCharacters(run->GetText());
    for (const CTextHighlightModel& range : m_highlights) {
      const int64_t f = range.m_first, l = range.m_last;
      if ((c0 >= f && c0 <= l) || (c1 >= f && c1 <= l) || (f >= c0 && l <= c1)) {
        const int64_t first = std::max(f, c0) - c0;
        const int64_t count = std::min(c1, l + 1) - c0 - first;
        run->AddHighlight(CTextHighlightModel(ClampToInt(first), ClampToInt(count), range.m_r,
                                              range.m_g, range.m_b));
      }
    }
    c0 = c1;
  }
}

/* Each row's width and height are taken at its first run: the widths up to its line break and
 * the tallest run including the line break (a line break is as tall as its style's cell). Codes
 * 2, 5, 8 centre the row and 3, 6, 9 right-align it in the block's width; 4, 5, 6 centre a run
 * in its row's height and 7, 8, 9 stand it on the row's bottom. */
void CTextSprite::PlaceRuns(float x, float y, float ox, float oy, int32_t width) {
  const int32_t spacing = m_textDecoration.m_charSpacing;
  const int64_t lineSpacing = m_textDecoration.m_lineSpacing;
  float penX = x, penY = y;
  int64_t rowWidth = 0, rowHeight = 0;
  bool rowStart = true;
  for (size_t i = 0; i < m_runs.size(); ++i) {
    CTextLineSprite& run = *m_runs[i];
    if (rowStart) {
      rowWidth = 0, rowHeight = 0;
      for (size_t j = i; j < m_runs.size(); ++j) {
        rowHeight = std::max<int64_t>(rowHeight, m_runs[j]->GetHeight());
        if (m_runs[j]->IsLineBreak()) break;
        rowWidth += m_runs[j]->GetWidth(spacing);
      }
      rowStart = false;
    }
    const int32_t c = run.m_position;
    const int64_t h = run.GetHeight();
    int64_t hx = 0, vy = 0;
    if (c == 2 || c == 5 || c == 8) hx = TruncateToInt(float(width - rowWidth) * 0.5f);
    if (c == 3 || c == 6 || c == 9) hx = width - rowWidth;
    if (c == 4 || c == 5 || c == 6) vy = TruncateToInt(float(rowHeight - h) * 0.5f);
    if (c == 7 || c == 8 || c == 9) vy = rowHeight - h;
    int32_t w = 0, placedHeight = 0;
    run.SetPosition(penX + ox + float(hx), penY + oy + float(vy), w, placedHeight);
    if (run.IsLineBreak()) {
      penX = x;
      penY += float(rowHeight + lineSpacing);
      rowStart = true;
    } else {
      penX += float(w);
    }
  }
}

void CTextSprite::ClipRunsToArea(float x, float y, float ox, float oy) {
  const CRect rect(TruncateToInt(float(m_area.m_x) + x + ox),
                   TruncateToInt(float(m_area.m_y) + y + oy), m_area.m_width, m_area.m_height);
  for (const auto& run : m_runs) run->ClipToArea(x + ox, y + oy, rect);
}

}  // namespace partsengine
