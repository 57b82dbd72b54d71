// A main EX file written by the EX writer, loaded by the real loader and answered by a stand-in
// main system, so that key frames find their easing tables as in a run.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "data/main_ex_file.h"
#include "iface/component_registry.h"
#include "platform/file_path.h"
#include "platform/path_resolver.h"
#include "support/ex_writer.h"
#include "support/program_writer.h"
#include "support/temp_home.h"

namespace omrtest {

// A table of (x, y) float rows, as an easing definition holds it.
inline ExValue EasingTable(const std::vector<std::pair<float, float>>& points) {
  std::vector<std::vector<ExValue>> rows;
  for (auto [x, y] : points) rows.push_back({ExFloat(x), ExFloat(y)});
  return ExTable({{2, "x", false, {}}, {2, "y", false, {}}}, rows);
}

// Lives for one test: the main EX file holds the entries while it exists.
class MainEXEasingTables : public IMainSystem {
 public:
  explicit MainEXEasingTables(const ExEntries& entries) {
    m_oldBase = filesystem::GetProcessBaseFolder();
    std::string base = platform::HostToGamePath(m_dir.Path().string());
    filesystem::SetProcessBaseFolder(base);
    EXPECT_TRUE(ProgramWriter::WriteBytes(m_dir.Path() / "code.ex", WriteExBinary(entries)));
    EXPECT_TRUE(mainex::CreateMainEXFile());
    EXPECT_TRUE(mainex::LoadMainEXFile({false, base, "code.zub"}));
    CreateGUIDRegistry();
    mainsystem::GetGUIDRegistry()->RegisterInterface(kGuidMainSystem,
                                                     static_cast<IMainSystem*>(this));
  }
  ~MainEXEasingTables() override {
    mainsystem::DestroyGUIDRegistry();
    mainex::ReleaseMainEXFile();
    filesystem::SetProcessBaseFolder(m_oldBase);
  }

  // Answers the main EX file with a reference for the caller, as the component row does.
  void* GetInterface(const GUID& guid) override {
    if (!(guid == mainex::kGuidMainEXFile) || !mainex::GetMainEXFile()) return nullptr;
    mainex::GetMainEXFile()->AddRef();
    return static_cast<IEXReader*>(mainex::GetMainEXFile());
  }

 private:
  TempDir m_dir;
  std::string m_oldBase;
};

}  // namespace omrtest
