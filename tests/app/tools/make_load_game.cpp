// Writes a game whose script loads one 3-D instance from a generated archive entry and exits, for
// measuring what a large model, property text or effect costs through MurlEngine.LoadInstance:
//   make_load_game <folder> chain|childfirst|roots|longlist|defines|emitters|keyedemitters <count>
// chain, childfirst and roots: a model of <count> bones (the parent rules of SkeletonPol);
// longlist and defines: a one-bone model with a property text of <count> values or defines;
// emitters: an effect of <count> empty emitters; keyedemitters: <count> emitters with four keys
// in each key list and a few settings.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine3d/library/murl_table.h"
#include "support/engine3d/effect_text.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/vqr_writer.h"
#include "support/sample_game.h"
#include "vm/vm_data_type.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

bool WriteArchive(const std::filesystem::path& game, const std::string& kind, int32_t count) {
  omrtest::VqrArchive archive;
  std::vector<int32_t> parents = {-1};
  if (kind == "chain") parents = omrtest::ChainParents(count);
  if (kind == "childfirst") parents = omrtest::ChildFirstChainParents(count);
  if (kind == "roots") parents = omrtest::RootParents(count);
  if (kind == "emitters") {
    archive.entries.push_back(
        omrtest::VqrEntry::Stored("m\\m.3de", Bytes(omrtest::EmptyEmittersText(count))));
  } else if (kind == "keyedemitters") {
    archive.entries.push_back(
        omrtest::VqrEntry::Stored("m\\m.3de", Bytes(omrtest::LargeEffect(count, 4).Bytes())));
  } else {
    archive.entries.push_back(
        omrtest::VqrEntry::Stored("m\\m.pol", omrtest::MakePol(omrtest::SkeletonPol(parents))));
  }
  if (kind == "longlist")
    archive.entries.push_back(
        omrtest::VqrEntry::Stored("m\\m.opr", Bytes(omrtest::LongListPrpText(count))));
  if (kind == "defines")
    archive.entries.push_back(
        omrtest::VqrEntry::Stored("m\\m.opr", Bytes(omrtest::ManyDefinesPrpText(count))));
  std::filesystem::create_directories(game / "Data");
  return omrtest::SaveVqr(game / "Data" / "3DData.qzr", omrtest::MakeVqr(archive));
}

bool WriteProgram(const std::filesystem::path& game, int32_t type) {
  using namespace halm3vm;
  omrtest::ProgramWriter w;
  const hll::LibraryTable& table = murlengine::MurlEngineLibrary();
  const int murl = w.AddLibrary(table.name);
  for (int32_t n = 0; n <= 15; ++n) {
    const hll::Function& f = table.functions[size_t(n)];
    std::vector<int32_t> parameters;
    for (size_t i = 0; i < f.parameters.Count(); ++i)
      parameters.push_back(int32_t(f.parameters[i]));
    const std::string name = f.name && f.name[0] ? f.name : "Constant" + std::to_string(n);
    w.AddLibraryFunction(murl, name, int32_t(f.result), parameters);
  }
  const int main = omrtest::BeginMainFunction(w);
  w.Emit("CALLHLL", {murl, 0});  // CreatePlugin
  w.Emit("POP");
  w.Emit("PUSH", {0});
  w.Emit("CALLHLL", {murl, 8});  // CreateInstance
  w.Emit("POP");
  for (int32_t v : {0, 0, type}) w.Emit("PUSH", {v});
  w.Emit("CALLHLL", {murl, 14});  // SetInstanceType
  w.Emit("POP");
  for (int32_t v : {0, 0}) w.Emit("PUSH", {v});
  w.Emit("S_PUSH", {w.AddString("m")});
  w.Emit("CALLHLL", {murl, 10});  // LoadInstance
  w.Emit("I_STRING");
  w.Emit("CALLSYS", {7});  // system.MsgBox
  w.Emit("S_POP");
  omrtest::EndMainWithExit(w, main);
  return w.Write(game / "code.zub");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_load_game <folder> <kind> <count>\n");
    return 2;
  }
  const std::filesystem::path game = argv[1];
  const std::string kind = argv[2];
  const auto count = int32_t(std::atoi(argv[3]));
  std::filesystem::create_directories(game);
  const bool effect = kind == "emitters" || kind == "keyedemitters";
  const bool ok = omrtest::WriteStartIni(game, omrtest::StartIniBody("LoadGame", "LoadGame")) &&
                  WriteArchive(game, kind, count) && WriteProgram(game, effect ? 8 : 1);
  if (!ok) std::fprintf(stderr, "make_load_game: cannot write %s\n", argv[1]);
  return ok ? 0 : 1;
}
