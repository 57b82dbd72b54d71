// Tests of ErrorBox, ConfirmBox and InfoBox, the headless line, headless detection and the
// capturing sink.
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/headless.h"
#include "platform/host/message_box.h"
#include "support/message_capture.h"

namespace {

using platform::MessageBoxKind;

// Sets (or with nullopt unsets) an environment variable for a scope.
class ScopedEnv {
 public:
  // The old value is copied before the variable changes, because setenv and unsetenv may
  // invalidate the pointer getenv returned. The name is kept as a bare pointer and must outlive
  // the object; the callers pass literals.
  ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  // An empty m_old means the variable did not exist, so it is removed again rather than set to an
  // empty string, which a program can tell apart.
  ~ScopedEnv() {
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

// Sets the game name for a scope.
class ScopedCaption {
 public:
  // The caption is given in UTF-8 and converted on the way in. The old one is put back just as it
  // was read, without a second conversion.
  explicit ScopedCaption(const char* utf8) {
    m_old = platform::MessageBoxCaption();
    platform::SetMessageBoxCaption(platform::Sys(utf8));
  }
  ~ScopedCaption() { platform::SetMessageBoxCaption(m_old); }

 private:
  std::string m_old;
};

// The stream stands at its end after the writing, so it is rewound first. Appending by the count
// read keeps NUL bytes, and the file stays open for the caller to close.
std::string ReadAll(std::FILE* f) {
  std::rewind(f);
  std::string text;
  char buf[256];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  return text;
}

TEST(ErrorBoxTest, AnswersFalseWhateverTheBoxAnswers) {
  ScopedCaption caption("恋の物語");
  omrtest::MessageCapture boxes;
  // Four answers for five boxes: OK, cancel, closed and yes must all end as false, and so must the
  // default once the queue is empty.
  boxes.QueueAnswers({platform::IDOK, platform::IDCANCEL, -1, platform::IDYES});
  for (int i = 0; i < 5; ++i)  // the fifth takes the default answer
    EXPECT_FALSE(ErrorBox(platform::Sys("ファイル【%s】を開けません (%d)"), "CG.zpk", i));

  ASSERT_EQ(boxes.Count(), 5u);
  omrtest::CapturedMessage last = boxes.Last();
  EXPECT_EQ(last.kind, MessageBoxKind::kError);
  EXPECT_EQ(last.caption, "恋の物語");
  EXPECT_EQ(last.text, "ファイル【CG.zpk】を開けません (4)");
}

TEST(ErrorBoxTest, CaptionIsEmptyBeforeTheGameNameIsKnown) {
  ScopedCaption caption("");
  omrtest::MessageCapture boxes;
  ErrorBox("x");
  EXPECT_EQ(boxes.Last().caption, "");
}

// However long, a text reaches the box and the headless line whole: nothing is cut unmarked.
TEST(ErrorBoxTest, AMebibyteTextReachesTheBoxAndItsLineWhole) {
  std::string text;
  for (int line = 0; text.size() < (1u << 20); ++line)
    text += "Line " + std::to_string(line) + " of many words that the box shows\n";
  // The loop stops at the first whole line that reaches 1048576 bytes, and this cuts the text to
  // exactly that size. The text is ASCII, so the cut cannot split a character.
  text.resize(1u << 20);
  {
    // The capture lives only in this block, so the second ErrorBox goes to standard error instead.
    // The line expected there has an empty caption.
    omrtest::MessageCapture boxes;
    ErrorBox("%s", text.c_str());
    EXPECT_EQ(boxes.LastText(), text);
  }
  testing::internal::CaptureStderr();
  ErrorBox("%s", text.c_str());
  // Built in one pass: a replace per line feed would move the megabyte once per line.
  std::string expected;
  // Only line feeds grow, from one byte to two, so twice the size is enough for any text.
  expected.reserve(text.size() * 2);
  for (char c : text) {
    if (c == '\n')
      expected += "\\n";
    else
      expected += c;
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "MessageBox[error] : " + expected + "\n");
}

TEST(ConfirmBoxTest, AnswersOkOrCancel) {
  struct Case {
    std::optional<int> given;
    int expected;
  };
  const Case cases[] = {
      {std::nullopt, platform::IDOK},  // default button
      {platform::IDOK, platform::IDOK},
      {platform::IDCANCEL, platform::IDCANCEL},
      {-1, platform::IDCANCEL},  // closed without a button
  };
  omrtest::MessageCapture boxes;
  for (const Case& c : cases) {
    // Nothing is queued, so the fallback answers each box.
    boxes.SetFallbackAnswer(c.given);
    EXPECT_EQ(ConfirmBox("%d%%", 50), c.expected);
    EXPECT_EQ(boxes.Last().kind, MessageBoxKind::kConfirm);
    EXPECT_EQ(boxes.LastText(), "50%");
  }
}

TEST(InfoBoxTest, AnswersWhatTheBoxAnswers) {
  omrtest::MessageCapture boxes;
  EXPECT_EQ(InfoBox("saved"), platform::IDOK);
  boxes.PushAnswer(42);
  // The number comes back unchanged, whereas ConfirmBox turns a -1 into IDCANCEL and ErrorBox
  // drops the answer altogether.
  EXPECT_EQ(InfoBox("saved"), 42);
  EXPECT_EQ(boxes.Last().kind, MessageBoxKind::kInfo);
}

TEST(MessageCaptureTest, NestedCapturesRestoreTheServiceBefore) {
  platform::MessageBoxService* before = &platform::CurrentMessageBoxService();
  {
    omrtest::MessageCapture outer;
    {
      omrtest::MessageCapture inner;
      ErrorBox("inner");
      EXPECT_EQ(&platform::CurrentMessageBoxService(), &inner);
    }
    ErrorBox("outer");
    // The first message went to the inner capture alone: a nested capture replaces the outer one
    // and does not pass boxes on to it.
    EXPECT_EQ(outer.Texts(), std::vector<std::string>{"outer"});
  }
  EXPECT_EQ(&platform::CurrentMessageBoxService(), before);
}

TEST(HeadlessMessageBoxTest, WritesOneLinePerBoxAndAnswersTheDefault) {
  struct Case {
    MessageBoxKind kind;
    const char* caption;
    const char* text;
    const char* detail;
    int answer;
    const char* line;
  };
  // The default answer follows the kind: IDYES for a yes/no question, kVMErrorStop for a VM error
  // and IDOK for the rest. A detail follows the text after a blank line, so it is joined by two
  // escaped line feeds.
  const Case cases[] = {
      {MessageBoxKind::kError, "游戏", "读取失败\n【Line：3】", "", platform::IDOK,
       "MessageBox[error] 游戏: 读取失败\\n【Line：3】"},
      {MessageBoxKind::kConfirm, "", "OK?", "", platform::IDOK, "MessageBox[confirm] : OK?"},
      {MessageBoxKind::kInfo, "a", "b", "", platform::IDOK, "MessageBox[info] a: b"},
      {MessageBoxKind::kYesNo, "游戏", "想结束游戏么？\n\n※没有保存的数据将会丢失", "",
       platform::IDYES, "MessageBox[yesno] 游戏: 想结束游戏么？\\n\\n※没有保存的数据将会丢失"},
      {MessageBoxKind::kVMError, "Halm3VMｴﾗｰ", "stop", "関数呼び出しスタック:\nmain",
       platform::kVMErrorStop,
       "MessageBox[vmerror] Halm3VMｴﾗｰ: stop\\n\\n関数呼び出しスタック:\\nmain"},
  };
  for (const Case& c : cases) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    // The service writes to the stream it is given, so each case reads back its own file and
    // standard error stays out of it.
    platform::HeadlessMessageBoxService service(out);
    platform::MessageBoxRequest request;
    request.kind = c.kind;
    std::string caption = platform::Sys(c.caption), text = platform::Sys(c.text),
                detail = platform::Sys(c.detail);
    request.caption = caption;
    request.text = text;
    request.detail = detail;
    EXPECT_EQ(service.Show(request), c.answer) << c.line;
    EXPECT_EQ(ReadAll(out), std::string(c.line) + "\n");
    std::fclose(out);
  }
}

TEST(HeadlessMessageBoxTest, ErrorBoxReachesStandardErrorWhenNoSinkIsInstalled) {
  ScopedEnv headless("OMRELRUN_HEADLESS", "1");
  ScopedCaption caption("游戏");
  // With no sink installed, the forced headless mode sends the boxes to standard error. The
  // earlier service is put back by hand below, so nothing in between may leave the test early.
  platform::MessageBoxService* previous = platform::SetMessageBoxService(nullptr);
  testing::internal::CaptureStderr();
  bool answer = ErrorBox(platform::Sys("文件【%s】\n打不开"), "a.ex");
  // Debug output is written verbatim and may stop mid-line; the next box still starts a line.
  DebugOutput("partial");
  ErrorBox("%s", "second");
  DebugOutput("whole\n");
  ErrorBox("%s", "third");
  std::string err = testing::internal::GetCapturedStderr();
  platform::SetMessageBoxService(previous);

  EXPECT_FALSE(answer);
  // "partial" has no line feed of its own, so the next box adds one before its line. After
  // "whole\n" none is added, or an empty line would appear.
  EXPECT_EQ(err,
            "MessageBox[error] 游戏: 文件【a.ex】\\n打不开\n"
            "partial\nMessageBox[error] 游戏: second\n"
            "whole\nMessageBox[error] 游戏: third\n");
}

/* Boxes carry names and text from game files: their control bytes reach standard error and every
 * box service as \xNN, the line feed and the tab as the box layer has them, and the code-page
 * text (two-byte characters included) as it is. */
TEST(HeadlessMessageBoxTest, ControlBytesFromGameFilesAreShownEscaped) {
  ScopedEnv headless("OMRELRUN_HEADLESS", "1");
  ScopedCaption caption("游戏\x1b");
  platform::MessageBoxService* previous = platform::SetMessageBoxService(nullptr);
  testing::internal::CaptureStderr();
  // The name is inserted before the closing bracket, so its final CR has no line feed after it and
  // is shown as \x0D. The tab passes through unchanged.
  ErrorBox(platform::Sys("文件【%s】\n打不开"), "a\x1b[2Jb\x07\tc\x7f\r");
  // The third entry is built with its length, because a plain literal would end at the NUL and the
  // test would lose the byte it is about.
  const std::vector<std::string> stack = {"main\x1b", "plain", std::string("f\0g", 3)};
  platform::MessageBoxRequest request;
  request.kind = MessageBoxKind::kVMError;
  request.caption = "vm";
  request.text = "\x1b]0;title\x07";
  request.detail = "stack:\nmain\x1b";
  request.callStack = stack;
  platform::ShowMessageBox(request);
  std::string err = testing::internal::GetCapturedStderr();

  omrtest::MessageCapture boxes;
  std::vector<std::string> seenStack;
  struct StackSink : platform::MessageBoxService {
    std::vector<std::string>* seen;
    // The entries are copied during the call, so the later check does not depend on how long the
    // request's data lives.
    int Show(const platform::MessageBoxRequest& shown) override {
      seen->assign(shown.callStack.begin(), shown.callStack.end());
      return 0;
    }
  } sink;
  sink.seen = &seenStack;
  // Set only after the headless box has been shown; the capture below is what checks it.
  request.copyText = "copy\x1b";
  platform::ShowMessageBox(request);
  // The sink takes the place of the capture for one box, which is why the capture still counts a
  // single message at the end.
  platform::MessageBoxService* capture = platform::SetMessageBoxService(&sink);
  platform::ShowMessageBox(request);
  platform::SetMessageBoxService(capture);
  platform::SetMessageBoxService(previous);

  // The line carries the caption, text and detail. The separate call stack does not appear in it,
  // so its entries are checked through the sink.
  EXPECT_EQ(err,
            "MessageBox[error] 游戏\\x1B: 文件【a\\x1B[2Jb\\x07\tc\\x7F\\x0D】\\n打不开\n"
            "MessageBox[vmerror] vm: \\x1B]0;title\\x07\\n\\nstack:\\nmain\\x1B\n");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "\\x1B]0;title\\x07");
  EXPECT_EQ(boxes.Last().copyText, "copy\\x1B");
  EXPECT_EQ(seenStack, (std::vector<std::string>{"main\\x1B", "plain", "f\\x00g"}));
}

// C1 controls held as four-byte characters in the game name and a box's text: the headless line
// and a capturing sink both have them as \u00NN.
TEST(HeadlessMessageBoxTest, C1ControlCharactersAreShownEscaped) {
  ScopedEnv headless("OMRELRUN_HEADLESS", "1");
  // The literal is split because a hex escape takes every hex digit that follows: joined, the 2 of
  // "2J" would become part of the escape. The literals below that start with 0 and 1 are split for
  // the same reason.
  ScopedCaption caption(
      "游戏\xC2\x9B"
      "2J");
  platform::MessageBoxService* previous = platform::SetMessageBoxService(nullptr);
  testing::internal::CaptureStderr();
  // The converted string is a temporary that lives until the whole call ends, so its c_str() stays
  // valid while ErrorBox formats it.
  ErrorBox("%s", platform::FromUtf8("\xC2\x9D"
                                    "0;t\xC2\x9C!")
                     .c_str());
  const std::string err = testing::internal::GetCapturedStderr();
  omrtest::MessageCapture boxes;
  ErrorBox("%s", platform::FromUtf8("\xC2\x9B"
                                    "1m")
                     .c_str());
  platform::SetMessageBoxService(previous);

  EXPECT_EQ(err, "MessageBox[error] 游戏\\u009B2J: \\u009D0;t\\u009C!\n");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "\\u009B1m");
  EXPECT_EQ(boxes.Last().caption, "游戏\\u009B2J");
}

