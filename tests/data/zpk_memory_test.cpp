// An archive whose table needs more memory than is left fails its read as a damaged archive does:
// told on the debug output, the set keeps what it had, and the process goes on.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "data/zpk_factory.h"
#include "data/zpk_file.h"
#include "support/memory_limited_child.h"
#include "support/message_capture.h"
#include "support/no_memory_for_messages.h"
#include "support/temp_home.h"
#include "support/zpk_writer.h"

namespace {

#if !defined(__SANITIZE_ADDRESS__)
/* A child process loads, under an address-space limit, a small archive and then one of a million
   entries (a few MB on disk, whose table, entries and slots take some 80 MB): the second read
   fails with its message, the first archive's entry is still found, and the child ends as it
   chooses (exit 0), not on an uncaught allocation failure. The archive is written by a child of
   its own, so that the memory its writer took is not left free in this process's heap for the
   limited child to use. */
TEST(ZpkMemory, AReadThatRunsOutOfMemoryFailsAsADamagedArchiveDoes) {
  omrtest::TempDir dir;
  omrtest::ZpkWriter small;
  small.Add("kept.txt", "kept");
  ASSERT_TRUE(small.Save(dir.Path() / "small.zpk"));
  const std::string written = omrtest::RunWithLittleMemory(size_t(1) << 40, [&] {
    omrtest::ZpkWriter large;
    for (int i = 0; i < 1000000; ++i) large.Add("entry_" + std::to_string(i) + ".bin", "");
    return large.Save(dir.Path() / "large.zpk") ? 0 : 1;
  });
  ASSERT_EQ(written, "exit 0");

  // Then again with no memory left for the message either: it is written plain on standard
  // error, the archive's name with it.
  const std::string errors = (dir.Path() / "stderr.txt").string();
  for (const bool messageFindsMemory : {true, false}) {
    SCOPED_TRACE(messageFindsMemory ? "the message finds memory" : "no memory for the message");
    const std::string end = omrtest::RunWithLittleMemory(size_t(8) << 20, [&] {
      if (!omrtest::SendStandardErrorTo(errors.c_str())) return 5;
      omrtest::DebugCapture debug;
      auto* factory = new zpkfactory::CZPKFactory(dir.Path().string());
      if (!factory->Load(0, "small")) return 3;
      std::optional<omrtest::NoMemoryForMessages> noMemory;
      if (!messageFindsMemory) noMemory.emplace();
      const bool loaded = factory->Load(0, "large");
      noMemory.reset();
      const bool said =
          !messageFindsMemory || (debug.Contains("ZPKファイルを読み込むメモリが足りません。") &&
                                  debug.Contains("large.zpk"));
      const bool kept = factory->GetFile(0)->IsExist("kept.txt");
      factory->Release();
      return loaded ? 1 : !said ? 2 : !kept ? 4 : 0;
    });
    EXPECT_EQ(end, "exit 0");  // 1: loaded after all; 2: failed without the message; 4: lost
    std::ifstream in(errors, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    const size_t line = text.find("ZPKファイルを読み込むメモリが足りません。【");
    ASSERT_NE(line, std::string::npos) << text;
    EXPECT_NE(text.find("large.zpk】\n", line), std::string::npos) << text;
  }
}
#endif

}  // namespace
