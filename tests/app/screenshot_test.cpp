// Screenshots: the BMP bytes, refused depths, the proposed name, and the save command with its
// messages and settings files.
#include "app/screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/settings_files.h"
#include "app/surface_updater.h"
#include "graphics/graphics_components.h"
#include "platform/file_dialog.h"
#include "platform/file_util.h"
#include "platform/path_resolver.h"
#include "support/fake_clock.h"
#include "support/message_capture.h"
#include "support/recording_graph_engine.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using halm0::CSurfaceUpdater;

// A surface of a depth no screenshot is written from.
class PaletteSurface : public ISurface {
 public:
  // The tests keep this object on the stack, so the counts are constants and Release must not
  // delete anything.
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  // Ignores the coordinates and hands out the start of the array. The numbers still fit together:
  // 2 x 2 pixels of one byte with a pitch of 2 take the four bytes of m_pixels.
  uint8_t* GetPixelAddress(int32_t, int32_t) override { return m_pixels; }
  uint8_t* GetAlphaAddress(int32_t, int32_t) override { return nullptr; }
  int32_t GetWidth() override { return 2; }
  int32_t GetHeight() override { return 2; }
  // The depth under test. The surface reports pixels, a size and a matching pitch, which leaves
  // the 8 bits as the reason for a refusal.
  int32_t GetBitsPerPixel() override { return 8; }
  int32_t GetPitch() override { return 2; }
  int32_t GetAlphaPitch() override { return 0; }
  bool HasPixel() override { return true; }
  bool HasAlpha() override { return false; }
  uint8_t m_pixels[4] = {};
};

// Answers every save dialog with a fixed name.
class FixedDialog : public platform::FileDialogService {
 public:
  // Notes the proposal before a fixed answer replaces it, so a test can check the proposed name
  // even when it sends the file elsewhere. Returning true stands for a confirmed dialog.
  bool Show(platform::FileDialogRequest* request) override {
    m_proposed = request->name;
    if (!m_answer.empty()) request->name = m_answer;
    return true;
  }
  // While this is empty the request keeps its name, as if the user had accepted the proposal.
  std::string m_answer;
  std::string m_proposed;
};

// Runs the real updater and surface factory over a recording engine that captures one fixed
// colour. Folder, clock, dialog and message boxes are replaced too, so names, bytes and texts can
// be compared exactly.
class ScreenshotTest : public ::testing::Test {
 protected:
  ScreenshotTest() {
    surfacefactory::CreateSurfaceFactory();
    m_factory = surfacefactory::GetSurfaceFactory();
    // The engine is a member of the fixture, yet whoever receives it releases it like one it owns.
    // The added reference balances that release.
    m_updater.SetEngineMaker([this](const halm0::GraphEngineRequest&) -> IGraphEngine* {
      m_engine.AddRef();
      return &m_engine;
    });
    m_updater.SetViewSize({2, 2});
    m_updater.SetClientSize({2, 2});
    // The request itself is what counts here: it comes after the maker and the sizes are set, and
    // the returned reference is given back at once.
    m_updater.GetGraphEngine(nullptr, nullptr, false)->Release();
    m_engine.m_captureColour = 0xFF332211;  // R 11, G 22, B 33
    // The dialog service belongs to the process, so the previous one is kept for the destructor to
    // put back.
    m_previousDialog = platform::SetFileDialogService(&m_dialog);
    // This time gives the 20150214_093005 part of the file names expected below.
    m_clock.SetLocal({2015, 2, 14, 9, 30, 5});
  }
  ~ScreenshotTest() override {
    // Must happen before m_dialog is destroyed, or the process would keep a pointer to a dead
    // object.
    platform::SetFileDialogService(m_previousDialog);
    // The fixture's own reference goes first, then the one held behind CreateSurfaceFactory.
    if (m_factory) m_factory->Release();
    surfacefactory::ReleaseSurfaceFactory();
  }
  // The temporary folder as a game path. It ends in a backslash so that file and folder names can
  // be appended directly.
  std::string Root() const { return platform::HostToGamePath(m_dir.Path().string()) + "\\"; }
  // Filled by position: root folder, settings folder, game name, updater, factory. "Title" becomes
  // the start of the proposed file name.
  halm0::ScreenshotCommand Command() {
    return {Root(), Root() + "Settings\\", "Title", &m_updater, m_factory};
  }

  omrtest::TempDir m_dir;
  omrtest::FakeClock m_clock;
  omrtest::RecordingGraphEngine m_engine;
  ISurfaceFactory* m_factory = nullptr;
  // Declared after m_engine and therefore destroyed before it, so the engine handed out by the
  // maker outlives the updater.
  CSurfaceUpdater m_updater;
  FixedDialog m_dialog;
  platform::FileDialogService* m_previousDialog = nullptr;
  omrtest::MessageCapture m_boxes;
};

TEST_F(ScreenshotTest, TwoByTwoViewGivesSeventyBytes) {
  ASSERT_TRUE(m_updater.Present(nullptr, nullptr, 0, false));
  const std::string path = Root() + "shot.bmp";
  ASSERT_TRUE(m_updater.SaveScreenshotBMP(path, m_factory));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(filesystem::LoadFileToVector(path, bytes));
  // A row takes 2 * 3 = 6 bytes and is padded to a multiple of four, 8. Two rows make 16, and 54 +
  // 16 = 70, which is 0x46. Numbers are stored lowest byte first.
  const std::vector<uint8_t> expected = {'B', 'M', 0x46, 0, 0, 0,  // file size 70
                                         0, 0, 0, 0,               // reserved
                                         0x36, 0, 0, 0,            // rows at 54
                                         0x28, 0, 0, 0,            // information header of 40 bytes
                                         2, 0, 0, 0, 2, 0, 0, 0,   // 2 x 2, bottom-up
                                         1, 0, 24, 0,              // one plane, 24 bits
                                         0, 0, 0, 0, 16, 0, 0,
                                         0,  // no compression, 16 bytes of rows
                                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x33, 0x22,
                                         0x11, 0x33, 0x22, 0x11, 0, 0,  // B, G, R twice, two bytes
                                                                        // of padding
                                         0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0, 0};
  EXPECT_EQ(bytes, expected);
  // Shows that the pixels were asked from the engine and do not come from some other surface.
  EXPECT_TRUE(std::find(m_engine.m_calls.begin(), m_engine.m_calls.end(), "CaptureScreen") !=
              m_engine.m_calls.end());
}

