// Seeds of the debug_a target: files from the debug-information writer with every section, in
// the whole-file form and as bodies the harness packs, and a few damaged ones.
#include <vector>

#include "harness/harness.h"
#include "seeds/seed_folder.h"
#include "support/debug_file_writer.h"

namespace omrfuzz {

namespace {

omrtest::DebugFileWriter FullFile() {
  using omrtest::kDebugNoCode;
  omrtest::DebugFileWriter w;
  w.lineTables = {{0, kDebugNoCode, 12, 30}, {40, 48}};
  w.sources = {{"main.src", "int a;\nvoid main() { a = 1; }\n"}, {"none.src", ""}};
  omrtest::DebugFunction f;
  f.name = "main";
  f.fileName = "main.src";
  f.line = 1;
  omrtest::DebugArgument x;
  x.name = "x";
  x.marker = 1;
  x.defaultInt = 3;
  x.defaultString = "s";
  omrtest::DebugArgument y;
  y.type = {17, 2, "S"};
  y.name = "y";
  y.marker = 2;
  f.arguments = {x, y};
  omrtest::DebugFunction method = f;
  method.name = "S";
  w.functions = {f, f};
  w.structs = {{"S", "main.src", 4, {method}}};
  w.consts = {{"C", {12, 0, ""}, 1, 0.5f, "t", "u", 2}};
  omrtest::DebugVarSource v;
  v.name = "a";
  v.values[1] = 1;
  v.extraString = "e";
  w.varSourceGroups = {{v, v}, {}};
  return w;
}

}  // namespace

bool WriteDebugASeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "debug_a");
  omrtest::DebugFileWriter full = FullFile();
  seeds.Add("whole", DebugAWholeInput(full.File()));
  seeds.Add("body-v4", DebugABodyInput(4, false, full.Body()));
  omrtest::DebugFileWriter old = full;
  old.version = 3;
  old.subVersion = 0;
  seeds.Add("body-v3-sub0", DebugABodyInput(3, false, old.Body()));
  std::vector<uint8_t> cut = full.Body();
  cut.resize(cut.size() - 4);  // the last group count left to the zero tail
  seeds.Add("body-zero-tail", DebugABodyInput(4, true, cut));
  seeds.Add("body-empty", DebugABodyInput(4, false, omrtest::DebugFileWriter().Body()));
  std::vector<size_t> counts;
  std::vector<uint8_t> huge = full.Body(&counts);
  omrtest::PatchInt(huge, counts[2], 0x7FFFFFFF);
  seeds.Add("body-huge-count", DebugABodyInput(4, false, huge));
  omrtest::DebugFileWriter lying = full;
  lying.unpackedSize = 0x7FFFFFFF;
  seeds.Add("whole-lying-size", DebugAWholeInput(lying.File()));
  return !seeds.Failed();
}

}  // namespace omrfuzz
