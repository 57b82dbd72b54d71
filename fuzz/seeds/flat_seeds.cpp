// Seeds of the flat target, from the FLAT writer: both header forms at every version that
// changes a record, timelines with graphic, sound, script and other layers, every library entry
// kind, the marker chunk, an unknown chunk and a library longer than its entries; each version
// from 4 also as an unpacked timeline for the harness to pack. Seeds of the flat_play target: files
// made to play (emitters of each history and target mode, jumps, a stop, a label, a timeline that
// shows itself) and the layered files above. Both also get a file of many one-key layers, made by
// the harness from one.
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

// A file made to play: an image layer moving 10 px a frame, a sound layer, jump, stop and label
// keys, an emitter layer (history mode, target mode) and a timeline that shows itself.
FlatFile PlayFile(int32_t historyMode, int32_t targetMode) {
  FlatFile file;
  FlatLayer image("g", "pic.bmp");
  image.keys.resize(20);
  for (int32_t f = 0; f < 20; ++f) image.keys[size_t(f)].x = float(10 * f);
  FlatLayer emitter("e", "em", 3, 2);
  emitter.keys.resize(12);
  for (int32_t f = 0; f < 12; ++f) emitter.keys[size_t(f)].y = float(3 * f);
  FlatLayer self("n", "self", 3, 0);
  self.keys.resize(4);
  FlatLayer sound("s", "se", 4, 0);
  sound.soundFrames = {1, 2, 7};
  FlatLayer script("c", "", 5, 0);
  script.scriptKeys = {{5, {{3, 0, "label"}}}, {12, {{1, 3}}}, {15, {{2}}}};
  file.root = std::vector<FlatLayer>{image, emitter, self, sound, script};
  FlatEmitter particles("pic.bmp");
  particles.particleCount = 30, particles.lifetime = 4, particles.historyMode = historyMode;
  particles.targetMode = targetMode, particles.targetPicture = "pic.bmp";
  particles.shape = 1, particles.shapeA = 1, particles.speed = 2, particles.fadeIn = 2;
  particles.directionMode = historyMode + 1;
  FlatLayer again("a", "self", 3, 0);
  again.keys.resize(3);
  file.library = {{"pic.bmp", kFlatImage, FlatImageData(FlatPicture(3, 2), 1, 10)},
                  {"se", kFlatSound, {'R', 'I', 'F', 'F'}},
                  {"em", kFlatEmitter, FlatEmitterRecord(particles, 10)},
                  {"self", kFlatTimeLine, FlatStoredTimeLine({again}, 10)}};
  return file;
}

// A compact description of a file of many layers (version 8): one graphic layer of one key
// showing a small picture, repeated by the harness.
std::vector<uint8_t> ManyLayers(uint32_t repeats) {
  FlatHeader header;
  header.version = 8;
  FlatLayer layer("l", "p");
  layer.keys.resize(1);
  FlatBytes bytes = FlatChunk("FLAT", FlatHeaderV2(header));
  FlatPutBytes(bytes, FlatChunk("MTLC", FlatTimeLine({layer}, 8)));
  FlatPutBytes(
      bytes,
      FlatChunk("LIBL", FlatLibrary({{"p", kFlatImage, FlatImageData(FlatPicture(2, 2), 0, 8)}})));
  return FlatInput(true, bytes, repeats);
}

}  // namespace

bool WriteFlatPlaySeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "flat_play");
  for (int32_t history : {0, 1, 2})
    for (int32_t target : {0, 1, 2})
      seeds.Add("play-h" + std::to_string(history) + "t" + std::to_string(target),
                FlatInput(false, PlayFile(history, target).Build()));
  for (bool secondForm : {false, true}) {
    FlatFile file;
    file.secondForm = secondForm;
    file.root = Layers();
    file.library = Library(10);
    seeds.Add(secondForm ? "layers-b" : "layers-a", FlatInput(false, file.Build()));
  }
  seeds.Add("many-layers", ManyLayers(2000));
  return !seeds.Failed();
}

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
  seeds.Add("many-layers", ManyLayers(2000));
  return !seeds.Failed();
}

}  // namespace omrfuzz
