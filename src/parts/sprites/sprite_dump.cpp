// Text-dump lines and the dump escaper.
#include "parts/sprites/sprite_dump.h"

#include "platform/format_string.h"
#include "platform/text_util.h"

namespace partsengine {

std::string EscapeDumpString(std::string_view text) {
  // Backslashes are doubled first; in the other order the backslash written for a line feed would
  // itself be doubled, leaving two before the n.
  return ReplaceAll(ReplaceAll(text, "\\", "\\\\"), "\n", "\\n");
}

void CDumpLineWriter::Line(std::string_view line) {
  // Nothing is put between prefix and line, so any separator must already end the prefix.
  m_out += m_prefix;
  m_out += line;
  m_out += "\r\n";
}

void CDumpLineWriter::Int(const char* key, int32_t value) {
  Line(FormatString("%s = %d", key, value));
}

void CDumpLineWriter::Float(const char* key, float value) {
  // %f keeps six decimals: 0.5 is written as 0.500000, and 0.0000001 as 0.000000.
  Line(FormatString("%s = %f", key, double(value)));
}

void CDumpLineWriter::String(const char* key, std::string_view value) {
  Line(std::string(key) + " = \"" + EscapeDumpString(value) + "\"");
}

void CDumpLineWriter::Rect(const char* key, int32_t x, int32_t y, int32_t width, int32_t height) {
  Line(FormatString("%s = [%d, %d, %d, %d]", key, x, y, width, height));
}

}  // namespace partsengine
