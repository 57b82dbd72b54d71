// The dialogs' faces against font files that are damaged or change while a run has them open:
// real faces of the machine copied into a font folder of the test's own and ranked first there
// (support/font_folder.h), read by a run of this program of its own under that configuration. A
// fault the dialogs' reader cannot stand ends the child run, which fails the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/host/atlas_faces.h"
#include "platform/host/font_lookup.h"
#include "platform/host/imgui_window.h"
#include "sprite/glyph_raster.h"
#include "support/child_run.h"
#include "support/font_folder.h"
#include "support/message_capture.h"
#include "support/required_deps.h"

namespace {

namespace fs = std::filesystem;
using omrtest::FontFolder;
using platform::FontFace;

constexpr const char* kFolderVariable = "OMR_FACE_FILES_FOLDER";
constexpr const char* kMainVariable = "OMR_FACE_FILES_MAIN";

const char* ChildFolder() { return std::getenv(kFolderVariable); }

// A single TrueType face of the machine (not a collection) found for a face name, or for a
// character of it; empty when there is none.
std::string SingleFace(const char* sysFace, uint32_t codePoint) {
  FontFace face;
  std::string family;
  const bool found = codePoint ? platform::FindFontFileWithChar(sysFace, 400, codePoint, &face)
                               : platform::FindFontFile(sysFace, 400, &face, &family);
  if (!found || face.index != 0) return {};
  const std::string head = omrtest::ReadFileBytes(face.file).substr(0, 4);
  return head == std::string("\0\1\0\0", 4) ? face.file : std::string();
}

// Runs one test of this program as a child under the folder's configuration: the main face it
// is to expect named too. The failure is added when it fails or ends by a signal.
void RunChild(const FontFolder& folder, const std::string& test, const std::string& main = {}) {
  omrtest::RunTestsInChild("DialogFaceFilesChild." + test,
                           {"FONTCONFIG_FILE=" + folder.Config().string(),
                            std::string(kFolderVariable) + "=" + folder.Fonts().string(),
                            std::string(kMainVariable) + "=" + main});
}

// The real faces the rows copy: a Japanese one and one with Latin letters but no kanji.
struct RealFaces {
  std::string japanese, latin;
  bool Find() {
    japanese = SingleFace(platform::Sys("MS UI Gothic"), 0x65E5);  // 日
    latin = SingleFace("DejaVu Sans", 0);
    CGlyphRaster raster;
    if (!latin.empty() && (!raster.SetFont(latin, 16) || raster.HasGlyph(0x65E5))) latin.clear();
    return !japanese.empty() && !latin.empty();
  }
};

#define FIND_REAL_FACES(faces)                                      \
  if (!(faces).Find())                                              \
  OMR_SKIP_OR_FAIL_FOR_WANT_OF(                                     \
      "single TrueType faces with 日 and with Latin letters only " \
      "(fonts-ipafont-gothic, fonts-dejavu-core): found \""         \
      << (faces).japanese << "\" and \"" << (faces).latin << "\"")

/* ===== short horizontal metrics ===== */

// FreeType gives a glyph past the face's horizontal metrics no advance: hhea's count of metrics
// raised to the glyph count while hmtx holds one, or a count of 0.
enum class Metrics { kCountPastTable, kNoCount };

std::string ShortMetrics(std::string b, Metrics damage) {
  const size_t hhea = omrtest::SfntRead32(b, omrtest::SfntTableRecord(b, 0, "hhea") + 8);
  const size_t maxp = omrtest::SfntRead32(b, omrtest::SfntTableRecord(b, 0, "maxp") + 8);
  const uint16_t glyphs = omrtest::SfntRead16(b, maxp + 4);
  const size_t hmtx = omrtest::SfntTableRecord(b, 0, "hmtx");
  if (damage == Metrics::kCountPastTable) {
    omrtest::SfntWrite16(b, hhea + 34, glyphs);  // numberOfHMetrics
    omrtest::SfntWrite32(b, hmtx + 12, 4);       // the table's length: one entry
  } else {
    omrtest::SfntWrite16(b, hhea + 34, 0);
  }
  return b;
}

// Where the damaged face ranks: first for the dialogs' face names, or first among those that
// have the kanji the first face lacks.
enum class Role { kMain, kKanji };

struct ShortMetricsRow {
  Metrics damage;
  Role role;
};

class DialogShortMetricsTest : public testing::TestWithParam<ShortMetricsRow> {};

TEST_P(DialogShortMetricsTest, TheCharactersComeFromTheNextFace) {
  if (ChildFolder()) GTEST_SKIP();
  RealFaces real;
  FIND_REAL_FACES(real);
  const std::string japanese = omrtest::ReadFileBytes(real.japanese);
  const bool main = GetParam().role == Role::kMain;
  std::vector<std::pair<std::string, int>> ranked = {{"damaged.ttf", 0}, {"whole.ttf", 0}};
  if (!main) ranked.insert(ranked.begin(), {"latin.ttf", 0});
  FontFolder folder(ranked);
  ASSERT_TRUE(omrtest::WriteFileInPlace(folder.Fonts() / "damaged.ttf",
                                        ShortMetrics(japanese, GetParam().damage)));
  ASSERT_TRUE(omrtest::WriteFileInPlace(folder.Fonts() / "whole.ttf", japanese));
  if (!main)
    ASSERT_TRUE(omrtest::WriteFileInPlace(folder.Fonts() / "latin.ttf",
                                          omrtest::ReadFileBytes(real.latin)));
  RunChild(folder, "ShortMetricsFaceIsPassedOver", main ? "whole.ttf" : "latin.ttf");
}

INSTANTIATE_TEST_SUITE_P(Rows, DialogShortMetricsTest,
                         testing::Values(ShortMetricsRow{Metrics::kCountPastTable, Role::kMain},
                                         ShortMetricsRow{Metrics::kNoCount, Role::kMain},
                                         ShortMetricsRow{Metrics::kCountPastTable, Role::kKanji},
                                         ShortMetricsRow{Metrics::kNoCount, Role::kKanji}));

// Every character of the box is drawn with an advance, from the face expected as the main face
// and the faces after the damaged one; the damaged face is said.
TEST(DialogFaceFilesChild, ShortMetricsFaceIsPassedOver) {
  if (!ChildFolder()) GTEST_SKIP() << "runs only in a child run of this file's tests";
  const fs::path fonts = ChildFolder();
  omrtest::DebugCapture debug;
  platform::ImGuiWindowContext context(platform::Sys("黑体"), 9);
  context.AddTexts({"Box 日本語"});
  context.RebuildFonts();
  EXPECT_EQ(context.MainFace().file, (fonts / std::getenv(kMainVariable)).string());
  for (uint32_t c : {uint32_t('B'), uint32_t('o'), 0x65E5u, 0x672Cu, 0x8A9Eu}) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(context.DrawsGlyph(c));
    EXPECT_GE(context.AdvanceOf(c), 1.0f);
  }
  EXPECT_GE(context.UnitWidth(), 1.0f);
  EXPECT_TRUE(debug.Contains((fonts / "damaged.ttf").string() + " (face 0) passed over: its glyph"))
      << debug.Text();
}

