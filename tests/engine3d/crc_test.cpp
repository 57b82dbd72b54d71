// The name checksum: the check value of CRC-32, the empty name, and agreement with zlib.
#include "engine3d/core/crc.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

namespace {

TEST(NameCRC, KnownValuesAndTheTableEnds) {
  const murlengine::CCRC crc;
  EXPECT_EQ(crc.GetEntry(0), 0u);
  EXPECT_EQ(crc.GetEntry(1), 0x77073096u);
  EXPECT_EQ(crc.GetEntry(255), 0x2D02EF8Du);
  EXPECT_EQ(crc.Calculate(""), 0u);
  EXPECT_EQ(crc.Calculate("123456789"), 0xCBF43926u);
  EXPECT_EQ(murlengine::NameCRC(""), 0u);
  EXPECT_EQ(murlengine::NameCRC("123456789"), 0xCBF43926u);
}

TEST(NameCRC, AgreesWithZlibOnRandomNames) {
  // The fixed seed gives the same names on each run, so the index printed on a failure leads back
  // to the same name.
  std::mt19937 random(54);
  std::uniform_int_distribution<int> length(0, 40), byte(0, 255);
  for (int i = 0; i < 1000; ++i) {
    std::string name(size_t(length(random)), '\0');
    // Bytes above 127 are negative where char is signed; a checksum that indexed its table without
    // going through an unsigned byte would differ here.
    for (char& c : name) c = char(byte(random));
    const uint32_t expected =
        uint32_t(crc32(0, reinterpret_cast<const Bytef*>(name.data()), uInt(name.size())));
    ASSERT_EQ(murlengine::NameCRC(name), expected) << i;
  }
}

}  // namespace
