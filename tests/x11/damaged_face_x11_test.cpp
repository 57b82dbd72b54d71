// Damaged font files on a real X server: the runtime, with a box up, under a fontconfig
// configuration of the test's own (its own font folder and cache, families that rank the test's
// faces first) whose cache listed each face whole before the test damaged it, as a stale system
// cache lists a file damaged after fc-cache ran. Each damage, made from a real face, ranks first
// as the dialogs' main face, and as the face first listed for a character the main face lacks
// (✠, 日本語). Every run draws its box from the faces after the damaged one, says the face it
// passed over, and ends with status 0 on SIGTERM, its settings written.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/run_game_util.h"
#include "platform/codepage.h"
#include "support/font_folder.h"
#include "support/program_writer.h"
#include "support/required_deps.h"
#include "support/sample_game.h"
#include "support/scoped_env.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "x11/x11_display.h"
#include "x11/x11_screen.h"

namespace {

namespace fs = std::filesystem;

using omrtest::SfntRead16;
using omrtest::SfntRead32;
using omrtest::SfntTableRecord;
using omrtest::SfntWrite16;
using omrtest::SfntWrite32;

/* ===== the damages ===== */

enum class Damage {
  kNone,
  kNoCmap,
  kSymbolCmap,
  kOffsetPastEnd,
  kLocaPastGlyf,
  kCountPastFile,
  kTruncated,
  kOneGlyph
};

const char* DamageName(Damage damage) {
  switch (damage) {
    case Damage::kNone:
      return "whole";
    case Damage::kNoCmap:
      return "no cmap";
    case Damage::kSymbolCmap:
      return "only a Symbol cmap";
    case Damage::kOffsetPastEnd:
      return "glyf's offset past the end";
    case Damage::kLocaPastGlyf:
      return "loca past glyf";
    case Damage::kCountPastFile:
      return "a collection's face count past the file";
    case Damage::kTruncated:
      return "truncated after the cache listed it";
    case Damage::kOneGlyph:
      return "one glyph";
  }
  return "";
}

// The face as the cache lists it: the real face, or for a collection the real face twice over
// (face 1 is the one ranked).
std::string WholeFace(const std::string& real, Damage damage) {
  if (damage != Damage::kCountPastFile) return real;
  constexpr uint32_t kHeader = 20;  // "ttcf", version, count and two offsets
  std::string b(kHeader, '\0');
  b.replace(0, 4, "ttcf");
  SfntWrite32(b, 4, 0x00010000);
  SfntWrite32(b, 8, 2);
  SfntWrite32(b, 12, kHeader);
  SfntWrite32(b, 16, kHeader);
  b += real;
  for (size_t i = 0; i < SfntRead16(real, 4); ++i) {
    const size_t offset = kHeader + 12 + 16 * i + 8;
    SfntWrite32(b, offset, SfntRead32(b, offset) + kHeader);
  }
  return b;
}

// The face damaged, as the test writes it over the listed one.
std::string Damaged(std::string b, Damage damage) {
  // Far past any mapping of the file.
  constexpr uint32_t kFar = 0xF0000000u;
  switch (damage) {
    case Damage::kNone:
      break;
    case Damage::kNoCmap:
      // FreeType maps characters through a face's glyph names where it has no character map:
      // they go too.
      b[SfntTableRecord(b, 0, "cmap") + 3] = 'X';
      if (const size_t post = SfntTableRecord(b, 0, "post")) b[post + 3] = 'X';
      break;
    case Damage::kSymbolCmap: {
      const size_t cmap = SfntRead32(b, SfntTableRecord(b, 0, "cmap") + 8);
      for (size_t i = 0; i < SfntRead16(b, cmap + 2); ++i) {
        SfntWrite16(b, cmap + 4 + 8 * i, 3);      // Windows
        SfntWrite16(b, cmap + 4 + 8 * i + 2, 0);  // Symbol
      }
      break;
    }
    case Damage::kOffsetPastEnd:
      SfntWrite32(b, SfntTableRecord(b, 0, "glyf") + 8, kFar);
      break;
    case Damage::kLocaPastGlyf: {
      const size_t loca = SfntTableRecord(b, 0, "loca");
      const size_t head = SfntRead32(b, SfntTableRecord(b, 0, "head") + 8);
      EXPECT_EQ(SfntRead16(b, head + 50), 1) << "a face with long loca offsets";
      const size_t at = SfntRead32(b, loca + 8), entries = SfntRead32(b, loca + 12) / 4;
      for (size_t i = 0; i < entries; ++i) SfntWrite32(b, at + 4 * i, kFar + uint32_t(4 * i));
      break;
    }
    case Damage::kCountPastFile:
      SfntWrite32(b, 8, 0x7FFFFFFF);
      SfntWrite32(b, 16, kFar);
      break;
    case Damage::kTruncated:
      b.resize(64 * 1024);
      break;
    case Damage::kOneGlyph:
      SfntWrite16(b, SfntRead32(b, SfntTableRecord(b, 0, "maxp") + 8) + 4, 1);
      break;
  }
  return b;
}

/* ===== the rows ===== */

// Where the damaged face ranks: first for the dialogs' face names, or first among the faces
// listed for a character the first face lacks.
enum class Role { kMain, kCross, kJapanese };

const char* RoleName(Role role) {
  switch (role) {
    case Role::kMain:
      return "main face";
    case Role::kCross:
      return "fallback for ✠";
    case Role::kJapanese:
      return "fallback for 日本語";
  }
  return "";
}

// A real TrueType face of the machine that has the character; empty when there is none.
std::string RealFaceWith(uint32_t codePoint) {
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* chars = FcCharSetCreate();
  FcCharSetAddChar(chars, codePoint);
  FcPatternAddCharSet(pattern, FC_CHARSET, chars);
  FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  FcPatternAddInteger(pattern, FC_INDEX, 0);
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  std::string best;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    const std::string name = reinterpret_cast<const char*>(file);
    std::string tag(4, '\0');
    std::ifstream(name, std::ios::binary).read(tag.data(), 4);
    if (tag == "ttcf") continue;  // one face a file
    // The smallest file: each row writes it three times.
    if (best.empty() || fs::file_size(name) < fs::file_size(best)) best = name;
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcCharSetDestroy(chars);
  FcPatternDestroy(pattern);
  return best;
}

// Scans the folder into its cache, as fc-cache does: the cache lists the faces as they are now.
bool WriteCache(const omrtest::FontFolder& folder) {
  FcConfig* config = FcConfigCreate();
  const bool written =
      config &&
      FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(folder.Config().c_str()),
                           FcTrue) &&
      FcConfigBuildFonts(config);
  if (config) FcConfigDestroy(config);
  return written && !fs::is_empty(folder.Cache());
}

