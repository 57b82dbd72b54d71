// Numerals, gauges and hit areas seen running end to end: a generated game sets a numeral from
// digit CGs, a gauge filled to a third and a rectangle hit area through the PartsEngine library,
// draws frames through the sprite engine and shows the answers and the captured screen; the
// parts state saved, every part deleted and the state loaded again give the same screen. Run in
// this process on the headless GL window and through omrelrun.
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

// Digit CG k is 10 x 20 of one colour; the gauge is 200 x 20. Colours as 0xBBGGRR.
uint32_t DigitColour(int32_t k) { return 0x32C800u | uint32_t(20 * k + 10); }
// Blue only, while the digit colours all carry blue 0x32 and green 0xC8, so a pixel of the gauge
// cannot be taken for one of a digit.
constexpr uint32_t kGaugeColour = 0xDC0000;

// Unpacks 0xBBGGRR from the low byte up, which gives R, G, B order, with alpha 255 so that the CGs
// are opaque.
std::vector<uint8_t> Solid(int32_t w, int32_t h, uint32_t colour) {
  std::vector<uint8_t> rgba;
  for (int32_t i = 0; i < w * h; ++i)
    rgba.insert(rgba.end(), {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), 255});
  return rgba;
}

// Returns false as soon as the ini or the archive cannot be written. The script names the CGs
// without ".qnt", so the names here must keep matching "num%d" and "gauge".
bool WriteGame(const apptest::GameFolder& game, const std::string& bootName) {
  if (!game.WriteIni(omrtest::StartIniBody("KindsGame", bootName))) return false;
  omrtest::ZpkWriter archive;
  // CGs 0 to 9 are the digits and 10 is the minus sign. The red byte reaches 20 * 11 + 10 = 230 at
  // most, so it never spills into the green.
  for (int32_t k = 0; k < 12; ++k)
    archive.Add("num" + std::to_string(k) + ".qnt",
                omrtest::Qnt(10, 20, Solid(10, 20, DigitColour(k))));
  archive.Add("gauge.qnt", omrtest::Qnt(200, 20, Solid(200, 20, kGaugeColour)));
  return archive.Save(game.Path() / "codeCG.zpk");
}

// The numeral "-005" at (0, 0), then the gauge at (0, 100): columns 0-65 drawn, 66 not.
const apptest::ScreenPoint kPoints[] = {{5, 10},  {15, 10}, {25, 10},  {35, 10},
                                        {45, 10}, {0, 110}, {65, 110}, {66, 110}};

// Pushes the arguments in order and leaves any answer on the stack, so the caller must pop or show
// it. Calls with strings or floats are emitted by hand instead.
void Call(ProgramWriter& w, int lib, int32_t function, std::vector<int32_t> ints) {
  for (int32_t value : ints) w.Emit("PUSH", {value});
  w.Emit("CALLHLL", {lib, function});
}

// One frame updates the parts first, then the sprite engine, then presents. The parts' Update is
// not followed by a POP, unlike the other two calls, which each leave an answer.
void EmitFrames(ProgramWriter& w, int parts, int sprites, int system, int count) {
  const int32_t present = apptest::FunctionIndex(systemservice::SystemServiceLibrary(), "Present");
  for (int i = 0; i < count; ++i) {
    Call(w, parts, 12, {16, 0, 0});   // Update
    w.Emit("CALLHLL", {sprites, 0});  // the sprite engine's Update
    w.Emit("POP");
    w.Emit("CALLHLL", {system, present});
    w.Emit("POP");
  }
}

