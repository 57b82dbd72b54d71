// Seeds of the text_edit target: a text box typed into, selected, copied, pasted, decided by
// Enter and by a confirmed composition; a multi-line box with line keys, clicks, wheel, a scroll
// bar press and a resize; a read-only box cut and pasted into.
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "seeds/seed_folder.h"

namespace omrfuzz {

namespace {

// Actions: the kind in the high four bits (0 down, 1 held, 2 repeat, 3 up, 4 frame, 5 focus in,
// 6 focus out, 7 cursor, 8 type, 9 composing, 10 confirm, 11 wheel, 12 script text, 13 maximum,
// 14 select all or size, 15 scroll bar press); keys by index: 0 mouse, 1 Backspace, 2 Enter,
// 3 Shift, 4 Ctrl, 5 End, 6 Home, 7 Left, 8 Up, 9 Right, 10 Down, 11 Delete, 12 A, 13 C, 14 V,
// 15 X.
std::vector<uint8_t> Input(uint8_t flags, uint16_t maximum, const std::string& script,
                           const std::string& clipboard, const std::string& typed,
                           const std::vector<uint8_t>& actions) {
  std::vector<uint8_t> in = {flags, uint8_t(maximum & 0xFF), uint8_t(maximum >> 8)};
  for (const std::string* piece : {&script, &clipboard, &typed}) {
    in.push_back(uint8_t(piece->size()));
    in.insert(in.end(), piece->begin(), piece->end());
  }
  in.insert(in.end(), actions.begin(), actions.end());
  return in;
}

}  // namespace

bool WriteTextEditSeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "text_edit");
  const std::string a = platform::Sys("あ"), emoji = "\x95\x32\x82\x36";
  seeds.Add("single", Input(0, 2000, "a" + a + "b", "x\r\ny", "ab" + emoji,
                            {0x50, 0x40, 0x80, 0x40, 0x13, 0x27, 0x27, 0x14, 0x2D, 0x2E,
                             0x34, 0x33, 0x21, 0x02, 0x40, 0x32, 0x40, 0x90, 0xA2, 0x02,
                             0x32, 0x40, 0xE0, 0x40, 0x21, 0x40, 0xD1, 0x40, 0x60, 0x40}));
  seeds.Add("multi", Input(1, 9, "x\ny", "a\r\nb", "zz",
                           {0x50, 0x40, 0x22, 0x28, 0x2A, 0x26, 0x25, 0x14, 0x26, 0x25,
                            0x34, 0x73, 10,   0x00, 0x10, 0x30, 0xB4, 0xF0, 0x40, 0xE5,
                            40,   0x40, 0x80, 0x40, 0x14, 0x2C, 0x2D, 0x2E, 0x40}));
  seeds.Add("read-only", Input(2, 5, "abc", "defgh", "q",
                               {0x50, 0x14, 0x2C, 0x2F, 0x2E, 0x80, 0x40, 0xF0, 0x40, 0x2E, 0x40}));
  return !seeds.Failed();
}

}  // namespace omrfuzz