// The box as the screen shows it (RGBA rows), when it is up.
struct BoxShot {
  std::vector<uint8_t> rgba;
  int32_t width = 0, height = 0;

  bool Read(const std::string& title) {
    int32_t x = 0, y = 0, w = 0, h = 0, screenWidth = 0, screenHeight = 0;
    std::vector<uint8_t> screen;
    if (!omrtest::X11DialogArea(title, &x, &y, &w, &h) ||
        !omrtest::ReadX11Screen(&screen, &screenWidth, &screenHeight) || x < 0 || y < 0 ||
        x + w > screenWidth || y + h > screenHeight)
      return false;
    rgba.clear();
    for (int32_t row = y; row < y + h; ++row) {
      const auto from = screen.begin() + (ptrdiff_t(row) * screenWidth + x) * 4;
      rgba.insert(rgba.end(), from, from + ptrdiff_t(w) * 4);
    }
    width = w;
    height = h;
    return true;
  }
  // The pixels of the box's text in its upper half (above its buttons): light on the dark face
  // of the dialogs, where the frame is darker.
  int TextInk() const {
    int ink = 0;
    for (int32_t row = 0; row < height / 2; ++row)
      for (int32_t col = 0; col < width; ++col) {
        const uint8_t* p = rgba.data() + (size_t(row) * size_t(width) + size_t(col)) * 4;
        ink += p[0] > 160 && p[1] > 160 && p[2] > 160;
      }
    return ink;
  }
};

// A row: a damage, and where the damaged face ranks.
struct DamageRow {
  Damage damage;
  Role role;
};

// One whole run of the runtime with its box up, under a font folder where the row puts its faces;
// each row makes its own run (and the run of whole faces it is measured against), so that each
// has the run's own cap and its own result.
class DamagedFaceX11Test : public testing::TestWithParam<DamageRow> {
 protected:
  void SetUp() override {
    OMR_SKIP_UNLESS_X11();
    ASSERT_TRUE(FcInit());
    const std::string japanese = RealFaceWith(0x65E5);  // 日
    const std::string cross = RealFaceWith(0x2720);     // ✠
    if (japanese.empty() || cross.empty())
      OMR_SKIP_OR_FAIL_FOR_WANT_OF(
          "TrueType faces with 日 and ✠ (fonts-ipafont-gothic, "
          "fonts-dejavu-core): found \""
          << japanese << "\" and \"" << cross << "\"");
    m_japanese = omrtest::ReadFileBytes(japanese);
    m_cross = omrtest::ReadFileBytes(cross);
  }

