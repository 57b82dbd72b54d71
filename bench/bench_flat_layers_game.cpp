// Writes a game whose script shows a FLAT of many one-key layers on a part and plays it, to be
// run by omrelrun under /usr/bin/time: the peak memory of a whole run, and the frame time from
// two runs that differ only in their frame count.
//   bench_flat_layers_game FOLDER LAYERS FRAMES
// The FLAT (version 8) has LAYERS graphic layers of one key each, all showing one 4 x 4 library
// picture; the script sets it on a part, then runs FRAMES frames of 16 ms (the parts engine's
// update, the sprite engine's update and a present) and shows SetFlat's answer at the end.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "parts/library/parts_engine_library.h"
#include "script_steps.h"
#include "services/system_service/system_service.h"
#include "sprite/tesk_engine.h"
#include "support/flat_writer.h"
#include "support/program_writer.h"
#include "support/sample_game.h"
#include "support/zpk_writer.h"

namespace {

omrtest::FlatBytes LayersFlat(int32_t layers) {
  using namespace omrtest;
  FlatFile file;
  file.header.version = 8;
  FlatLayer layer("l", "p");
  layer.keys.resize(1);
  file.root = std::vector<FlatLayer>(size_t(layers), layer);
  file.library = {{"p", kFlatImage, FlatImageData(FlatPicture(4, 4), 0, 8)}};
  return file.Build();
}

omrtest::ProgramWriter Program(int32_t frames) {
  omrtest::ProgramWriter w;
  const int parts = apptest::DeclareLibrary(w, partsengine::PartsEngineLibrary());
  const int sprites = apptest::DeclareLibrary(w, tarvolin::TarvolinSpriteEngineLibrary());
  const int system = apptest::DeclareLibrary(w, systemservice::SystemServiceLibrary());
  const int present = apptest::FunctionIndex(systemservice::SystemServiceLibrary(), "Present");
  const int main = omrtest::BeginMainFunction(w);
  w.Emit("PUSH", {1});
  w.Emit("CALLHLL", {sprites, 12});  // SetRenderMode
  w.Emit("POP");
  w.Emit("PUSH", {1});
  w.Emit("S_PUSH", {w.AddString("anim")});
  w.Emit("PUSH", {1});
  w.Emit("CALLHLL", {parts, 487});  // SetFlat
  for (int32_t f = 0; f < frames; ++f) {
    apptest::EmitPresentedFrame(w, parts, sprites, system, present);
  }
  apptest::EmitShowInt(w);  // SetFlat's answer
  omrtest::EndMainWithExit(w, main);
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FOLDER LAYERS FRAMES\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const int32_t layers = std::atoi(argv[2]), frames = std::atoi(argv[3]);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  omrtest::ZpkWriter archive;
  archive.Add("anim.flat", LayersFlat(layers));
  const bool written =
      omrtest::WriteStartIni(folder, omrtest::StartIniBody("FlatLayers", "FlatLayers")) &&
      archive.Save(folder / "codeFlat.zpk") && Program(frames).Write(folder / "code.zub");
  if (!written) std::fprintf(stderr, "cannot write the game in %s\n", argv[1]);
  return written ? 0 : 1;
}
