// Writers of the ADV engine's two save images, able to damage what they write: the ADL log
// image (bytes, packed four to a script int) and the ADS scene image (one int per value).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace omrtest {

/* ===== ADL =====
   "ADL\0", version, entry count, the entries (line count, lines with NULs, side count, side texts
   with NULs), the enabled byte, the current id, NULs up to a multiple of four bytes. */
struct AdlEntry {
  std::vector<std::string> lines{""};
  std::vector<std::string> sideTexts;
  std::optional<int32_t> lineCount;  // written instead of the real count
  std::optional<int32_t> sideCount;
};

inline AdlEntry MakeAdlEntry(std::vector<std::string> lines,
                             std::vector<std::string> sideTexts = {}) {
  AdlEntry entry;
  entry.lines = std::move(lines);
  entry.sideTexts = std::move(sideTexts);
  return entry;
}

struct AdlImage {
  std::string tag = "ADL";
  int32_t version = 1;
  std::optional<int32_t> entryCount;  // written instead of the real count
  std::vector<AdlEntry> entries{AdlEntry{}};
  bool writeEnabled = true;  // false ends the image before the enabled byte
  uint8_t enabled = 1;
  bool writeId = true;  // false ends the image before the id
  int32_t currentId = -99;

  std::vector<uint8_t> Bytes() const;
  // The bytes padded with NULs to a multiple of four, four to an int, the first the least
  // significant.
  std::vector<int> Ints() const;
};

std::vector<int> PackBytes(std::vector<uint8_t> bytes);

/* ===== ADS =====
   65, 68, 83, 0, 3, the scene count, the scenes: id, name (a value per byte, signed, then 0),
   message count, each message's element count and elements (3 head values, text, 16 values),
   the 5 scene values, the two lists (length, values). */
struct AdsElement {
  int32_t head[3] = {};
  std::string text;
  int32_t values[16] = {};
};
struct AdsMessage {
  std::vector<AdsElement> elements;
};
struct AdsScene {
  int32_t id = 0;
  std::string name;
  std::vector<AdsMessage> messages;
  int32_t values[5] = {};
  std::vector<int32_t> firstList;
  std::vector<int32_t> secondList;
};

struct AdsImage {
  std::vector<int32_t> header{65, 68, 83, 0, 3};
  std::optional<int32_t> sceneCount;  // written instead of the real count
  std::vector<AdsScene> scenes;

  std::vector<int> Values() const;
};

// A scene with messages, elements, both lists and a double-byte name, as tests and seeds use.
AdsScene RichScene(int32_t id);

}  // namespace omrtest
