// Tests of DebugPrint, DebugPrintLine and DebugOutput: targets, order and listeners; and of the
// one escaping every line the runtime writes goes through.
#include "platform/debug_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "platform/ide_channel.h"
#include "platform/message_box.h"
#include "platform/path_open.h"
#include "support/ide_receiver_thread.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace {

// DebugPrintLine's line end comes with its text. On standard error a text without a line end gets
// one, so that a box line never joins it; a listener gets the text as it was written.
TEST(DebugOutputTest, PrintLineOutputsTheFormattedTextAsItIsWithItsLineEnd) {
  omrtest::DebugCapture debug;
  testing::internal::CaptureStderr();
  DebugPrintLine("%s %d", "100%d", 7);
  DebugPrint(platform::Sys("【%s】"), "x");
  DebugPrint("%s", "");  // nothing to say: no empty line
  DebugPrint("%.*s|%-4s|%5.1f|%lld|%zu|%c|%%|%x\n", 2, "abc", "d", 2.25, -3ll, size_t(9), 'q',
             255u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "100%d 7\n【x】\nab|d   |  2.2|-3|9|q|%|ff\n");
  EXPECT_EQ(debug.Pieces(),
            (std::vector<std::string>{"100%d 7\n", "【x】", "ab|d   |  2.2|-3|9|q|%|ff\n"}));
}

TEST(DebugOutputTest, WithoutAnIDEReachesStandardErrorAndListeners) {
  ASSERT_FALSE(platform::IsIDEChannelAttached());
  omrtest::DebugCapture debug;
  testing::internal::CaptureStderr();
  DebugOutput(platform::Sys("音声が見つかりません\n"));
  DebugOutput(nullptr);  // ignored
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "音声が見つかりません\n");
  EXPECT_EQ(debug.Text(), "音声が見つかりません\n");
}

// Debug texts carry names and text from game files: a control byte reaches standard error, the
// IDE and each listener as \xNN; line ends (CR LF too), tabs and two-byte characters as they are.
TEST(DebugOutputTest, ControlBytesReachEveryTargetEscaped) {
  omrtest::DebugCapture debug;
  testing::internal::CaptureStderr();
  DebugPrint(platform::Sys("画像【%s】\t%s\n"), "cg\x1b[31m\x07", "\x7f\x01");
  DebugOutput("plain\r\n");
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string shown = "画像【cg\\x1B[31m\\x07】\t\\x7F\\x01\nplain\r\n";
  EXPECT_EQ(err, shown);
  EXPECT_EQ(debug.Text(), shown);
}

// A C1 control is a character, held in GB18030 as four bytes none of which is a control byte:
// it reaches the IDE, standard error and each listener as \u00NN, whatever character follows.
TEST(DebugOutputTest, C1ControlCharactersReachEveryTargetEscaped) {
  omrtest::TempHome home;
  constexpr uint64_t kNumber = 0x1235;
  omrtest::Receiver ide(platform::IDESocketPath(kNumber), omrtest::Behaviour::kAnswer);
  ASSERT_TRUE(ide.Listening());
  platform::AttachIDEChannel(kNumber, platform::IDEChannelMode::kDebug);
  omrtest::DebugCapture debug;
  testing::internal::CaptureStderr();
  // CSI, OSC and ST, then U+00A0 and U+00FF, which are no controls, and a two-byte character.
  const std::string text = platform::FromUtf8(
      "a\xC2\x9B"
      "2J\xC2\x9D"
      "0;t\xC2\x9C\xC2\xA0\xC3\xBF画\n");
  DebugOutput(text.c_str());
  const std::string err = testing::internal::GetCapturedStderr();
  platform::DetachIDEChannel();

  EXPECT_EQ(err, "a\\u009B2J\\u009D0;t\\u009C\xC2\xA0\xC3\xBF画\n");
  EXPECT_EQ(debug.Text(), err);
  const std::string shown = platform::FromUtf8(err);
  const std::vector<omrtest::Seen> seen = ide.SeenSoFar();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].bytes.find(shown), std::string::npos);
  EXPECT_EQ(seen[0].bytes.find(text), std::string::npos);
}

