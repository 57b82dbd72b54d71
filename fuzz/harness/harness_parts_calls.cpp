// The parts-calls harness: the input is a run of calls of every PartsEngine function (0-562) made
// through the library's table, in the form of library_calls.cpp, each reading the arguments its
// row declares. One number past the table (kSetArrays) sets the contents of the int, float and
// string arrays the calls are given (ReadArrays), so that the array rows (states, construction
// steps) read more than what earlier calls left there.
//
// The engine is the component's own, so every sprite kind and control is made by the factories
// a run registers; it is started over PartsSprites of a development game whose base folder and
// current folder are the scratch folder, which holds the loose FLAT file "anim" made afresh for
// each input. Guards, as in the murl_calls harness: a call whose file path could leave the
// scratch folder is not made (kWritingRows), and each input has a work budget: at most kMaxCalls
// calls, and surfaces within kPixelBudget pixels in all.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/library_calls.h"
#include "harness/scratch.h"
#include "iface/library_slots.h"
#include "parts/core/parts_component.h"
#include "parts/library/parts_engine_library.h"
#include "support/flat_writer.h"

namespace omrfuzz {

namespace {

constexpr size_t kMaxCalls = 256;
// Every surface made counts, freed or not: a script may ask for a canvas, a control or a text of
// any size, and surfaces of hundreds of megabytes would spend the fuzzer's memory limit and time
// on one call. A failed allocation is what the engine meets beyond the budget. The faces of a
// few default controls fit; faces of controls rebuilt over and over, drawn pixel by pixel under
// the sanitizers, were most of what a larger budget bought.
constexpr int64_t kPixelBudget = int64_t(1) << 18;

int32_t FunctionCount() { return int32_t(partsengine::PartsEngineLibrary().functions.size()); }

// The number past the table's rows.
int32_t SetArraysNumber() { return FunctionCount(); }

// Rows that write a file where a path argument says, found by name in the table.
struct WritingRow {
  const char* name;
  int argument;
};
constexpr WritingRow kWritingRows[] = {{"SaveScreenThumbnail", 0}, {"SaveActivity", 1}};

// The path argument of the row of that number, or -1 when it writes no file.
int WritingArgument(int32_t number) {
  const char* name = partsengine::PartsEngineLibrary().At(number)->name;
  for (const WritingRow& row : kWritingRows)
    if (std::strcmp(row.name, name) == 0) return row.argument;
  return -1;
}

void Call(CallReader& in, CallCells& cells) {
  const int32_t number = in.Number(FunctionCount() + 1);
  if (number == SetArraysNumber()) {
    ReadArrays(in, cells);
    return;
  }
  const hll::Function& row = *partsengine::PartsEngineLibrary().At(number);
  intptr_t slots[hll::Parameters::kMax + 1] = {};
  ReadArguments(in, row, cells, slots);
  const int path = WritingArgument(number);
  if (path >= 0 && !StaysInScratch(hll::Text(slots, path))) return;
  intptr_t result = 0;
  partsengine::PartsEngineDispatch(number, slots, &result);
}

// The development game's loose folder.
constexpr const char* kLooseFolder = "DebugData/01_First";

// "anim": an image layer of 12 frames, a script layer with a label, a stop and a jump, and a
// sound layer; the library holds the picture "img.bmp" and the sound "se".
std::vector<uint8_t> AnimFlat() {
  omrtest::FlatFile file;
  omrtest::FlatLayer image("img", "img.bmp");
  for (int32_t f = 0; f < 12; ++f) {
    omrtest::FlatGraphicKey key;
    key.x = float(4 * f);
    key.alpha = 20 * f;
    image.keys.push_back(key);
  }
  omrtest::FlatLayer script("script", "", 5);
  script.scriptKeys = {{3, {omrtest::FlatScriptTag(3, 0, "loop")}},
                       {8, {omrtest::FlatScriptTag(2)}},
                       {10, {omrtest::FlatScriptTag(1, 3)}}};
  omrtest::FlatLayer sound("sound", "se", 4);
  sound.soundFrames = {1, 6};
  file.root = std::vector<omrtest::FlatLayer>{image, script, sound};
  file.library = {
      {"img.bmp", omrtest::kFlatImage, omrtest::FlatImageData(omrtest::FlatPicture(4, 4), 0, 10)},
      {"se", omrtest::kFlatSound, omrtest::FlatBytes(24, 7)}};
  return file.Build();
}

// Each input starts from the same loose files: whatever an earlier one saved there is gone.
void WriteLooseFiles() {
  static const std::vector<uint8_t> anim = AnimFlat();
  std::error_code error;
  std::filesystem::remove_all(ScratchPath(kLooseFolder), error);
  const std::string folder = std::string(kLooseFolder) + "/";
  std::filesystem::create_directories(ScratchPath(folder + "Flat"), error);
  std::filesystem::create_directories(ScratchPath(folder + "Activity"), error);
  const std::string flat = folder + "Flat/anim.flat";
  if (!WriteScratchFile(flat, anim.data(), anim.size())) {
    std::fprintf(stderr, "parts_calls: cannot write %s\n", flat.c_str());
    std::abort();
  }
}

}  // namespace

int RunPartsCalls(const uint8_t* data, size_t size) {
  QuietBoxes boxes;  // a refused cycle shows a box
  ScratchBase current;
  ScratchBaseFolder base;
  PartsSprites::Options options;
  options.development = true;
  options.pixelBudget = kPixelBudget;
  PartsSprites sprites(options);
  WriteLooseFiles();
  partsengine::CreatePartsEngine();
  partsengine::InitPartsEngine();
  {
    CallCells cells;
    CallReader in(data, size);
    for (size_t calls = 0; calls < kMaxCalls && !in.AtEnd(); ++calls) Call(in, cells);
  }
  partsengine::DeletePartsEngine();
  return 0;
}

}  // namespace omrfuzz
