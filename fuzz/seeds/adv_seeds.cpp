// Seeds of the adv_log and adv_scenes targets: images the stores save (fresh, with text and
// scenes) from the test-support writers, and a few damaged ones; and of the adv_source target:
// ADV sources from the source writer.
#include <string>
#include <vector>

#include "harness/harness.h"
#include "seeds/seed_folder.h"
#include "support/adv/adv_image_writer.h"
#include "support/adv/qev_writer.h"

namespace omrfuzz {

namespace {

// Splits each int into four bytes, lowest first, whatever the host's byte order: 258 becomes 02 01
// 00 00. The cast to uint32_t keeps the shift defined for negative values, so -1 becomes four FF
// bytes.
std::vector<uint8_t> BytesOf(const std::vector<int>& ints) {
  std::vector<uint8_t> bytes;
  for (int v : ints)
    for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(uint32_t(v) >> (8 * k)));
  return bytes;
}

// From "no-entries" on, each image is a copy of full with a single thing altered, so a reader that
// treats such a seed differently from "entries" does so because of that one change.
void WriteLogSeeds(SeedFolder& seeds) {
  using omrtest::AdlEntry;
  using omrtest::AdlImage;
  AdlImage fresh;
  seeds.Add("fresh", BytesOf(fresh.Ints()));
  AdlImage full;
  full.entries = {omrtest::MakeAdlEntry({"first", "\x82\xa0 second", ""}, {"", "voice"}),
                  omrtest::MakeAdlEntry({"next"}, {}), omrtest::MakeAdlEntry({}, {"no lines"})};
  full.enabled = 0;
  full.currentId = 12;
  seeds.Add("entries", BytesOf(full.Ints()));
  // Only the list is emptied; enabled stays 0 and currentId stays 12, although no entry is left.
  AdlImage none = full;
  none.entries.clear();
  seeds.Add("no-entries", BytesOf(none.Ints()));
  AdlImage version = full;
  version.version = 2;
  seeds.Add("version-2", BytesOf(version.Ints()));
  AdlImage cut = full;
  cut.writeId = false;
  seeds.Add("no-id", BytesOf(cut.Ints()));
  AdlImage lines = full;
  // Entry 1 is the one with the single text "next". Its lineCount is raised to 2147483647 while
  // the text itself stays as it was, so count and content disagree.
  lines.entries[1].lineCount = 0x7FFFFFFF;
  seeds.Add("line-count", BytesOf(lines.Ints()));
}

void WriteSceneSeeds(SeedFolder& seeds) {
  using omrtest::AdsImage;
  // Stores one list of values under two names, once for each value of the flag AdvScenesInput
  // takes: "small" gives "small-ints" and "small-bytes".
  auto both = [&](const std::string& name, const std::vector<int>& values) {
    seeds.Add(name + "-ints", AdvScenesInput(false, values));
    seeds.Add(name + "-bytes", AdvScenesInput(true, values));
  };
  both("empty", AdsImage{}.Values());
  AdsImage small;
  // emplace_back returns the new scene, so the id lands in the same element that scenes[0] names
  // on the following lines.
  small.scenes.emplace_back().id = 7;
  small.scenes[0].name = "ab";
  for (int k = 0; k < 5; ++k) small.scenes[0].values[k] = k + 1;
  both("small", small.Values());
  AdsImage rich;
  rich.scenes = {omrtest::RichScene(1), omrtest::RichScene(2)};
  both("rich", rich.Values());
  AdsImage count = rich;
  // The two scenes of rich are still in the image; only the stated count turns negative.
  count.sceneCount = -1;
  both("count", count.Values());
  std::vector<int> cut = rich.Values();
  // Drops the last three values, not bytes, so the cut falls between two ints. The subtraction is
  // unsigned, so rich must give at least three values.
  cut.resize(cut.size() - 3);
  both("cut", cut);
}

// Copies exactly the string's length, without a terminating zero; bytes above 0x7F keep their bit
// pattern in the change from char to uint8_t.
std::vector<uint8_t> BytesOfText(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

void WriteSourceSeeds(SeedFolder& seeds) {
  for (uint32_t seed = 1; seed <= 4; ++seed)
    seeds.Add("generated-" + std::to_string(seed),
              BytesOfText(omrtest::GenerateQevSource(1500, seed)));
  seeds.Add(
      "chain",
      BytesOfText(omrtest::WriteQev(
          {{"void",
            "Intro",
            {},
            "if (a) {'A'} else if (b) {Show(1, , g);} else {'C'}\n while (n < 3) { 'm' }"},
           {"int", "Args", {{"int", "a"}, {"string", "s"}}, "f(-2.7, -true, \"s\", x.y);"}})));
  std::string nested;
  // Forty blocks are opened here and forty closed below. Each closing brace brings its own else
  // branch, which belongs to the innermost block still open, so the braces balance at depth 40.
  for (int i = 0; i < 40; ++i) nested += "if (c) {";
  nested += "'deep'";
  for (int i = 0; i < 40; ++i) nested += "} else 'x'";
  seeds.Add("nested", BytesOfText(omrtest::WriteQev({{"void", "Deep", {}, nested}})));
  seeds.Add("comments", BytesOfText("/* a /* b */ c */ void f() { . 'x' ## rest\n #x / 1.2.3 "
                                    "1.5f; 15f 1.5fx a==1 \"open\n }"));
  // The last byte, 0x81, opens a two-byte character in code pages such as 932, and no second byte
  // follows it.
  seeds.Add("two-byte", BytesOfText("void \xb0\xa1() { '\xb0\xa1\xa1\xa1x' \xb0\xa1(1); }\x81"));
}

}  // namespace

// All three folders are filled before any of them is asked about failure, so trouble in one does
// not keep the others from being tried.
bool WriteAdvSeeds(const std::filesystem::path& root) {
  SeedFolder log(root, "adv_log");
  WriteLogSeeds(log);
  SeedFolder scenes(root, "adv_scenes");
  WriteSceneSeeds(scenes);
  SeedFolder sources(root, "adv_source");
  WriteSourceSeeds(sources);
  return !log.Failed() && !scenes.Failed() && !sources.Failed();
}

}  // namespace omrfuzz
