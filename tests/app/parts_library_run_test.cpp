// The PartsEngine library seen running end to end: a generated game declares the whole table,
// makes a part, gives it a CG key, plays the scene's motion frame by frame through the sprite
// engine, and shows the answers and the captured screen. Run in this process on the headless GL
// window and through omrelrun.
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
using omrtest::Label;
using omrtest::ProgramWriter;

// The CG of the key: 64 x 48 of one colour, 0xBBGGRR.
constexpr uint32_t kCgColour = 0x0A28C8;

bool WriteGame(const apptest::GameFolder& game, const std::string& bootName) {
  if (!game.WriteIni(omrtest::StartIniBody("PartsGame", bootName))) return false;
  std::vector<uint8_t> rgba;
  for (int i = 0; i < 64 * 48; ++i)
    rgba.insert(rgba.end(),
                {uint8_t(kCgColour), uint8_t(kCgColour >> 8), uint8_t(kCgColour >> 16), 255});
  omrtest::ZpkWriter archive;
  archive.Add("pt01.qnt", omrtest::Qnt(64, 48, rgba));
  return archive.Save(game.Path() / "codeCG.zpk");
}

// Points of the screen around the part: origin mode 5 centres the 64 x 48 CG on (100, 80).
const apptest::ScreenPoint kPoints[] = {{100, 80}, {68, 56}, {131, 103}, {67, 80}, {132, 80}};

ProgramWriter Program() {
  ProgramWriter w;
  const int screen = w.AddGlobal(omrtest::Var("g_screen", VMT_ARRAY_INT, -1, 1));
  const int tags = w.AddGlobal(omrtest::Var("g_tags", VMT_ARRAY_INT, -1, 1));
  const int parts = apptest::DeclareLibrary(w, partsengine::PartsEngineLibrary());
  const int sprites = apptest::DeclareLibrary(w, tarvolin::TarvolinSpriteEngineLibrary());
  const int system = apptest::DeclareLibrary(w, systemservice::SystemServiceLibrary());
  const int32_t present = apptest::FunctionIndex(systemservice::SystemServiceLibrary(), "Present");
  const int main = omrtest::BeginMainFunction(w);
  w.Emit("CALLHLL", {parts, 2});  // GetFreeNumber
  EmitShowInt(w);
  w.Emit("PUSH", {10});
  w.Emit("PUSH", {7});
  w.Emit("CALLHLL", {parts, 73});  // SetPartsTag
  w.Emit("PUSH", {10});
  w.Emit("F_PUSH", {100.0f});
  w.Emit("F_PUSH", {80.0f});
  w.Emit("CALLHLL", {parts, 80});  // SetPosition
  w.Emit("PUSH", {10});
  w.Emit("PUSH", {5});
  w.Emit("CALLHLL", {parts, 96});  // SetOriginMode
  w.Emit("PUSH", {10});
  w.Emit("S_PUSH", {w.AddString("pt%02d")});
  for (int32_t value : {1, 1, 0, 100}) w.Emit("PUSH", {value});
  w.Emit("S_PUSH", {w.AddString("")});
  w.Emit("CALLHLL", {parts, 165});  // AddCGNameKey
  EmitShowInt(w);
  w.Emit("CALLHLL", {parts, 16});  // BeginMotion
  w.Emit("PUSH", {16});
  w.Emit("PUSH", {0});
  w.Emit("CALLHLL", {parts, 20});  // SetMotionStep
  w.Emit("PUSH", {1});
  w.Emit("CALLHLL", {sprites, 12});  // SetRenderMode
  w.Emit("POP");

  // Frames while the motion plays.
  w.PlaceLabel("frame");
  w.Emit("CALLHLL", {parts, 18});  // IsMotionPlaying
  w.Emit("JUMPZ", {Label("played")});
  apptest::EmitPresentedFrame(w, parts, sprites, system, present);
  w.Emit("JUMP", {Label("frame")});
  w.PlaceLabel("played");

  for (int32_t function : {98, 99}) {  // GetWidth, GetHeight
    w.Emit("PUSH", {10});
    w.Emit("CALLHLL", {parts, function});
    EmitShowInt(w);
  }
  apptest::EmitPresentAndCapture(w, system, screen);
  apptest::EmitShowScreenPixels(w, screen, kPoints);
  for (int32_t number : {10, 11}) {
    w.Emit("PUSH", {number});
    w.Emit("CALLHLL", {parts, 65});  // GetPartsTag
    EmitShowInt(w);
  }
  w.Emit("PUSH", {11});
  w.Emit("CALLHLL", {parts, 3});  // ExistsParts
  EmitShowInt(w);
  w.Emit("PUSH", {20});
  w.Emit("CALLHLL", {parts, 107});  // GetAlpha
  EmitShowInt(w);
  apptest::EmitPushGlobalArray(w, tags);
  w.Emit("CALLHLL", {parts, 1});  // DeleteAllScriptParts
  for (int32_t i : {0, 1}) {
    w.Emit("PUSH_GLOBALS");
    w.Emit("PUSH", {tags});
    w.Emit("REF");
    w.Emit("PUSH", {i});
    w.Emit("REF");
    EmitShowInt(w);
  }
  w.Emit("CALLHLL", {parts, 66});  // GetMessageKind
  EmitShowInt(w);
  for (int32_t value : {10, 200, 30}) w.Emit("PUSH", {value});
  w.Emit("CALLHLL", {parts, 239});  // SetVScrollbarSize: part 10 a scroll bar 200 wide
  w.Emit("PUSH", {10});
  w.Emit("CALLHLL", {parts, 242});  // GetVScrollbarPrevButtonSize
  EmitShowInt(w);
  omrtest::EndMainWithExit(w, main);
  return w;
}

