// The file browser a person gets: filters, answers, and the overwrite question on save.
#include "platform/host/file_browser.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <memory>

#include "platform/host/dialog_window.h"
#include "platform/message_box.h"
#include "platform/path_resolver.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace {

// Checks name matching against filter patterns, then runs the file dialog itself with scripted
// input. The fixture's frame hook feeds queued virtual keys to the dialog's window as key-down
// events, while a MessageCapture records message boxes and hands out prepared answers. A dialog
// test therefore has to fill m_keys before it calls Show.
TEST(FileBrowserTest, FiltersMatchTheirPatterns) {
  struct Case {
    const char* name;
    const char* patterns;
    bool match;
  };
  const Case kCases[] = {
      {"a.bmp", "*.bmp", true},
      {"A.BMP", "*.bmp", true},
      {"a.bmp.txt", "*.bmp", false},
      {"a.jpg", "*.bmp;*.jpg", true},
      {"save01.dat", "save??.dat", true},
      {"save1.dat", "save??.dat", false},
      {"x", "*", true},
      {"x", "", false},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(platform::MatchesFilter(c.name, c.patterns), c.match) << c.name << " " << c.patterns;
}

// Keys pushed into the browser's window, one a frame.
class FileBrowserRun : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDialogFrameHook([this](platform::Window& window, const platform::DialogLayout&) {
      // The count runs on across several Show calls in one test; the 600th frame fails.
      ASSERT_LT(++m_frames, 600);
      if (m_keys.empty()) return;
      platform::HostEvent event;
      event.kind = platform::HostEventKind::kKeyDown;
      event.virtualKey = m_keys.front();
      m_keys.pop_front();
      ASSERT_TRUE(window.InjectEvent(event));
    });
  }
  // The hook captures this, so it has to be removed before the fixture is destroyed.
  void TearDown() override { platform::SetDialogFrameHook(nullptr); }

  std::deque<int> m_keys;
  int m_frames = 0;
  omrtest::TempDir m_dir;
  std::unique_ptr<platform::FileDialogService> m_browser = platform::CreateSDLFileDialogService();
};

TEST_F(FileBrowserRun, SavingOverAFileAsksFirst) {
  // The temporary stream closes at the end of the statement, so the file exists before Show runs.
  std::ofstream(m_dir.Path() / "a.bmp") << "x";
  omrtest::MessageCapture boxes;
  boxes.QueueAnswers({platform::IDNO, platform::IDYES});
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::kSave;
  request.title = "T";
  request.name = platform::HostToGamePath((m_dir.Path() / "a.bmp").string());
  request.filters = {{"Bitmap", "*.bmp"}};
  // Show can write to the request, so the proposed name is kept for the comparison below.
  std::string proposed = request.name;
  // Enter: asked, No keeps the browser open; Enter again: Yes answers OK.
  m_keys = {platform::VK_RETURN, platform::VK_RETURN};
  EXPECT_TRUE(m_browser->Show(&request));
  EXPECT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Last().kind, platform::MessageBoxKind::kYesNo);
  EXPECT_EQ(request.name, proposed);
}

TEST_F(FileBrowserRun, EscCancelsAndOpenNeedsNoQuestion) {
  std::ofstream(m_dir.Path() / "b.dat") << "x";
  omrtest::MessageCapture boxes;
  platform::FileDialogRequest request;
  request.title = "T";
  request.name = platform::HostToGamePath((m_dir.Path() / "b.dat").string());
  m_keys = {platform::VK_ESCAPE};
  EXPECT_FALSE(m_browser->Show(&request));
  m_keys = {platform::VK_RETURN};
  EXPECT_TRUE(m_browser->Show(&request));
  EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
