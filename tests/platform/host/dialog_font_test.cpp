// The dialogs draw with faces fontconfig picks, and fontconfig lists faces of every kind FreeType
// reads: Type 1 ones too, as fonts-urw-base35 installs them. Which of them comes first is the
// machine's business, so a configuration of the test's own puts them first for every lookup, in
// a run of this program of its own: fontconfig reads its configuration once a process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/host/dialog_window.h"
#include "platform/host/font_lookup.h"
#include "platform/host/host_services.h"
#include "platform/host/imgui_window.h"
#include "sprite/glyph_raster.h"
#include "support/child_run.h"
#include "support/dialog_templates.h"
#include "support/required_deps.h"
#include "support/temp_home.h"

namespace {

using platform::FontFace;

constexpr const char* kFontChildFlag = "OMR_DIALOG_FONT_CHILD";

bool InFontChild() { return std::getenv(kFontChildFlag) != nullptr; }

// Whether a face is a Type 1 one: its file a binary segment's mark or the text header.
bool IsType1(const FontFace& face) {
  std::string head(32, '\0');
  std::ifstream(face.file, std::ios::binary).read(head.data(), std::streamsize(head.size()));
  return head.rfind("\x80\x01", 0) == 0 || head.rfind("%!PS-AdobeFont", 0) == 0 ||
         head.rfind("%!FontType1", 0) == 0;
}

// Runs the DialogFontChild tests of this program again under a configuration of the test's own:
// the system's font folder, scanned afresh into a cache of its own (what a cache other processes
// wrote lists is no business of the test), and a Type 1 face asked for before any other. A face
// the dialogs' reader could not read would end the child run.
TEST(DialogFontTest, DialogsReadType1FacesRankedFirst) {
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

  omrtest::RunTestsInChild("DialogFontChild.*",
                           {"FONTCONFIG_FILE=" + config, std::string(kFontChildFlag) + "=1"});
}

TEST(DialogFontChild, TheAtlasIsBuiltFromTheType1FacesRankedFirst) {
  if (!InFontChild()) GTEST_SKIP() << "runs only in the child run of DialogFontTest";
  const uint32_t symbols[] = {0x2720, 0x2764, 0x203C, 0x2714, 0x2718, 0x2726, 0x273F};
  FontFace first, holder;
  std::string family;
  if (!platform::FindFontFile("MS Shell Dlg", 400, &first, &family) || !IsType1(first) ||
      !platform::FindFontFileWithChar("MS Shell Dlg", 400, symbols[0], &holder) || !IsType1(holder))
    OMR_SKIP_OR_FAIL_FOR_WANT_OF("Type 1 faces (fonts-urw-base35) first: fontconfig answers \""
                                 << first.file << "\" and \"" << holder.file << "\"");

  // The box's text is drawn from the face ranked first, the symbols from the Type 1 face ranked
  // first that has them: none is passed over.
  platform::ImGuiWindowContext context("MS Shell Dlg", 9);
  EXPECT_TRUE(context.AddTexts({"✠❤‼✔✘✦✿ 表示リスト項目"}));
  context.RebuildFonts();
  EXPECT_EQ(context.MainFace(), first);
  CGlyphRaster raster;
  for (uint32_t c : symbols) {
    SCOPED_TRACE(c);
    ASSERT_TRUE(platform::FindFontFileWithChar("MS Shell Dlg", 400, c, &holder));
    EXPECT_TRUE(IsType1(holder)) << holder.file;
    ASSERT_TRUE(raster.SetFont(holder.file, 16, holder.index)) << holder.file;
    EXPECT_TRUE(raster.HasGlyph(c)) << holder.file;
    EXPECT_TRUE(context.DrawsGlyph(c));
  }
  EXPECT_TRUE(context.DrawsGlyph(0x8868));  // 表, from a CJK face
}

// Answers the default button's id, and -1 when the window is closed.
class OkLogic : public platform::DialogLogic {
 public:
  int OnCommand(int id, const std::vector<platform::DialogItem>&) override {
    return id == 1 ? 1 : platform::kDialogStaysOpen;
  }
  int OnClose() override { return -1; }
};

// A dialog in each face the runtime's dialogs ask for opens, draws every character of its texts
// from the faces ranked first and answers its keys.
TEST(DialogFontChild, DialogsInEachFaceDrawTheirTextsAndAnswer) {
  if (!InFontChild()) GTEST_SKIP() << "runs only in the child run of DialogFontTest";
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  for (const char* face : {"MS Shell Dlg", "ＭＳ Ｐゴシック", "黑体"}) {
    SCOPED_TRACE(face);
    platform::DialogTemplate dialog = omrtest::LabelBoxTemplate(
        platform::Sys("表示リスト"), face, 200, 80, platform::Sys("✠❤‼✔✘✦✿ Text 表示リスト項目"));
    std::vector<platform::DialogDrawnText> drawn;
    int frames = 0;
    platform::SetDialogFrameHook([&](platform::Window& window, const platform::DialogLayout&) {
      platform::HostEvent event;
      if (++frames == 3) {
        drawn = platform::DialogDrawnTexts();
        event.kind = platform::HostEventKind::kKeyDown;
        event.virtualKey = platform::VK_RETURN;
      } else if (frames == 100) {
        event.kind = platform::HostEventKind::kClose;  // Return was not answered
      } else {
        return;
      }
      ASSERT_TRUE(window.InjectEvent(event));
    });
    OkLogic logic;
    EXPECT_EQ(platform::RunDialogWindow(dialog, logic, nullptr), 1);
    platform::SetDialogFrameHook(nullptr);
    ASSERT_EQ(drawn.size(), 3u);
    for (const platform::DialogDrawnText& text : drawn)
      EXPECT_EQ(text.missingGlyphs, 0) << text.text;
  }
}

}  // namespace
