// Seeds of the parts_markup target: plain text, every tag with its closing tag, quoted ruby
// values, joined dashes, line breaks and positions, with tags on and off, areas and origin modes.
#include <string>
#include <vector>

#include "harness/harness.h"
#include "platform/codepage.h"
#include "seeds/seed_folder.h"

namespace omrfuzz {

bool WritePartsMarkupSeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "parts_markup");
  using platform::Sys;
  const std::string dash = "\x81\x5C";
  const struct {
    const char* name;
    uint8_t options, placing;
    std::string text;
  } cases[] = {
      {"plain", 0x70, 1, "Hello\nworld"},
      {"tags-off", 0x70, 5, "a@font size=20@b@@"},
      {"font", 0x71, 1,
       "A@font size=24 r=255 bold=1 edge=1.5 er=9@B@font type=1@C@/font@D@/font@E"},
      {"pos", 0x51, 0x85, "x@pos " + std::string(Sys("右下")) + "@F@/pos@G\n\nH"},
      {"time", 0x75, 9, "@time 30@ABC@/time@D@time x@E"},
      {"ruby", 0x71, 2,
       "@ruby text=" + std::string(Sys("漢字")) + " ruby=\"" + std::string(Sys("かんじ")) +
           "\" size=8@z@ruby text=\"a b\" ruby=\"@\"@"},
      {"dashes", 0x72, 3, "a" + dash + dash + dash + dash + "b" + dash + "\n" + dash + dash},
      {"unclosed", 0x71, 7, "a@b \"c@ d\xFE"},
      {"area", 0x33, 0xB4, "row one\nrow two\nrow three\nrow four"},
  };
  for (const auto& c : cases) seeds.Add(c.name, PartsMarkupInput(c.options, c.placing, c.text));
  return !seeds.Failed();
}

}  // namespace omrfuzz