TEST(SDLMessageBoxTest, WithoutADisplayWritesTheHeadlessLineInsteadOfWaiting) {
  // Both variables must go, as either one alone counts as a display. A real window would hold the
  // test until somebody answered it.
  ScopedEnv display("DISPLAY", std::nullopt), wayland("WAYLAND_DISPLAY", std::nullopt);
  std::unique_ptr<platform::MessageBoxService> service = platform::CreateSDLMessageBoxService();
  std::string caption = platform::Sys("游戏");
  platform::MessageBoxRequest request;
  request.kind = MessageBoxKind::kYesNo;
  request.caption = caption;
  request.text = "q";
  testing::internal::CaptureStderr();
  int answer = service->Show(request);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, platform::IDYES);
  // The line is searched for rather than compared whole, so other output on standard error does
  // not fail the test.
  EXPECT_NE(err.find("MessageBox[yesno] 游戏: q\n"), std::string::npos) << err;
}

TEST(HeadlessTest, DetectsForcedModeAndMissingDisplay) {
  struct Case {
    std::optional<std::string> forced, driver, display, wayland;
    bool headless;
  };
  // The forced setting decides in the first two rows. After it, an offscreen or dummy driver means
  // headless even with a display present. Otherwise one display of either sort is enough, and a
  // variable set to an empty string counts as missing, as the last row shows.
  const Case cases[] = {
      {"1", std::nullopt, ":0", std::nullopt, true},
      {"0", std::nullopt, ":0", std::nullopt, false},
      {std::nullopt, "offscreen", ":0", std::nullopt, true},
      {std::nullopt, "dummy", ":0", "wayland-0", true},
      {std::nullopt, "x11", ":0", std::nullopt, false},
      {std::nullopt, std::nullopt, std::nullopt, "wayland-0", false},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, true},
      {std::nullopt, std::nullopt, "", "", true},
  };
  for (const Case& c : cases) {
    // All four variables are set or removed for each row, so the environment the tests run in
    // cannot change the outcome.
    ScopedEnv a("OMRELRUN_HEADLESS", c.forced), b("SDL_VIDEODRIVER", c.driver),
        d("DISPLAY", c.display), w("WAYLAND_DISPLAY", c.wayland);
    EXPECT_EQ(platform::IsHeadless(), c.headless)
        << c.forced.value_or("-") << " " << c.driver.value_or("-") << " " << c.display.value_or("-")
        << " " << c.wayland.value_or("-");
  }
}

}  // namespace
