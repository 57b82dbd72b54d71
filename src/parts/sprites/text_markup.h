/* The inline markup of text sprites, honoured only while a sprite's tag processing is on. A tag
 * runs from "@" to the next "@" outside double quotes; its name follows the first "@" up to a
 * space or "@", and its arguments are "key=value" pieces separated by spaces:
 *   @font type= size= r= g= b= bold= edge= er= eg= eb=@ ... @/font@   style of a stretch
 *   @pos 左上|中上|右上|左中|中中|右中|左下|中下|右下@ ... @/pos@     position of the rows between
 *   @time ms@ ... @/time@                                      reveal time per character
 *   @ruby text=base ruby=reading [font keys]@                  a reading over a base text
 * "@@" shows one "@"; a value may stand between double quotes (spaces, "=" and "@" inside). */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "parts/core/char_sprite_property.h"

namespace partsengine {

// A text with the decoration it is shown in, for the development tools.
class CDecoratedText {
 public:
  CDecoratedText() = default;
  CDecoratedText(const CTextDecoration& decoration, const std::string& text)
      : m_decoration(decoration), m_text(text) {}
  virtual ~CDecoratedText() = default;
  CDecoratedText(const CDecoratedText&) = default;
  CDecoratedText& operator=(const CDecoratedText&) = default;

  CTextDecoration m_decoration;
  std::string m_text;
};

// The tag's name for a token that starts and ends with "@" (a lone "@" too); else empty.
std::string GetTextTagName(std::string_view token);
// Pieces between separator bytes, a quoted stretch (quotes kept) never split; no empty pieces.
std::vector<std::string> SplitTagArguments(std::string_view text, std::string_view separators);
// "@name value@": the value as a decimal integer; 0 when it is not one or not alone.
int32_t ParseTextTagInt(std::string_view token);
// "@pos name@": the position code 1..9 of the name; 7 otherwise.
int32_t ParseTextTagPosition(std::string_view token);
// The font keys of the tag applied left to right to the decoration's style; values that do not
// read in their key's kind are skipped. Spacings are never changed.
void ParseTextTagFont(std::string_view token, CTextDecoration& decoration);
// The "text" and "ruby" values (one surrounding pair of quotes removed) into base and ruby, and
// the tag's font keys into the ruby decoration; base and ruby stay as they are without a key.
void ParseTextTagRuby(std::string_view token, std::string& base, std::string& ruby,
                      CTextDecoration& rubyDecoration);

}  // namespace partsengine
