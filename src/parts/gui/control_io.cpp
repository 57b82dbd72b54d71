// The dump, image and EX conventions of the control models.
#include "parts/gui/control_io.h"

#include <algorithm>
#include <cstdint>

#include "data/ex_reader_interface.h"
#include "parts/sprites/sprite_dump.h"
#include "platform/codepage.h"
#include "platform/format_string.h"
#include "platform/string_wrapper.h"

namespace partsengine {

/* ===== text dump ===== */

std::string EscapeDumpText(std::string_view text) { return EscapeDumpString(text); }

// Text is appended to, not replaced, so a dump grows by successive calls. The value goes in as it
// stands; strings have to come through DumpString first, or a line feed in them would break the
// one line per key form.
void AppendDumpLine(const std::string& prefix, std::string_view key, std::string_view value,
                    std::string& text) {
  text += prefix;
  text += key;
  text += " = ";
  text += value;
  text += "\r\n";
}

std::string DumpInt(int32_t value) { return FormatString("%d", value); }

// "%f" prints six decimals, so 1.5 comes out as 1.500000.
std::string DumpFloat(float value) { return FormatString("%f", double(value)); }

std::string DumpPair(int32_t first, int32_t second) {
  return FormatString("[%d, %d]", first, second);
}

std::string DumpTriple(int32_t first, int32_t second, int32_t third) {
  return FormatString("[%d, %d, %d]", first, second, third);
}

std::string DumpString(std::string_view text) { return "\"" + EscapeDumpText(text) + "\""; }

// The keys are the ones Font() reads back from a definition, so a key changed here has to change
// there too. Sys converts them from UTF-8 to the code page.
void AppendFontDumpLines(const std::string& prefix, const CCharSpriteProperty& style,
                         std::string& text) {
  using platform::Sys;
  AppendDumpLine(prefix, Sys("フォントタイプ"), DumpInt(style.m_type), text);
  AppendDumpLine(prefix, Sys("フォント尺寸"), DumpInt(style.m_size), text);
  AppendDumpLine(prefix, Sys("フォント色"), DumpColor(style.m_colour), text);
  AppendDumpLine(prefix, Sys("フォント太さ"), DumpFloat(style.m_weight), text);
  AppendDumpLine(prefix, Sys("フォント縁取り"), DumpFloat(style.m_edge), text);
  AppendDumpLine(prefix, Sys("フォント縁取り色"), DumpColor(style.m_edgeColour), text);
}

std::string DumpColor(const CColorRGBA& color) {
  return DumpTriple(color.m_r, color.m_g, color.m_b);
}

/* ===== binary image ===== */

void WriteCharStyle(fileimage::CFileImageMaker& out, const CCharSpriteProperty& style) {
  // The order of these writes is the image format and ReadCharStyle repeats it. Colours go blue
  // first here, while WriteColor puts red first.
  out.WriteInt(style.m_type);
  out.WriteInt(style.m_size);
  out.WriteInt(style.m_colour.m_b);
  out.WriteInt(style.m_colour.m_g);
  out.WriteInt(style.m_colour.m_r);
  out.WriteFloat(style.m_weight);
  out.WriteFloat(style.m_edge);
  out.WriteInt(style.m_edgeColour.m_b);
  out.WriteInt(style.m_edgeColour.m_g);
  out.WriteInt(style.m_edgeColour.m_r);
}

bool ReadCharStyle(fileimage::CFileImageAnalyser& in, CCharSpriteProperty& style) {
  // Everything is read into locals, so an image that ends halfway leaves the caller's style as it
  // was.
  int32_t type = 0, size = 0, b = 0, g = 0, r = 0, eb = 0, eg = 0, er = 0;
  float weight = 0.0f, edge = 0.0f;
  // The || chain reads from left to right and stops at the first failure, so the order of the
  // operands is the order of the fields in the image.
  if (!in.ReadInt(type) || !in.ReadInt(size) || !in.ReadInt(b) || !in.ReadInt(g) ||
      !in.ReadInt(r) || !in.ReadFloat(weight) || !in.ReadFloat(edge) || !in.ReadInt(eb) ||
      !in.ReadInt(eg) || !in.ReadInt(er))
    return false;
  // The constructor takes red before blue, the reverse of the order in which the channels were
  // read.
  style = CCharSpriteProperty(type, size, r, g, b, weight, edge, er, eg, eb);
  return true;
}

void WriteColor(fileimage::CFileImageMaker& out, int32_t r, int32_t g, int32_t b) {
  out.WriteInt(r);
  out.WriteInt(g);
  out.WriteInt(b);
}

/* ===== EX definition ===== */

std::string CControlDefinitions::Key(const char* key) const {
  // Only the key is converted; the prefix is joined on as it is and so has to be in the code page
  // already. Prefix "a" with key "b" gives "a.b".
  return m_prefix + "." + platform::Sys(key);
}

int32_t CControlDefinitions::Int(const char* key) const {
  return m_reader ? m_reader->GetInt(Key(key).c_str()) : 0;
}

float CControlDefinitions::Float(const char* key) const {
  return m_reader ? m_reader->GetFloat(Key(key).c_str()) : 0.0f;
}

// A value such as 2 or -1 counts as off, unlike a plain test for nonzero.
bool CControlDefinitions::Flag(const char* key) const { return Int(key) == 1; }

std::string CControlDefinitions::String(const char* key) const {
  if (!m_reader) return {};
  common::CStringWrapper out("");
  m_reader->GetString(Key(key).c_str(), &out);
  return out.Text();
}

std::vector<std::string> CControlDefinitions::StringArray(const char* key) const {
  std::vector<std::string> values;
  if (!m_reader) return values;
  const std::string name = Key(key);
  // Reading ends at the first gap: with elements 0, 1 and 3 present the result holds two strings.
  // The INT32_MAX bound keeps ++i from overflowing.
  for (int32_t i = 0; i < INT32_MAX && m_reader->IsExistArray(name.c_str(), i); ++i) {
    common::CStringWrapper out("");
    m_reader->GetArrayString(name.c_str(), i, &out);
    values.push_back(out.Text());
  }
  return values;
}

int32_t CControlDefinitions::ArrayInt(const char* key, int32_t index) const {
  return m_reader ? m_reader->GetArrayInt(Key(key).c_str(), index) : 0;
}

CColorRGBA CControlDefinitions::Color(const char* key) const {
  CColorRGBA color;
  // Each channel is a lookup of its own, and a missing one reads as 0, so an absent colour becomes
  // black.
  color.Set(ArrayInt(key, 0), ArrayInt(key, 1), ArrayInt(key, 2));
  return color;
}

CCharSpriteProperty CControlDefinitions::Font() const {
  CCharSpriteProperty style;
  style.m_type = Int("フォントタイプ");
  style.m_size = Int("フォント尺寸");
  style.m_colour = Color("フォント色");
  style.m_weight = Float("フォント太さ");
  style.m_edge = Float("フォント縁取り");
  style.m_edgeColour = Color("フォント縁取り色");
  return style;
}

}  // namespace partsengine