// Only builds the script; nothing runs here. Each shown value becomes one answer, so adding,
// dropping or moving one shifts the indexes used in ExpectAnswers.
ProgramWriter Program() {
  ProgramWriter w;
  const int screen = w.AddGlobal(omrtest::Var("g_screen", VMT_ARRAY_INT, -1, 1));
  const int state = w.AddGlobal(omrtest::Var("g_state", VMT_ARRAY_INT, -1, 1));
  const int parts = apptest::DeclareLibrary(w, partsengine::PartsEngineLibrary());
  const int sprites = apptest::DeclareLibrary(w, tarvolin::TarvolinSpriteEngineLibrary());
  const int system = apptest::DeclareLibrary(w, systemservice::SystemServiceLibrary());
  // Eight int locals in slots 0 to 7 of main, to be filled through references by
  // GetRectDetectionCorners.
  std::vector<omrtest::ProgramVar> corners;
  for (int i = 0; i < 8; ++i) corners.push_back(omrtest::Var("c" + std::to_string(i), VMT_INT));
  const int main = w.AddFunction("main", VMT_INT, {}, corners);
  w.SetMain(main);
  w.BeginFunction(main);

  w.Emit("PUSH", {10});
  w.Emit("S_PUSH", {w.AddString("num%d")});
  w.Emit("PUSH", {1});
  w.Emit("CALLHLL", {parts, 456});  // SetNumeralCG
  w.Emit("POP");
  // Three digits pad -5 to "005" and the sign comes on top: four CGs 10 wide cover columns 0 to
  // 39, so x = 45 is past the end.
  Call(w, parts, 470, {10, 3, 1});  // SetNumeralDigits
  w.Emit("POP");
  Call(w, parts, 464, {10, -5, 1});  // SetNumeralValue
  w.Emit("POP");
  w.Emit("PUSH", {11});
  w.Emit("S_PUSH", {w.AddString("gauge")});
  w.Emit("PUSH", {1});
  w.Emit("CALLHLL", {parts, 442});  // SetHGaugeCG
  w.Emit("POP");
  w.Emit("PUSH", {11});
  // The rate is given as 1 of 3: 200 / 3 = 66.67, so 66 whole columns are drawn, 0 to 65.
  w.Emit("F_PUSH", {1.0f});
  w.Emit("F_PUSH", {3.0f});
  w.Emit("PUSH", {1});
  w.Emit("CALLHLL", {parts, 444});  // SetHGaugeRate
  w.Emit("POP");
  w.Emit("PUSH", {11});
  w.Emit("F_PUSH", {0.0f});
  w.Emit("F_PUSH", {100.0f});
  w.Emit("CALLHLL", {parts, 80});         // SetPosition
  Call(w, parts, 478, {12, 100, 50, 1});  // SetRectDetectionSize
  w.Emit("POP");
  Call(w, sprites, 12, {1});  // SetRenderMode
  w.Emit("POP");
  // Ten frames of 16 ms make 160 ms, past the parts' 100 ms fade-in; captured sooner, the colours
  // would not match exactly.
  EmitFrames(w, parts, sprites, system, 10);

  Call(w, parts, 465, {10, 1});  // GetNumeralValue
  EmitShowInt(w);
  w.Emit("PUSH", {12});
  // A reference is two stack entries, the locals page and the slot. All eight go between the part
  // number and the final 1.
  for (int slot = 0; slot < 8; ++slot) {
    w.Emit("PUSH_LOCALS");
    w.Emit("PUSH", {slot});
  }
  w.Emit("PUSH", {1});
  w.Emit("CALLHLL", {parts, 480});  // GetRectDetectionCorners
  for (int slot = 0; slot < 8; ++slot) {
    w.Emit("PUSH_LOCALS");
    w.Emit("PUSH", {slot});
    w.Emit("REF");
    EmitShowInt(w);
  }
  apptest::EmitPresentAndCapture(w, system, screen);
  apptest::EmitShowScreenPixels(w, screen, kPoints);

  apptest::EmitPushGlobalArray(w, state);
  w.Emit("CALLHLL", {parts, 557});  // SaveState
  EmitShowInt(w);
  for (int32_t number : {10, 11, 12}) Call(w, parts, 0, {number});  // DeleteParts
  // One frame runs with the parts gone, so the load has to bring them back rather than find them
  // still there.
  EmitFrames(w, parts, sprites, system, 1);
  apptest::EmitPushGlobalArray(w, state);
  w.Emit("CALLHLL", {parts, 559});  // LoadState
  EmitShowInt(w);
  // The same ten frames as before the first capture, so both screens are taken at the same stage.
  EmitFrames(w, parts, sprites, system, 10);
  apptest::EmitPresentAndCapture(w, system, screen);
  apptest::EmitShowScreenPixels(w, screen, kPoints);
  omrtest::EndMainWithExit(w, main);
  return w;
}

