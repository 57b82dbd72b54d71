// The detail lines of one part in one state, one writer per kind code. Every line ends in the
// flag "1" (drawn as a blank in black); "1" alone is an empty line. Texts are in the system code
// page and grow as needed: a long CG name or text is never cut.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "parts/core/char_sprite_property.h"
#include "parts/sprites/construction_process.h"
#include "tools/partsviewer/parts_engine_wrapper.h"

namespace dpparts {

// What the detail pane shows: the lines, and the surfaces its thumbnail chooses from.
struct PartDetail {
  std::vector<std::string> lines;
  int32_t surfaceCount = 0;
  int32_t firstSurface = 0;
};

// The appenders the writers share.
class DetailLines {
 public:
  explicit DetailLines(std::vector<std::string>& lines) : m_lines(lines) {}
  // A UTF-8 label and its value, converted and flagged.
  void Fixed(const char* label);
  void Int(const char* label, int32_t value);
  void Float(const char* label, float value);  // six decimals
  void Text(const char* label, const std::string& value);
  void Empty() { m_lines.emplace_back("1"); }

 private:
  std::vector<std::string>& m_lines;
};

// "黑体", "宋体", "外部フォント" or "不明", in the system code page.
const char* FontName(int32_t type);
TextStyle StyleOf(const partsengine::CCharSpriteProperty& style, int32_t charSpacing,
                  int32_t lineSpacing);
// Twelve lines: font, size, colour, weight, edge width, edge colour, the two spacings.
void AppendFontBlock(std::vector<std::string>& lines, const TextStyle& style);
// For each surface: an empty line, its ordinal and its number.
void AppendSurfaceList(std::vector<std::string>& lines, const std::vector<int32_t>& surfaces);
// The numeral's CG type line and, for a cut sheet with a full table of twelve, its widths.
void AppendNumeralCGType(std::vector<std::string>& lines, int32_t displayType,
                         const std::vector<int32_t>* widths);
// The construction listing after its header: a header per step, then the step's lines; a step
// that can no longer be read ends the listing after its header.
using StepReader = std::function<bool(int32_t index, partsengine::CConstructionProcess& step)>;
void AppendConstructionSteps(std::vector<std::string>& lines, int32_t count,
                             const StepReader& read);

// Appends the lines of the kind's writer for the part and state and sets the surfaces; false,
// with nothing written, for a code without a writer (10, 21, 22 and any unknown code).
bool WritePartDetail(int32_t kind, int32_t number, int32_t state, PartDetail& detail);

}  // namespace dpparts
