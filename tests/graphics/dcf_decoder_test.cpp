// DCF difference pictures: the chunk reader's refusals and the composition over a base given by
// a stand-in loader.
#include "graphics/dcf_decoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "decoder_fixture.h"
#include "support/cg_fixtures.h"
#include "support/dcf_writer.h"
#include "support/picture_writers.h"
#include "support/zpk_writer.h"

namespace {

using cgmanager::CDCFDecoder;
using cgmanager::DCFParts;
using omrtest::DcfWriter;
using omrtest::GetPixel;
using omrtest::Rgba;

class DcfTest : public omrtest::DecoderTest {
 protected:
  // A base of w × h red pixels; counts how often it is asked for and by which name.
  ISurface* Base(const std::string& name) {
    m_asked.push_back(name);
    return m_decoder->Decode(m_baseFile.data(), int32_t(m_baseFile.size()));
  }
  RefPtr<ISurface> Decode(const DcfWriter& writer) {
    const std::vector<uint8_t> file = writer.Build();
    return RefPtr<ISurface>::Adopt(
        CDCFDecoder::Decode(file.data(), file.size(), m_decoder.get(),
                            [this](const std::string& name, uint64_t) { return Base(name); }));
  }
  // A DCF of a blue w × h picture over a red base, every other block flagged.
  DcfWriter Checkered(int w, int h) {
    m_baseFile = omrtest::Bmp32(w, h, omrtest::SolidRgba(w, h, 200, 0, 0));
    DcfWriter dcf;
    dcf.baseName = "bg01";
    dcf.picture = omrtest::Bmp32(w, h, omrtest::SolidRgba(w, h, 0, 0, 200));
    dcf.SetBlocks(w, h, 0);
    for (size_t i = 0; i < dcf.flags.size(); i += 2) dcf.flags[i] = 1;
    return dcf;
  }

  std::vector<uint8_t> m_baseFile;
  std::vector<std::string> m_asked;
};

TEST_F(DcfTest, FlaggedBlocksComeFromTheBase) {
  const DcfWriter dcf = Checkered(640, 480);
  ASSERT_EQ(dcf.flags.size(), 1200u);
  RefPtr<ISurface> out = Decode(dcf);
  ASSERT_TRUE(out);
  EXPECT_EQ(m_asked, std::vector<std::string>{"bg01"});
  const Rgba red{200, 0, 0, 255}, blue{0, 0, 200, 255};
  // Block 0 is flagged, block 1 is not; the whole 16 × 16 block follows its flag.
  EXPECT_EQ(GetPixel(out.get(), 0, 0), red);
  EXPECT_EQ(GetPixel(out.get(), 15, 15), red);
  EXPECT_EQ(GetPixel(out.get(), 16, 0), blue);
  EXPECT_EQ(GetPixel(out.get(), 31, 15), blue);
  // Row 1 of blocks starts at flag 40 (flagged).
  EXPECT_EQ(GetPixel(out.get(), 0, 16), red);
  EXPECT_EQ(GetPixel(out.get(), 639, 479), blue);  // flag 1199
}

TEST_F(DcfTest, SizesThatDoNotFitFail) {
  struct Case {
    const char* what;
    int w, h;
    std::function<void(DcfWriter&)> change;
  };
  const Case cases[] = {
      {"1199 flags", 640, 480, [](DcfWriter& d) { d.flags.pop_back(); }},
      {"1201 flags", 640, 480, [](DcfWriter& d) { d.flags.push_back(1); }},
      {"600 is no multiple of 16", 800, 600, [](DcfWriter& d) { d.flags.assign(50 * 37, 1); }},
      {"8 pixels high", 32, 8, [](DcfWriter& d) { d.flags.assign(2, 1); }},
      {"base of another size", 32, 32,
       [this](DcfWriter&) {
         m_baseFile = omrtest::Bmp32(48, 32, omrtest::SolidRgba(48, 32, 1, 2, 3));
       }},
      {"base without alpha", 32, 32,
       [this](DcfWriter&) {
         omrtest::BmpWriter bmp;
         bmp.width = bmp.height = 32;
         bmp.pixels.assign(32 * 32 * 3, 7);
         m_baseFile = bmp.Build();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DcfWriter dcf = Checkered(c.w, c.h);
    c.change(dcf);
    EXPECT_FALSE(Decode(dcf));
  }
}

TEST_F(DcfTest, MissingBaseOrBadPictureFails) {
  DcfWriter dcf = Checkered(32, 32);
  m_baseFile.clear();  // the loader answers null
  EXPECT_FALSE(Decode(dcf));
  dcf = Checkered(32, 32);
  dcf.picture = {1, 2, 3, 4, 5};
  m_asked.clear();
  EXPECT_FALSE(Decode(dcf));
  EXPECT_TRUE(m_asked.empty());  // the base is not loaded for a picture that does not decode
}

TEST_F(DcfTest, ReaderRefusesBrokenChunks) {
  struct Case {
    const char* what;
    std::function<void(DcfWriter&)> change;
  };
  const Case cases[] = {
      {"header tag", [](DcfWriter& d) { d.headerTag = "dcf_"; }},
      {"flags tag", [](DcfWriter& d) { d.flagsTag = "dfdL"; }},
      {"picture tag", [](DcfWriter& d) { d.pictureTag = "dcgx"; }},
      {"version 2", [](DcfWriter& d) { d.version = 2; }},
      {"empty name", [](DcfWriter& d) { d.baseName.clear(); }},
      {"empty picture", [](DcfWriter& d) { d.picture.clear(); }},
      {"unpacked length 0", [](DcfWriter& d) { d.unpacked = 0u; }},
      {"unpacked length with the top bit", [](DcfWriter& d) { d.unpacked = 0x80000010u; }},
      {"unpacked length beyond the inflate ratio", [](DcfWriter& d) { d.unpacked = 0x7FFFFFF0u; }},
      {"unpacked length shorter than the data", [](DcfWriter& d) { d.unpacked = 5u; }},
      {"flag count 0", [](DcfWriter& d) { d.flagCount = 0; }},
      {"flag count beyond the data", [](DcfWriter& d) { d.flagCount = 5; }},
      {"negative flag count", [](DcfWriter& d) { d.flagCount = -1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DcfWriter dcf = Checkered(32, 32);
    c.change(dcf);
    const std::vector<uint8_t> file = dcf.Build();
    DCFParts parts;
    EXPECT_FALSE(CDCFDecoder::ReadParts(file.data(), file.size(), parts));
  }
  // Every cut of a valid file is refused; the whole file reads, with the name restored.
  const std::vector<uint8_t> file = Checkered(32, 32).Build();
  for (size_t cut = 0; cut < file.size(); ++cut) {
    DCFParts parts;
    ASSERT_FALSE(CDCFDecoder::ReadParts(file.data(), cut, parts)) << cut;
  }
  DCFParts parts;
  ASSERT_TRUE(CDCFDecoder::ReadParts(file.data(), file.size(), parts));
  EXPECT_EQ(parts.baseName, "bg01");
  EXPECT_EQ(parts.flags.size(), 4u);
}

}  // namespace
