// The debug-information file: presence decides debug mode; a damaged file fails start-up.
#include "app/debug_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_home.h"

namespace {

void PutInt(std::vector<uint8_t>& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

// A body: one line table of two lines, one source file "a.src" with 3 bytes, then the
// function count.
std::vector<uint8_t> MakeBody(int32_t functions) {
  std::vector<uint8_t> body;
  PutInt(body, 1);   // line tables
  PutInt(body, 2);   //   lines in table 0
  PutInt(body, 0);   //   line 0 address
  PutInt(body, -1);  //   line 1: no code
  PutInt(body, 1);   // source files
  for (char c : std::string("a.src")) body.push_back(uint8_t(c));
  body.push_back(0);  //   name NUL
  PutInt(body, 3);    //   text size
  body.insert(body.end(), {'x', 'y', 'z'});
  PutInt(body, functions);  // function count
  return body;
}

std::vector<uint8_t> MakeFile(const std::vector<uint8_t>& body, int32_t version = 3,
                              int32_t claimedUnpacked = -1) {
  uLongf packedSize = compressBound(body.size());
  std::vector<uint8_t> packed(packedSize);
  compress(packed.data(), &packedSize, body.data(), body.size());
  packed.resize(packedSize);
  std::vector<uint8_t> file = {'Q', 'D', 'B', 'G'};
  PutInt(file, version);
  file.insert(file.end(), {'K', 'E', 'Y', 'C'});
  PutInt(file, 0);                       // not interpreted
  PutInt(file, int32_t(packed.size()));  // packed size
  PutInt(file, claimedUnpacked >= 0 ? claimedUnpacked : int32_t(body.size()));
  file.insert(file.end(), packed.begin(), packed.end());
  return file;
}

TEST(DebugFileTest, MissingFileMeansReleaseMode) {
  omrtest::TempDir dir;
  debugfile::CDebugFile file;
  EXPECT_TRUE(file.Load((dir.Path() / "code.DebugA").string()));
  EXPECT_FALSE(file.IsDebugMode());
  EXPECT_EQ(file.GetNumofFunction(), 0);
}

TEST(DebugFileTest, ReadableFileSwitchesDebugModeOn) {
  omrtest::TempDir dir;
  auto bytes = MakeFile(MakeBody(7));
  std::string path = (dir.Path() / "code.DebugA").string();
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
  body.resize(body.size() - 2);  // function count cut short
  bad.push_back(MakeFile(body));
  auto lines = MakeBody(1);
  lines[4] = 0x40;  // a line table past the end
  bad.push_back(MakeFile(lines));
  for (size_t i = 0; i < bad.size(); ++i) {
    debugfile::CDebugFile file;
    EXPECT_FALSE(file.Parse(bad[i])) << "case " << i;
    EXPECT_FALSE(file.IsDebugMode());
  }
  debugfile::CDebugFile file;
  EXPECT_TRUE(file.Parse(good));
}

TEST(DebugFileTest, PathDropsTheProgramExtension) {
  EXPECT_EQ(debugfile::DebugFilePath("\\game", "code.zub"), "\\game\\code.DebugA");
  EXPECT_EQ(debugfile::DebugFilePath("\\game\\", "prog"), "\\game\\prog.DebugA");
}

}  // namespace
