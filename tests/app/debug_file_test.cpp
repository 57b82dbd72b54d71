// The debug-information file: presence decides debug mode; a damaged file fails start-up.
#include "app/debug_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/debug_file_writer.h"
#include "support/temp_home.h"

namespace {

std::vector<uint8_t> MakeBody(int32_t functions) { return omrtest::DebugFileBody(functions); }

// Every file here leaves claimedUnpacked at -1 except the one that claims 0x7FFFFFFF bytes;
// version 3 is the one the loading tests use.
std::vector<uint8_t> MakeFile(const std::vector<uint8_t>& body, int32_t version = 3,
                              int32_t claimedUnpacked = -1) {
  return omrtest::DebugFileImage(body, version, claimedUnpacked);
}

TEST(DebugFileTest, MissingFileMeansReleaseMode) {
  omrtest::TempDir dir;
  debugfile::CDebugFile file;
  // A missing file is no failure: Load still returns true, so only IsDebugMode tells the two
  // outcomes apart.
  EXPECT_TRUE(file.Load((dir.Path() / "code.DebugA").string()));
  EXPECT_FALSE(file.IsDebugMode());
  EXPECT_EQ(file.GetNumofFunction(), 0);
}

TEST(DebugFileTest, ReadableFileSwitchesDebugModeOn) {
  omrtest::TempDir dir;
  // Seven functions, so that the count checked below cannot be mistaken for the 0 that a missing
  // file gives.
  auto bytes = MakeFile(MakeBody(7));
  std::string path = (dir.Path() / "code.DebugA").string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Load opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  debugfile::CDebugFile file;
  EXPECT_TRUE(file.Load(path));
  EXPECT_TRUE(file.IsDebugMode());
  EXPECT_EQ(file.GetNumofFunction(), 7);
}

TEST(DebugFileTest, DamagedFilesAreRefused) {
  auto good = MakeFile(MakeBody(1));
  std::vector<std::vector<uint8_t>> bad;
  bad.push_back({});                        // empty
  bad.push_back(MakeFile(MakeBody(1), 2));  // version below 3
  auto tag = good;
  tag[0] = 'X';
  bad.push_back(tag);  // wrong tag
  auto key = good;
  key[8] = 'X';
  bad.push_back(key);                                                 // wrong second tag
  bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 3));  // cut stream
  bad.push_back(MakeFile(MakeBody(1), 3, 0x7FFFFFFF));  // more than the stream can give
  auto body = MakeBody(1);
  // The cut is made before packing, so the packed stream is whole and the refusal has to come from
  // reading the body.
  body.resize(body.size() - 2);  // function count cut short
  bad.push_back(MakeFile(body));
  auto lines = MakeBody(1);
  lines[4] = 0x40;  // a line table past the end
  bad.push_back(MakeFile(lines));
  for (size_t i = 0; i < bad.size(); ++i) {
    // A new object for each case keeps one parse from affecting the next.
    debugfile::CDebugFile file;
    EXPECT_FALSE(file.Parse(bad[i])) << "case " << i;
    EXPECT_FALSE(file.IsDebugMode());
  }
  // The undamaged bytes still parse, so the refusals above come from the damage and not from the
  // shared base.
  debugfile::CDebugFile file;
  EXPECT_TRUE(file.Parse(good));
}

TEST(DebugFileTest, PathDropsTheProgramExtension) {
  EXPECT_EQ(debugfile::DebugFilePath("\\game", "code.zub"), "\\game\\code.DebugA");
  EXPECT_EQ(debugfile::DebugFilePath("\\game\\", "prog"), "\\game\\prog.DebugA");
}

}  // namespace
