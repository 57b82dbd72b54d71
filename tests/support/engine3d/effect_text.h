// Writes ".3de" particle-effect texts from UTF-8 source, converted to GBK bytes (or to another
// code page, to show that only GBK words match), with every item form, comments and damage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace omrtest {

// The text converted from UTF-8 to the named iconv code page ("CP936" is GBK).
std::string ConvertUtf8(const std::string& utf8, const char* codePage = "CP936");

// Item texts of the key lists.
std::string PositionItem(int frame, float x, float y, float z);
std::string PositionItem(int frame, float x, float y, float z, const char* mode);
std::string PositionItem(int frame, float x, float y, float z, const char* mode, float a, float b);
std::string ValueItem(int frame, float value, const char* mode = nullptr);
std::string TripleItem(int frame, float a, float b, float c, const char* mode);

// A text built line by line in UTF-8.
class EffectText {
 public:
  EffectText& Line(const std::string& utf8);
  EffectText& LoopStart(int frame);
  EffectText& LoopEnd(int frame);
  // "オブジェクト name = {" then each entry ("key = value") on its own line, then "}".
  EffectText& Object(const std::string& name, const std::vector<std::string>& entries);
  // Keeps only the first n bytes of the converted text (damage).
  EffectText& Cut(size_t bytes);

  const std::string& Utf8() const { return m_utf8; }
  std::string Bytes(const char* codePage = "CP936") const;
  std::vector<uint8_t> Vector(const char* codePage = "CP936") const;

 private:
  std::string m_utf8;
  size_t m_keep = SIZE_MAX;
};

// The entries of one object that use every item form and most keys, with comments between.
std::vector<std::string> FullObjectEntries();
// An effect of `objects` objects, each with `keys` items in each key list.
EffectText LargeEffect(int objects, int keys);
// An effect of `objects` objects with empty braces, every one an emitter of defaults.
std::string EmptyEmittersText(int objects);

}  // namespace omrtest
