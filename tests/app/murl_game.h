// What the generated 3-D games share: the MurlEngine library declared from the runtime's table,
// and a 3-D archive holding one billboard's pictures ("fx\spark").
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine3d/library/murl_table.h"
#include "support/engine3d/vqr_writer.h"
#include "support/picture_writers.h"
#include "support/program_writer.h"

namespace apptest {

// Declares MurlEngine up to and with the motion functions, position by position; a row without a
// name is declared as "Constant<n>" with its own types.
inline int DeclareMurl(omrtest::ProgramWriter& w) {
  const hll::LibraryTable& table = murlengine::MurlEngineLibrary();
  const int lib = w.AddLibrary(table.name);
  for (int32_t n = 0; n <= 103; ++n) {
    const hll::Function& f = table.functions[size_t(n)];
    std::vector<int32_t> parameters;
    for (size_t i = 0; i < f.parameters.Count(); ++i)
      parameters.push_back(int32_t(f.parameters[i]));
    const std::string name = f.name && f.name[0] ? f.name : "Constant" + std::to_string(n);
    w.AddLibraryFunction(lib, name, int32_t(f.result), parameters);
  }
  return lib;
}

// Writes "Data\3DData.qzr" with the two pictures of billboard "fx\spark".
inline bool WriteSparkArchive(const std::filesystem::path& game) {
  const std::vector<uint8_t> pixels(2 * 2 * 4, 0xFF);
  const std::vector<uint8_t> png = omrtest::BuildPng(2, 2, 6, 8, pixels);
  omrtest::VqrArchive archive;
  archive.entries = {omrtest::VqrEntry::Stored("fx\\spark\\spark.png", png),
                     omrtest::VqrEntry::Stored("fx\\spark\\spark[1].png", png)};
  std::filesystem::create_directories(game / "Data");
  return omrtest::SaveVqr(game / "Data" / "3DData.qzr", omrtest::MakeVqr(archive));
}

}  // namespace apptest
