// SLK archives from memory and from a file: stored and compressed entries, duplicate keys,
// empty archives, and headers, tables and entries that must fail.
#include "graphics/shader_archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "support/slk_writer.h"
#include "support/temp_home.h"

namespace {

using omrtest::SlkWriter;

// Builds archive images with SlkWriter, often with a field overridden to spoil them, and checks
// what CShaderArchive makes of them. The parameterised tests run once per source: Open hands the
// image over from memory or by way of a temporary file, and Read fetches an entry by key into
// m_out. One archive object serves a whole test, so opening again on top of an earlier result is
// exercised too. Header and table damage must fail at Open, a bad entry not until Read.
enum class Source { kMemory, kFile };

class ShaderArchiveTest : public ::testing::TestWithParam<Source> {
 protected:
  bool Open(const std::vector<uint8_t>& image) {
    if (GetParam() == Source::kMemory) return m_archive.OpenMemory(image);
    // The same file name is used for each call, with trunc, so a shorter image leaves no tail of a
    // longer one behind.
    const std::filesystem::path host = m_dir.Path() / "Shader.slk";
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before OpenFile reads it.
    std::ofstream(host, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    return m_archive.OpenFile(m_dir.Path().string() + "\\Shader.slk");
  }
  bool Read(uint32_t key) { return m_archive.Read(key, m_out); }

  omrtest::TempDir m_dir;
  graphengine::CShaderArchive m_archive;
  std::vector<uint8_t> m_out;
};

// Bytes depend on seed and position, modulo 256: with seed 1 they start 1, 4, 7, and index 7 gives
// 1 + 21 + 1 = 23. Entries with different seeds differ, so a read that returns the wrong one
// shows.
std::vector<uint8_t> Block(size_t size, uint8_t seed) {
  std::vector<uint8_t> b(size);
  for (size_t i = 0; i < size; ++i) b[i] = uint8_t(seed + i * 3 + i / 7);
  return b;
}

TEST_P(ShaderArchiveTest, StoredAndCompressedEntriesAndDuplicateKeys) {
  SlkWriter w;
  w.Add(7, Block(33, 1), false);
  // The highest 32-bit key must work like an ordinary one.
  w.Add(0xFFFFFFFF, Block(500, 2), true);
  w.Add(3, Block(5, 3), false);
  w.Add(3, Block(9, 4), true);  // the later entry for key 3 wins
  ASSERT_TRUE(Open(w.Build()));
  ASSERT_TRUE(Read(7));
  EXPECT_EQ(m_out, Block(33, 1));
  ASSERT_TRUE(Read(0xFFFFFFFF));
  EXPECT_EQ(m_out, Block(500, 2));
  ASSERT_TRUE(Read(3));
  EXPECT_EQ(m_out, Block(9, 4));
  EXPECT_FALSE(Read(8));
}

TEST_P(ShaderArchiveTest, EmptyArchivesOpenAndEveryReadFails) {
  SlkWriter zero;
  zero.Add(1, Block(4, 1), false);
  // The entry is still added; the override alone makes the table empty.
  zero.tableSize = 0;
  SlkWriter negative = zero;
  negative.tableSize = -5;
  SlkWriter noEntries = zero;
  // The copy brought the size override of 0 along. Dropping it leaves the entry count as the one
  // thing that makes this archive empty.
  noEntries.tableSize.reset();
  noEntries.entryCount = 0;
  for (const SlkWriter* w : {&zero, &negative, &noEntries}) {
    ASSERT_TRUE(Open(w->Build()));
    EXPECT_FALSE(Read(1));
  }
}

TEST_P(ShaderArchiveTest, BrokenHeadersAndTablesFail) {
  SlkWriter good;
  good.Add(1, Block(4, 1), false);
  good.Add(2, Block(4, 2), false);
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    void (*damage)(SlkWriter&);
  };
  const Case cases[] = {
      {"version 1", [](SlkWriter& w) { w.version = 1; }},
      {"signature",
       [](SlkWriter& w) {
         w.signature = {'S', 'L', 'X', 0};
       }},
      {"table past the end", [](SlkWriter& w) { w.tableSize = 4000; }},
      {"table size near 2^31", [](SlkWriter& w) { w.tableSize = 0x7FFFFFFF; }},
      {"more entries than the table holds", [](SlkWriter& w) { w.entryCount = 3; }},
      {"entry count near 2^31", [](SlkWriter& w) { w.entryCount = 0x7FFFFFFF; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Damage goes into a fresh copy, so each case has a single fault.
    SlkWriter w = good;
    c.damage(w);
    EXPECT_FALSE(Open(w.Build()));
    EXPECT_FALSE(Read(1));  // entries parsed before the failure are never read
  }
  const std::vector<uint8_t> file = good.Build();
  // The bytes kept come from a valid image, so it is the length that must cause the failure.
  EXPECT_FALSE(Open(std::vector<uint8_t>(file.begin(), file.begin() + 10)));
}

TEST_P(ShaderArchiveTest, EntriesOutsideTheArchiveFail) {
  // Measures an image with the same single entry as the cases below, so their offsets can be
  // placed relative to its end.
  const size_t size = [] {
    SlkWriter w;
    w.Add(1, Block(16, 1), false);
    return w.Build().size();
  }();
  struct Case {
    const char* name;
    int32_t storage, offset, storedSize, inflated;
  };
  // Fields are storage, offset, stored size and inflated size. An offset of size - 8 with 16 bytes
  // runs at least 8 past the end. 0x7FFFFFF8 + 0x10 is 0x80000008, which is negative as a signed
  // 32-bit sum and would slip past a simple end check. The ratio case asks for 16513 bytes from
  // 16, one more than 1032 * 16.
  const Case cases[] = {
      {"offset at the end", 0, int32_t(size), 1, 0},
      {"block past the end", 0, int32_t(size) - 8, 16, 0},
      {"offset + size wraps 32 bits", 0, 0x7FFFFFF8, 0x10, 0},
      {"negative offset", 0, -4, 16, 0},
      {"negative stored size", 0, 0, -1, 0},
      {"stored size 0", 0, 0, 0, 0},
      {"storage 2", 2, 0, 16, 16},
      {"compressed size 0", 1, 0, 16, 0},
      {"compressed size beyond zlib's ratio", 1, 0, 16, 1032 * 16 + 1},
      {"compressed size negative", 1, 0, 16, -1},
      {"compressed block past the end", 1, int32_t(size) - 8, 16, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SlkWriter w;
    // The reference points into the writer, so the fields must be changed before Build and with no
    // further Add in between.
    omrtest::SlkEntry& e = w.Add(1, Block(16, 1), false);
    e.storage = c.storage;
    e.offset = c.offset;
    e.storedSize = c.storedSize;
    e.size = c.inflated;
    // Open has to succeed: entry ranges are checked when the entry is read, so one bad entry
    // doesn't block the archive.
    ASSERT_TRUE(Open(w.Build()));
    EXPECT_FALSE(Read(1));
  }
}

TEST_P(ShaderArchiveTest, ReopeningDropsTheEarlierArchive) {
  SlkWriter first;
  first.Add(1, Block(4, 1), false);
  SlkWriter second;
  second.Add(2, Block(4, 2), true);
  ASSERT_TRUE(Open(first.Build()));
  ASSERT_TRUE(Open(second.Build()));
  // Key 1 existed in the first archive alone, so finding it would mean the old table had survived.
  EXPECT_FALSE(Read(1));
  EXPECT_TRUE(Read(2));
}

INSTANTIATE_TEST_SUITE_P(Sources, ShaderArchiveTest,
                         ::testing::Values(Source::kMemory, Source::kFile), [](const auto& info) {
                           return info.param == Source::kMemory ? "Memory" : "File";
                         });

TEST(ShaderArchiveMemoryTest, EmptyImageAndMissingFile) {
  graphengine::CShaderArchive archive;
  std::vector<uint8_t> out;
  // No bytes at all counts as an empty archive, unlike the cut-off image above, which fails; a
  // missing file fails as well.
  EXPECT_TRUE(archive.OpenMemory({}));
  EXPECT_FALSE(archive.Read(0, out));
  omrtest::TempDir dir;
  EXPECT_FALSE(archive.OpenFile(dir.Path().string() + "\\missing.slk"));
}

}  // namespace