/* ===== a face rewritten in place ===== */

// The ranked face is copied over (the same inode truncated and written again) and truncated while
// atlases have it open; an atlas that grows after each goes on from the face as it read it, and
// a new atlas reads the file as it is now.
TEST(DialogFaceFilesTest, AFaceRewrittenInPlaceEndsNoAtlas) {
  if (ChildFolder()) GTEST_SKIP();
  RealFaces real;
  FIND_REAL_FACES(real);
  FontFolder folder({{"face.ttf", 0}, {"latin.ttf", 0}});
  ASSERT_TRUE(omrtest::WriteFileInPlace(folder.Fonts() / "face.ttf",
                                        omrtest::ReadFileBytes(real.japanese)));
  ASSERT_TRUE(
      omrtest::WriteFileInPlace(folder.Fonts() / "latin.ttf", omrtest::ReadFileBytes(real.latin)));
  RunChild(folder, "RewrittenFace");
}

TEST(DialogFaceFilesChild, RewrittenFace) {
  if (!ChildFolder()) GTEST_SKIP() << "runs only in a child run of this file's tests";
  const fs::path fonts = ChildFolder();
  const FontFace face{(fonts / "face.ttf").string(), 0};
  const std::string latin = omrtest::ReadFileBytes(fonts / "latin.ttf");
  const auto box = [](platform::ImGuiWindowContext& context, const char* text) {
    context.AddTexts({text});
    context.RebuildFonts();
  };
  const std::string sysFace = platform::Sys("黑体");

  // Two dialogs of the same text: the second loads no glyph of the face for the check, the first
  // none that the atlas does not take (the printable ASCII and the box's kanji). Dialogs nest, as
  // their contexts do: the one made last is the one drawn.
  uint64_t loads = 0;
  {
    platform::ImGuiWindowContext first(sysFace, 9);
    box(first, "Box 日本");
    ASSERT_EQ(first.MainFace(), face);
    loads = platform::AtlasFaces::CheckedGlyphLoads(face);
    EXPECT_GT(loads, 0u);
    EXPECT_LE(loads, 95u + 2u);
  }
  platform::ImGuiWindowContext second(sysFace, 9);
  box(second, "Box 日本");
  EXPECT_EQ(second.MainFace(), face);
  EXPECT_EQ(platform::AtlasFaces::CheckedGlyphLoads(face), loads);

  // Copied over by a smaller face of another layout: the open atlas grows from the face as read.
  ASSERT_TRUE(omrtest::WriteFileInPlace(face.file, latin));
  box(second, "語を新しく");
  for (uint32_t c : {0x8A9Eu, 0x65B0u}) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(second.DrawsGlyph(c));
    EXPECT_GE(second.AdvanceOf(c), 1.0f);
  }
  {
    // A dialog over it reads the file as it is now, and checks it again.
    platform::ImGuiWindowContext third(sysFace, 9);
    box(third, "Box 日本");
    EXPECT_EQ(third.MainFace(), face);
    EXPECT_GT(platform::AtlasFaces::CheckedGlyphLoads(face), loads);
    EXPECT_GE(third.AdvanceOf('B'), 1.0f);
    // Truncated: the open atlas grows all the same.
    ASSERT_TRUE(omrtest::WriteFileInPlace(face.file, latin.substr(0, 4096)));
    box(third, "Mixed");
    EXPECT_GE(third.AdvanceOf('M'), 1.0f);
  }
  box(second, "漢字");
  EXPECT_TRUE(second.DrawsGlyph(0x6F22));
  // A new dialog passes the truncated face over.
  platform::ImGuiWindowContext fourth(sysFace, 9);
  box(fourth, "Box 日本");
  EXPECT_EQ(fourth.MainFace().file, (fonts / "latin.ttf").string());
  EXPECT_GE(fourth.AdvanceOf('B'), 1.0f);
}

}  // namespace
