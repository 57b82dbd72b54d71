// Font folders of the tests' own.
#include "support/font_folder.h"

#include <fstream>
#include <iterator>

namespace omrtest {

namespace fs = std::filesystem;

// Edits sfnt font files held as byte strings and sets up a font folder with a fontconfig
// configuration over it. The field helpers take big-endian values at absolute offsets, which
// callers must keep inside the string. A patch runs from loading the bytes, through finding a
// table's record, to writing them back to the same file.
uint32_t SfntRead32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
         uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}
uint16_t SfntRead16(const std::string& b, size_t at) {
  return uint16_t(uint8_t(b[at]) << 8 | uint8_t(b[at + 1]));
}
void SfntWrite32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(v >> (24 - 8 * i));
}
void SfntWrite16(std::string& b, size_t at, uint16_t v) {
  b[at] = char(v >> 8);
  b[at + 1] = char(v);
}

// The table count lies at face + 4 and the 16-byte records start at face + 12, so with face 0 the
// second is at 28. No record can therefore start at 0.
size_t SfntTableRecord(const std::string& b, size_t face, const char* tag) {
  const uint16_t count = SfntRead16(b, face + 4);
  for (size_t i = 0; i < count; ++i) {
    const size_t record = face + 12 + 16 * i;
    // The tag must have exactly four characters, padding included, because the whole of it is
    // compared.
    if (b.compare(record, 4, tag) == 0) return record;
  }
  return 0;
}

std::string ReadFileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WriteFileInPlace(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Flushing here lets a failed write show in the result; the destructor would hide it.
  return bool(out.flush());
}

namespace {

// Families that rank a face first, second and third for the face names of the box ("黑体") and
// of the menu strip ("MS UI Gothic").
constexpr const char* kRanks[3][2] = {{"WenQuanYi Zen Hei Mono", "IPAGothic"},
                                      {"Noto Sans Mono CJK SC", "Noto Sans Mono CJK JP"},
                                      {"WenQuanYi Micro Hei Mono", "VL Gothic"}};

}  // namespace

FontFolder::FontFolder(const std::vector<std::pair<std::string, int>>& ranked) {
  // The configuration file lies beside this folder, so its parent exists before the stream opens.
  fs::create_directories(Fonts());
  std::ofstream conf(Config());
  conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
       << "<fontconfig>\n  <dir>" << Fonts().string() << "</dir>\n  <cachedir>" << Cache().string()
       << "</cachedir>\n";
  // Faces past the third get no rule, as kRanks has three rows. File and index must both match, so
  // other faces of a collection keep their families.
  for (size_t rank = 0; rank < ranked.size() && rank < 3; ++rank)
    conf << "  <match target=\"scan\">\n    <test name=\"file\"><string>"
         << (Fonts() / ranked[rank].first).string() << "</string></test>\n"
         << "    <test name=\"index\"><int>" << ranked[rank].second << "</int></test>\n"
         << "    <edit name=\"family\" mode=\"assign_replace\"><string>" << kRanks[rank][0]
         << "</string><string>" << kRanks[rank][1] << "</string></edit>\n  </match>\n";
  conf << "</fontconfig>\n";
}

}  // namespace omrtest
