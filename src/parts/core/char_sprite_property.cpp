// Character styles: equality, cell size, the decoration's record, dump and EX keys, and the copy
// into the sprite engine.
#include "parts/core/char_sprite_property.h"

#include <algorithm>
#include <cmath>

#include "data/ex_reader_holder.h"
#include "parts/core/geometry.h"
#include "parts/sprites/sprite_dump.h"
#include "parts/sprites/sprite_engine_port.h"
#include "platform/codepage.h"
#include "platform/format_string.h"

namespace partsengine {

namespace {

// Carries a character style between the forms it takes outside the program's objects: a binary
// record, a text dump, EX keys and the sprite engine's text property. The record's writer and
// reader walk the fields in the same order, so a change to one must be made in the other and in
// this size, which is twelve fields of four bytes. The dump and the EX loader share their key
// names in the same way. The cell size functions derive one size from the other through the wider
// stroke.
constexpr size_t kDecorationBytes = 48;

// ceil of a width, truncated into the int32 range (NaN gives 0).
int64_t CeilWidth(float width) { return TruncateToInt(std::ceil(width)); }

// Red lands in the lowest byte and the top byte is 255 whatever m_a holds: (255, 128, 0) gives
// 0xFF0080FF. The masks keep a channel assigned directly, beyond 255, from spilling into its
// neighbour.
uint32_t Pack(const CColorRGBA& c) {
  return uint32_t(c.m_r & 0xFF) | uint32_t(c.m_g & 0xFF) << 8 | uint32_t(c.m_b & 0xFF) << 16 |
         0xFF000000u;
}

}  // namespace

CCharSpriteProperty::CCharSpriteProperty(int32_t type, int32_t size, int32_t r, int32_t g,
                                         int32_t b, float weight, float edge, int32_t er,
                                         int32_t eg, int32_t eb)
    : m_type(type), m_size(size), m_weight(weight), m_edge(edge) {
  m_colour.Set(r, g, b);
  m_edgeColour.Set(er, eg, eb);
}

bool CCharSpriteProperty::operator==(const CCharSpriteProperty& o) const {
  return m_type == o.m_type && m_size == o.m_size && m_colour == o.m_colour &&
         m_weight == o.m_weight && m_edge == o.m_edge && m_edgeColour == o.m_edgeColour;
}

// Size 15 with weight 1.2 and edge 2.0 rounds to 16, both strokes to 2, and the cell is 16 + 2 * 2
// = 20. The sum is made in 64 bits and clamped at the end, so a huge size cannot overflow on the
// way.
int32_t CCharSpriteProperty::GetCellSize() const {
  int64_t s = m_size;
  if (s % 2 != 0) s += 1;
  const int64_t w = std::min<int64_t>(CeilWidth(m_weight), m_size);
  const int64_t e = std::min<int64_t>(CeilWidth(m_edge), m_size);
  return ClampToInt(s + 2 * std::max(w, e));
}

// Uses the weight and edge already held, so set those first. Cell 20 with a stroke of 2 gives 16,
// even if the cell came from size 15.
void CCharSpriteProperty::SetCellSize(int32_t cell) {
  int64_t c = cell;
  if (c % 2 != 0) c += 1;
  m_size = ClampToInt(c - 2 * std::max(CeilWidth(m_weight), CeilWidth(m_edge)));
}

/* ===== decoration ===== */

bool CTextDecoration::WriteBinary(fileimage::CFileImageMaker& out) const {
  const CCharSpriteProperty& s = m_style;
  out.WriteInt(s.m_type), out.WriteInt(s.m_size);
  // Blue comes first in the record, while the constructor, the dump and the EX arrays go red,
  // green, blue.
  out.WriteInt(s.m_colour.m_b), out.WriteInt(s.m_colour.m_g), out.WriteInt(s.m_colour.m_r);
  out.WriteFloat(s.m_weight), out.WriteFloat(s.m_edge);
  out.WriteInt(s.m_edgeColour.m_b), out.WriteInt(s.m_edgeColour.m_g);
  out.WriteInt(s.m_edgeColour.m_r);
  out.WriteInt(m_charSpacing), out.WriteInt(m_lineSpacing);
  return true;
}

bool CTextDecoration::ReadBinary(fileimage::CFileImageAnalyser& in) {
  // One check covers the whole record, so the reads below go without checks of their own.
  if (in.GetRemaining() < kDecorationBytes) return false;
  int32_t type = 0, size = 0, b = 0, g = 0, r = 0, eb = 0, eg = 0, er = 0, cs = 0, ls = 0;
  float weight = 0, edge = 0;
  in.ReadInt(type), in.ReadInt(size), in.ReadInt(b), in.ReadInt(g), in.ReadInt(r);
  in.ReadFloat(weight), in.ReadFloat(edge);
  in.ReadInt(eb), in.ReadInt(eg), in.ReadInt(er), in.ReadInt(cs), in.ReadInt(ls);
  // Going through the constructor clamps the stored channels, so 300 becomes 255. A style whose
  // alpha was assigned directly compares unequal after a round trip.
  m_style = CCharSpriteProperty(type, size, r, g, b, weight, edge, er, eg, eb);
  m_charSpacing = cs, m_lineSpacing = ls;
  return true;
}

bool CTextDecoration::DumpText(const std::string& prefix, std::string& out) const {
  CDumpLineWriter lines(prefix, out);
  const CCharSpriteProperty& s = m_style;
  auto colour = [&](const char* key, const CColorRGBA& c) {
    lines.Line(FormatString("%s = [%d, %d, %d]", key, c.m_r, c.m_g, c.m_b));
  };
  lines.Int(platform::Sys("フォントタイプ"), s.m_type);
  lines.Int(platform::Sys("フォント尺寸"), s.m_size);
  colour(platform::Sys("フォント色"), s.m_colour);
  lines.Float(platform::Sys("フォント太さ"), s.m_weight);
  lines.Float(platform::Sys("フォント縁取り"), s.m_edge);
  colour(platform::Sys("フォント縁取り色"), s.m_edgeColour);
  lines.Int(platform::Sys("字間隔"), m_charSpacing);
  lines.Int(platform::Sys("行間隔"), m_lineSpacing);
  return true;
}

bool CTextDecoration::LoadEX(const common::CEXReader& node, const std::string& prefix) {
  const std::string base = prefix + ".";
  auto key = [&](const char* name) { return base + platform::Sys(name); };
  auto colour = [&](const char* name, CColorRGBA& c) {
    const std::string k = key(name);
    // Elements 0, 1 and 2 are red, green and blue; a missing colour becomes opaque black.
    c.Set(node.GetArrayInt(k.c_str(), 0), node.GetArrayInt(k.c_str(), 1),
          node.GetArrayInt(k.c_str(), 2));
  };
  CCharSpriteProperty& s = m_style;
  // Every field is overwritten, so defaults do not survive a missing key: size 16 becomes 0.
  s.m_type = node.GetInt(key("フォントタイプ").c_str());
  s.m_size = node.GetInt(key("フォント尺寸").c_str());
  colour("フォント色", s.m_colour);
  s.m_weight = node.GetFloat(key("フォント太さ").c_str());
  s.m_edge = node.GetFloat(key("フォント縁取り").c_str());
  colour("フォント縁取り色", s.m_edgeColour);
  m_charSpacing = node.GetInt(key("字間隔").c_str());
  m_lineSpacing = node.GetInt(key("行間隔").c_str());
  return true;
}

void ApplyCharPropertyToSpriteEngine(IPartsSpriteEngine* engine, const CCharSpriteProperty& s) {
  if (!engine) return;
  TextProperty property;
  property.type = s.m_type, property.size = s.m_size;
  property.colour = Pack(s.m_colour), property.edgeColour = Pack(s.m_edgeColour);
  property.weight = s.m_weight, property.edge = s.m_edge;
  engine->SetTextProperty(property);
}

}  // namespace partsengine
