// The construction sprite's record, written field by field.
#include "support/parts/construction_writer.h"

#include <cstring>

namespace omrtest {

// Appends the value's four bytes in host order. Integer fields of the steps, the step count and
// the area all pass through here, so the record gets no padding or alignment.
void ConstructionImageWriter::Int(int32_t value) {
  uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);  // little-endian hosts only, as every writer here
  m_body.insert(m_body.end(), bytes, bytes + 4);
}

void ConstructionImageWriter::Ints(std::initializer_list<int32_t> values) {
  for (int32_t v : values) Int(v);
}

// The terminator is the only end mark, as no length is written; an empty text is a single 0 byte.
void ConstructionImageWriter::String(const std::string& text) {
  m_body.insert(m_body.end(), text.begin(), text.end());
  m_body.push_back(0);
}

ConstructionImageWriter& ConstructionImageWriter::Create(int32_t width, int32_t height,
                                                         bool pixelOnly) {
  // Counts steps, not fields. Each builder method does this once, and Build writes the total in
  // front.
  ++m_steps;
  // The flag selects the command itself and is not a field of its own: Create(4, 3) writes 0, 4,
  // 3.
  Ints({pixelOnly ? 1 : 0, width, height});
  return *this;
}

ConstructionImageWriter& ConstructionImageWriter::CreateCG(const std::string& cg) {
  ++m_steps;
  Int(2);
  String(cg);
  return *this;
}

ConstructionImageWriter& ConstructionImageWriter::Fill(int32_t x, int32_t y, int32_t w, int32_t h,
                                                       int32_t r, int32_t g, int32_t b,
                                                       int32_t command) {
  ++m_steps;
  // The command is the last parameter, so that it can have a default, but it is written first like
  // that of the other steps.
  Ints({command, x, y, w, h, r, g, b});
  return *this;
}

ConstructionImageWriter& ConstructionImageWriter::FillRGBA(int32_t command, int32_t x, int32_t y,
                                                           int32_t w, int32_t h, int32_t r,
                                                           int32_t g, int32_t b, int32_t a) {
  ++m_steps;
  Ints({command, x, y, w, h, r, g, b, a});
  return *this;
}

ConstructionImageWriter& ConstructionImageWriter::AlphaFill(int32_t x, int32_t y, int32_t w,
                                                            int32_t h, int32_t a) {
  ++m_steps;
  Ints({5, x, y, w, h, a});
  return *this;
}

ConstructionImageWriter& ConstructionImageWriter::Text(int32_t command, int32_t x, int32_t y,
                                                       const std::string& text, int32_t size,
                                                       int32_t charSpacing, int32_t lineSpacing) {
  ++m_steps;
  // The text sits between fixed fields, so the step's size varies: 60 bytes plus the text and its
  // NUL, or 63 for "ab".
  Ints({command, x, y});
  String(text);
  Ints({0, size, 255, 255, 255});  // type, size, colour
  // The floats are copied as their raw four bytes; passing them through Ints would turn them into
  // integers.
  const float weight = 0, edge = 1;
  uint8_t bytes[4];
  std::memcpy(bytes, &weight, 4);
  m_body.insert(m_body.end(), bytes, bytes + 4);
  Ints({0, 0, 0});  // edge colour
  std::memcpy(bytes, &edge, 4);
  m_body.insert(m_body.end(), bytes, bytes + 4);
  Ints({charSpacing, lineSpacing});
  return *this;
}

ConstructionImageWriter& ConstructionImageWriter::Gradient(int32_t x, int32_t y, int32_t w,
                                                           int32_t h, int32_t top, int32_t bottom) {
  ++m_steps;
  // One number serves as red, green and blue, so both ends are greys: top 255 and bottom 0 run
  // from white to black.
  Ints({9, x, y, w, h, top, top, top, bottom, bottom, bottom});
  return *this;
}

ConstructionImageWriter& ConstructionImageWriter::CGPiece(int32_t command, const std::string& cg,
                                                          const std::vector<int32_t>& source,
                                                          const std::vector<int32_t>& dest,
                                                          int32_t interpolation) {
  ++m_steps;
  Int(command);
  String(cg);
  // The lengths of source and dest are not checked. The layout wants four numbers in each; a
  // shorter vector shifts the later fields forward and leaves the step short.
  for (int32_t v : source) Int(v);
  for (int32_t v : dest) Int(v);
  Int(interpolation);
  return *this;
}

ConstructionImageWriter& ConstructionImageWriter::Filter(int32_t command, int32_t x, int32_t y,
                                                         int32_t w, int32_t h, bool whole) {
  ++m_steps;
  Ints({command, x, y, w, h});
  // Command 15 carries no colour, so its step takes 21 bytes, against 33 for one with the three
  // colour fields.
  if (command != 15) Ints({10, 20, 30});
  // The flag is a single byte, unlike the integer fields before it.
  m_body.push_back(whole ? 1 : 0);
  return *this;
}

ConstructionImageWriter& ConstructionImageWriter::Line(int32_t x1, int32_t y1, int32_t x2,
                                                       int32_t y2, int32_t alpha) {
  ++m_steps;
  Ints({18, x1, y1, x2, y2, 255, 0, 0, alpha});
  return *this;
}

// Also makes a truncated step when given a command that should have fields, since nothing follows
// the number.
ConstructionImageWriter& ConstructionImageWriter::Command(int32_t command) {
  ++m_steps;
  Int(command);
  return *this;
}

// The count stands first but is known only after the steps, so the record is assembled in a second
// writer. This object stays unchanged and can be extended and built again. A single Create step
// gives 4 + 12 + 16 = 32 bytes with the default area.
std::vector<uint8_t> ConstructionImageWriter::Build() const {
  ConstructionImageWriter out;
  // An explicit m_count replaces the number alone; the steps written stay the same.
  out.Int(m_count.value_or(m_steps));
  out.m_body.insert(out.m_body.end(), m_body.begin(), m_body.end());
  // Writes as many numbers as m_area holds, so shortening it cuts the end of the record.
  for (int32_t v : m_area) out.Int(v);
  return out.m_body;
}

}  // namespace omrtest
