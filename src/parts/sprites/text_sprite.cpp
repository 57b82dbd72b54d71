// CTextSprite: the sprite interface (transform, reveal, forwarded draw state, sizes) and the
// text operations that lay the text out again.
#include "parts/sprites/text_sprite.h"

#include <algorithm>

namespace partsengine {

// Keeps one marked-up text and the run sprites cut from it. Changes to the text, and to most
// settings that shape it, go through AddText, which drops the runs, tokenizes the whole stored
// text, lays it out and then gives the new runs the draw state held in m_given. Changes to the
// area or the highlights only store values and set m_changed; SetTransform applies them when it
// measures, places and clips the runs. Update moves only the clock, so newly due characters appear
// at the next SetAlpha.
CTextSprite::CTextSprite(IPartsSpriteEngine* engine) : m_engine(engine) {
  m_rubyDecoration.m_style.m_size = 10;
}

CTextSprite::~CTextSprite() = default;

/* ===== placing ===== */

void CTextSprite::ScreenSize(int32_t width, int32_t height, int32_t& w, int32_t& h) const {
  // The area counts only when both its sides are positive, and then it caps each side separately:
  // a 300 by 40 block in a 100 by 60 area gives 100 by 40.
  w = width, h = height;
  if (IsAreaSet()) w = std::min(m_area.m_width, width), h = std::min(m_area.m_height, height);
}

/* The visible size is the block cut by the area from its (non-negative) corner; the origin mode
 * moves the block by it. */
void CTextSprite::SetTransform(const SpriteTransform& t) {
  SpriteTransform place;
  place.x = t.x, place.y = t.y, place.originMode = t.originMode;
  // Kept so that GiveStateToRuns can place the runs of a later layout without waiting for the
  // owner.
  m_given.place = place;
  int32_t width = 0, height = 0;
  MeasureText(width, height);
  // Ranges are cut into the runs on every transform, which is why AddHighlight and ClearHighlights
  // need no new layout.
  DistributeHighlights();
  int64_t vw = width, vh = height;
  if (m_area.m_width > 0 || m_area.m_height > 0) {
    const int64_t ax = std::max(m_area.m_x, 0), ay = std::max(m_area.m_y, 0);
    // With an area x of 20 and width of 100, a block 300 wide shows 100, while one 110 wide ends
    // inside the area and shows 110 - 20 = 90. The sums are 64-bit, so a large corner plus a large
    // size cannot overflow.
    vw = width < m_area.m_width + ax ? width - ax : m_area.m_width;
    vh = height < m_area.m_height + ay ? height - ay : m_area.m_height;
  }
  const COriginPosMode origin(t.originMode);
  const float ox = float(origin.GetOffsetX(ClampToInt(vw)));
  const float oy = float(origin.GetOffsetY(ClampToInt(vh)));
  PlaceRuns(t.x, t.y, ox, oy, width);
  // Clipping works on runs that already stand in their places, so it must follow PlaceRuns and use
  // the same offsets.
  if (IsAreaSet()) ClipRunsToArea(t.x, t.y, ox, oy);
  int32_t w = 0, h = 0;
  ScreenSize(width, height, w, h);
  m_screenRect = CRect(TruncateToInt(t.x + ox), TruncateToInt(t.y + oy), w, h);
}

bool CTextSprite::HitTest(int32_t x, int32_t y, const SpriteTransform& transform, bool pixelTest) {
  // A hit test really moves the text: the runs, m_screenRect and the remembered place all take
  // this transform and keep it afterwards.
  SetTransform(transform);
  if (!pixelTest) return m_screenRect.Contains(x, y);
  return std::any_of(m_runs.begin(), m_runs.end(),
                     [&](const auto& run) { return run->HitTest(x, y, true); });
}

// The answer of the placing, without placing: the screen rectangle's size moved by the mode.
float CTextSprite::GetOriginOffsetX(const SpriteTransform& t) const {
  int32_t width = 0, height = 0, w = 0, h = 0;
  MeasureText(width, height);
  ScreenSize(width, height, w, h);
  return t.x + float(COriginPosMode(t.originMode).GetOffsetX(w));
}

float CTextSprite::GetOriginOffsetY(const SpriteTransform& t) const {
  int32_t width = 0, height = 0, w = 0, h = 0;
  MeasureText(width, height);
  ScreenSize(width, height, w, h);
  return t.y + float(COriginPosMode(t.originMode).GetOffsetY(h));
}

int32_t CTextSprite::GetWidth() const {
  int32_t width = 0, height = 0;
  MeasureText(width, height);
  if (m_area.m_width >= 1 && m_area.m_height > 0) width = std::min(width, m_area.m_width);
  return width;
}

/* Unlike the measure, an empty row after another row counts its line break's height (an empty
 * row at the very start counts 0). */
int32_t CTextSprite::GetHeight() const {
  const int64_t lineSpacing = m_textDecoration.m_lineSpacing;
  int64_t total = 0, row = 0;
  bool afterBreak = false;
  for (size_t i = 0; i < m_runs.size(); ++i) {
    // A finished row goes into total at its line break; row holds the tallest run seen since the
    // last one.
    const CTextLineSprite& run = *m_runs[i];
    if (!run.IsLineBreak()) {
      row = std::max<int64_t>(row, run.GetHeight());
      afterBreak = false;
      continue;
    }
    // Take "A", two line breaks and "B", all 20 high, with line spacing 4: the rows give 20 + 4,
    // 20 + 4 and 20, so 68. MeasureText gives the empty row no height and returns 48.
    if (afterBreak) row = std::max<int64_t>(row, run.GetHeight());
    total += row;
    // A line break that is the very last run adds no spacing, since no row follows it.
    if (i + 1 < m_runs.size()) total += lineSpacing;
    row = 0;
    afterBreak = true;
  }
  // The last row has no line break to close it, so it is added here.
  if (row > 0) total += row;
  int32_t height = ClampToInt(total);
  if (m_area.m_width > 0 && m_area.m_height > 0) height = std::min(height, m_area.m_height);
  return height;
}

/* ===== reveal, clock and draw state ===== */

// The ruby appears evenly over its base's span.
void CTextSprite::SetAlpha(int32_t alpha) {
  m_given.alpha = alpha;
  using Items = CTextLineSprite::Items;
  for (const auto& run : m_runs) {
    const float perChar = float(run->m_timePerChar);
    run->SetRevealAlpha(Items::kCharacters, alpha, m_elapsed, perChar);
    // The test also guards the division below. A base shown from 200 to 500 ms with three ruby
    // characters gives each one 100 ms.
    if (const int32_t rubies = run->GetRubyCount())
      run->SetRevealAlpha(Items::kRuby, alpha, m_elapsed,
                          float(int64_t(run->m_endTime) - run->m_startTime) / float(rubies));
    run->SetRevealAlpha(Items::kBoxes, alpha, m_elapsed, perChar);
  }
}

void CTextSprite::Update(int32_t elapsedMs) {
  // Added in 64 bits and clamped, so a sprite left running stays at the limit instead of wrapping
  // to a negative time, which would hide revealed characters.
  m_elapsed = ClampToInt(int64_t(m_elapsed) + elapsedMs);
}

void CTextSprite::SetZ(int32_t z) {
  // This setter and those below store the value before forwarding it. A value never given stays
  // empty in m_given, and GiveStateToRuns then leaves new runs at their own default.
  m_given.z = z;
  for (const auto& run : m_runs) run->SetZ(z);
}

void CTextSprite::SetShow(bool show) {
  m_given.show = show;
  for (const auto& run : m_runs) run->SetShow(show);
}

void CTextSprite::SetDrawFilter(int32_t filter) {
  m_given.drawFilter = filter;
  for (const auto& run : m_runs) run->SetDrawFilter(filter);
}

void CTextSprite::SetAlphaClipper(int32_t number) {
  m_given.alphaClipper = number;
  for (const auto& run : m_runs) run->SetAlphaClipper(number);
}

void CTextSprite::SetAddColor(int32_t r, int32_t g, int32_t b) {
  m_given.addColour = {r, g, b};
  for (const auto& run : m_runs) run->SetAddColor(r, g, b);
}

void CTextSprite::SetMultiplyColor(int32_t r, int32_t g, int32_t b) {
  m_given.multiplyColour = {r, g, b};
  for (const auto& run : m_runs) run->SetMultiplyColor(r, g, b);
}

void CTextSprite::SetTextureFilter(int32_t filter, bool mipmap) {
  m_given.textureFilter = {filter, mipmap};
  for (const auto& run : m_runs) run->SetTextureFilter(filter, mipmap);
}

void CTextSprite::CollectSurfaceNumbers(std::vector<int32_t>& list) const {
  for (const auto& run : m_runs) run->CollectSurfaceNumbers(list);
}

/* ===== text operations ===== */

void CTextSprite::SetText(const std::string& text) {
  // An equal text keeps its runs. A different one does not restart the clock, so its characters
  // are revealed by the time already elapsed.
  if (text == m_text) return;
  m_text.clear();
  AddText(text);
}

void CTextSprite::AddText(const std::string& text) {
  // LayoutTokens appends to m_runs, so the old runs must go first. The whole text is cut again,
  // not just the addition, because a tag opened earlier can still govern what is appended.
  DeleteRuns();
  m_text += text;
  LayoutTokens(Tokenize(m_text));
  GiveStateToRuns();
  m_changed = true;
}

// In the order the owner pushes it: the place first, so that clipping has hidden what lies
// outside the surface area before the shown flag is given.
void CTextSprite::GiveStateToRuns() {
  // The setters called below write to m_given themselves, so the values are read from a copy.
  const GivenState given = m_given;
  if (given.place) SetTransform(*given.place);
  if (given.show) SetShow(*given.show);
  if (given.z) SetZ(*given.z);
  if (given.alpha) SetAlpha(*given.alpha);
  if (given.drawFilter) SetDrawFilter(*given.drawFilter);
  if (given.alphaClipper) SetAlphaClipper(*given.alphaClipper);
  if (const auto& c = given.addColour) SetAddColor((*c)[0], (*c)[1], (*c)[2]);
  if (const auto& c = given.multiplyColour) SetMultiplyColor((*c)[0], (*c)[1], (*c)[2]);
  if (given.textureFilter)
    SetTextureFilter(given.textureFilter->first, given.textureFilter->second);
}

void CTextSprite::Rebuild() {
  // AddText appends to m_text, so the text is copied out before the member is cleared; otherwise
  // nothing would be left to lay out.
  const std::string text = m_text;
  m_text.clear();
  AddText(text);
}

void CTextSprite::DeleteFirstLine() {
  const size_t lineFeed = m_text.find('\n');
  if (lineFeed == std::string::npos) return;
  // The line feed goes too: "ab\ncd" has it at 2, three bytes are erased and "cd" remains.
  m_text.erase(0, lineFeed + 1);
  Rebuild();
}

void CTextSprite::SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height) {
  // Zero passes: an area of 0 by 0 leaves the text unclipped.
  if (x < 0 || y < 0 || width < 0 || height < 0) return;
  const CRect area(x, y, width, height);
  if (area == m_area) return;
  m_area = area;
  m_changed = true;
}

