// Seeds of the flat target, from the FLAT writer: both header forms at every version that
// changes a record, timelines with graphic, sound, script and other layers, every library entry
// kind, the marker chunk, an unknown chunk and a library longer than its entries; each version
// from 4 also as an unpacked timeline for the harness to pack.
#include <string>
#include <vector>

#include "harness/harness.h"
#include "seeds/seed_folder.h"
#include "support/flat_writer.h"

namespace omrfuzz {

namespace {

using namespace omrtest;

std::vector<FlatLayer> Layers() {
  FlatLayer graphic("g", "pic.bmp", 3, 2);
  graphic.keys.resize(3);
  graphic.keys[1].x = 5, graphic.keys[1].flipHorizontal = 1, graphic.keys[1].source[2] = 2;
  FlatLayer nested("n", "nest", 3, 0);
  nested.keys.resize(1);
  FlatLayer sound("s", "se", 4, 0);
  sound.frameCount = 4, sound.soundFrames = {0, 3};
  FlatLayer script("c", "", 5, 0);
  script.frameCount = 6;
  script.scriptKeys = {{1, {{1, 4}, {3, 0, "label"}}}, {5, {{2}, {9}}}};
  return {graphic, nested, sound, script, FlatLayer("x", "", 8, 0)};
}

std::vector<FlatEntry> Library(int32_t version) {
  FlatLayer inner("i", "pic.bmp", 3, 0);
  inner.keys.resize(2);
  FlatEmitter emitter("pic.bmp");
  emitter.targetPicture = "pic.bmp", emitter.targetMode = 2;
  return {{"pic.bmp", kFlatImage, FlatImageData(FlatPicture(3, 2), 1, version)},
          {"pic_01.bmp", kFlatImage, FlatImageData(FlatPicture(3, 2, false), 0, version)},
          {"se", kFlatSound, {'R', 'I', 'F', 'F'}},
          {"nest", kFlatTimeLine, FlatStoredTimeLine({inner}, version)},
          {"sm", kFlatStopMotion, FlatStopMotionRecord({"pic.bmp", 2, 2})},
          {"em", kFlatEmitter, FlatEmitterRecord(emitter, version)},
          {"other", 3, {1, 2, 3}}};
}

}  // namespace

bool WriteFlatSeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "flat");
  for (int32_t version : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 12}) {
    for (bool secondForm : {false, true}) {
      FlatFile file;
      file.header.version = version, file.secondForm = secondForm;
      file.root = Layers();
      file.library = Library(version);
      const std::string name = "v" + std::to_string(version) + (secondForm ? "b" : "a");
      seeds.Add(name, FlatInput(false, file.Build()));
      if (version >= 4) {  // the timeline unpacked, for the harness to pack
        FlatBytes bytes =
            FlatChunk("FLAT", secondForm ? FlatHeaderV2(file.header) : FlatHeaderV1(file.header));
        FlatPutBytes(bytes, FlatChunk("MTLC", FlatTimeLine(Layers(), version)));
        FlatPutBytes(bytes, FlatChunk("LIBL", FlatLibrary(Library(version))));
        seeds.Add(name + "-packed", FlatInput(true, bytes));
      }
    }
  }
  FlatBytes chunks = FlatFile().Build();
  const FlatBytes library = FlatLibrary({{"se", kFlatSound, {1}}});
  FlatPutBytes(chunks, FlatChunk("ELNA", {1, 2, 3, 4}));
  FlatPutBytes(chunks, FlatChunk("ZZZZ", {5, 6}));
  FlatPutBytes(chunks, FlatChunk("LIBL", library, uint32_t(library.size() + 8)));
  FlatPutBytes(chunks, FlatChunk("ELNA", {}));
  seeds.Add("chunks", FlatInput(false, chunks));
  return !seeds.Failed();
}

}  // namespace omrfuzz