TEST_F(ScreenshotTest, RowsRunBottomUpAndOtherDepthsAreRefused) {
  // One pixel per row gives the smallest padded row, 3 + 1 bytes, and two rows are enough to show
  // their order.
  ISurface* surface = m_factory->CreatePixelSurface(1, 2, 32);
  ASSERT_NE(surface, nullptr);
  // The fourth byte of a pixel is dropped and the other three are reversed: {5, 6, 7, 8} becomes
  // 7, 6, 5 and then one zero of padding. The bottom row is written first.
  const uint8_t top[4] = {1, 2, 3, 4}, bottom[4] = {5, 6, 7, 8};
  std::memcpy(surface->GetPixelAddress(0, 0), top, 4);
  std::memcpy(surface->GetPixelAddress(0, 1), bottom, 4);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(halm0::EncodeScreenshotBMP(surface, bytes));
  surface->Release();
  ASSERT_EQ(bytes.size(), 54u + 8u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 54, bytes.end()),
            (std::vector<uint8_t>{7, 6, 5, 0, 3, 2, 1, 0}));
  // A header with no picture would read as a screenshot: refused instead.
  PaletteSurface palette;
  EXPECT_FALSE(halm0::EncodeScreenshotBMP(&palette, bytes));
}

TEST_F(ScreenshotTest, ProposedNameUsesGameNameAndLocalTime) {
  // Single digits are padded with a zero: month 2 gives 02, hour 9 gives 09 and second 5 gives 05.
  EXPECT_EQ(halm0::ScreenshotProposedName("C:\\Shots\\", "Title", {2015, 2, 14, 9, 30, 5}),
            "C:\\Shots\\Title_20150214_093005.bmp");
}

TEST_F(ScreenshotTest, CommandSavesIntoTheScreenshotFolderAndRemembersIt) {
  // Nothing in the test makes the Screenshot folder or a settings file, so this run shows the
  // defaults and that the command creates the folder it proposes.
  ASSERT_TRUE(halm0::SaveScreenshot(Command()));
  const std::string proposed = Root() + "Screenshot\\Title_20150214_093005.bmp";
  EXPECT_EQ(m_dialog.m_proposed, proposed);
  ASSERT_EQ(m_boxes.Count(), 1u);
  // The box shows the host's path, with slashes.
  const std::string shown = (m_dir.Path() / "Screenshot" / "Title_20150214_093005.bmp").string();
  EXPECT_EQ(m_boxes.LastText(), "スクリーンショットを保存しました\n【 " + shown + " 】");
  EXPECT_TRUE(fs::exists(m_dir.Path() / "Screenshot" / "Title_20150214_093005.bmp"));
  // Starts at a value that is not a type, so the 0 checked below must have come from the file.
  int32_t type = -1;
  EXPECT_TRUE(halm0::CScreenshotSaveType().Load(Root() + "Settings\\", type));
  EXPECT_EQ(type, 0);
  halm0::CScreenshotFolderPath stored;
  ASSERT_TRUE(stored.Load(Root() + "Settings\\"));
  // The folder is stored without a trailing backslash; the command adds the separator when it
  // builds the next proposal.
  EXPECT_EQ(stored.GetFolder(), Root() + "Screenshot");
  // The next command proposes the remembered folder.
  ASSERT_TRUE(filesystem::CreateFolderTree(Root() + "Elsewhere"));
  stored.SetFolder(Root() + "Elsewhere");
  ASSERT_TRUE(stored.Save(Root() + "Settings\\"));
  // The clock has not moved, so the second proposal differs from the first in its folder alone.
  ASSERT_TRUE(halm0::SaveScreenshot(Command()));
  EXPECT_EQ(m_dialog.m_proposed, Root() + "Elsewhere\\Title_20150214_093005.bmp");
}

TEST_F(ScreenshotTest, FailingWriteShowsItsMessageAndLeavesNoFile) {
  // The folder Missing does not exist, and the command must fail there without creating it.
  m_dialog.m_answer = Root() + "Missing\\shot.bmp";
  EXPECT_FALSE(halm0::SaveScreenshot(Command()));
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.LastText(), "スクリーンショットの保存に失敗しました");
  EXPECT_FALSE(fs::exists(m_dir.Path() / "Missing"));
  // A folder is remembered after a successful save, so the failed one leaves no settings file.
  EXPECT_FALSE(fs::exists(m_dir.Path() / "Settings" / "ScreenshotFolderPath.sav"));
  // A failed capture writes nothing either.
  m_dialog.m_answer.clear();
  m_engine.m_failing = {"CaptureScreen"};
  ASSERT_TRUE(m_updater.Present(nullptr, nullptr, 0, false));
  EXPECT_FALSE(halm0::SaveScreenshot(Command()));
  // is_empty throws for a path that does not exist, so this also needs the Screenshot folder to
  // have been made by now.
  EXPECT_TRUE(fs::is_empty(m_dir.Path() / "Screenshot"));
}

}  // namespace