void CTextSprite::SetHighlight(int32_t first, int32_t count, int32_t r, int32_t g, int32_t b) {
  m_highlights.clear();
  AddHighlight(first, count, r, g, b);
}

void CTextSprite::AddHighlight(int32_t first, int32_t count, int32_t r, int32_t g, int32_t b) {
  // Positions count characters across all runs except line breaks, so in "ab\ncd" first 2 with
  // count 2 colours "cd".
  m_highlights.emplace_back(first, count, r, g, b);
  m_changed = true;
}

void CTextSprite::ClearHighlights() {
  m_highlights.clear();
  m_changed = true;
}

void CTextSprite::ChangeStyle(const CCharSpriteProperty& style) {
  if (style == m_textDecoration.m_style) return;
  // Stored before Rebuild, because LayoutTokens starts from m_textDecoration. Rebuild also sets
  // m_changed through AddText.
  m_textDecoration.m_style = style;
  Rebuild();
}

void CTextSprite::SetFontType(int32_t type) {
  // The setters edit a copy: changing the member directly would make ChangeStyle find both styles
  // equal and skip the layout.
  CCharSpriteProperty style = m_textDecoration.m_style;
  style.m_type = type;
  ChangeStyle(style);
}

void CTextSprite::SetFontSize(int32_t size) {
  CCharSpriteProperty style = m_textDecoration.m_style;
  style.m_size = size;
  ChangeStyle(style);
}

