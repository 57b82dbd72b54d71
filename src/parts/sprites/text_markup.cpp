// The markup's free functions: tag names, argument splitting and the int, position, font and
// ruby tags. Numbers read as "%d" and "%f" read them, without locale; out of range is no number.
#include "parts/sprites/text_markup.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/codepage.h"

namespace partsengine {

namespace {

// Skips what "%d" and "%f" skip, then a '+' (from_chars takes only '-').
std::string_view NumberStart(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  text.remove_prefix(at);
  // A '+' before '-' stays, so "+-5" fails in from_chars; stripping it would let the text read as
  // -5.
  if (!text.empty() && text[0] == '+' && (text.size() < 2 || text[1] != '-')) text.remove_prefix(1);
  return text;
}

// Only the leading number has to parse, so "12px" gives 12. On failure `out` keeps its value.
bool ReadInt(std::string_view text, int32_t& out) {
  text = NumberStart(text);
  int32_t value = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
    return false;
  out = value;
  return true;
}

// Decimal, hexadecimal ("0x"), infinity and NaN forms, as "%f" reads them.
bool ReadFloat(std::string_view text, float& out) {
  text = NumberStart(text);
  bool negative = false;
  // from_chars knows no "0x" prefix, so the sign and prefix are taken off here and the sign put
  // back at the end: "-0x1.8" becomes 1.5, then -1.5. A bare "0x" is too short for this branch and
  // reads as 0 through the decimal one.
  std::string_view digits = text;
  if (!digits.empty() && digits[0] == '-') negative = true, digits.remove_prefix(1);
  float value = 0;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    const std::errc error = std::from_chars(digits.data() + 2, digits.data() + digits.size(), value,
                                            std::chars_format::hex)
                                .ec;
    if (error == std::errc::result_out_of_range) return false;
    if (error != std::errc()) value = 0;  // "0x" without hex digits reads the 0
    out = negative ? -value : value;
    return true;
  }
  if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
    return false;
  out = value;
  return true;
}

// The pieces of the tag and, for each, its "key=value" parts when there are exactly two.
template <typename Each>
void ForEachKeyValue(std::string_view token, Each each) {
  for (const std::string& piece : SplitTagArguments(token, " @")) {
    // The tag's name drops out here because it has no '=': "@font size=20@" gives "font" (one
    // part) and "size=20" (two). "size=" and "a=b=c" are skipped for the same reason, while an "="
    // inside quotes does not split.
    const std::vector<std::string> parts = SplitTagArguments(piece, " @=");
    if (parts.size() == 2) each(parts[0], parts[1]);
  }
}

// Each end is checked on its own, so an unclosed quote still loses its opening mark. The second
// empty check matters for a value that is a single quote mark, which the first step has already
// emptied.
std::string Unquoted(std::string value) {
  if (!value.empty() && value.front() == '"') value.erase(0, 1);
  if (!value.empty() && value.back() == '"') value.pop_back();
  return value;
}

}  // namespace

std::string GetTextTagName(std::string_view token) {
  // A lone "@" passes this test as both its own start and end, and the name then comes out empty.
  if (token.empty() || token.front() != '@' || token.back() != '@') return {};
  const std::string_view rest = token.substr(1);
  return std::string(rest.substr(0, rest.find_first_of(" @")));
}

std::vector<std::string> SplitTagArguments(std::string_view text, std::string_view separators) {
  std::vector<std::string> pieces;
  std::string piece;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      const size_t close = text.find('"', at + 1);
      // An unclosed quote takes the rest of the text into the piece. `end` is at least at + 1, so
      // the loop's increment resumes just after the stretch.
      const size_t end = close == std::string_view::npos ? text.size() : close + 1;
      piece.append(text.substr(at, end - at));
      at = end - 1;
    } else if (separators.find(c) != std::string_view::npos) {
      if (!piece.empty()) pieces.push_back(std::move(piece));
      // A moved-from string has an unspecified value, so it is cleared before the next piece grows
      // in it.
      piece.clear();
    } else {
      piece += c;
    }
  }
  // The last piece has no separator after it when a "key=value" piece is split again.
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

int32_t ParseTextTagInt(std::string_view token) {
  const std::vector<std::string> pieces = SplitTagArguments(token, " @");
  int32_t value = 0;
  // The name counts as a piece: "@time 50@" splits into "time" and "50".
  if (pieces.size() != 2 || !ReadInt(pieces[1], value)) return 0;
  return value;
}

int32_t ParseTextTagPosition(std::string_view token) {
  // The order is the code: entry 0 is position 1 and entry 4 is position 5, so reordering the
  // names changes what a tag means.
  static const char* const kNames[] = {"左上", "中上", "右上", "左中", "中中",
                                       "右中", "左下", "中下", "右下"};
  const std::vector<std::string> pieces = SplitTagArguments(token, " @");
  if (pieces.size() != 2) return 7;
  for (int32_t code = 1; code <= 9; ++code)
    if (pieces[1] == platform::Sys(kNames[code - 1])) return code;
  return 7;
}

void ParseTextTagFont(std::string_view token, CTextDecoration& decoration) {
  CCharSpriteProperty& s = decoration.m_style;
  ForEachKeyValue(token, [&](const std::string& key, const std::string& value) {
    int32_t i = 0;
    float f = 0;
    // Both readings are tried first and the key picks one: "1.5" is 1 for "size" and 1.5 for
    // "bold".
    const bool isInt = ReadInt(value, i), isFloat = ReadFloat(value, f);
    auto channel = [&](int32_t& target, CColorRGBA& colour) {
      if (!isInt) return;
      // Channels are clamped, so "r=300" stores 255, while type and size are stored as read.
      // Setting any one channel also makes that whole colour opaque.
      target = std::clamp(i, 0, 255);
      colour.m_a = 255;
    };
    if (key == "type" && isInt)
      s.m_type = i;
    else if (key == "size" && isInt)
      s.m_size = i;
    else if (key == "r")
      channel(s.m_colour.m_r, s.m_colour);
    else if (key == "g")
      channel(s.m_colour.m_g, s.m_colour);
    else if (key == "b")
      channel(s.m_colour.m_b, s.m_colour);
    else if (key == "bold" && isFloat)
      s.m_weight = f;
    else if (key == "edge" && isFloat)
      s.m_edge = f;
    else if (key == "er")
      channel(s.m_edgeColour.m_r, s.m_edgeColour);
    else if (key == "eg")
      channel(s.m_edgeColour.m_g, s.m_edgeColour);
    else if (key == "eb")
      channel(s.m_edgeColour.m_b, s.m_edgeColour);
  });
}

void ParseTextTagRuby(std::string_view token, std::string& base, std::string& ruby,
                      CTextDecoration& rubyDecoration) {
  ForEachKeyValue(token, [&](const std::string& key, const std::string& value) {
    // `text=""` empties the base, since the quotes count as a value; a plain "text=" has one part
    // and leaves it alone.
    if (key == "text")
      base = Unquoted(value);
    else if (key == "ruby")
      ruby = Unquoted(value);
  });
  // The same tag is walked a second time; "text" and "ruby" match no font key, so they pass
  // through without effect.
  ParseTextTagFont(token, rubyDecoration);
}

}  // namespace partsengine
