// CTextSprite: its record, its dump lines and its EX keys.
#include <cstdint>

#include "data/ex_reader_holder.h"
#include "parts/sprites/sprite_dump.h"
#include "parts/sprites/text_sprite.h"  // IWYU pragma: associated
#include "platform/codepage.h"
#include "platform/format_string.h"

namespace partsengine {

namespace {

// Moves the sprite's settings, highlights and text to and from a binary record, and reads them
// from an EX definition under the same key names that the dump prints. Runs are never stored: both
// loaders drop them, fill the members and finish with Rebuild, which makes them again from the
// text. Everything the layout and the placing read must therefore be set before that last call.
// The draw state in m_given belongs to neither form, so the rebuilt runs take whatever the owner
// gave last.
constexpr size_t kHighlightBytes = 20;  // first, count, r, g, b

using platform::Sys;

}  // namespace

bool CTextSprite::SaveBinary(fileimage::CFileImageMaker& out) const {
  // The record carries no field names, so the order here and in LoadBinary must change together.
  m_textDecoration.WriteBinary(out);
  m_rubyDecoration.WriteBinary(out);
  out.WriteBool(m_showLineBreaks);
  out.WriteInt(m_elapsed);
  out.WriteInt(m_charDisplayTime);
  out.WriteInt(m_textPosition);
  out.WriteInt(m_area.m_x), out.WriteInt(m_area.m_y);
  out.WriteInt(m_area.m_width), out.WriteInt(m_area.m_height);
  out.WriteInt(int32_t(m_highlights.size()));
  for (const CTextHighlightModel& h : m_highlights) {
    // First and count are written, the same pair that the range's constructor takes when loading.
    out.WriteInt(h.m_first), out.WriteInt(h.m_count);
    out.WriteInt(h.m_r), out.WriteInt(h.m_g), out.WriteInt(h.m_b);
  }
  out.WriteString(m_text);
  out.WriteBool(m_tagProcessing);
  out.WriteBool(m_dashJoining);
  return true;
}

/* The fields apply as they are read, so a short image leaves what came before it applied. The
 * highlight count is checked against the bytes left before any range is taken. */
bool CTextSprite::LoadBinary(int32_t /*version*/, fileimage::CFileImageAnalyser& in) {
  DeleteRuns();
  // A failure here leaves the sprite without runs, although its earlier text is still stored.
  if (!m_textDecoration.ReadBinary(in) || !m_rubyDecoration.ReadBinary(in)) return false;
  bool showLineBreaks = false;
  if (!in.ReadBool(showLineBreaks)) return false;
  if (showLineBreaks != m_showLineBreaks) {
    m_showLineBreaks = showLineBreaks;
    // m_text still holds the earlier text at this point; the Rebuild at the end replaces these
    // runs.
    Rebuild();
  }
  int32_t elapsed = 0, perChar = 0, position = 0, x = 0, y = 0, w = 0, h = 0, count = 0;
  // Read into locals, so the clock, display time and position change only once all eight numbers
  // are there. The area waits longer, until the text and both flags have been read.
  if (!in.ReadInt(elapsed) || !in.ReadInt(perChar) || !in.ReadInt(position) || !in.ReadInt(x) ||
      !in.ReadInt(y) || !in.ReadInt(w) || !in.ReadInt(h) || !in.ReadInt(count))
    return false;
  m_elapsed = elapsed, m_charDisplayTime = perChar, m_textPosition = position;
  m_highlights.clear();
  // With 45 bytes left, 45 / 20 allows two ranges, so a count of 3 fails. Dividing avoids the
  // overflow that multiplying a huge count could bring. A count of zero or less reads no range.
  if (count > 0 && size_t(count) > in.GetRemaining() / kHighlightBytes) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t first = 0, n = 0, r = 0, g = 0, b = 0;
    if (!in.ReadInt(first) || !in.ReadInt(n) || !in.ReadInt(r) || !in.ReadInt(g) || !in.ReadInt(b))
      return false;
    m_highlights.emplace_back(first, n, r, g, b);
  }
  std::string text;
  bool tags = false, dashes = false;
  if (!in.ReadString(text) || !in.ReadBool(tags) || !in.ReadBool(dashes)) return false;
  m_text = text, m_tagProcessing = tags, m_dashJoining = dashes;
  // Must precede Rebuild, which places and clips the new runs by m_area. A negative value in the
  // record leaves the former area in force.
  SetSurfaceArea(x, y, w, h);
  Rebuild();
  m_changed = true;
  return true;
}

