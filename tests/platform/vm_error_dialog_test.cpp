// Tests of the VM error dialog and the web-address confirmation dialog: line breaks, results,
// the skip flag, the copy text and how they show through the message-box layer.
#include "platform/vm_error_dialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/open_web_dialog.h"
#include "support/message_capture.h"

namespace {

using usernotice::COpenWebDlg;
using usernotice::CVMErrorDialog;

// A conversion inserts a CR before each LF that is a character of its own, without looking at what
// precedes it. Text that already has CR LF gains a second CR, so the function must be given
// LF-only text and run once. Whether a byte counts as a lead byte decides the rest: if 0x80 were
// taken as one, the LF after it would be swallowed as a second byte and get no CR.
TEST(ConvertLfToCrLfTest, ConvertsLineFeedsAndKeepsTwoByteCharactersWhole) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},
      {"a\nb", "a\r\nb"},
      {"\n\n", "\r\n\r\n"},
      {"a\r\nb", "a\r\r\nb"},  // every LF, as the edit control expects
      {"\x81\x0A"
       "\n",
       "\x81\x0A"
       "\r\n"},  // second byte 0x0A is not a line feed
      {"\xFE\x0A", "\xFE\x0A"},
      {"\x80\n", "\x80\r\n"},  // 0x80 and 0xFF start no two-byte character
      {"\xFF\n", "\xFF\r\n"},
      {"x\x81", "x\x81"},                              // a lead byte at the end stays one byte
      {"\x81\x30\x81\x30\n", "\x81\x30\x81\x30\r\n"},  // a four-byte GB18030 character
  };
  for (const Case& c : cases) EXPECT_EQ(usernotice::ConvertLfToCrLf(c.in), c.out) << c.in;
}

// The two texts differ in line ends: EditText has CR LF for the edit control, while CopyText keeps
// the message's own LF. CopyText is the message, a blank line, the call-stack heading and then
// each stack line followed by LF. The heading stays even when no stack line was added.
TEST(VMErrorDialogTest, EditTextAndCopyText) {
  CVMErrorDialog dialog;
  dialog.SetMessage(platform::Sys("【 CALLFUNC 】命令\n関数がありません"));
  dialog.AddCallStackLine("main");
  dialog.AddCallStackLine("title@0x10");
  EXPECT_EQ(platform::ToUtf8(dialog.EditText()), "【 CALLFUNC 】命令\r\n関数がありません");
  EXPECT_EQ(platform::ToUtf8(dialog.CopyText()),
            "【 CALLFUNC 】命令\n関数がありません\n\n関数呼び出しスタック:\nmain\ntitle@0x10\n");

  CVMErrorDialog empty;
  empty.SetMessage("m");
  EXPECT_EQ(platform::ToUtf8(empty.CopyText()), "m\n\n関数呼び出しスタック:\n");
}

// A command either ends the dialog with 0 or 1 or returns kStaysOpen. The check box counts only
// together with an accepted continue: a ticked box followed by stop, cancel or copy leaves Skip
// false. With continuing disallowed, the continue command is treated like an unknown id, so it
// neither closes the dialog nor sets the flag.
TEST(VMErrorDialogTest, CommandsEndTheDialogWithTheirResults) {
  struct Case {
    bool continueAllowed;
    int command;
    bool checked;
    int result;
    bool skip;
  };
  const Case cases[] = {
      {true, CVMErrorDialog::kIdStop, true, 0, false},
      {true, CVMErrorDialog::kIdCancel, true, 0, false},
      {true, CVMErrorDialog::kIdContinue, false, 1, false},
      {true, CVMErrorDialog::kIdContinue, true, 1, true},
      {true, CVMErrorDialog::kIdCopy, true, CVMErrorDialog::kStaysOpen, false},
      {true, 9999, true, CVMErrorDialog::kStaysOpen, false},
      {false, CVMErrorDialog::kIdContinue, true, CVMErrorDialog::kStaysOpen, false},
      {false, CVMErrorDialog::kIdStop, false, 0, false},
  };
  for (const Case& c : cases) {
    // Each row needs a new dialog, because the skip flag set by the ticked continue row would
    // otherwise still be there for the rows after it.
    CVMErrorDialog dialog;
    dialog.SetContinueAllowed(c.continueAllowed);
    EXPECT_EQ(dialog.OnCommand(c.command, c.checked), c.result) << c.command;
    EXPECT_EQ(dialog.Skip(), c.skip) << c.command;
  }
}

