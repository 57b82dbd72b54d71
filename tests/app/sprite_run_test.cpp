// The sprite engine seen running in-process on the headless GL window: a generated game shows a
// CG sprite through the script libraries, captures the screen and reports pixels of the capture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/cg_manager.h"
#include "in_process_game.h"
#include "sprite/tesk_engine.h"
#include "vm/vm_data_type.h"

namespace {

using namespace halm3vm;
using apptest::EmitShowInt;
using omrtest::ProgramWriter;

// Each call that shows its result adds one text to the run's output, so the texts come back in the
// order of the emitted calls: five step results first, then one pixel per point.
TEST(SpriteRunTest, ACgSpriteReachesTheCapturedScreen) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("SpriteGame", "RunGameSprite")));
  ASSERT_TRUE(apptest::WriteViewPatternCg(game, apptest::GradientRgb));

  // Two opposite corners and two inner points, so a shifted, flipped or scaled picture would give
  // wrong gradient colours.
  const apptest::ScreenPoint points[] = {{0, 0}, {300, 200}, {517, 389}, {1023, 767}};
  ProgramWriter w;
  const int screen = w.AddGlobal(omrtest::Var("g_screen", VMT_ARRAY_INT, -1, 1));
  const int cg = apptest::DeclareLibrary(w, cgmanager::CGManagerLibrary());
  const int sprites = apptest::DeclareLibrary(w, tarvolin::TarvolinSpriteEngineLibrary());
  const int system = apptest::DeclareLibrary(w, systemservice::SystemServiceLibrary());
  const int main = omrtest::BeginMainFunction(w);
  w.Emit("S_PUSH", {w.AddString("bg01")});
  // The second operand is the function's index in the declared library, as in the calls below.
  w.Emit("CALLHLL", {cg, 0});  // ExistsCG
  EmitShowInt(w);
  w.Emit("PUSH", {1});
  w.Emit("CALLHLL", {sprites, 12});  // SetRenderMode
  EmitShowInt(w);
  w.Emit("CALLHLL", {sprites, 0});  // Update
  EmitShowInt(w);
  apptest::EmitPresentAndCapture(w, system, screen);
  apptest::EmitShowScreenPixels(w, screen, points);
  omrtest::EndMainWithExit(w, main);

  std::vector<std::string> texts;
  ASSERT_NO_FATAL_FAILURE(apptest::RunWithCgSprite(game, w, &texts));
  // The count is checked before indexing: 5 steps and 4 points make 9 texts, and pixel i sits at 5
  // + i.
  ASSERT_EQ(texts.size(), 5u + std::size(points)) << (texts.empty() ? "" : texts.back());
  // ExistsCG, SetRenderMode, Update, Present, CaptureScreen.
  apptest::ExpectStepsSucceeded(texts, 0, 5);
  for (size_t i = 0; i < std::size(points); ++i) {
    // The script shows pixels as signed numbers, so one with its top bit set reads as negative.
    // Going through stoll and uint32_t restores the bits: -1 becomes 0xFFFFFFFF. The mask then
    // leaves the top byte out of the comparison.
    const uint32_t pixel = uint32_t(std::stoll(texts[5 + i]));
    EXPECT_EQ(pixel & 0xFFFFFF, apptest::GradientRgb(points[i].x, points[i].y))
        << points[i].x << ", " << points[i].y;
  }
}

// Captures twice in one run, before and after SetRenderMode(1), so the two sets of pixels differ
// only by what the script did in between.
TEST(SpriteRunTest, CaptureNeedsNoRenderModeAndShowsTheSpriteOnceOn) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("SpriteGame", "RunGameCaptureModes")));
  ASSERT_TRUE(apptest::WriteViewPatternCg(game, apptest::GradientRgb));

  const apptest::ScreenPoint points[] = {{0, 0}, {517, 389}, {1023, 767}};
  ProgramWriter w;
  const int screen = w.AddGlobal(omrtest::Var("g_screen", VMT_ARRAY_INT, -1, 1));
  const int sprites = apptest::DeclareLibrary(w, tarvolin::TarvolinSpriteEngineLibrary());
  const int system = apptest::DeclareLibrary(w, systemservice::SystemServiceLibrary());
  const int main = omrtest::BeginMainFunction(w);
  // Render mode 0: the cleared frame, the sprite not drawn.
  apptest::EmitPresentAndCapture(w, system, screen);
  apptest::EmitShowScreenPixels(w, screen, points);
  w.Emit("PUSH", {1});
  w.Emit("CALLHLL", {sprites, 12});  // SetRenderMode
  EmitShowInt(w);
  w.Emit("CALLHLL", {sprites, 0});  // Update
  EmitShowInt(w);
  apptest::EmitPresentAndCapture(w, system, screen);
  apptest::EmitShowScreenPixels(w, screen, points);
  omrtest::EndMainWithExit(w, main);

  std::vector<std::string> texts;
  ASSERT_NO_FATAL_FAILURE(apptest::RunWithCgSprite(game, w, &texts));
  const size_t n = std::size(points);
  // With 3 points this is 2 + 3 + 4 + 3 = 12 texts: Present and Capture, the cleared pixels, four
  // more steps, then the sprite's pixels.
  ASSERT_EQ(texts.size(), 2 + n + 4 + n) << (texts.empty() ? "" : texts.back());
  apptest::ExpectStepsSucceeded(texts, 0, 2);  // Present, CaptureScreen
  for (size_t i = 0; i < n; ++i)
    EXPECT_EQ(uint32_t(std::stoll(texts[2 + i])) & 0xFFFFFF, 0u) << "cleared, point " << i;
  apptest::ExpectStepsSucceeded(texts, 2 + n, 4);  // SetRenderMode, Update, Present, Capture
  for (size_t i = 0; i < n; ++i) {
    // The second set starts after 2 + n + 4 texts, at index 9 for 3 points.
    EXPECT_EQ(uint32_t(std::stoll(texts[6 + n + i])) & 0xFFFFFF,
              apptest::GradientRgb(points[i].x, points[i].y))
        << points[i].x << ", " << points[i].y;
  }
}

}  // namespace