void CTextSprite::SetFontColor(int32_t r, int32_t g, int32_t b) {
  CCharSpriteProperty style = m_textDecoration.m_style;
  style.m_colour.Set(r, g, b);
  ChangeStyle(style);
}

void CTextSprite::SetFontWeight(float weight) {
  CCharSpriteProperty style = m_textDecoration.m_style;
  style.m_weight = weight;
  ChangeStyle(style);
}

void CTextSprite::SetFontEdgeColor(int32_t r, int32_t g, int32_t b) {
  CCharSpriteProperty style = m_textDecoration.m_style;
  style.m_edgeColour.Set(r, g, b);
  ChangeStyle(style);
}

void CTextSprite::SetFontEdgeWeight(float weight) {
  CCharSpriteProperty style = m_textDecoration.m_style;
  style.m_edge = weight;
  ChangeStyle(style);
}

void CTextSprite::SetCharProperty(const CCharSpriteProperty& style) { ChangeStyle(style); }

void CTextSprite::SetRubyCharProperty(const CCharSpriteProperty& style) {
  if (style == m_rubyDecoration.m_style) return;
  m_rubyDecoration.m_style = style;
  Rebuild();
}

void CTextSprite::SetCharSpacing(int32_t spacing) {
  if (spacing == m_textDecoration.m_charSpacing) return;
  // Each run gets its own copy of the spacing when it is laid out, so existing runs must be made
  // again.
  m_textDecoration.m_charSpacing = spacing;
  Rebuild();
}