void ExpectPixels(const std::vector<std::string>& answers, size_t first) {
  // One entry for each of kPoints, in the same order. Zero marks a point where nothing is drawn.
  const uint32_t expected[] = {DigitColour(10),
                               DigitColour(0),
                               DigitColour(0),
                               DigitColour(5),
                               0,
                               kGaugeColour,
                               kGaugeColour,
                               0};
  for (size_t i = 0; i < std::size(kPoints); ++i) {
    // The answer is a 32-bit pixel printed as decimal; the mask drops its top byte and leaves
    // 0xBBGGRR.
    const uint32_t pixel = uint32_t(std::stoll(answers[first + i])) & 0xFFFFFF;
    if (expected[i] != 0)
      EXPECT_EQ(pixel, expected[i]) << kPoints[i].x << ", " << kPoints[i].y;
    else
      EXPECT_TRUE(pixel != kGaugeColour && pixel != DigitColour(5))
          << kPoints[i].x << ", " << kPoints[i].y;
  }
}

void ExpectAnswers(const std::vector<std::string>& answers) {
  const size_t n = std::size(kPoints);
  // Stops here on a wrong count, since everything below indexes by position. With n = 8 the total
  // is 31: pixels at 11 to 18 and again at 23 to 30.
  ASSERT_EQ(answers.size(), 1 + 8 + 2 + n + 2 + 2 + n) << testing::PrintToString(answers);
  EXPECT_EQ(answers[0], "-5");
  // Corners as x, y pairs: top left, top right, bottom left, bottom right of a 100 x 50 area at
  // (0, 0).
  EXPECT_EQ(std::vector<std::string>(answers.begin() + 1, answers.begin() + 9),
            (std::vector<std::string>{"0", "0", "100", "0", "0", "50", "100", "50"}));
  apptest::ExpectStepsSucceeded(answers, 9, 2);  // Present, CaptureScreen
  ExpectPixels(answers, 11);
  apptest::ExpectStepsSucceeded(answers, 11 + n, 4);  // SaveState, LoadState, Present, Capture
  ExpectPixels(answers, 15 + n);
  // Compares the two captures exactly, which also covers the undrawn points that ExpectPixels
  // checks only loosely.
  EXPECT_EQ(std::vector<std::string>(answers.begin() + 11, answers.begin() + long(11 + n)),
            std::vector<std::string>(answers.begin() + long(15 + n), answers.end()));
}

TEST(PartsKindsRunTest, NumeralsGaugesAndHitAreasInProcess) {
  apptest::GameFolder game;
  ASSERT_TRUE(WriteGame(game, "RunGamePartsKindsIn"));
  ASSERT_TRUE(game.WriteProgram(Program()));
  omrtest::MessageCapture boxes;
  // Starts at -1 so that a run which never sets it fails the check for 0.
  int exitCode = -1;
  ASSERT_NO_FATAL_FAILURE(apptest::RunInProcess(
      game, boxes, [] {}, exitCode));
  EXPECT_EQ(exitCode, 0) << boxes.LastText();
  ExpectAnswers(boxes.Texts());
}

TEST(PartsKindsRunTest, NumeralsGaugesAndHitAreasThroughOmrelrun) {
  apptest::GameFolder game;
  ASSERT_TRUE(WriteGame(game, "RunGamePartsKindsOut"));
  ASSERT_TRUE(game.WriteProgram(Program()));
  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_FALSE(run.timedOut) << run.errorText;
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  std::vector<std::string> answers;
  // The answer is the last word of each line. With no space in the line, npos + 1 wraps to 0 and
  // the whole line is taken.
  for (const std::string& line : run.BoxLines())
    answers.push_back(line.substr(line.rfind(' ') + 1));
  ExpectAnswers(answers);
}

}  // namespace