// The IDE has each text (and answered) before standard error and the listeners get it; with the
// IDE gone, the other two still get every text.
TEST(DebugOutputTest, GoesToTheIDEFirstThenStandardErrorThenListeners) {
  omrtest::TempHome home;
  constexpr uint64_t kNumber = 0x1234;
  std::vector<std::string> order;
  auto ide = std::make_unique<omrtest::Receiver>(platform::IDESocketPath(kNumber),
                                                 omrtest::Behaviour::kAnswer);
  ASSERT_TRUE(ide->Listening());
  platform::AttachIDEChannel(kNumber, platform::IDEChannelMode::kDebug);
  int id = platform::AddDebugOutputHook([&](std::string_view text) {
    const size_t seen = ide ? ide->SeenSoFar().size() : 0;
    order.push_back("hook:" + std::string(text) + " after " + std::to_string(seen));
  });

  testing::internal::CaptureStderr();
  DebugOutput("abc");
  DebugOutput("def\n");
  ide.reset();  // the IDE goes away
  DebugOutput("ghi");
  std::string err = testing::internal::GetCapturedStderr();

  platform::RemoveDebugOutputHook(id);
  platform::DetachIDEChannel();
  EXPECT_EQ(err, "abc\ndef\nghi\n");
  EXPECT_EQ(order, (std::vector<std::string>{"hook:abc after 1", "hook:def\n after 2",
                                             "hook:ghi after 0"}));
}

// A notice of the runtime's own is a line of its own for the listeners too, also after a debug
// text that left its line open there.
TEST(DebugOutputTest, ANoticeStartsALineOfItsOwnAfterAnOpenText) {
  omrtest::DebugCapture debug;
  testing::internal::CaptureStderr();
  DebugOutput("open");
  platform::WriteDebugNotice("notice");
  platform::WriteDebugNotice("again");
  DebugOutput("ended\n");
  platform::WriteDebugNotice("last");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "open\nnotice\nagain\nended\nlast\n");
  EXPECT_EQ(debug.Text(), "open\nnotice\nagain\nended\nlast\n");
  EXPECT_EQ(debug.Pieces()[1], "\nnotice\n");
}

TEST(DebugOutputTest, ListenersMayDetachThemselvesAndOthersWhileRunning) {
  std::vector<std::string> calls;
  int second = 0;
  int first = 0;
  first = platform::AddDebugOutputHook([&](std::string_view) {
    calls.push_back("first");
    platform::RemoveDebugOutputHook(first);
    platform::RemoveDebugOutputHook(second);  // detached before its turn: not called
  });
  second = platform::AddDebugOutputHook([&](std::string_view) { calls.push_back("second"); });
  omrtest::DebugCapture debug;  // attached after both

  DebugOutput("one");
  DebugOutput("two");
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  EXPECT_EQ(debug.Pieces(), (std::vector<std::string>{"one", "two"}));
  platform::RemoveDebugOutputHook(12345);  // unknown ids are ignored
}

/* Every kind of line the runtime writes, with a game's or a script's text in it that holds an
 * escape sequence, a C1 control (CSI), a line feed, a carriage return and line feed, or a Unicode
 * line or paragraph separator that would start a forged box line, or a bidi override: each writes
 * exactly one line, ended by one line feed, with none of those controls raw, on standard error and
 * to the listeners and the IDE alike (which get a debug text without its line end as it is). */
