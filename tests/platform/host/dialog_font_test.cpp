// The dialogs draw with faces fontconfig picks, and fontconfig also lists faces the dialogs' font
// reader cannot read (Type 1 ones, as fonts-urw-base35 installs them). Which of them comes first
// is the machine's business, so a configuration of the test's own puts them first for every
// lookup, in a run of this program of its own: fontconfig reads its configuration once a process.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/font_lookup.h"
#include "platform/host/imgui_window.h"
#include "sprite/glyph_raster.h"
#include "support/required_deps.h"
#include "support/temp_home.h"

extern char** environ;

namespace {

using platform::FaceFiles;
using platform::FontFace;

constexpr const char* kFontChildFlag = "OMR_DIALOG_FONT_CHILD";

bool InFontChild() { return std::getenv(kFontChildFlag) != nullptr; }

TEST(DialogFontTest, SfntFacesAreTheFilesAndCollectionFacesTheirHeadersName) {
  using namespace std::string_literals;
  const struct {
    std::string header;
    int32_t index;
    bool sfnt;
  } cases[] = {
      {"\0\1\0\0\0\x10\0\x80\0\3\0\x70"s, 0, true},   // TrueType outlines
      {"\0\1\0\0\0\x10\0\x80\0\3\0\x70"s, 1, false},  // a single face has no second
      {"true\0\x10\0\x80\0\3\0\x70"s, 0, true},
      {"OTTO\0\x0c\0\x80\0\3\0\x40"s, 0, true},  // CFF outlines
      {"ttcf\0\1\0\0\0\0\0\3"s, 2, true},        // the last face of a collection of three
      {"ttcf\0\2\0\0\0\0\0\3"s, 3, false},       // past it
      {"ttcf\0\3\0\0\0\0\0\3"s, 0, false},       // a collection version not known
      {"\x80\x01\x10\x17\0\0%!PS-AdobeFont-1.0"s, 0, false},  // Type 1, binary segments
      {"%!PS-AdobeFont-1.0: NimbusSans"s, 0, false},          // Type 1, text
      {"wOFF\0\1\0\0\0\0\x40\0"s, 0, false},                  // compressed
      {"STARTFONT 2.1\n"s, 0, false},                         // bitmap
      {"\0\1\0\0\0\x10"s, 0, false},                          // cut short
  };
  omrtest::TempDir dir;
  const std::string file = (dir.Path() / "face").string();
  for (const auto& c : cases) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.header;
    EXPECT_EQ(platform::IsSfntFace({file, c.index}), c.sfnt) << c.header << " #" << c.index;
  }
  EXPECT_FALSE(platform::IsSfntFace({(dir.Path() / "none").string(), 0}));
}

// Runs the dialog tests of this program again under a configuration of the test's own: the
// system's font folder, scanned afresh into a cache of its own (what a cache other processes
// wrote lists is no business of the test), and a Type 1 face asked for before any other.
TEST(DialogFontTest, DialogsPassOverFacesTheirReaderCannotRead) {
  if (InFontChild()) GTEST_SKIP();
  omrtest::TempDir dir;
  const std::string config = (dir.Path() / "fonts.conf").string();
  std::ofstream(config)
      << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      << "<fontconfig>\n  <dir>/usr/share/fonts</dir>\n"
      << "  <cachedir>" << (dir.Path() / "cache").string() << "</cachedir>\n"
      << "  <match target=\"pattern\">\n"
      << "    <edit name=\"fontformat\" mode=\"assign\" binding=\"strong\">"
      << "<string>Type 1</string></edit>\n  </match>\n</fontconfig>\n";

  std::string self(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  ASSERT_GT(n, 0);
  self.resize(size_t(n));
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "FONTCONFIG_FILE=", 16) != 0) env.emplace_back(*e);
  env.push_back("FONTCONFIG_FILE=" + config);
  env.push_back(std::string(kFontChildFlag) + "=1");
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string filter = "--gtest_filter=DialogFontChild.*:DialogWindowTest.*";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_FALSE(WIFSIGNALED(status)) << "the child run ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child run failed (see its output above)";
}

TEST(DialogFontChild, LookupsTakeTheNextFaceTheReaderReads) {
  if (!InFontChild()) GTEST_SKIP() << "runs only in the child run of DialogFontTest";
  // Each face name with the family of the first TrueType or OpenType face of its sorted list,
  // where the machine does not decide it.
  const struct {
    const char* face;
    const char* family;
  } faces[] = {
      {"MS Shell Dlg", nullptr},       // what the machine's sans-serif faces are
      {"Nimbus Sans", "Nimbus Sans"},  // its OpenType twin, which adds no character to it
  };
  const uint32_t symbols[] = {0x2720, 0x2764, 0x203C, 0x2714, 0x2718, 0x2726, 0x273F};
  FontFace first;
  std::string family;
  if (!platform::FindFontFile(faces[1].face, 400, &first, &family) || platform::IsSfntFace(first) ||
      !platform::FindFontFileWithChar(faces[0].face, 400, symbols[0], &first) ||
      platform::IsSfntFace(first))
    OMR_SKIP_OR_FAIL_FOR_WANT_OF("Type 1 faces (fonts-urw-base35) first: fontconfig answers \""
                                 << first.file << "\"");
  CGlyphRaster raster;
  for (const auto& f : faces) {
    SCOPED_TRACE(f.face);
    FontFace main;
    ASSERT_TRUE(platform::FindFontFile(f.face, 400, &main, &family, FaceFiles::kSfnt));
    EXPECT_TRUE(platform::IsSfntFace(main)) << main.file;
    if (f.family) EXPECT_EQ(family, f.family);
    for (uint32_t c : symbols) {
      SCOPED_TRACE(c);
      FontFace holder;
      ASSERT_TRUE(platform::FindFontFileWithChar(f.face, 400, c, &holder, FaceFiles::kSfnt));
      EXPECT_TRUE(platform::IsSfntFace(holder)) << holder.file;
      ASSERT_TRUE(raster.SetFont(holder.file, 16, holder.index)) << holder.file;
      EXPECT_TRUE(raster.HasGlyph(c)) << holder.file;
    }
  }

  // The atlas is built from those faces: one it could not read would end the run here.
  platform::ImGuiWindowContext context(faces[0].face, 9);
  EXPECT_TRUE(context.AddTexts({"✠❤‼✔✘✦✿ 表示リスト項目"}));
  context.RebuildFonts();
}

}  // namespace