void CTextSprite::SetLineSpacing(int32_t spacing) {
  if (spacing == m_textDecoration.m_lineSpacing) return;
  m_textDecoration.m_lineSpacing = spacing;
  Rebuild();
}

void CTextSprite::SetRubyCharSpacing(int32_t spacing) {
  if (spacing == m_rubyDecoration.m_charSpacing) return;
  m_rubyDecoration.m_charSpacing = spacing;
  m_changed = true;
}

void CTextSprite::SetShowLineBreaks(bool show) {
  if (show == m_showLineBreaks) return;
  m_showLineBreaks = show;
  Rebuild();
}

void CTextSprite::SetDashJoining(bool on) {
  if (on == m_dashJoining) return;
  m_dashJoining = on;
  Rebuild();
}

void CTextSprite::SetTagProcessing(bool on) {
  if (on == m_tagProcessing) return;
  // With processing off, "@" no longer ends a token and tag names are not looked up, so a tag's
  // text is laid out like any other.
  m_tagProcessing = on;
  Rebuild();
}

void CTextSprite::SetTextPosition(int32_t position) {
  if (position == m_textPosition) return;
  // The position code is copied into each run during layout, and a "pos" tag can override it from
  // there on.
  m_textPosition = position;
  Rebuild();
}

void CTextSprite::SetCharDisplayTime(int32_t ms) {
  if (ms == m_charDisplayTime) return;
  m_charDisplayTime = ms;
  m_changed = true;
}

const std::vector<CDecoratedText*>& CTextSprite::GetDecoratedTexts() {
  // The list always holds one pointer, to a member that the next call overwrites; the caller must
  // not free it or use it after the sprite is gone.
  m_decoratedTexts.clear();
  m_decoratedText = CDecoratedText(m_textDecoration, m_text);
  m_decoratedTexts.push_back(&m_decoratedText);
  return m_decoratedTexts;
}

}  // namespace partsengine
