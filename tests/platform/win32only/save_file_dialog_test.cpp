// The save-file dialog: the headless answer and line, and the name following the chosen type.
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "platform/win32only/save_file_name_dlg.h"

namespace {

TEST(CSaveFileNameDlgTest, HeadlessAnswersWithTheProposedNameOrCancels) {
  struct Case {
    const char* name;
    bool ok;
    const char* line;
  };
  // An empty proposed name acts as a cancel, yet the line is still written, with nothing after the
  // title.
  const Case kCases[] = {
      {"a.bmp", true, "FileDialog[save] T: a.bmp\n"},
      {"", false, "FileDialog[save] T: \n"},
  };
  for (const Case& c : kCases) {
    win32only::CSaveFileNameDlg dialog;
    EXPECT_TRUE(dialog.AddBmpFilter());
    dialog.SetFileName(c.name);
    // The capture starts just before Show and is read right after it, so the comparison covers
    // exactly what Show writes to stderr.
    testing::internal::CaptureStderr();
    EXPECT_EQ(dialog.Show("T"), c.ok) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    if (c.ok) {
      EXPECT_EQ(dialog.FileName(), c.name);
    }
  }
}

TEST(CSaveFileNameDlgTest, TheNameFollowsTheChosenType) {
  struct Case {
    const char* name;
    int index;
    std::string expected;
  };
  // The index counts from 1, where 1 gives .bmp and 2 gives .jpg. Only the part after the last dot
  // of the file name changes, so "pics.d" and "shot.old" keep their dots.
  const Case kCases[] = {
      {"shot.bmp", 2, "shot.jpg"},
      {"shot", 1, "shot.bmp"},
      {"C:\\pics.d\\shot.old.bmp", 2, "C:\\pics.d\\shot.old.jpg"},
      {"shot.bmp", 3, "shot.bmp"},  // no extension of its own
      // The second byte 0x5C of a two-byte character is no separator.
      {"\x81\x5C"
       "a.bmp",
       2,
       "\x81\x5C"
       "a.jpg"},
  };
  for (const Case& c : kCases) {
    win32only::CSaveFileNameDlg dialog;
    dialog.SetFileName(c.name);
    dialog.OnTypeChange(c.index);
    EXPECT_EQ(dialog.FileName(), c.expected) << c.name;
    // The chosen index is kept even for type 3, which leaves the name alone.
    EXPECT_EQ(dialog.FilterIndex(), c.index);
  }
}

TEST(CSaveFileNameDlgTest, ANameTooLongForItsBufferIsNoAnswer) {
  win32only::CSaveFileNameDlg dialog;
  dialog.SetFileName(std::string(260, 'a'));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(dialog.Show("T"));
  // Reading the capture also ends it; otherwise stderr would stay redirected after this test.
  testing::internal::GetCapturedStderr();
}

}  // namespace