bool CTextSprite::DumpText(const std::string& prefix, std::string& out) const {
  CDumpLineWriter lines(prefix, out);
  // Flags are printed as 1 or 0, matching LoadEX, which takes only 1 as on.
  lines.Int(Sys("改行を表示する"), m_showLineBreaks ? 1 : 0);
  lines.Int(Sys("一文字辺りの表示時間"), m_charDisplayTime);
  lines.Int(Sys("テキスト位置"), m_textPosition);
  lines.Rect(Sys("サーフェイスエリア"), m_area.m_x, m_area.m_y, m_area.m_width, m_area.m_height);
  lines.String(Sys("テキスト"), m_text);
  lines.Int(Sys("タグ処理有効"), m_tagProcessing ? 1 : 0);
  lines.Int(Sys("ダッシュ結合有効"), m_dashJoining ? 1 : 0);
  lines.Line(Sys("ハイライト"));
  for (size_t n = 0; n < m_highlights.size(); ++n) {
    const CTextHighlightModel& h = m_highlights[n];
    // Elements are numbered from 0, as LoadEX looks them up.
    lines.Line(FormatString(Sys("*\t要素%d"), int(n)));
    lines.Line(FormatString(Sys("*\t*\t開始位置 = %d"), h.m_first));
    lines.Line(FormatString(Sys("*\t*\t文字数 = %d"), h.m_count));
    lines.Line(FormatString(Sys("*\t*\t色 = [%d, %d, %d]"), h.m_r, h.m_g, h.m_b));
  }
  lines.Line(Sys("テキスト装飾"));
  // The longer prefix nests the decoration's lines one level below its heading.
  m_textDecoration.DumpText(prefix + "*\t", out);
  lines.Line(Sys("ルビ装飾"));
  m_rubyDecoration.DumpText(prefix + "*\t", out);
  return true;
}

/* Missing keys read as 0: a definition that leaves them out gets position 0 (placed as 1) and
 * neither dash joining nor tags. */
bool CTextSprite::LoadEX(void* /*context*/, const common::CEXReader& node,
                         const std::string& prefix) {
  DeleteRuns();
  const std::string base = prefix + ".";
  auto key = [&](const char* name) { return base + Sys(name); };
  const bool showLineBreaks = node.GetInt(key("改行を表示する").c_str()) == 1;
  if (showLineBreaks != m_showLineBreaks) {
    m_showLineBreaks = showLineBreaks;
    Rebuild();
  }
  m_charDisplayTime = node.GetInt(key("一文字辺りの表示時間").c_str());
  m_textPosition = node.GetInt(key("テキスト位置").c_str());
  const std::string area = key("サーフェイスエリア");
  int32_t values[4];
  for (int32_t i = 0; i < 4; ++i) values[i] = node.GetArrayInt(area.c_str(), i);
  SetSurfaceArea(values[0], values[1], values[2], values[3]);
  // Assigned directly instead of through SetText, so the text is laid out once, after the flags,
  // highlights and decorations have arrived.
  m_text = node.GetString(key("テキスト").c_str());
  m_tagProcessing = node.GetInt(key("タグ処理有効").c_str()) == 1;
  m_dashJoining = node.GetInt(key("ダッシュ結合有効").c_str()) == 1;
  const int32_t count = node.GetTreeNodeCount(key("ハイライト").c_str());
  m_highlights.clear();
  for (int32_t n = 0; n < count; ++n) {
    // The name ends in a dot so that field names can be appended directly: for n = 2 it is the
    // base followed by "ハイライト.要素2.".
    const std::string item = base + FormatString(Sys("ハイライト.要素%d."), int(n));
    const std::string colour = item + Sys("色");
    AddHighlight(node.GetInt((item + Sys("開始位置")).c_str()),
                 node.GetInt((item + Sys("文字数")).c_str()), node.GetArrayInt(colour.c_str(), 0),
                 node.GetArrayInt(colour.c_str(), 1), node.GetArrayInt(colour.c_str(), 2));
  }
  // Both decorations come before Rebuild because every run's style starts from them.
  m_textDecoration.LoadEX(node, key("テキスト装飾"));
  m_rubyDecoration.LoadEX(node, key("ルビ装飾"));
  Rebuild();
  m_changed = true;
  return true;
}

}  // namespace partsengine
