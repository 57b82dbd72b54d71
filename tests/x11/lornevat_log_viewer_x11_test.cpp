// A generated game without debug information opens its own log window on a real X11 display:
// "Trace" shows the script's three lines at 640 × 480 (the shot is kept under x11-shots/). When
// the script ends the window closes and its place is in the folder's position file; the next
// run opens it there.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/libraries/libraries.h"
#include "app/main_system.h"
#include "platform/codepage.h"
#include "platform/file_path.h"
#include "platform/host/host_services.h"
#include "platform/host/tool_frame.h"
#include "platform/message_box.h"
#include "platform/path_resolver.h"
#include "platform/win32only/font.h"
#include "support/bdf_font_writer.h"
#include "support/program_writer.h"
#include "support/sample_game.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "tools/logviewer/log_viewer_position.h"
#include "tools/logviewer/lornevat_library.h"
#include "tools/logviewer/lornevat_log_viewer.h"
#include "x11/in_process_game.h"
#include "x11/x11_display.h"

namespace {

using lornevat::WindowPlace;

// Answers every box at once; the script's box "look" is where the test looks at the log window:
// it lets the tool frames present, then keeps the window's place and pixels.
class LookingBoxes : public platform::MessageBoxService {
 public:
  LookingBoxes() : m_previous(platform::SetMessageBoxService(this)) {}
  ~LookingBoxes() override { platform::SetMessageBoxService(m_previous); }
  int Show(const platform::MessageBoxRequest& request) override {
    m_texts.emplace_back(request.text);
    if (request.text != "look") return platform::DefaultAnswer(request);
    lornevat::CLornevatLogViewer* viewer = lornevat::GetLornevatLogViewer();
    platform::Window* window = viewer ? viewer->Window().Handle().Get() : nullptr;
    if (!window) return platform::DefaultAnswer(request);
    m_titles.push_back(viewer->Window().Title());
    for (int i = 0; i < 20; ++i) {
      platform::PumpToolFrames();
      SDL_Delay(10);
    }
    WindowPlace place;
    int32_t right = 0, bottom = 0;
    window->GetWindowRect(&place.x, &place.y, &right, &bottom);
    window->GetClientSize(&place.width, &place.height);
    m_places.push_back(place);
    m_pixels.clear();
    window->ReadPresentedPixels(&m_pixels, &m_width, &m_height);
    if (!m_shotName.empty()) m_shot = omrtest::SaveWindowShot(*window, m_shotName);
    return platform::DefaultAnswer(request);
  }
  // The presented pixel as red, green, blue.
  std::vector<int> Pixel(int32_t x, int32_t y) const {
    const uint8_t* p = m_pixels.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 4;
    return {p[0], p[1], p[2]};
  }

  std::vector<std::string> m_texts;
  std::vector<std::string> m_titles;
  std::vector<WindowPlace> m_places;
  std::vector<uint8_t> m_pixels;
  int32_t m_width = 0, m_height = 0;
  std::string m_shotName;
  std::filesystem::path m_shot;

 private:
  platform::MessageBoxService* m_previous;
};

// SetFolder, SetTitle("Trace"), Open, three lines, IsOpen, the box "look", then the end.
void WriteGame(const std::filesystem::path& folder) {
  ASSERT_TRUE(omrtest::WriteStartIni(
      folder, platform::FromUtf8(omrtest::StartIniBody("Log Game", "LornevatLogX11"))));
  omrtest::ProgramWriter w;
  const hll::LibraryTable& table = lornevat::LornevatLogViewerLibrary();
  const int lib = w.AddLibrary(table.name);
  for (const hll::Function& f : table.functions) {
    std::vector<int32_t> parameters;
    for (size_t i = 0; i < f.parameters.Count(); ++i)
      parameters.push_back(int32_t(f.parameters[i]));
    w.AddLibraryFunction(lib, f.name, int32_t(f.result), parameters);
  }
  const int main = omrtest::BeginMainFunction(w);
  w.Emit("S_PUSH", {w.AddString(platform::HostToGamePath(folder.string()))});
  w.Emit("CALLHLL", {lib, 6});  // SetFolder
  w.Emit("S_PUSH", {w.AddString("Trace")});
  w.Emit("CALLHLL", {lib, 3});  // SetTitle
  w.Emit("CALLHLL", {lib, 0});  // Open
  w.Emit("I_STRING");
  w.Emit("CALLSYS", {7});  // system.MsgBox: "1"
  w.Emit("S_POP");
  for (const char* line : {"First line\n", "Second line\n", "Third line"}) {
    w.Emit("S_PUSH", {w.AddString(line)});
    w.Emit("CALLHLL", {lib, 4});  // AddText
    w.Emit("POP");
  }
  omrtest::EmitMsgBox(w, "look");
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(w.Write(folder / "code.zub"));
}

TEST(LornevatLogViewerX11Test, TheScriptsWindowShowsItsLinesAndComesBackWhereItWas) {
  OMR_SKIP_UNLESS_X11();
  omrtest::TempHome home;
  omrtest::TempDir fonts, game;
  const omrtest::BdfFontWriter font = omrtest::AsciiBlockFont("Log X11 Test");
  const std::string file = (fonts.Path() / "log.bdf").string();
  ASSERT_TRUE(font.Save(file));
  win32only::SetFontFileOverride(file, font.family);
  ASSERT_NO_FATAL_FAILURE(WriteGame(game.Path()));
  const std::filesystem::path positions = game.Path() / "LogViewerWindowPos.sav";

  {
    LookingBoxes boxes;
    boxes.m_shotName = "lornevat_log_viewer";
    int exitCode = -1;
    ASSERT_NO_FATAL_FAILURE(omrtest::RunGameInProcess(game.Path(), exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(boxes.m_texts, (std::vector<std::string>{"1", "look"}));
    ASSERT_EQ(boxes.m_places.size(), 1u);
    EXPECT_EQ(boxes.m_titles[0], "Trace");
    EXPECT_EQ(boxes.m_places[0].width, 640);
    EXPECT_EQ(boxes.m_places[0].height, 480);
    ASSERT_EQ(boxes.m_width, 640);
    ASSERT_EQ(boxes.m_height, 480);
    // Each line's first letter inks at x = 4 + 2 in its 16-pixel row; the margin stays white.
    for (int32_t row = 0; row < 3; ++row) {
      EXPECT_EQ(boxes.Pixel(6, row * 16 + 2), (std::vector<int>{0, 0, 0})) << "line " << row;
      EXPECT_EQ(boxes.Pixel(1, row * 16 + 2), (std::vector<int>{255, 255, 255})) << row;
    }
    EXPECT_EQ(boxes.Pixel(6, 3 * 16 + 2), (std::vector<int>{255, 255, 255})) << "no fourth line";
    EXPECT_FALSE(boxes.m_shot.empty());
    // The finalizer closed the window at the end of the run, which kept its place.
    WindowPlace stored;
    ASSERT_TRUE(lornevat::LoadPositionFile(positions.string(), &stored));
    EXPECT_EQ(stored, boxes.m_places[0]);
  }

  // The next run opens the window where the file says.
  const WindowPlace moved{60, 40, 560, 400};
  ASSERT_TRUE(lornevat::SavePositionFile(positions.string(), moved));
  {
    LookingBoxes boxes;
    int exitCode = -1;
    ASSERT_NO_FATAL_FAILURE(omrtest::RunGameInProcess(game.Path(), exitCode));
    ASSERT_EQ(boxes.m_places.size(), 1u);
    EXPECT_EQ(boxes.m_places[0], moved);
  }
  win32only::SetFontFileOverride("", "");
}

}  // namespace