TEST(DebugOutputTest, EveryLineKindEscapesTheControlsAndLineFeedsOfGameText) {
  struct Payload {
    const char* name;
    const char* utf8;
    const char* shown;  // how the line shows it
  };
  const Payload payloads[] = {
      {"ESC", "\x1b[2J", "\\x1B[2J"},
      {"U+009B",
       "\xC2\x9B"
       "2J",
       "\\u009B2J"},
      {"LF", "..\\g\nMessageBox[error] X: forged", "..\\g\\nMessageBox[error] X: forged"},
      {"CR LF", "a\r\nMessageBox[error] X: forged", "a\\nMessageBox[error] X: forged"},
      {"U+2028", "a\xE2\x80\xA8MessageBox[error] X: forged", "a\\u2028MessageBox[error] X: forged"},
      {"U+2029", "a\xE2\x80\xA9MessageBox[error] X: forged", "a\\u2029MessageBox[error] X: forged"},
      {"U+202E",
       "\xE2\x80\xAE"
       "dlrow",
       "\\u202Edlrow"},
      {"U+2066", "\xE2\x81\xA6x", "\\u2066x"},
  };
  // Where a kind's line goes besides standard error.
  enum class Also { kNothing, kListeners, kListenersAndIDE };
  // Whether the text brings its line end: standard error adds one where it does not.
  enum class Ends { kItsLine, kOpen };
  struct Kind {
    const char* name;
    void (*write)(const std::string& sys);  // the text in the system code page
    Also also;
    Ends ends = Ends::kItsLine;
  };
  const Kind kinds[] = {
      {"notice", [](const std::string& t) { platform::WriteDebugNotice(platform::ToUtf8(t)); },
       Also::kListeners},
      {"debug line",
       [](const std::string& t) { DebugPrint(platform::Sys("画像【%s】\n"), t.c_str()); },
       Also::kListenersAndIDE},
      {"save name line",
       [](const std::string& t) {
         DebugPrintLine(platform::Sys("%s：セーブフォルダの外を指すファイル名【 %s 】は使えません"),
                        "system.ExistSaveFile", t.c_str());
       },
       Also::kListenersAndIDE},
      {"line without its line feed",
       [](const std::string& t) {
         DebugPrint(platform::Sys("アクティビティファイルが存在しません【%s】"), t.c_str());
       },
       Also::kListenersAndIDE, Ends::kOpen},
      {"box",
       [](const std::string& t) {
         platform::ShowMessageBox(platform::MessageBoxKind::kError, "Game", t);
       },
       Also::kNothing},
      {"file dialog",
       [](const std::string& t) {
         platform::FileDialogRequest request;
         request.kind = platform::FileDialogKind::kSave;
         request.title = "T";
         request.name = t;
         platform::ShowFileDialog(&request);
       },
       Also::kNothing},
      {"open",
       [](const std::string& t) {
         platform::LaunchProgram({"edit", platform::ToUtf8(t)});
       },
       Also::kNothing},
  };
  omrtest::TempHome home;
  constexpr uint64_t kNumber = 0x1236;
  omrtest::Receiver ide(platform::IDESocketPath(kNumber), omrtest::Behaviour::kAnswer);
  ASSERT_TRUE(ide.Listening());
  platform::AttachIDEChannel(kNumber, platform::IDEChannelMode::kDebug);
  DebugOutput("\n");  // an earlier test may have left the listeners mid-line
  for (const Kind& kind : kinds) {
    for (const Payload& payload : payloads) {
      SCOPED_TRACE(std::string(kind.name) + ", " + payload.name);
      const size_t seenBefore = ide.SeenSoFar().size();
      omrtest::DebugCapture debug;
      testing::internal::CaptureStderr();
      kind.write(platform::FromUtf8(payload.utf8));
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_NE(err.find(payload.shown), std::string::npos) << err;
      EXPECT_EQ(err.find('\n'), err.size() - 1) << err;  // one line, ended
      EXPECT_EQ(err.find_first_of("\x1b\r"), std::string::npos) << err;
      for (const char* raw :
           {"\xC2\x9B", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAE", "\xE2\x81\xA6"})
        EXPECT_EQ(err.find(raw), std::string::npos) << err;
      const std::string written = kind.ends == Ends::kOpen ? err.substr(0, err.size() - 1) : err;
      if (kind.also != Also::kNothing) EXPECT_EQ(debug.Text(), written);
      if (kind.also != Also::kListenersAndIDE) continue;
      const std::vector<omrtest::Seen> seen = ide.SeenSoFar();
      ASSERT_EQ(seen.size(), seenBefore + 1);
      EXPECT_NE(seen.back().bytes.find(platform::FromUtf8(written)), std::string::npos);
    }
  }
  platform::DetachIDEChannel();
}

}  // namespace
