// The control functions of the PartsEngine library seen running end to end: a generated script
// makes part 10 a button "OK" and captures its look, sets a scroll bar's total, shown amount
// and a position beyond the end, fills a list box and selects past its last item, reads the
// selection message from the queue and hit-tests the button. Run in this process on the
// headless GL window and through omrelrun.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "in_process_game.h"
#include "parts/library/parts_engine_library.h"
#include "sprite/tesk_engine.h"
#include "vm/vm_data_type.h"

namespace {

using namespace halm3vm;
using apptest::EmitShowInt;
using omrtest::ProgramWriter;

// The button stands at (100, 80), 120 x 40; one point inside it near its corner, one far off.
const apptest::ScreenPoint kPoints[] = {{104, 84}, {600, 500}};

struct Script {
  ProgramWriter w;
  int parts = 0;

  void Call(int32_t function, std::vector<int32_t> ints) {
    for (int32_t value : ints) w.Emit("PUSH", {value});
    w.Emit("CALLHLL", {parts, function});
  }
  void Show(int32_t function, std::vector<int32_t> ints) {
    Call(function, std::move(ints));
    EmitShowInt(w);
  }
  void CallWithText(int32_t function, int32_t number, const char* text) {
    w.Emit("PUSH", {number});
    w.Emit("S_PUSH", {w.AddString(text)});
    w.Emit("CALLHLL", {parts, function});
  }

  ProgramWriter Program() {
    const int screen = w.AddGlobal(omrtest::Var("g_screen", VMT_ARRAY_INT, -1, 1));
    parts = apptest::DeclareLibrary(w, partsengine::PartsEngineLibrary());
    const int sprites = apptest::DeclareLibrary(w, tarvolin::TarvolinSpriteEngineLibrary());
    const int system = apptest::DeclareLibrary(w, systemservice::SystemServiceLibrary());
    const int main = omrtest::BeginMainFunction(w);
    w.Emit("PUSH", {1});
    w.Emit("CALLHLL", {sprites, 12});  // SetRenderMode
    w.Emit("POP");

    Call(193, {10, 120, 40});        // SetButtonSize
    CallWithText(206, 10, "OK");     // SetButtonText
    Call(196, {10, 180, 180, 180});  // SetButtonColor: read back below
    w.Emit("PUSH", {10});
    w.Emit("F_PUSH", {100.0f});
    w.Emit("F_PUSH", {80.0f});
    w.Emit("CALLHLL", {parts, 80});   // SetPosition
    Call(12, {16, 0, 0});             // Update
    w.Emit("CALLHLL", {sprites, 0});  // the sprite engine's Update
    w.Emit("POP");
    apptest::EmitPresentAndCapture(w, system, screen);
    apptest::EmitShowScreenPixels(w, screen, kPoints);

    Call(244, {11, 100});  // SetVScrollbarTotal
    Call(245, {11, 10});   // SetVScrollbarShown
    Call(246, {11, 500});  // SetVScrollbarPosition
    Show(251, {11});       // GetVScrollbarPosition

    for (const char* item : {"a", "b", "c"}) CallWithText(319, 12, item);  // AddListBoxItem
    Call(61, {});                                                          // ClearMessages
    Call(330, {12, 7});  // SetListBoxSelectedIndex
    Show(331, {12});     // GetListBoxSelectedIndex
    Show(66, {});        // GetMessageKind
    Show(63, {});        // GetMessageSender
    Show(69, {0});       // GetMessageArgInt

    Show(551, {10, 110, 90, 0});  // HitTestParts inside the button
    Show(197, {10});              // GetButtonColorR: still the button set above
    omrtest::EndMainWithExit(w, main);
    return w;
  }
};

bool WriteGame(const apptest::GameFolder& game, const std::string& bootName) {
  return game.WriteIni(omrtest::StartIniBody("ControlsGame", bootName)) &&
         game.WriteProgram(Script().Program());
}

void ExpectAnswers(const std::vector<std::string>& answers) {
  ASSERT_EQ(answers.size(), 2u + 2u + 7u) << testing::PrintToString(answers);
  apptest::ExpectStepsSucceeded(answers, 0, 2);  // Present, CaptureScreen
  const uint32_t inside = uint32_t(std::stoll(answers[2])) & 0xFFFFFF;
  const uint32_t outside = uint32_t(std::stoll(answers[3])) & 0xFFFFFF;
  EXPECT_EQ(outside, 0u);
  EXPECT_NE(inside, outside) << "the button's look is not on the screen";
  EXPECT_EQ(std::vector<std::string>(answers.begin() + 4, answers.end()),
            (std::vector<std::string>{"90", "2", "24", "12", "2", "1", "180"}));
}

TEST(ControlsLibraryRunTest, ControlsInProcess) {
  apptest::GameFolder game;
  ASSERT_TRUE(WriteGame(game, "RunGameControlsIn"));
  omrtest::MessageCapture boxes;
  int exitCode = -1;
  ASSERT_NO_FATAL_FAILURE(apptest::RunInProcess(
      game, boxes, [] {}, exitCode));
  ExpectAnswers(boxes.Texts());
}

TEST(ControlsLibraryRunTest, ControlsThroughOmrelrun) {
  apptest::GameFolder game;
  ASSERT_TRUE(WriteGame(game, "RunGameControlsOut"));
  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_FALSE(run.timedOut) << run.errorText;
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  std::vector<std::string> answers;
  for (const std::string& line : run.BoxLines())
    answers.push_back(line.substr(line.rfind(' ') + 1));
  ExpectAnswers(answers);
}

}  // namespace