  // Runs the game with the row's faces ranked first to third: the damaged one where the row puts
  // it, a whole copy of its real face after it. Answers the ink of the box's text (-1 when the
  // run failed, with its failures recorded).
  int Run(Damage damage, Role role) {
    const std::string what = std::string(DamageName(damage)) + ", " + RoleName(role);
    SCOPED_TRACE(what);
    const std::string name = "Damaged" + std::to_string(int(damage) * 3 + int(role) + 1);
    const std::string& damagedReal = role == Role::kCross ? m_cross : m_japanese;
    const std::string& other = role == Role::kCross ? m_japanese : m_cross;
    const std::string damagedFile =
        damage == Damage::kCountPastFile ? "damaged.ttc" : "damaged.ttf";
    const int damagedIndex = damage == Damage::kCountPastFile ? 1 : 0;
    std::vector<std::pair<std::string, int>> ranked = {{damagedFile, damagedIndex},
                                                       {"whole.ttf", 0}};
    ranked.insert(role == Role::kMain ? ranked.end() : ranked.begin(), {"other.ttf", 0});
    omrtest::FontFolder folder(ranked);
    bool written =
        omrtest::WriteFileInPlace(folder.Fonts() / damagedFile, WholeFace(damagedReal, damage)) &&
        omrtest::WriteFileInPlace(folder.Fonts() / "whole.ttf", damagedReal) &&
        omrtest::WriteFileInPlace(folder.Fonts() / "other.ttf", other);
    EXPECT_TRUE(written);
    EXPECT_TRUE(written = written && WriteCache(folder)) << "the font cache was not written";
    EXPECT_TRUE(written = written && omrtest::WriteFileInPlace(
                                         folder.Fonts() / damagedFile,
                                         Damaged(WholeFace(damagedReal, damage), damage)));
    if (!written) return -1;

    apptest::GameFolder game;
    EXPECT_TRUE(game.WriteIni(omrtest::StartIniBody(name, name)));
    EXPECT_TRUE(game.WriteProgram(omrtest::PumpingProgram({platform::FromUtf8("Box ✠ 日本語")})));

    // The signal goes once the box shows text.
    omrtest::ScopedEnv config("FONTCONFIG_FILE", folder.Config().string());
    BoxShot shot;
    apptest::SignalOn on;
    on.ready = [&] { return shot.Read(name) && shot.TextInk() >= 20; };
    const apptest::RunResult run = apptest::RunProgram(apptest::kOmrelrun, game.Path(), {}, 60, &on,
                                                       apptest::RunDisplay::kX11);
    if (!shot.rgba.empty())
      omrtest::SavePixelsShot(shot.rgba, shot.width, shot.height, "damaged_face_" + name);
    EXPECT_EQ(run.endSignal, 0) << run.errorText;
    EXPECT_TRUE(run.signalled) << "the box showed no text\n" << run.errorText;
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.errorText;
    EXPECT_TRUE(apptest::WindowSettingsWritten(name));
    const std::string passedOver = "dialog font: " + (folder.Fonts() / damagedFile).string() +
                                   " (face " + std::to_string(damagedIndex) + ") passed over";
    EXPECT_EQ(run.errorText.find(passedOver) != std::string::npos, damage != Damage::kNone)
        << run.errorText;
    return run.signalled ? shot.TextInk() : -1;
  }

  // The ink of the box drawn from whole faces ranked as the role ranks them, measured once a
  // process (each row of ctest is a process of its own).
  int WholeInk(Role role) {
    static int s_ink[3] = {-1, -1, -1};
    int& ink = s_ink[int(role)];
    if (ink < 0) ink = Run(Damage::kNone, role);
    return ink;
  }

  std::string m_japanese, m_cross;
};

// Every character is drawn from the faces after the damaged one, in the same faces as from whole
// ones: a character drawn blank leaves less ink than the run of whole faces.
TEST_P(DamagedFaceX11Test, TheRunDrawsItsBoxFromTheFacesAfterTheDamagedOne) {
  const DamageRow row = GetParam();
  const int whole = WholeInk(row.role);
  ASSERT_GE(whole, 0) << "the run of whole faces drew no box";
  if (row.damage == Damage::kNone) return;
  const int ink = Run(row.damage, row.role);
  ASSERT_GE(ink, 0);
  EXPECT_GE(ink * 100, whole * 97) << "of " << whole;
}

std::vector<DamageRow> DamageRows() {
  std::vector<DamageRow> rows;
  for (Damage damage :
       {Damage::kNone, Damage::kNoCmap, Damage::kSymbolCmap, Damage::kOffsetPastEnd,
        Damage::kLocaPastGlyf, Damage::kCountPastFile, Damage::kTruncated, Damage::kOneGlyph})
    for (Role role : {Role::kMain, Role::kCross, Role::kJapanese}) rows.push_back({damage, role});
  return rows;
}

// "NoCmap_MainFace", ...: a row's name says its damage and where the face ranks.
std::string DamageRowName(const testing::TestParamInfo<DamageRow>& info) {
  static const char* const kDamages[] = {"Whole",         "NoCmap",       "SymbolCmap",
                                         "OffsetPastEnd", "LocaPastGlyf", "CountPastFile",
                                         "Truncated",     "OneGlyph"};
  static const char* const kRoles[] = {"MainFace", "CrossFallback", "JapaneseFallback"};
  return std::string(kDamages[int(info.param.damage)]) + "_" + kRoles[int(info.param.role)];
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedFaceX11Test, testing::ValuesIn(DamageRows()),
                         DamageRowName);

}  // namespace