// The answers in order, then the pixels, then the rest.
void ExpectAnswers(const std::vector<std::string>& answers) {
  const size_t n = std::size(kPoints);
  ASSERT_EQ(answers.size(), 2 + 2 + 2 + n + 8) << testing::PrintToString(answers);
  EXPECT_EQ(answers[0], "1000010002");
  EXPECT_EQ(answers[1], "1");  // every CG of the key exists
  EXPECT_EQ(std::vector<std::string>(answers.begin() + 2, answers.begin() + 4),
            (std::vector<std::string>{"64", "48"}));
  apptest::ExpectStepsSucceeded(answers, 4, 2);  // Present, CaptureScreen
  for (size_t i = 0; i < n; ++i) {
    const uint32_t pixel = uint32_t(std::stoll(answers[6 + i])) & 0xFFFFFF;
    const bool inside = i < 3;
    EXPECT_EQ(pixel == kCgColour, inside) << kPoints[i].x << ", " << kPoints[i].y;
  }
  EXPECT_EQ(std::vector<std::string>(answers.begin() + long(6 + n), answers.end()),
            (std::vector<std::string>{"7", "-1", "0", "255", "7", "-1", "0", "24"}));
}

TEST(PartsLibraryRunTest, APartsGameInProcess) {
  apptest::GameFolder game;
  ASSERT_TRUE(WriteGame(game, "RunGamePartsLibraryIn"));
  ASSERT_TRUE(game.WriteProgram(Program()));
  omrtest::MessageCapture boxes;
  int exitCode = -1;
  ASSERT_NO_FATAL_FAILURE(apptest::RunInProcess(
      game, boxes, [] {}, exitCode));
  std::vector<std::string> answers = boxes.Texts();
  ExpectAnswers(answers);
}

TEST(PartsLibraryRunTest, APartsGameThroughOmrelrun) {
  apptest::GameFolder game;
  ASSERT_TRUE(WriteGame(game, "RunGamePartsLibraryOut"));
  ASSERT_TRUE(game.WriteProgram(Program()));
  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_FALSE(run.timedOut) << run.errorText;
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  std::vector<std::string> answers;
  for (const std::string& line : run.BoxLines())
    if (line.find("MessageBox[vmerror]") == std::string::npos)
      answers.push_back(line.substr(line.rfind(' ') + 1));
  ExpectAnswers(answers);
}

}  // namespace