// DoModal turns the message box's answer into the same 0 or 1 that OnCommand gives, and sets Skip
// only for kVMErrorContinueSkip. Both continue answers count as stop when continuing is not
// allowed, so a box that answers with a button it was not offered cannot resume the run.
TEST(VMErrorDialogTest, ShowsAsAVMErrorBoxAndMapsItsAnswers) {
  struct Case {
    bool continueAllowed;
    std::optional<int> answer;  // nullopt: the default button
    int result;
    bool skip;
  };
  const Case cases[] = {
      {true, std::nullopt, 0, false},  // a headless run answers stop
      {true, platform::kVMErrorStop, 0, false},
      {true, platform::kVMErrorContinue, 1, false},
      {true, platform::kVMErrorContinueSkip, 1, true},
      {true, -1, 0, false},
      {false, platform::kVMErrorContinue, 0, false},  // only stop and copy are offered
      {false, platform::kVMErrorContinueSkip, 0, false},
  };
  for (const Case& c : cases) {
    // A capture per row keeps the count at one box. It has to exist before DoModal runs, since it
    // supplies the answer.
    omrtest::MessageCapture boxes;
    boxes.SetFallbackAnswer(c.answer);
    CVMErrorDialog dialog;
    dialog.SetMessage(platform::Sys("配列の範囲外です\n[5]"));
    dialog.AddCallStackLine("main");
    dialog.SetContinueAllowed(c.continueAllowed);
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(dialog.Skip(), c.skip);

    // Last needs a captured box, so the row stops here if none was shown.
    ASSERT_EQ(boxes.Count(), 1u);
    omrtest::CapturedMessage box = boxes.Last();
    EXPECT_EQ(box.kind, platform::MessageBoxKind::kVMError);
    EXPECT_EQ(box.caption, "Halm3VMｴﾗｰ");
    EXPECT_EQ(box.text, "配列の範囲外です\n[5]");
    // The detail has no LF after its last stack line, whereas the copy text below ends with one.
    EXPECT_EQ(box.detail, "関数呼び出しスタック:\nmain");
    EXPECT_EQ(box.copyText, "配列の範囲外です\n[5]\n\n関数呼び出しスタック:\nmain\n");
    EXPECT_EQ(box.continueAllowed, c.continueAllowed);
  }
}

TEST(VMErrorDialogTest, HeadlessRunWritesTheVMErrorLineAndStops) {
  // With no service set, the box is written to standard error instead. The previous service is put
  // back before the checks, so later tests find it in place.
  platform::MessageBoxService* previous = platform::SetMessageBoxService(nullptr);
  CVMErrorDialog dialog;
  dialog.SetMessage(platform::Sys("【 ASSERT 】命令\n失敗"));
  testing::internal::CaptureStderr();
  int result = dialog.DoModal();
  std::string err = testing::internal::GetCapturedStderr();
  platform::SetMessageBoxService(previous);

  EXPECT_EQ(result, 0);
  // The message's LF is written as a backslash and an n, which keeps one box to one line of
  // output. The call-stack heading is not part of that line.
  EXPECT_EQ(err, "MessageBox[vmerror] Halm3VMｴﾗｰ: 【 ASSERT 】命令\\n失敗\n");
}

TEST(OpenWebDlgTest, CommandsAndResults) {
  struct Case {
    int command;
    int result;
  };
  // Command 1 gives 0 while kIdOk gives IDOK, so the dialog's OK button has an id other than 1.
  // Only that id confirms; closing the window counts as a refusal.
  const Case cases[] = {
      {COpenWebDlg::kIdOk, platform::IDOK},
      {COpenWebDlg::kIdCancel, 0},
      {1, 0},
      {2, 0},
      {COpenWebDlg::kIdCopy, COpenWebDlg::kStaysOpen},
  };
  COpenWebDlg dialog;
  for (const Case& c : cases) EXPECT_EQ(dialog.OnCommand(c.command), c.result) << c.command;
  EXPECT_EQ(dialog.OnClose(), 0);
}

TEST(OpenWebDlgTest, ShowsAsAConfirmationWithTheAddress) {
  struct Case {
    std::optional<int> answer;
    int result;
  };
  // The default answer here is OK, unlike the VM error box, whose default is stop. Any change of
  // the default button would make an unattended run refuse the address.
  const Case cases[] = {
      {std::nullopt, platform::IDOK},
      {platform::IDOK, platform::IDOK},
      {platform::IDCANCEL, 0},
      {-1, 0},
  };
  for (const Case& c : cases) {
    omrtest::MessageCapture boxes;
    boxes.SetFallbackAnswer(c.answer);
    COpenWebDlg dialog;
    dialog.SetCaption(platform::Sys("游戏"));
    dialog.SetAddress("https://example.com/a?b=c");
    dialog.SetMessage(platform::Sys("要打开网页吗？"));
    EXPECT_EQ(dialog.DoModal(), c.result);
    omrtest::CapturedMessage box = boxes.Last();
    EXPECT_EQ(box.kind, platform::MessageBoxKind::kConfirm);
    EXPECT_EQ(box.caption, "游戏");
    EXPECT_EQ(box.text, "要打开网页吗？");
    // The address goes into both the detail and the copy text, so copying yields the address
    // without the question.
    EXPECT_EQ(box.detail, "https://example.com/a?b=c");
    EXPECT_EQ(box.copyText, "https://example.com/a?b=c");
  }
}

// Controls are looked up by position, so inserting or reordering one shifts these indexes. Stop
// being the default button agrees with the result 0 for an unanswered VM error box.
TEST(DialogLayoutTest, FixedTextsAndNumbers) {
  const auto& vm = CVMErrorDialog::Controls();
  ASSERT_EQ(vm.size(), 7u);
  EXPECT_STREQ(vm[3].text, "次回以降このｴﾗｰはｽｷｯﾌﾟする");
  EXPECT_EQ(vm[6].id, CVMErrorDialog::kIdStop);
  EXPECT_EQ(vm[6].type, usernotice::DialogControl::Type::kDefaultButton);
  const auto& web = COpenWebDlg::Controls();
  ASSERT_EQ(web.size(), 5u);
  EXPECT_STREQ(web[2].text, "O  K");
  EXPECT_EQ(web[2].id, COpenWebDlg::kIdOk);
}

}  // namespace
